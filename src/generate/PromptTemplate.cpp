/*
 * Reads backend template objects into PromptTemplate values and groups them for the Templates
 * menu. Section titles reuse the placeholder capitalisation.
 */
#include "generate/PromptTemplate.h"

namespace {

std::optional<QString> textMember(const JSONObject &object, const char *key)
{
    const JSONValue *value = object.find(QLatin1String(key));
    // A key that is missing or holds a non-string value, such as a number, gives none.
    return value && value->string() ? std::optional<QString>(*value->string()) : std::nullopt;
}

} // namespace

PromptTemplate PromptTemplate::fromJSON(const JSONObject &object)
{
    PromptTemplate result;
    result.id = textMember(object, "id");
    result.name = textMember(object, "name");
    // Category and description fall back to empty text, unlike id and name, which stay none.
    result.category = textMember(object, "category").value_or(QString());
    result.description = textMember(object, "description").value_or(QString());
    if (const JSONValue *placeholders = object.find(QStringLiteral("placeholders"))) {
        if (const JSONArray *array = placeholders->array()) {
            // Non-string elements are skipped, so ["mood", 3] yields just "mood".
            for (const JSONValue &element : *array) {
                if (const QString *text = element.string())
                    result.placeholders.append(*text);
            }
        }
    }
    if (const JSONValue *defaults = object.find(QStringLiteral("defaults"))) {
        if (const JSONObject *members = defaults->object()) {
            for (const auto &[key, value] : *members) {
                // Only string values are kept as defaults; any other value drops that key.
                if (const QString *text = value.string())
                    result.defaults.insert(key, *text);
            }
        }
    }
    return result;
}

QList<TemplateMenuSection> templateMenuSections(const QList<PromptTemplate> &templates)
{
    QList<TemplateMenuSection> sections;
    // Matching is exact and case-sensitive, so a template in "Album" appears in no section.
    for (const char *category : { "album", "track", "artist", "general" }) {
        TemplateMenuSection section{ placeholderLabel(QLatin1String(category)), {} };
        for (const PromptTemplate &entry : templates) {
            if (entry.category == QLatin1String(category))
                section.templates.append(entry);
        }
        if (!section.templates.isEmpty())
            sections.append(section);
    }
    return sections;
}

QString placeholderLabel(const QString &placeholder)
{
    QString label;
    label.reserve(placeholder.size());
    bool wordStart = true;
    for (const QChar c : placeholder) {
        // Only space, tab and line breaks separate words, and the character after each one is
        // capitalised: "DARK  sky" gives "Dark  Sky".
        const bool separator = c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
        if (separator)
            label += c;
        else
            label += wordStart ? c.toUpper() : c.toLower();
        wordStart = separator;
    }
    return label;
}
