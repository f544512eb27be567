/*
 * Copies the chat provider settings between Preferences and the struct, and builds the set_config
 * entries for the chosen provider.
 */
#include "settings/ChatProviderFields.h"

#include "shell/Preferences.h"

ChatProviderFields ChatProviderFields::fromPreferences(const Preferences &preferences)
{
    // Values are given in member order: provider, MLX model, OpenRouter model, Ollama URL, Ollama
    // model.
    return { preferences.text(Preference::LLMProvider), preferences.text(Preference::MLXModel),
        preferences.text(Preference::OpenRouterModel), preferences.text(Preference::OllamaURL),
        preferences.text(Preference::OllamaModel) };
}

void ChatProviderFields::writeTo(Preferences &preferences) const
{
    preferences.set(Preference::LLMProvider, provider);
    preferences.set(Preference::MLXModel, mlxModel);
    preferences.set(Preference::OpenRouterModel, openrouterModel);
    preferences.set(Preference::OllamaURL, ollamaURL);
    preferences.set(Preference::OllamaModel, ollamaModel);
}

JSONObject ChatProviderFields::configEntries(const QString &openrouterKey) const
{
    // Any other provider, an empty one included, gets only these two entries; "ollama" adds
    // ollama_url and ollama_model for four in all.
    JSONObject entries{ { "provider", provider }, { "mlx_model", mlxModel } };
    if (provider == QLatin1String("openrouter")) {
        entries.insert(QStringLiteral("openrouter_model"), openrouterModel);
        if (!openrouterKey.isEmpty())
            entries.insert(QStringLiteral("openrouter_api_key"), openrouterKey);
    } else if (provider == QLatin1String("ollama")) {
        entries.insert(QStringLiteral("ollama_url"), ollamaURL);
        entries.insert(QStringLiteral("ollama_model"), ollamaModel);
    }
    return entries;
}
