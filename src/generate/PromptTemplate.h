#pragma once

#include "backend/JSONValue.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// A prompt template as the backend lists it, read leniently: a missing or mistyped key leaves
// its field empty instead of dropping the template.
struct PromptTemplate {
    std::optional<QString> id; // without one the template cannot be applied
    std::optional<QString> name;
    QString category;
    QString description;
    QStringList placeholders;
    QMap<QString, QString> defaults;

    static PromptTemplate fromJSON(const JSONObject &object);
    QString menuTitle() const { return name.value_or(QStringLiteral("Unknown")); }
    QString sheetTitle() const { return name.value_or(QStringLiteral("Template")); }
};

// The Templates menu: one section per category, in the order album, track, artist, general,
// titled with the category capitalised; other categories and empty sections are left out.
struct TemplateMenuSection {
    QString title;
    QList<PromptTemplate> templates;
};
QList<TemplateMenuSection> templateMenuSections(const QList<PromptTemplate> &templates);

// A placeholder's field label: each word's first letter upper case, the rest lower case
// ("mood word" -> "Mood Word", "art_style" -> "Art_style").
QString placeholderLabel(const QString &placeholder);
