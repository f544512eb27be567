/*
 * Builds and describes the chat value types: new messages and sessions with fresh ids, the role
 * names sent to the backend, a title taken from the first user messages, and grapheme-safe
 * truncation for that title.
 */
#include "chat/ChatModels.h"

#include "chat/AgentModel.h"

#include <QTextBoundaryFinder>

ChatMessage ChatMessage::make(Role role, QString content, std::optional<QString> imagePath, QDateTime now)
{
    return { QUuid::createUuid(), role, std::move(content), std::move(now), std::move(imagePath) };
}

QString ChatMessage::rawValue(Role role)
{
    switch (role) {
    case Role::User:
        return QStringLiteral("user");
    case Role::Assistant:
        return QStringLiteral("assistant");
    case Role::System:
        return QStringLiteral("system");
    }
    // Reached only for a value outside the enum, which gives an empty string.
    return {};
}

std::optional<ChatMessage::Role> ChatMessage::roleFromRawValue(const QString &raw)
{
    // Reverses rawValue by trying each role, so the two always agree. An unknown string gives
    // nullopt.
    for (Role role : { Role::User, Role::Assistant, Role::System }) {
        if (rawValue(role) == raw)
            return role;
    }
    return std::nullopt;
}

ChatConversation ChatConversation::make(QDateTime now)
{
    ChatConversation conversation;
    conversation.id = QUuid::createUuid();
    conversation.createdAt = now;
    conversation.updatedAt = now;
    conversation.agentId = StudioAgents::rawValue(StudioAgent::Palettor);
    return conversation;
}

void ChatConversation::addMessage(const ChatMessage &message, QDateTime now)
{
    messages.append(message);
    updatedAt = std::move(now);
    // messages.size() is checked after appending, so the message must be the first or second one.
    // Once the title differs from the default, this never replaces it.
    if (title == defaultTitle() && message.role == ChatMessage::Role::User && messages.size() <= 2)
        title = leadingCharacters(message.content, titleLength);
}

QList<QMap<QString, QString>> ChatConversation::apiMessages() const
{
    QList<QMap<QString, QString>> history;
    for (const ChatMessage &message : messages) {
        if (message.role != ChatMessage::Role::System)
            history.append({ { QStringLiteral("role"), ChatMessage::rawValue(message.role) },
                { QStringLiteral("content"), message.content } });
    }
    return history;
}

QString leadingCharacters(const QString &text, int count)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int taken = 0;
    while (taken < count && graphemes.toNextBoundary() >= 0)
        ++taken;
    // If the text runs out before count boundaries, it is returned whole. Otherwise it is cut at
    // the count-th boundary, so "héllo" with count 2 gives "hé", and an emoji made of several code
    // units counts as one.
    return taken < count ? text : text.left(graphemes.position());
}
