/*
 * Builds the help content shown for each help topic. helpSection takes the heading and icon from
 * helpTopicInfo and picks one builder per topic, which returns a list of blocks such as
 * paragraphs, steps, items, tips, code, link rows, subheadings and shortcut rows. Most builders
 * return fixed text. The backends and chat-provider builders list the entries that Settings
 * offers, with descriptions looked up by identifier. The getting-started and studio builders add
 * link rows only for links that are not empty. The shortcut topic is built from the groups the
 * caller passes in.
 */
#include "help/HelpContent.h"

#include "settings/SettingsChoices.h"

#include <QUrl>

#include "BuildConfig.h"

namespace {

using Blocks = QList<HelpBlock>;

// The fixed introduction and three numbered steps come first, followed by a tip. A support item
// and its link row are appended last, and only when at least one donation link is configured.
Blocks gettingStarted(const HelpLinks &links)
{
    Blocks blocks{
        HelpParagraph{ QStringLiteral(
            "Pictavia generates AI artwork for album covers, track art and artist profiles. It is part of "
            "Zorbel's Studio, alongside Zorbel's Versel, Zorbel's Tonaro and the suite's companion web "
            "site.") },
        HelpStep{ 1, QStringLiteral("Chat with The Palettor"),
            QStringLiteral("Go to the Palettor tab and describe what you want. The Palettor will help refine "
                           "your ideas and generate artwork through conversation.") },
        HelpStep{ 2, QStringLiteral("Or generate directly"),
            QStringLiteral("The Generate tab gives you full control over prompt, model, size, and advanced "
                           "settings. Great when you know exactly what you want.") },
        HelpStep{ 3, QStringLiteral("Browse your gallery"),
            QStringLiteral("All generated images are saved automatically. Use the Gallery tab to browse, "
                           "rate, favorite, and export your artwork.") },
        // The built-in painter downloads nothing; only the diffusion engines fetch model weights.
        HelpTip{ QStringLiteral(
            "Pictavia starts with its built-in painter, which paints offline on any computer with no model "
            "to download. For diffusion models such as FLUX.1 Schnell, choose another engine in Settings > "
            "Image Generation: a remote server, the BFL API, or Diffusers (PyTorch), whose models are "
            "downloaded automatically on first use.") },
    };
    // Links are collected into the row first, so the support heading can depend on whether the row
    // ended up empty.
    HelpLinkRow donations;
    // Either link alone gives a one-link row; both give two, in this order.
    if (!links.buyMeACoffee.isEmpty())
        donations.links.append(
            { QStringLiteral("Buy Me a Coffee"), QStringLiteral("cup.and.saucer.fill"), links.buyMeACoffee });
    if (!links.gitHubSponsors.isEmpty())
        donations.links.append(
            { QStringLiteral("GitHub Sponsors"), QStringLiteral("heart.fill"), links.gitHubSponsors });
    // With both links empty, neither the support heading nor an empty link row appears.
    if (!donations.links.isEmpty()) {
        blocks.append(HelpItem{ QStringLiteral("Support development"),
            QStringLiteral("Pictavia is free. If you find it useful, consider supporting development:") });
        blocks.append(donations);
    }
    return blocks;
}

// Fixed text that depends on no links or settings.
Blocks thePalettor()
{
    return {
        HelpParagraph{
            QStringLiteral("The Palettor is your AI visual art director — an eccentric, passionate "
                           "creative collaborator who helps you craft the perfect artwork.") },
        HelpItem{ QStringLiteral("How it works"),
            QStringLiteral("Describe what you want in natural language. The Palettor understands music "
                           "context — mention genres, moods, album themes, and it will translate those into "
                           "visual concepts.") },
        HelpItem{ QStringLiteral("Iterating"),
            QStringLiteral(
                "After generating an image, continue the conversation: \"make it darker\", \"try "
                "a cyberpunk style\", \"add more contrast\". The Palettor remembers context within "
                "a session.") },
        HelpItem{ QStringLiteral("Sessions"),
            QStringLiteral("Each conversation is a separate session. Create new ones for different projects. "
                           "Old sessions are preserved in the sidebar.") },
        HelpItem{ QStringLiteral("Tool calling"),
            QStringLiteral("The Palettor can call tools automatically — generating images, refining prompts, "
                           "searching style presets, and more — all based on your conversation.") },
    };
}

// Fixed text, in the order the generate form presents its controls.
Blocks generating()
{
    return {
        HelpItem{ QStringLiteral("Prompt"),
            QStringLiteral("Describe your image in detail. Include subject, style, mood, lighting, "
                           "composition. The more specific you are, the better the results.") },
        HelpItem{ QStringLiteral("Refine button"),
            QStringLiteral("Click Refine to have the LLM enhance your rough idea into a detailed image "
                           "generation prompt. Great for turning simple descriptions into rich prompts.") },
        // How long a model takes depends on the engine and the machine, so no time is promised.
        HelpItem{ QStringLiteral("Model selection"),
            QStringLiteral("Choose which AI model to use. The list shows the models of the current image "
                           "engine: the built-in painter has one; FLUX.1 Schnell is fast (4 steps). Other "
                           "models may produce different visual styles.") },
        HelpItem{ QStringLiteral("Size presets"),
            QStringLiteral("Square 1024x1024 is standard. Album Cover 1400x1400 is ideal for music "
                           "platforms. Larger sizes use more memory and take longer.") },
        HelpItem{ QStringLiteral("Source Image (img2img)"),
            QStringLiteral("Start from an existing image instead of blank canvas. The strength slider "
                           "controls how much the AI transforms the original — low values make subtle "
                           "changes, high values are more creative.") },
        // Only the remote engine passes LoRA files on; the others refuse them with a clear error.
        HelpItem{ QStringLiteral("LoRA styles"),
            QStringLiteral("LoRA adapters are small model extensions that add specific art styles. Load "
                           ".safetensors files from HuggingFace or Civitai. The scale controls style "
                           "intensity. A remote server applies them; the built-in painter cannot.") },
        HelpItem{ QStringLiteral("Text overlay"),
            QStringLiteral("After generating, apply text overlays in track, album, or artist layouts. Adds "
                           "title, artist name, and metadata with professional typography.") },
        HelpItem{ QStringLiteral("Advanced: Steps & Seed"),
            QStringLiteral("Steps: More steps = higher quality but slower. Leave blank for model default. "
                           "Seed: A fixed seed produces the same image every time — useful for "
                           "reproducibility.") },
    };
}

// Fixed text that depends on no links or settings.
Blocks gallery()
{
    return {
        HelpParagraph{
            QStringLiteral("All generated images are saved automatically to the gallery with their "
                           "prompts, model info, and generation settings.") },
        HelpItem{ QStringLiteral("Browsing"),
            QStringLiteral("Switch between grid and list views. Sort by newest, oldest, or rating. Use the "
                           "search bar to find images by prompt, tags, or model name.") },
        HelpItem{ QStringLiteral("Favorites & Ratings"),
            QStringLiteral("Heart your favorites and rate images 1-5 stars. Filter to show only favorites "
                           "with the heart toggle.") },
        HelpItem{ QStringLiteral("Context menu"),
            QStringLiteral("Right-click any image for options: favorite, rate, copy, reveal in file manager, "
                           "export, or delete.") },
        HelpItem{ QStringLiteral("Drag & drop"),
            QStringLiteral("Drag images directly from the gallery into other apps, emails, or folders.") },
    };
}

// Maps a backend identifier to its description. An identifier not listed here gives an empty
// string, so its item shows a label with no body.
QString backendText(const QString &identifier)
{
    if (identifier == QLatin1String("procedural"))
        return QStringLiteral(
            "Pictavia's own painter and the default: it works offline on any computer, with "
            "no model to download, and paints stylised artwork from the colours, moods and "
            "genres in the prompt.");
    if (identifier == QLatin1String("diffusers"))
        return QStringLiteral("Runs diffusion models (SDXL Turbo, FLUX.1 Schnell) with PyTorch on this "
                              "computer: CUDA acceleration on an NVIDIA GPU, else the CPU, which is far "
                              "slower. Needs PyTorch and Diffusers installed in the backend's environment; "
                              "models are downloaded on first use.");
    if (identifier == QLatin1String("remote"))
        return QStringLiteral("Connect to a remote machine running an image server with the /sdapi/v1 API "
                              "(AUTOMATIC1111, Forge or SD.Next), e.g. an NVIDIA GPU workstation. Enter the "
                              "server URL including port. It is the engine that applies LoRA styles.");
    if (identifier == QLatin1String("bfl_api"))
        return QStringLiteral("Use BFL's cloud API for FLUX models. Fast generation on their servers but "
                              "requires an API key and costs per image.");
    return {};
}

// Starts with an intro paragraph, then adds one item per backend that Settings offers, in
// Settings' order and under Settings' labels. A fixed macOS-only entry is appended at the end.
Blocks backends()
{
    Blocks blocks{ HelpParagraph{ QStringLiteral("Pictavia supports multiple backends for image generation. "
                                                 "Configure in Settings > Image Generation.") } };
    // The engines Settings offers on this desktop, under the names it gives them.
    for (const ImageBackendChoice &choice : offeredImageBackends(BackendPlatform{}))
        blocks.append(HelpItem{ choice.label, backendText(choice.identifier) });
    // Appended whatever the offered list contains, to explain why Settings does not list this
    // engine.
    blocks.append(HelpItem{ QStringLiteral("mflux (MLX, macOS only)"),
        QStringLiteral("Uses Apple's MLX framework for Metal-accelerated inference on Macs with Apple "
                       "Silicon. It does not run on Linux, so Settings does not offer it here.") });
    return blocks;
}

// Maps a chat provider identifier to its description. Unknown identifiers give an empty string, as
// backendText does.
QString providerText(const QString &identifier)
{
    if (identifier == QLatin1String("openrouter"))
        return QStringLiteral(
            "Access hundreds of cloud LLMs through OpenRouter's unified API. Requires an API "
            "key from openrouter.ai, kept in the system keyring. Good balance of quality "
            "and convenience.");
    if (identifier == QLatin1String("ollama"))
        return QStringLiteral("Connect to a local Ollama instance. Install Ollama, pull a model (e.g. ollama "
                              "pull llama3), then configure the URL and model name.");
    if (identifier == QLatin1String("lmstudio"))
        return QStringLiteral("Connect to LM Studio's local server. Uses the same OpenAI-compatible API "
                              "format.");
    return {};
}

// Starts with an intro paragraph, then adds one item per provider Settings offers, in Settings'
// order. Two fixed items follow: the offline fallback and the macOS-only provider.
Blocks llmProviders()
{
    Blocks blocks{ HelpParagraph{
        QStringLiteral("The Palettor uses a large language model to understand your "
                       "requests. Configure the provider in Settings > Chat LLM.") } };
    for (const ChatProviderChoice &choice : offeredChatProviders(BackendPlatform{}))
        blocks.append(HelpItem{ choice.label, providerText(choice.identifier) });
    // Both trailing items are added whatever providers are offered.
    blocks.append(HelpItem{ QStringLiteral("Built-in offline Palettor"),
        QStringLiteral("When no provider is reachable, The Palettor still answers offline: it reads your "
                       "request as a release brief, suggests a concept and generates it.") });
    blocks.append(HelpItem{ QStringLiteral("MLX Local (macOS only)"),
        QStringLiteral("Runs an LLM with Apple MLX on Macs with Apple Silicon. It does not run on Linux, so "
                       "Settings does not offer it here.") });
    return blocks;
}

// Returns fixed integration text, including a sample request as a code block. A single link row to
// the companion site is added when that link is set.
Blocks studioIntegration(const HelpLinks &links)
{
    Blocks blocks{
        HelpParagraph{ QStringLiteral(
            "Pictavia is part of Zorbel's Studio, with Zorbel's Versel, Zorbel's Tonaro and the suite's "
            "companion web site. While Pictavia runs, its backend serves a local HTTP API, and it comes with "
            "an MCP server, so music tools and AI agents on this computer can make artwork.") },
        HelpItem{ QStringLiteral("Tonaro integration"),
            QStringLiteral("Zorbel's Tonaro sends track metadata to Pictavia's HTTP API (port 8420) to "
                           "auto-generate cover artwork. Endpoints: /studio/track-artwork, "
                           "/studio/album-artwork, /studio/artist-artwork.") },
        HelpItem{ QStringLiteral("Versel integration"),
            QStringLiteral("Zorbel's Versel can send song data directly to Pictavia for cover art. Genre, "
                           "mood, and title from the song are translated into visual prompts "
                           "automatically.") },
        HelpItem{ QStringLiteral("Auto-prompting"),
            QStringLiteral("When called from other apps, the API generates visual prompts automatically from "
                           "metadata — genre, title, artist name, and mood are translated into appropriate "
                           "art styles (36 genre→style mappings).") },
        // The API answers each request with the finished picture; there is no job to poll.
        HelpItem{ QStringLiteral("Workflow"),
            QStringLiteral("App sends metadata → Pictavia generates, stores the picture in the gallery and, "
                           "when asked, composites the text overlay → the same request answers with the "
                           "gallery item: id, image path, prompt, seed and size. One image job runs at a "
                           "time; a request made while another runs is refused (409).") },
        HelpItem{ QStringLiteral("HTTP API"),
            QStringLiteral(
                "http://127.0.0.1:8420 on this computer only. GET /health reports the version, the "
                "image engine and whether a job is running. POST /studio/track-artwork, "
                "/studio/album-artwork and /studio/artist-artwork take a JSON object of title, "
                "artist, album, genre, mood and description, optionally size, seed and overlay. "
                "Web pages cannot use it.") },
        HelpCode{ QStringLiteral("curl -H 'Content-Type: application/json' \\\n"
                                 "  -d '{\"title\": \"Midnight Drive\", \"artist\": \"Neon Tides\",\n"
                                 "       \"genre\": \"synthwave\", \"overlay\": true}' \\\n"
                                 "  http://127.0.0.1:8420/studio/track-artwork") },
        HelpItem{ QStringLiteral("MCP server"),
            QStringLiteral("zorbel-pictavia-mcp lets AI agents make artwork over the Model Context Protocol. "
                           "It is installed in the backend's environment (its .venv/bin folder); Settings > "
                           "MCP Server copies the configuration for your MCP client. Tools: "
                           "generate_artwork, generate_release_artwork, search_gallery, get_artwork, "
                           "apply_text_overlay, list_templates, apply_template. It shares the gallery with "
                           "Pictavia and works without it running.") },
        HelpItem{ QStringLiteral("Companion web site"),
            QStringLiteral("The online companion extends the suite with web-based sharing. The apps use an "
                           "open API format, so compatible servers from other makers can be connected "
                           "too.") },
    };
    // The link row uses only the host part of the site URL as its visible text, while the full URL
    // stays the target.
    if (!links.studioSite.isEmpty())
        blocks.append(
            HelpLinkRow{ { { QUrl(links.studioSite).host(), QStringLiteral("link"), links.studioSite } } });
    return blocks;
}

// Flattens the shortcut groups into blocks: a subheading for each group, followed by that group's
// rows in order. For example, two groups with three and two rows give seven blocks; no groups give
// no blocks.
Blocks shortcuts(const QList<ShortcutGroup> &groups)
{
    Blocks blocks;
    for (const ShortcutGroup &group : groups) {
        blocks.append(HelpSubheading{ group.title });
        // Each ShortcutRow is appended directly as a block.
        for (const ShortcutRow &row : group.rows)
            blocks.append(row);
    }
    return blocks;
}

} // namespace

// Turns the three UTF-8 build constants into strings. Brace initialisation is positional, so this
// order must match the order in which HelpLinks declares its members.
HelpLinks HelpLinks::fromBuild()
{
    return { QString::fromUtf8(BuildConfig::studioSiteURL), QString::fromUtf8(BuildConfig::buyMeACoffeeURL),
        QString::fromUtf8(BuildConfig::gitHubSponsorsURL) };
}

// Builds one topic's section. Only GettingStarted and StudioIntegration read links, and only
// Shortcuts reads shortcutGroups.
HelpSection helpSection(HelpTopic topic, const HelpLinks &links, const QList<ShortcutGroup> &shortcutGroups)
{
    const HelpTopicInfo &info = helpTopicInfo(topic);
    // Content starts empty, so a topic value that the switch does not handle returns a section
    // with a heading and no blocks.
    HelpSection section{ info.heading, info.headingIcon, {} };
    switch (topic) {
    case HelpTopic::GettingStarted:
        section.content = gettingStarted(links);
        break;
    case HelpTopic::ThePalettor:
        section.content = thePalettor();
        break;
    case HelpTopic::Generating:
        section.content = generating();
        break;
    case HelpTopic::Gallery:
        section.content = gallery();
        break;
    case HelpTopic::Backends:
        section.content = backends();
        break;
    case HelpTopic::LLMProviders:
        section.content = llmProviders();
        break;
    case HelpTopic::StudioIntegration:
        section.content = studioIntegration(links);
        break;
    case HelpTopic::Shortcuts:
        section.content = shortcuts(shortcutGroups);
        break;
    }
    return section;
}
