#pragma once

#include "chat/ChatMarkdownExport.h"
#include "chat/ChatModels.h"

#include <QObject>

#include <QCoro/QCoroTask>

class QWidget;

// Exporting a session: asks where (a save panel for the Markdown file, a folder chooser for the
// folder with images), then writes off the main thread. Failures come back as exportFailed().
class ChatExportFlow : public QObject {
    Q_OBJECT

public:
    explicit ChatExportFlow(QWidget &screen);

    void exportMarkdown(const ChatConversation &conversation);
    void exportWithImages(const ChatConversation &conversation);

signals:
    void exportFailed(const QString &error);
    // After a folder export, with the folder made.
    void folderWritten(const QString &folder);

private:
    QCoro::Task<> writeMarkdown(QString path, QString text);
    QCoro::Task<> writeFolder(ChatConversation conversation, QString parent);
    void finishMarkdown(const std::optional<QString> &error);
    void finishFolder(
        const std::variant<ChatMarkdownExport::FolderWritten, ChatMarkdownExport::FolderFailed> &result);

    QWidget &m_screen;
};
