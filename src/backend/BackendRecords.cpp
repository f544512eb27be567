/*
 * Maps each backend record type field by field to and from JSON objects, using the JSONReading
 * helpers to read required and optional keys. insertIfSet writes an optional value only when it is
 * present, converting it to a JSON form. The request types build the params objects sent with
 * "generate_image" and "composite_image".
 */
#include "backend/BackendRecords.h"

#include "backend/JSONReading.h"

using namespace JSONReading;

namespace {

// Dispatches on the value type at compile time: integers become doubles, string lists become
// arrays, and other types are inserted as they are.
template <typename T> void insertIfSet(JSONObject &object, const char *key, const std::optional<T> &value)
{
    if (!value)
        return;
    if constexpr (std::is_same_v<T, qint64>)
        object.insert(key, double(*value));
    else if constexpr (std::is_same_v<T, QStringList>)
        object.insert(key, stringArray(*value));
    else
        object.insert(key, *value);
}

} // namespace

GalleryItemData GalleryItemData::fromJSON(const JSONValue &value)
{
    const JSONObject &o = object(value, "gallery item");
    // The values are matched to members by position, so they must follow the struct's field order;
    // swapping two fields of the same type would still compile. Unlike ArtworkItem, created_at
    // stays text here, and rating, tags and favorite stay optional, so absent and zero stay
    // distinguishable.
    return { requiredString(o, "id"), requiredString(o, "image_path"), requiredString(o, "prompt"),
        requiredString(o, "model"), requiredInteger(o, "width"), requiredInteger(o, "height"),
        optionalInteger(o, "seed"), requiredString(o, "created_at"), optionalInteger(o, "rating"),
        optionalStringList(o, "tags"), optionalBool(o, "favorite") };
}

JSONValue GalleryItemData::toJSON() const
{
    // The required keys are always written; the optional ones follow only when set.
    JSONObject o{ { "id", id }, { "image_path", imagePath }, { "prompt", prompt }, { "model", model },
        { "width", double(width) }, { "height", double(height) }, { "created_at", createdAt } };
    insertIfSet(o, "seed", seed);
    insertIfSet(o, "rating", rating);
    insertIfSet(o, "tags", tags);
    insertIfSet(o, "favorite", favorite);
    return o;
}

GenerationResultData GenerationResultData::fromJSON(const JSONValue &value)
{
    const JSONObject &o = object(value, "generation result");
    // Positional like GalleryItemData: path, prompt and model first, then the integers, then the
    // optional fields.
    return { requiredString(o, "image_path"), requiredString(o, "prompt"), requiredString(o, "model"),
        requiredInteger(o, "width"), requiredInteger(o, "height"), optionalInteger(o, "seed"),
        optionalDouble(o, "generation_time"), optionalString(o, "gallery_id") };
}

JSONValue GenerationResultData::toJSON() const
{
    JSONObject o{ { "image_path", imagePath }, { "prompt", prompt }, { "model", model },
        { "width", double(width) }, { "height", double(height) } };
    insertIfSet(o, "seed", seed);
    insertIfSet(o, "generation_time", generationTime);
    insertIfSet(o, "gallery_id", galleryId);
    return o;
}

UpscaleResultData UpscaleResultData::fromJSON(const JSONValue &value)
{
    const JSONObject &o = object(value, "upscale result");
    // The optional method and gallery id are read only as text; any other type follows
    // optionalString's rules.
    return { requiredString(o, "image_path"), requiredInteger(o, "width"), requiredInteger(o, "height"),
        optionalDouble(o, "generation_time"), optionalString(o, "method"), optionalString(o, "gallery_id") };
}

JSONValue UpscaleResultData::toJSON() const
{
    JSONObject o{ { "image_path", imagePath }, { "width", double(width) }, { "height", double(height) } };
    insertIfSet(o, "generation_time", generationTime);
    insertIfSet(o, "method", method);
    insertIfSet(o, "gallery_id", galleryId);
    return o;
}

DiskStatus DiskStatus::fromJSON(const JSONValue &value)
{
    const JSONObject &o = object(value, "disk status");
    // All four keys are required, so a status missing either flag fails to decode.
    return { requiredDouble(o, "free_gb"), requiredDouble(o, "total_gb"), requiredBool(o, "warning"),
        requiredBool(o, "critical") };
}

JSONValue DiskStatus::toJSON() const
{
    return JSONObject{ { "free_gb", freeGb }, { "total_gb", totalGb }, { "warning", warning },
        { "critical", critical } };
}

Collection Collection::fromJSON(const JSONValue &value)
{
    const JSONObject &o = object(value, "collection");
    // A collection needs both its name and an integral count.
    return { requiredString(o, "name"), requiredInteger(o, "count") };
}

JSONValue Collection::toJSON() const
{
    return JSONObject{ { "name", name }, { "count", double(count) } };
}

QList<ModelEntry> modelEntriesFromJSON(const JSONValue &value)
{
    // Unlike recordsFromJSON, every member of every element must be text: {"id": "a", "size": 3}
    // throws, naming "size".
    const JSONArray *array = value.array();
    if (!array)
        throw JSONError(QStringLiteral("Expected a list of models"));
    QList<ModelEntry> entries;
    for (const JSONValue &element : *array) {
        const JSONObject &o = object(element, "model entry");
        ModelEntry entry;
        for (const auto &[key, member] : o) {
            const QString *text = member.string();
            if (!text)
                throw JSONError(QStringLiteral("Wrong type for key \"%1\": expected text").arg(key));
            entry.insert(key, *text);
        }
        entries.append(entry);
    }
    return entries;
}

JSONObject GenerateImageRequest::toParams() const
{
    // Prompt, width and height are always sent; width and height default to 1024 in the struct.
    JSONObject params{ { "prompt", prompt }, { "width", double(width) }, { "height", double(height) } };
    insertIfSet(params, "negative_prompt", negativePrompt);
    insertIfSet(params, "model", model);
    insertIfSet(params, "steps", steps);
    insertIfSet(params, "seed", seed);
    insertIfSet(params, "aspect_ratio", aspectRatio);
    insertIfSet(params, "image_path", imagePath);
    insertIfSet(params, "image_strength", imageStrength);
    insertIfSet(params, "lora_paths", loraPaths);
    // insertIfSet has no branch that turns a list of doubles into an array, so the scales are
    // built here. A set but empty list is still sent as [].
    if (loraScales) {
        JSONArray scales;
        for (double scale : *loraScales)
            scales.emplace_back(scale);
        params.insert("lora_scales", JSONValue(std::move(scales)));
    }
    return params;
}

JSONObject CompositeImageRequest::toParams() const
{
    JSONObject params{ { "image_path", imagePath }, { "layout", layout }, { "title", title } };
    // Unlike the optional fields above, these are skipped when empty rather than when absent,
    // while image path, layout and title are sent even if empty.
    if (!artist.isEmpty())
        params.insert("artist", artist);
    if (!album.isEmpty())
        params.insert("album", album);
    if (!genre.isEmpty())
        params.insert("genre", genre);
    return params;
}
