#pragma once

#include "chat/ChatModels.h"
#include "chat/ConversationFileQueue.h"

#include <QList>
#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>

// The chat sessions, newest first, and the one shown on screen; loaded from and saved to the
// sessions file (conversations.json in the application's data directory). The load runs off
// the main thread; until it has delivered (isLoaded()), saves wait, so a session created early
// is added to the stored ones instead of writing over them. Main thread only.
class ChatConversationStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY loaded)

public:
    // ~/.local/share/Pictavia/Pictavia/conversations.json on Linux.
    static QString defaultSavePath();

    explicit ChatConversationStore(QString savePath = defaultSavePath(), QObject *parent = nullptr);

    const QList<ChatConversation> &conversations() const { return m_conversations; }
    std::optional<ChatConversation> currentConversation() const;
    std::optional<QUuid> currentId() const { return m_currentId; }
    QString savePath() const { return m_file.path(); }
    bool isLoaded() const { return m_isLoaded; }
    // The unreadable file's new name, when the load found one and could keep it aside.
    QString keptUnreadablePath() const { return m_keptUnreadablePath; }
    qsizetype indexOf(const QUuid &id) const;

    void createNew();
    // Adds to the current session; without one the message is dropped.
    void addMessage(const ChatMessage &message);
    // Adds to this session, current or not; false (and a log line) when it no longer exists.
    bool addMessage(const ChatMessage &message, const QUuid &conversationId);
    void deleteConversation(const QUuid &id);
    // Selecting a session does not save. An id not in the list clears the selection.
    void setCurrentConversation(const std::optional<QUuid> &id);
    // The last 20 entries of the current session's history.
    QList<QMap<QString, QString>> currentApiMessages() const;

    void save();
    // Waits for the file queue: for the end of the process.
    void finishPendingSaves() { m_file.finishPendingSaves(); }

    // The store's clock, which stamps sessions and may stamp messages; a seam for tests.
    QDateTime now() const { return m_clock(); }
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    static constexpr int historyLimit = 20;

signals:
    void loaded();
    // The list changed (order, titles, counts or members).
    void conversationsChanged();
    // Another session became current, or the current one changed.
    void currentConversationChanged();
    // The stored file could not be read; it was kept under this name (empty: it could not be).
    void unreadableFileFound(const QString &keptPath, const QString &reason);
    void saved();

private:
    void deliverLoad(const ConversationFileQueue::LoadResult &result);
    void sortNewestFirst();

    ConversationFileQueue m_file;
    QList<ChatConversation> m_conversations;
    std::optional<QUuid> m_currentId;
    bool m_isLoaded = false;
    bool m_saveWaitingForLoad = false;
    QString m_keptUnreadablePath;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTimeUtc(); };
};
