/*
 * Loads the backend's prompt templates and keeps one selected template with its placeholder
 * values. The expected order is select, then setValue for each field, then apply, which sends the
 * values and clears them.
 */
#include "generate/PromptTemplates.h"

#include "backend/BackendViewModel.h"

#include <QPointer>

PromptTemplates::PromptTemplates(BackendViewModel &backend, QObject *parent)
    : QObject(parent), m_backend(backend)
{
}

QCoro::Task<> PromptTemplates::load()
{
    QPointer<PromptTemplates> self(this);
    QList<PromptTemplate> loaded;
    try {
        const QList<JSONObject> objects = co_await m_backend.listTemplates();
        for (const JSONObject &object : objects)
            loaded.append(PromptTemplate::fromJSON(object));
    } catch (...) {
        // Templates parsed before a failure are dropped too, and templatesChanged still fires.
        loaded.clear();
    }
    if (!self)
        co_return;
    m_templates = loaded;
    emit templatesChanged();
}

void PromptTemplates::select(const PromptTemplate &entry)
{
    m_selected = entry;
    // Replaces all earlier values with the template's defaults.
    m_values = entry.defaults;
}

QCoro::Task<std::optional<QString>> PromptTemplates::apply()
{
    QPointer<PromptTemplates> self(this);
    // Copied before the await, so edits or a new selection during the request do not change what
    // is sent.
    const std::optional<PromptTemplate> entry = m_selected;
    const QMap<QString, QString> values = m_values;
    std::optional<QString> prompt;
    if (entry && entry->id) {
        try {
            prompt = co_await m_backend.applyTemplate(*entry->id, values);
        } catch (...) {
            prompt.reset(); // the sheet closes and the prompt stays as it was
        }
    }
    if (self)
        m_values.clear();
    co_return prompt;
}
