/*
 * Decodes the feed body into a VersionInfo, reading each field from the top-level JSON object.
 */
#include "settings/VersionInfo.h"

#include "backend/JSONReading.h"

VersionInfo VersionInfo::decode(const QByteArray &body)
{
    using namespace JSONReading;
    const JSONValue feed = JSONValue::decode(body);
    const JSONObject &record = object(feed, QStringLiteral("the update feed"));
    // The values go in the struct's member order, so a new field must be placed to match.
    return { requiredString(record, QStringLiteral("version")),
        requiredString(record, QStringLiteral("build")),
        requiredString(record, QStringLiteral("releaseNotes")),
        requiredString(record, QStringLiteral("downloadURL")),
        requiredString(record, QStringLiteral("releaseDate")),
        optionalString(record, QStringLiteral("minimumVersion")) };
}
