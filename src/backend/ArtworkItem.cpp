/*
 * Converts gallery items between the backend's JSON objects and ArtworkItem values. A timestamp
 * must match a strict pattern before Qt's ISO parser is asked to read it. fromJSON requires the
 * identity and size keys, defaults the optional ones, and toJSON writes "created_at" in a form
 * that parseInternetDateTime accepts again.
 */
#include "backend/ArtworkItem.h"

#include "backend/JSONReading.h"

#include <QRegularExpression>

using namespace JSONReading;

std::optional<QDateTime> parseInternetDateTime(const QString &text)
{
    // Compiled once per process. "2025-03-14T09:26:53+02:00" matches and comes back as 07:26:53
    // UTC; "2025-03-14T09:26:53.5Z" does not match.
    static const QRegularExpression form(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(Z|[+-]\\d{2}:\\d{2})$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODate);
    // The pattern only checks digits, so a text such as month 13 passes it and is rejected here.
    if (!parsed.isValid())
        return std::nullopt;
    return parsed.toUTC();
}

ArtworkItem ArtworkItem::fromJSON(const JSONValue &value)
{
    // Throws JSONError, naming "gallery item", when the value is not an object.
    const JSONObject &object = JSONReading::object(value, "gallery item");
    ArtworkItem item;
    item.id = requiredString(object, "id");
    item.imagePath = requiredString(object, "image_path");
    item.prompt = requiredString(object, "prompt");
    item.model = requiredString(object, "model");
    item.width = requiredInteger(object, "width");
    item.height = requiredInteger(object, "height");
    item.seed = optionalInteger(object, "seed");
    // A missing rating becomes 0 (unrated), missing tags an empty list, and a missing favorite
    // false.
    item.rating = optionalInteger(object, "rating").value_or(0);
    item.tags = optionalStringList(object, "tags").value_or(QStringList());
    item.favorite = optionalBool(object, "favorite").value_or(false);
    // A missing, non-text or badly formed "created_at" falls back to the current UTC time, so
    // decoding the same bad item twice gives different times.
    const JSONValue *created = object.find("created_at");
    const QString *createdText = created ? created->string() : nullptr;
    std::optional<QDateTime> createdAt = createdText ? parseInternetDateTime(*createdText) : std::nullopt;
    item.createdAt = createdAt.value_or(QDateTime::currentDateTimeUtc());
    return item;
}

QList<ArtworkItem> ArtworkItem::listFromJSON(const JSONValue &value)
{
    const JSONArray *array = value.array();
    // Any element that fails fromJSON throws out of the loop, so no partial list is returned.
    if (!array)
        throw JSONError(QStringLiteral("Expected a list of gallery items"));
    QList<ArtworkItem> items;
    items.reserve(qsizetype(array->size()));
    for (const JSONValue &element : *array)
        items.append(fromJSON(element));
    return items;
}

JSONValue ArtworkItem::toJSON() const
{
    // Integers are stored as doubles. createdAt is written as UTC ISO text ending in "Z", which
    // parseInternetDateTime accepts on the way back.
    JSONObject object{ { "id", id }, { "image_path", imagePath }, { "prompt", prompt }, { "model", model },
        { "width", double(width) }, { "height", double(height) },
        { "created_at", createdAt.toUTC().toString(Qt::ISODate) }, { "rating", double(rating) },
        { "tags", stringArray(tags) }, { "favorite", favorite } };
    // An absent seed leaves the key out rather than writing a number.
    if (seed)
        object.insert("seed", double(*seed));
    return object;
}
