/*
 * Presents the current session of a ChatConversationStore as list rows, re-reading the store
 * whenever its current conversation changes. update keeps a copy of the visible messages and the
 * shown session id. It compares the new list against that copy to choose between inserting
 * appended rows, resetting, or doing nothing. An optional thinking row sits after the messages;
 * setThinking adds or removes it, and data answers it with fixed values.
 */
#include "chat/ChatMessageListModel.h"

#include "chat/ChatConversationStore.h"
#include "chat/ChatTextFormat.h"

namespace {

// Dropping system messages lets row numbers index m_messages directly. A missing conversation
// gives no rows.
QList<ChatMessage> visibleMessages(const std::optional<ChatConversation> &conversation)
{
    QList<ChatMessage> messages;
    if (!conversation)
        return messages;
    for (const ChatMessage &message : conversation->messages) {
        if (message.role != ChatMessage::Role::System)
            messages.append(message);
    }
    return messages;
}

} // namespace

ChatMessageListModel::ChatMessageListModel(ChatConversationStore &store, QObject *parent)
    : QAbstractListModel(parent), m_store(store)
{
    connect(
        &m_store, &ChatConversationStore::currentConversationChanged, this, &ChatMessageListModel::update);
    // Called once here so the model starts filled before any change signal arrives.
    update();
}

int ChatMessageListModel::rowCount(const QModelIndex &parent) const
{
    // The thinking row counts as one extra row after the last message. As a flat list, a valid
    // parent has no children.
    return parent.isValid() ? 0 : messageCount() + (m_thinking ? 1 : 0);
}

QString ChatMessageListModel::accessibleText(const ChatMessage &message)
{
    // The formatted display text is used, so Markdown marks such as "**" are not read aloud.
    const QString text = ChatDisplayText::from(message.content).text;
    switch (message.role) {
    case ChatMessage::Role::User:
        return QStringLiteral("You said: ") + text;
    case ChatMessage::Role::Assistant:
        return QStringLiteral("Assistant said: ") + text;
    case ChatMessage::Role::System:
        break;
    }
    return text;
}

QVariant ChatMessageListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    // The thinking row is checked first because its row number equals messageCount and would run
    // past the end of m_messages.
    if (isThinkingRow(index.row())) {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return QStringLiteral("Thinking...");
        case IsThinkingRole:
            return true;
        case MessageIdRole:
            // A fixed id lets the view tell the thinking row apart from real messages, whose ids
            // are UUID strings.
            return QStringLiteral("thinking");
        default:
            return {};
        }
    }
    const ChatMessage &message = m_messages[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return ChatDisplayText::from(message.content).text;
    case Qt::AccessibleTextRole:
        return accessibleText(message);
    case Qt::AccessibleDescriptionRole:
        return message.imagePath ? QStringLiteral("Generated artwork") : QString();
    case MessageIdRole:
        return message.id.toString(QUuid::WithoutBraces);
    case IsUserRole:
        return message.role == ChatMessage::Role::User;
    case IsThinkingRole:
        return false;
    case ImagePathRole:
        return message.imagePath.value_or(QString());
    case TimestampRole:
        return message.timestamp;
    default:
        return {};
    }
}

QHash<int, QByteArray> ChatMessageListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(MessageIdRole, "messageId");
    names.insert(IsUserRole, "isUser");
    names.insert(IsThinkingRole, "isThinking");
    names.insert(ImagePathRole, "imagePath");
    names.insert(TimestampRole, "timestamp");
    return names;
}

void ChatMessageListModel::update()
{
    const std::optional<ChatConversation> current = m_store.currentConversation();
    const std::optional<QUuid> id = current ? std::optional(current->id) : std::nullopt;
    QList<ChatMessage> messages = visibleMessages(current);
    const int before = messageCount();
    // Appended means the same session with more messages, where the old ones form an unchanged
    // prefix. For example, 3 rows shown and 5 messages now gives an insert of rows 3 to 4. A
    // thinking row at row 3 is pushed after them and so stays last.
    const bool appended = id == m_conversationId && messages.size() > before
        && std::equal(m_messages.cbegin(), m_messages.cend(), messages.cbegin());
    if (appended) {
        beginInsertRows({}, before, int(messages.size()) - 1);
        m_messages = std::move(messages);
        endInsertRows();
    } else if (id != m_conversationId || messages != m_messages) {
        beginResetModel();
        m_conversationId = id;
        m_messages = std::move(messages);
        endResetModel();
    } else {
        return;
    }
    // The count is compared after both an insert and a reset, so a reset to a session with the
    // same number of messages emits no count change.
    if (messageCount() != before)
        emit messageCountChanged(messageCount());
}

void ChatMessageListModel::setThinking(bool thinking)
{
    if (thinking == m_thinking)
        return;
    // The thinking row always sits at index messageCount, right after the messages.
    const int row = messageCount();
    if (thinking) {
        beginInsertRows({}, row, row);
        m_thinking = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, row, row);
        m_thinking = false;
        endRemoveRows();
    }
}
