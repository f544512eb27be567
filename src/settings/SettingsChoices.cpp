/*
 * Holds fixed tables of image backends and chat providers, each built once, and filters them for
 * the platform the backend reports. offered keeps table order and drops the MLX entries unless the
 * platform is Apple Silicon. find searches the whole table, so a stored identifier resolves even
 * when it is not offered. BackendPlatform::fromSystemInfo derives the platform from the backend's
 * system information.
 */
#include "settings/SettingsChoices.h"

#include <array>

namespace {

// Returned by reference to a function-local static, so choiceuff pointers from imageBackendChoice
// stay valid for the rest of the program.
const std::array<ImageBackendChoice, 5> &imageBackends()
{
    // Picker order. mflux is offered only on Apple Silicon.
    static const std::array<ImageBackendChoice, 5> table{ {
        { QStringLiteral("mflux"), QStringLiteral("mflux (MLX, local)"),
            QStringLiteral("Uses Apple MLX for Metal-accelerated inference on Apple Silicon. Best for "
                           "M1/M2/M3 Macs."),
            QStringLiteral("apple.logo") },
        { QStringLiteral("procedural"), QStringLiteral("Built-in (offline)"),
            QStringLiteral("Pictavia's own painter: works offline on any computer, with no model to "
                           "download. It paints stylised artwork from the colours, moods and genres in "
                           "the prompt."),
            QStringLiteral("paintbrush") },
        { QStringLiteral("diffusers"), QStringLiteral("Diffusers (PyTorch)"),
            QStringLiteral("Uses PyTorch with CUDA acceleration on an NVIDIA GPU, or the CPU. Alternative "
                           "backend with broader model support."),
            QStringLiteral("cpu") },
        { QStringLiteral("remote"), QStringLiteral("Remote Server"),
            QStringLiteral("Connect to a remote GPU server (e.g. NVIDIA workstation). Enter the full URL "
                           "including port."),
            QString() },
        { QStringLiteral("bfl_api"), QStringLiteral("BFL API"),
            QStringLiteral("Uses BFL cloud API for FLUX models. Requires an API key (set in API Keys tab). "
                           "Fast but costs per image."),
            QStringLiteral("cloud") },
    } };
    return table;
}

// lmstudio has no fields and no caption.
const std::array<ChatProviderChoice, 4> &chatProviders()
{
    using Binding = ChatProviderField::Binding;
    static const std::array<ChatProviderChoice, 4> table{ {
        { QStringLiteral("mlx_local"), QStringLiteral("MLX Local"),
            { { Binding::MLXModel, QStringLiteral("MLX Model"),
                QStringLiteral("HuggingFace model ID for MLX-format LLM") } },
            QStringLiteral("HuggingFace model ID. Models are downloaded on first use. Requires enough "
                           "unified memory for the model.") },
        { QStringLiteral("openrouter"), QStringLiteral("OpenRouter"),
            { { Binding::OpenRouterModel, QStringLiteral("Model"),
                QStringLiteral("OpenRouter model identifier (e.g. anthropic/claude-3-haiku)") } },
            QStringLiteral("Cloud LLM via OpenRouter. Requires API key (set in API Keys tab). Wide model "
                           "selection.") },
        { QStringLiteral("ollama"), QStringLiteral("Ollama"),
            { { Binding::OllamaURL, QStringLiteral("URL"),
                  QStringLiteral(
                      "Ollama server chat URL (usually http://localhost:11434/v1/chat/completions)") },
                { Binding::OllamaModel, QStringLiteral("Model"),
                    QStringLiteral("Ollama model name (e.g. llama3, mistral)") } },
            QStringLiteral("Connect to a local Ollama instance. Install Ollama and pull a model first.") },
        { QStringLiteral("lmstudio"), QStringLiteral("LM Studio"), {}, QString() },
    } };
    return table;
}

// One check serves both tables; "mflux" is an image backend and "mlx_local" a chat provider.
bool needsAppleSilicon(const QString &identifier)
{
    return identifier == QLatin1String("mflux") || identifier == QLatin1String("mlx_local");
}

// On Apple Silicon every entry is kept (5 image backends, 4 providers); elsewhere 4 and 3 remain.
template <typename Choice, std::size_t N>
QList<Choice> offered(const std::array<Choice, N> &table, const BackendPlatform &platform)
{
    QList<Choice> result;
    for (const Choice &choice : table) {
        if (platform.appleSilicon || !needsAppleSilicon(choice.identifier))
            result.append(choice);
    }
    return result;
}

// Returns a pointer into the static table, or nullptr for an unknown identifier.
template <typename Choice, std::size_t N>
const Choice *find(const std::array<Choice, N> &table, const QString &identifier)
{
    for (const Choice &choice : table) {
        if (choice.identifier == identifier)
            return &choice;
    }
    return nullptr;
}

// Empty when the key is absent or its value is not a string.
QString text(const JSONObject &object, const char *key)
{
    const JSONValue *value = object.find(QLatin1String(key));
    return value && value->string() ? *value->string() : QString();
}

} // namespace

BackendPlatform BackendPlatform::fromSystemInfo(const JSONObject &systemInfo)
{
    // The backend's own check for MLX: the system is Darwin and the machine arm64.
    const QString os = text(systemInfo, "os");
    // Either prefix is accepted, but the architecture must equal "arm64" exactly. For example, a
    // Linux system on arm64 gives false.
    const bool darwin = os.startsWith(QLatin1String("Darwin")) || os.startsWith(QLatin1String("macOS"));
    return { darwin && text(systemInfo, "architecture") == QLatin1String("arm64") };
}

QList<ImageBackendChoice> offeredImageBackends(const BackendPlatform &platform)
{
    QList<ImageBackendChoice> choices = offered(imageBackends(), platform);
    // Only the returned copies change; the table keeps its non-Apple description for diffusers.
    if (platform.appleSilicon) {
        for (ImageBackendChoice &choice : choices) {
            if (choice.identifier == QLatin1String("diffusers"))
                choice.description = QStringLiteral("Uses PyTorch with MPS acceleration. Alternative backend "
                                                    "with broader model support.");
        }
    }
    return choices;
}

const ImageBackendChoice *imageBackendChoice(const QString &identifier)
{
    return find(imageBackends(), identifier);
}

QList<ChatProviderChoice> offeredChatProviders(const BackendPlatform &platform)
{
    return offered(chatProviders(), platform);
}

const ChatProviderChoice *chatProviderChoice(const QString &identifier)
{
    return find(chatProviders(), identifier);
}

QString offlinePalettorNote()
{
    return QStringLiteral("When the chosen provider cannot be reached, the built-in offline Palettor answers "
                          "instead.");
}
