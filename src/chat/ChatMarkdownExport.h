#pragma once

#include "chat/ChatModels.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// A session as Markdown: the plain export, and a folder holding the Markdown with copies of the
// session's images so that it opens with its pictures in any Markdown viewer. The writers touch
// the disk: run them off the main thread.
namespace ChatMarkdownExport {

QString markdown(const ChatConversation &conversation, const QLocale &locale = QLocale());
// "palettor-chat-" and the first 8 characters of the session id.
QString baseName(const ChatConversation &conversation);
QString suggestedFileName(const ChatConversation &conversation);

// Writes the text as UTF-8, whole and atomically. The error's description, or none.
std::optional<QString> writeText(const QString &path, const QString &text);

struct FolderWritten {
    QString folder;
    QString markdownPath;
    int imageCount = 0;
    QStringList missingImages; // named in the text without a picture: their files could not be read
};
struct FolderFailed {
    QString error;
};
// Makes a new folder "<baseName>" inside parent ("<baseName> (2)" when that is taken) holding
// "<baseName>.md" and an "images" folder with a copy of every image; the Markdown links them by
// relative paths. The folder appears whole or not at all.
std::variant<FolderWritten, FolderFailed> writeFolder(
    const ChatConversation &conversation, const QString &parent, const QLocale &locale = QLocale());

} // namespace ChatMarkdownExport
