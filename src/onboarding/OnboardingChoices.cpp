/*
 * Builds the walkthrough's provider list from the chat providers the platform offers. Each gets a
 * subtitle by identifier, local engines are ordered before the cloud one, and the first is marked
 * recommended. It also picks the wording the last step shows for an image backend. The identifiers
 * matched here must equal those from offeredChatProviders and the image backend settings; an
 * unknown one gets an empty subtitle and sorts last.
 */
#include "onboarding/OnboardingChoices.h"

#include <algorithm>

namespace {

QString subtitle(const QString &identifier)
{
    if (identifier == QLatin1String("mlx_local"))
        return QStringLiteral("No internet needed, runs entirely on your computer");
    if (identifier == QLatin1String("openrouter"))
        return QStringLiteral("Access to many models via API, requires internet");
    if (identifier == QLatin1String("ollama"))
        return QStringLiteral("Use your existing Ollama server");
    if (identifier == QLatin1String("lmstudio"))
        return QStringLiteral("Use the local server of LM Studio on this computer");
    // An unknown identifier gets an empty subtitle.
    return {};
}

// Local engines before the cloud.
int rank(const QString &identifier)
{
    static const QStringList order{ QStringLiteral("mlx_local"), QStringLiteral("ollama"),
        QStringLiteral("lmstudio"), QStringLiteral("openrouter") };
    const qsizetype index = order.indexOf(identifier);
    // Every unlisted identifier ranks 4, after all four listed ones.
    return index < 0 ? int(order.size()) : int(index);
}

} // namespace

QList<OnboardingProvider> onboardingProviders(const BackendPlatform &platform)
{
    QList<OnboardingProvider> providers;
    for (const ChatProviderChoice &choice : offeredChatProviders(platform))
        providers.append({ choice.identifier, choice.label, subtitle(choice.identifier) });
    // stable_sort keeps the offered order among equal ranks, so two unlisted providers stay as the
    // platform gave them.
    std::stable_sort(providers.begin(), providers.end(),
        [](const auto &a, const auto &b) { return rank(a.identifier) < rank(b.identifier); });
    // MLX where it can run; elsewhere the backend's own default, Ollama.
    if (!providers.isEmpty())
        providers.first().recommended = true;
    return providers;
}

ImageEngineNote imageEngineNote(const QString &imageBackend)
{
    if (imageBackend == QLatin1String("procedural"))
        return { QStringLiteral("Built-in painter (works offline)"),
            QStringLiteral("Images are painted offline by the built-in painter, with nothing to download. "
                           "A real diffusion engine can be chosen in Settings.") };
    if (imageBackend == QLatin1String("mflux") || imageBackend == QLatin1String("diffusers"))
        return { QStringLiteral("Image model (downloads on first use)"),
            QStringLiteral("Your first image generation will take a few extra minutes while the model "
                           "downloads.") };
    // For any other backend: its settings label if one is known, otherwise the raw identifier,
    // with no caption.
    const ImageBackendChoice *choice = imageBackendChoice(imageBackend);
    return { QStringLiteral("Image engine: ") + (choice ? choice->label : imageBackend), QString() };
}
