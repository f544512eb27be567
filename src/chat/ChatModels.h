#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>

// One message of a chat session.
struct ChatMessage {
    enum class Role { User, Assistant, System };

    QUuid id;
    Role role = Role::User;
    QString content;
    QDateTime timestamp;
    std::optional<QString> imagePath; // an image generated with an assistant reply

    // A new message: a fresh id, stamped with `now`.
    static ChatMessage make(Role role, QString content, std::optional<QString> imagePath = std::nullopt,
        QDateTime now = QDateTime::currentDateTimeUtc());

    static QString rawValue(Role role);
    static std::optional<Role> roleFromRawValue(const QString &raw);

    friend bool operator==(const ChatMessage &, const ChatMessage &) = default;
};

// One session: its messages in the order they were added, and the title the list shows.
struct ChatConversation {
    static QString defaultTitle() { return QStringLiteral("New Art Session"); }
    static constexpr int titleLength = 50; // user-perceived characters

    QUuid id;
    QString title = defaultTitle();
    QList<ChatMessage> messages;
    QDateTime createdAt;
    QDateTime updatedAt;
    QString agentId = QStringLiteral("palettor");

    static ChatConversation make(QDateTime now = QDateTime::currentDateTimeUtc());

    // Appends the message and stamps the session with `now`. A session still called "New Art
    // Session" takes its title from a user message that is its first or second message.
    void addMessage(const ChatMessage &message, QDateTime now = QDateTime::currentDateTimeUtc());

    // The history as the backend takes it: {"role", "content"} of every non-system message.
    QList<QMap<QString, QString>> apiMessages() const;

    friend bool operator==(const ChatConversation &, const ChatConversation &) = default;
};

// The first `count` user-perceived characters (grapheme clusters) of the text.
QString leadingCharacters(const QString &text, int count);
