/*
 * Keeps the sessions and the current session id in memory and mirrors every change to the file
 * through ConversationFileQueue. The constructor starts the load at once. deliverLoad merges the
 * loaded sessions with any created before it, re-sorts, picks a current session, and runs a save
 * that was held back. Each mutator updates the list, emits conversationsChanged, emits
 * currentConversationChanged when the shown session is affected, and calls save. Until the load
 * has delivered, save only sets a flag.
 */
#include "chat/ChatConversationStore.h"

#include "backend/Log.h"

#include <QStandardPaths>

#include <algorithm>

QString ChatConversationStore::defaultSavePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
        + QStringLiteral("/conversations.json");
}

ChatConversationStore::ChatConversationStore(QString savePath, QObject *parent)
    : QObject(parent), m_file(std::move(savePath))
{
    // Both signals are connected before load() is called, so the load result reaches deliverLoad
    // whenever it arrives.
    connect(&m_file, &ConversationFileQueue::loaded, this, &ChatConversationStore::deliverLoad);
    connect(&m_file, &ConversationFileQueue::saved, this, &ChatConversationStore::saved);
    m_file.load();
}

std::optional<ChatConversation> ChatConversationStore::currentConversation() const
{
    if (!m_currentId)
        return std::nullopt;
    const qsizetype index = indexOf(*m_currentId);
    if (index < 0)
        return std::nullopt;
    return m_conversations[index];
}

qsizetype ChatConversationStore::indexOf(const QUuid &id) const
{
    // A linear scan; -1 means the id is not in the list.
    for (qsizetype i = 0; i < m_conversations.size(); ++i) {
        if (m_conversations[i].id == id)
            return i;
    }
    return -1;
}

void ChatConversationStore::deliverLoad(const ConversationFileQueue::LoadResult &result)
{
    // Sessions created before the load delivered join the stored ones.
    m_conversations.append(result.conversations);
    // Stable sort by updatedAt, descending. When times are equal, sessions created before the load
    // stay ahead of loaded ones, since they were already in the list.
    sortNewestFirst();
    // A session made current by createNew before the load stays current; otherwise the newest one
    // is chosen.
    if (!m_currentId && !m_conversations.isEmpty())
        m_currentId = m_conversations.first().id;
    m_isLoaded = true;
    if (result.outcome == ConversationFileQueue::LoadResult::Outcome::Unreadable) {
        m_keptUnreadablePath = result.keptPath;
        emit unreadableFileFound(result.keptPath, result.reason);
    }
    emit conversationsChanged();
    emit currentConversationChanged();
    emit loaded();
    if (m_saveWaitingForLoad) {
        // The flag is cleared first; m_isLoaded is already true, so this save goes straight to the
        // file.
        m_saveWaitingForLoad = false;
        save();
    }
}

void ChatConversationStore::sortNewestFirst()
{
    std::stable_sort(m_conversations.begin(), m_conversations.end(),
        [](const ChatConversation &a, const ChatConversation &b) { return a.updatedAt > b.updatedAt; });
}

void ChatConversationStore::createNew()
{
    ChatConversation conversation = ChatConversation::make(now());
    m_currentId = conversation.id;
    // Prepended, so the new session is first without sorting.
    m_conversations.prepend(std::move(conversation));
    emit conversationsChanged();
    emit currentConversationChanged();
    save();
}

void ChatConversationStore::addMessage(const ChatMessage &message)
{
    if (m_currentId)
        addMessage(message, *m_currentId);
}

bool ChatConversationStore::addMessage(const ChatMessage &message, const QUuid &conversationId)
{
    const qsizetype index = indexOf(conversationId);
    if (index < 0) {
        appLog(QStringLiteral("[ChatStore] Dropped a message for session %1, which no longer exists")
                   .arg(conversationId.toString(QUuid::WithoutBraces).toUpper()));
        return false;
    }
    m_conversations[index].addMessage(message, now());
    // Adding a message can change the session's updatedAt, so the list is sorted again.
    sortNewestFirst();
    emit conversationsChanged();
    if (m_currentId == conversationId)
        emit currentConversationChanged();
    save();
    return true;
}

void ChatConversationStore::deleteConversation(const QUuid &id)
{
    // An unknown id removes nothing, but the list signal and the save still happen.
    m_conversations.removeIf([&id](const ChatConversation &conversation) { return conversation.id == id; });
    const bool wasCurrent = m_currentId == id;
    if (wasCurrent)
        m_currentId = m_conversations.isEmpty() ? std::nullopt : std::optional(m_conversations.first().id);
    emit conversationsChanged();
    if (wasCurrent)
        emit currentConversationChanged();
    save();
}

void ChatConversationStore::setCurrentConversation(const std::optional<QUuid> &id)
{
    // An id that is not in the list counts as clearing the selection; an unchanged selection emits
    // nothing.
    const std::optional<QUuid> next = id && indexOf(*id) >= 0 ? id : std::nullopt;
    if (next == m_currentId)
        return;
    m_currentId = next;
    emit currentConversationChanged();
}

QList<QMap<QString, QString>> ChatConversationStore::currentApiMessages() const
{
    const std::optional<ChatConversation> current = currentConversation();
    if (!current)
        return {};
    QList<QMap<QString, QString>> history = current->apiMessages();
    // Drops from the front to keep the newest entries: a history of 27 loses its first 7 and keeps
    // the last 20.
    if (history.size() > historyLimit)
        history.remove(0, history.size() - historyLimit);
    return history;
}

void ChatConversationStore::save()
{
    if (!m_isLoaded) {
        // The save is recorded and run from deliverLoad, so an early session cannot overwrite the
        // stored file before the stored file has been read.
        m_saveWaitingForLoad = true;
        return;
    }
    m_file.save(m_conversations);
}
