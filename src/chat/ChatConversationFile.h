#pragma once

#include "chat/ChatModels.h"

#include <QByteArray>
#include <QList>

// The sessions file's text: a pretty-printed JSON array of sessions with camel-case keys and
// ISO 8601 UTC dates to the second ("2025-03-14T09:26:53Z").
namespace ChatConversationFile {

QByteArray encode(const QList<ChatConversation> &conversations);
// Every session or nothing: throws JSONError naming the first thing that does not fit (a
// missing key, an unknown role, a malformed date or id).
QList<ChatConversation> decode(const QByteArray &json);

QString dateText(const QDateTime &date);

} // namespace ChatConversationFile
