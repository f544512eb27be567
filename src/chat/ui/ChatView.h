#pragma once

#include "chat/ChatConversationStore.h"
#include "chat/ChatMessageListModel.h"
#include "chat/ChatSendFlow.h"
#include "chat/ChatSessionListModel.h"

#include <QWidget>

#include <optional>

class AppNotifier;
class BackendViewModel;
class ChatEmptyState;
class ChatExportFlow;
class ChatImageActions;
class ChatInputBar;
class ChatSidebar;
class ChatTranscriptView;
class ImageCache;
class MotionPreference;
class QMessageBox;
class QSplitter;
class QStackedWidget;

// The first tab: a chat with The Palettor. The session sidebar on the left; on the right the
// conversation (or the empty state with its suggestions) over the input bar. It owns the store
// of sessions, and after the store's first load makes sure there is a session to type into.
class ChatView : public QWidget {
    Q_OBJECT

public:
    ChatView(BackendViewModel &backend, AppNotifier &notifier, ImageCache &cache,
        const QString &savePath = ChatConversationStore::defaultSavePath(), QWidget *parent = nullptr);
    ~ChatView() override;

    ChatConversationStore &store() { return m_store; }
    ChatSendFlow &sendFlow() { return m_flow; }
    ChatMessageListModel &messages() { return m_messages; }
    ChatSessionListModel &sessions() { return m_sessions; }
    ChatSidebar &sidebar() const { return *m_sidebar; }
    ChatTranscriptView &transcript() const { return *m_transcript; }
    ChatEmptyState &emptyState() const { return *m_empty; }
    ChatInputBar &inputBar() const { return *m_input; }
    ChatImageActions &imageActions() const { return *m_imageActions; }
    QSplitter &splitter() const { return *m_splitter; }
    bool isShowingEmptyState() const;

    void setMotionPreference(const MotionPreference &motion);

    std::optional<QString> exportError() const { return m_exportError; }
    void exportMarkdown();
    void exportWithImages();

private:
    void showExportError(const QString &error);
    void ensureSession();
    void updateContent();

    BackendViewModel &m_backend;
    ChatConversationStore m_store;
    ChatSendFlow m_flow;
    ChatMessageListModel m_messages;
    ChatSessionListModel m_sessions;
    std::optional<QString> m_exportError;

    QSplitter *m_splitter = nullptr;
    ChatSidebar *m_sidebar = nullptr;
    QStackedWidget *m_pages = nullptr;
    ChatEmptyState *m_empty = nullptr;
    ChatTranscriptView *m_transcript = nullptr;
    ChatInputBar *m_input = nullptr;
    ChatImageActions *m_imageActions = nullptr;
    ChatExportFlow *m_export = nullptr;
};
