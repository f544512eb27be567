#pragma once

#include <QAbstractListModel>
#include <QUuid>

class ChatConversationStore;

// The session list of the sidebar, one row per session in the store's order: the title and
// "{n} messages" (every role counted).
class ChatSessionListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1, // the session's QUuid
        MessageCountTextRole,
    };

    explicit ChatSessionListModel(ChatConversationStore &store, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QModelIndex indexOfId(const QUuid &id) const;
    QUuid idAt(int row) const;

    static QString messageCountText(qsizetype count);

private:
    void update();

    ChatConversationStore &m_store;
    QList<QUuid> m_ids; // the rows as last announced
};
