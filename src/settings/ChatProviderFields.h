#pragma once

#include "backend/JSONValue.h"

#include <QString>

class Preferences;

// The chat LLM provider's settings as the Chat LLM pane edits them and the preferences keep them.
struct ChatProviderFields {
    QString provider;
    QString mlxModel;
    QString openrouterModel;
    QString ollamaURL;
    QString ollamaModel;

    static ChatProviderFields fromPreferences(const Preferences &preferences);
    // All five, whatever the provider.
    void writeTo(Preferences &preferences) const;

    // The "set_config" entries: "provider" and "mlx_model" always; for "openrouter" its model
    // and, when not empty, the key; for "ollama" its URL and model. Values go as typed.
    JSONObject configEntries(const QString &openrouterKey) const;
};
