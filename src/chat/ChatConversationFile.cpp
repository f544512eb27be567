/*
 * Encodes and decodes the sessions file. Each session becomes an object with its messages nested
 * inside it, with ids written as upper-case UUIDs without braces and dates written through
 * dateText. decode parses the whole text, requires an array at the top, and reads every session
 * and message through helpers that throw JSONError at the first bad field, so one bad entry
 * rejects the file. Dates in the exact written form are read by a hand-written fast path, and
 * other ISO 8601 forms fall back to Qt's parser.
 */
#include "chat/ChatConversationFile.h"

#include "backend/JSONReading.h"
#include "chat/AgentModel.h"

namespace ChatConversationFile {

namespace {

using JSONReading::optionalString;
using JSONReading::requiredString;

QString idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QUuid readId(const JSONObject &object, const QString &key)
{
    const QUuid id = QUuid::fromString(requiredString(object, key));
    // A string that does not parse gives the null UUID, so it is rejected here; an all-zero UUID
    // is rejected the same way.
    if (id.isNull())
        throw JSONError(QStringLiteral("\"%1\" is not a UUID").arg(key));
    return id;
}

// The form this file writes ("2025-03-14T09:26:53Z"), read directly: a sessions file holds tens of
// thousands of dates, and the general ISO 8601 reader is several times slower.
QDateTime writtenDate(QStringView text)
{
    // The text must be exactly 20 characters, with separators at indices 4, 7, 10, 13, 16 and 19.
    // Anything else returns an invalid QDateTime so that readDate falls back to the general
    // parser.
    if (text.size() != 20 || text[4] != u'-' || text[7] != u'-' || text[10] != u'T' || text[13] != u':'
        || text[16] != u':' || text[19] != u'Z')
        return {};
    const auto number = [&text](int from, int length) {
        int value = 0;
        for (int i = from; i < from + length; ++i) {
            // A non-digit makes the field -1, which QDate or QTime rejects. For example, a month
            // of "1x" gives QDate(year, -1, day), which is invalid, rather than a wrong date.
            if (!text[i].isDigit())
                return -1;
            value = value * 10 + text[i].digitValue();
        }
        return value;
    };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    // The trailing Z means UTC. Out-of-range fields such as month 13 or hour 25 are invalid here
    // and are left to the fallback parser.
    return date.isValid() && time.isValid() ? QDateTime(date, time, Qt::UTC) : QDateTime();
}

QDateTime readDate(const JSONObject &object, const QString &key)
{
    const QString text = requiredString(object, key);
    if (const QDateTime written = writtenDate(text); written.isValid())
        return written;
    // Other ISO 8601 forms are accepted, such as a time with an offset like +02:00. It is shifted
    // to UTC, so every date read is in UTC.
    QDateTime date = QDateTime::fromString(text, Qt::ISODate);
    if (!date.isValid())
        throw JSONError(QStringLiteral("\"%1\" is not an ISO 8601 date").arg(key));
    return date.toUTC();
}

JSONValue messageJSON(const ChatMessage &message)
{
    JSONObject object{ { "id", idText(message.id) }, { "role", ChatMessage::rawValue(message.role) },
        { "content", message.content }, { "timestamp", dateText(message.timestamp) } };
    if (message.imagePath)
        object.insert(QStringLiteral("imagePath"), *message.imagePath);
    return object;
}

ChatMessage readMessage(const JSONValue &value)
{
    const JSONObject &object = JSONReading::object(value, QStringLiteral("message"));
    ChatMessage message;
    message.id = readId(object, QStringLiteral("id"));
    const QString role = requiredString(object, QStringLiteral("role"));
    // An unknown role throws instead of falling back to a default, which rejects the whole file.
    const auto known = ChatMessage::roleFromRawValue(role);
    if (!known)
        throw JSONError(QStringLiteral("Unknown message role \"%1\"").arg(role));
    message.role = *known;
    message.content = requiredString(object, QStringLiteral("content"));
    message.timestamp = readDate(object, QStringLiteral("timestamp"));
    message.imagePath = optionalString(object, QStringLiteral("imagePath"));
    return message;
}

JSONValue conversationJSON(const ChatConversation &conversation)
{
    JSONArray messages;
    messages.reserve(size_t(conversation.messages.size()));
    for (const ChatMessage &message : conversation.messages)
        messages.push_back(messageJSON(message));
    return JSONObject{ { "id", idText(conversation.id) }, { "title", conversation.title },
        { "messages", std::move(messages) }, { "createdAt", dateText(conversation.createdAt) },
        { "updatedAt", dateText(conversation.updatedAt) }, { "agentId", conversation.agentId } };
}

ChatConversation readConversation(const JSONValue &value)
{
    const JSONObject &object = JSONReading::object(value, QStringLiteral("session"));
    ChatConversation conversation;
    conversation.id = readId(object, QStringLiteral("id"));
    conversation.title = requiredString(object, QStringLiteral("title"));
    const JSONValue *messages = object.find(QStringLiteral("messages"));
    // The key must hold an array; a missing key or any other type throws, while an empty array
    // gives a session with no messages.
    if (!messages || !messages->array())
        throw JSONError(QStringLiteral("Expected a list of messages under \"messages\""));
    conversation.messages.reserve(qsizetype(messages->array()->size()));
    for (const JSONValue &message : *messages->array())
        conversation.messages.append(readMessage(message));
    conversation.createdAt = readDate(object, QStringLiteral("createdAt"));
    conversation.updatedAt = readDate(object, QStringLiteral("updatedAt"));
    // A missing agentId falls back to the Palettor raw value. A present value is kept as it is,
    // without checking it against the known agents.
    conversation.agentId = optionalString(object, QStringLiteral("agentId"))
                               .value_or(StudioAgents::rawValue(StudioAgent::Palettor));
    return conversation;
}

} // namespace

QString dateText(const QDateTime &date)
{
    // Seconds are the finest unit written, so milliseconds are dropped and a round trip through
    // the file truncates them.
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

QByteArray encode(const QList<ChatConversation> &conversations)
{
    JSONArray sessions;
    sessions.reserve(size_t(conversations.size()));
    for (const ChatConversation &conversation : conversations)
        sessions.push_back(conversationJSON(conversation));
    return JSONValue(std::move(sessions)).encode(JSONValue::Layout::Indented);
}

QList<ChatConversation> decode(const QByteArray &json)
{
    // Parse errors thrown by JSONValue::decode reach the caller unchanged.
    const JSONValue root = JSONValue::decode(json);
    const JSONArray *sessions = root.array();
    if (!sessions)
        throw JSONError(QStringLiteral("Expected a list of sessions"));
    QList<ChatConversation> conversations;
    conversations.reserve(qsizetype(sessions->size()));
    for (const JSONValue &session : *sessions)
        conversations.append(readConversation(session));
    return conversations;
}

} // namespace ChatConversationFile
