/*
 * Mirrors the store's session list as rows keyed by id. m_ids holds the ids last announced to
 * views, and data reads titles and counts live from the store by id. On each conversationsChanged,
 * update compares the new id order with m_ids and announces the lightest change it can. That is a
 * data change for the same order, a single move when one session jumped to the top, or a full
 * reset otherwise.
 */
#include "chat/ChatSessionListModel.h"

#include "chat/ChatConversationStore.h"

ChatSessionListModel::ChatSessionListModel(ChatConversationStore &store, QObject *parent)
    : QAbstractListModel(parent), m_store(store)
{
    connect(&m_store, &ChatConversationStore::conversationsChanged, this, &ChatSessionListModel::update);
    update();
}

int ChatSessionListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_ids.size());
}

QString ChatSessionListModel::messageCountText(qsizetype count)
{
    // The count passed in is messages.size(), which includes system messages.
    return QStringLiteral("%1 messages").arg(count);
}

QVariant ChatSessionListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    // By id: the rows are what was last announced, whatever the store holds this instant.
    const qsizetype at = m_store.indexOf(m_ids[index.row()]);
    // A row whose session has already left the store answers nothing until the next update.
    if (at < 0)
        return {};
    const ChatConversation &conversation = m_store.conversations()[at];
    switch (role) {
    case Qt::DisplayRole:
        return conversation.title;
    case Qt::ToolTipRole:
        return conversation.title;
    case Qt::AccessibleTextRole:
        return conversation.title + QStringLiteral(", ") + messageCountText(conversation.messages.size());
    case IdRole:
        return QVariant::fromValue(conversation.id);
    case MessageCountTextRole:
        return messageCountText(conversation.messages.size());
    default:
        return {};
    }
}

QHash<int, QByteArray> ChatSessionListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(IdRole, "sessionId");
    names.insert(MessageCountTextRole, "messageCountText");
    return names;
}

QModelIndex ChatSessionListModel::indexOfId(const QUuid &id) const
{
    const qsizetype row = m_ids.indexOf(id);
    // A missing id gives an invalid index.
    return row < 0 ? QModelIndex() : index(int(row));
}

QUuid ChatSessionListModel::idAt(int row) const
{
    // value gives a null QUuid for a row out of range.
    return m_ids.value(row);
}

void ChatSessionListModel::update()
{
    QList<QUuid> ids;
    ids.reserve(m_store.conversations().size());
    for (const ChatConversation &conversation : m_store.conversations())
        ids.append(conversation.id);
    if (ids == m_ids) {
        // Same rows in the same order: titles and counts may have changed.
        if (!ids.isEmpty())
            emit dataChanged(index(0), index(int(ids.size()) - 1));
        return;
    }
    // One session moved to the top (it received a message): a move keeps the view's selection.
    const qsizetype moved = ids.isEmpty() ? -1 : m_ids.indexOf(ids.first());
    if (moved > 0 && ids.size() == m_ids.size()) {
        QList<QUuid> expected = m_ids;
        expected.move(moved, 0);
        if (expected == ids) {
            beginMoveRows({}, int(moved), int(moved), {}, 0);
            m_ids = std::move(ids);
            endMoveRows();
            // The moved row is marked changed because its message count, and possibly its title,
            // changed with the new message.
            emit dataChanged(index(0), index(0));
            return;
        }
    }
    beginResetModel();
    m_ids = std::move(ids);
    endResetModel();
}
