#pragma once

#include <QWidget>

class ChatConversationStore;
class ChatSessionListModel;
class QListView;
class QMenu;
class QToolButton;

// The session sidebar: the persona's header, the "Sessions" bar with Export and New, and the list
// of sessions, whose selection is the store's current session.
class ChatSidebar : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumSidebarWidth = 176;
    static constexpr int idealSidebarWidth = 216;
    static constexpr int maximumSidebarWidth = 272;

    ChatSidebar(ChatConversationStore &store, ChatSessionListModel &sessions, QWidget *parent = nullptr);

    QListView *list() const { return m_list; }
    QToolButton *exportButton() const { return m_export; }
    QToolButton *newButton() const { return m_new; }
    // The menu a session row offers: "Delete".
    QMenu *sessionMenu(const QModelIndex &index);

signals:
    void exportMarkdownRequested();
    void exportFolderRequested();

private:
    QWidget *buildHeader();
    QWidget *buildSessionsBar();
    void showCurrent();

    ChatConversationStore &m_store;
    ChatSessionListModel &m_sessions;
    QListView *m_list = nullptr;
    QToolButton *m_export = nullptr;
    QToolButton *m_new = nullptr;
};
