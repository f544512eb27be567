/*
 * Holds the Generate form's fixed choices as function-local static tables that are built on first
 * use: eight aspect-ratio rows, five size presets and three overlay layouts. Every aspect-ratio
 * lookup goes through rowOf, which indexes the table by the enum's value. Size-preset lookups by
 * label go through sizePresetLabelled, and when no label matches they fall back to the caller's
 * own text. The references and pointers handed out point into the statics and stay valid for the
 * rest of the program.
 */
#include "generate/GenerationPresets.h"

namespace {

// One aspect-ratio choice holds its menu title, the ratio sent to the backend and the size it
// sets. Custom's default QSize is invalid, and presetSize reads that as "keep the current size".
struct AspectRatioRow {
    AspectRatioPreset preset;
    const char *raw;
    const char *ratio; // nullptr for custom
    QSize size;
};

const std::array<AspectRatioRow, 8> &aspectRatioRows()
{
    static const std::array<AspectRatioRow, 8> rows{ {
        { AspectRatioPreset::Custom, "Custom", nullptr, {} },
        { AspectRatioPreset::Square, "1:1 Square", "1:1", { 1024, 1024 } },
        { AspectRatioPreset::Wide, "16:9 Wide", "16:9", { 1280, 720 } },
        { AspectRatioPreset::Tall, "9:16 Tall", "9:16", { 720, 1280 } },
        { AspectRatioPreset::Landscape, "4:3 Landscape", "4:3", { 1024, 768 } },
        { AspectRatioPreset::Portrait, "3:4 Portrait", "3:4", { 768, 1024 } },
        { AspectRatioPreset::Poster, "2:3 Poster", "2:3", { 768, 1152 } },
        { AspectRatioPreset::Photo, "3:2 Photo", "3:2", { 1152, 768 } },
    } };
    return rows;
}

// Indexes by the enum's integer value, so the rows must stay in the enum's declaration order. For
// example, Wide has value 2 and must be the third row.
const AspectRatioRow &rowOf(AspectRatioPreset preset)
{
    return aspectRatioRows()[std::size_t(preset)];
}

const SizePreset *sizePresetLabelled(const QString &label)
{
    for (const SizePreset &preset : sizePresets()) {
        if (label == QLatin1String(preset.label))
            return &preset;
    }
    return nullptr;
}

} // namespace

QString rawValue(AspectRatioPreset preset)
{
    return QString::fromUtf8(rowOf(preset).raw);
}

// Matches the menu title exactly and case-sensitively, so "16:9 wide" or any unknown text gives
// none.
std::optional<AspectRatioPreset> aspectRatioPresetFromRaw(const QString &raw)
{
    for (const AspectRatioRow &row : aspectRatioRows()) {
        if (raw == QLatin1String(row.raw))
            return row.preset;
    }
    return std::nullopt;
}

std::optional<QString> ratioString(AspectRatioPreset preset)
{
    const char *ratio = rowOf(preset).ratio;
    return ratio ? std::optional<QString>(QString::fromLatin1(ratio)) : std::nullopt;
}

std::optional<QSize> presetSize(AspectRatioPreset preset)
{
    const QSize size = rowOf(preset).size;
    return size.isValid() ? std::optional<QSize>(size) : std::nullopt;
}

const std::array<SizePreset, 5> &sizePresets()
{
    static const std::array<SizePreset, 5> presets{ {
        { "Square (1024)", 1024, 1024, "Square — album covers, social media posts", "square" },
        { "Landscape (1280x768)", 1280, 768, "Landscape — banners, desktop wallpapers", "landscape" },
        { "Portrait (768x1280)", 768, 1280, "Portrait — phone wallpapers, posters", "portrait" },
        { "Album Cover (1400x1400)", 1400, 1400, "Album Cover — high-res for music platforms",
            "album cover" },
        { "Wide Banner (1920x1080)", 1920, 1080, "Widescreen — YouTube thumbnails, presentations",
            "wide banner" },
    } };
    return presets;
}

QString sizePresetHelp(const QString &label)
{
    const SizePreset *preset = sizePresetLabelled(label);
    return preset ? QString::fromUtf8(preset->help) : label;
}

QString sizePresetAccessibilityLabel(const QString &label)
{
    const SizePreset *preset = sizePresetLabelled(label);
    return preset ? QString::fromUtf8(preset->spokenName) : label;
}

const std::array<OverlayLayout, 3> &overlayLayouts()
{
    static const std::array<OverlayLayout, 3> layouts{ {
        { "track", "Track Cover" },
        { "album", "Album Cover" },
        { "artist", "Artist Profile" },
    } };
    return layouts;
}
