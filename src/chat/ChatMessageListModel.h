#pragma once

#include "chat/ChatModels.h"

#include <QAbstractListModel>
#include <QUuid>

#include <optional>

class ChatConversationStore;

// The rows of the conversation on screen: the current session's messages without the system
// ones, in order, and while the backend is thinking a last "thinking" row. A message added to
// the shown session is inserted; another session shown resets the rows.
class ChatMessageListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        MessageIdRole = Qt::UserRole + 1,
        IsUserRole,
        IsThinkingRole,
        ImagePathRole, // empty when the message has no image
        TimestampRole,
    };

    explicit ChatMessageListModel(ChatConversationStore &store, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The shown messages (the thinking row excluded).
    int messageCount() const { return int(m_messages.size()); }
    const ChatMessage &messageAt(int row) const { return m_messages[row]; }
    bool isThinkingRow(int row) const { return m_thinking && row == messageCount(); }
    bool isThinking() const { return m_thinking; }
    std::optional<QUuid> conversationId() const { return m_conversationId; }

    void setThinking(bool thinking);

    // What a screen reader says for a message.
    static QString accessibleText(const ChatMessage &message);

signals:
    // The number of shown messages changed (not the thinking row).
    void messageCountChanged(int count);

private:
    void update();

    ChatConversationStore &m_store;
    std::optional<QUuid> m_conversationId;
    QList<ChatMessage> m_messages;
    bool m_thinking = false;
};
