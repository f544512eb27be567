#pragma once

#include <QList>
#include <QSize>
#include <QString>

#include <array>
#include <optional>

// The fixed tables of the Generate form: aspect ratios, size presets and overlay layouts.

enum class AspectRatioPreset { Custom, Square, Wide, Tall, Landscape, Portrait, Poster, Photo };

inline const QList<AspectRatioPreset> allAspectRatioPresets{ AspectRatioPreset::Custom,
    AspectRatioPreset::Square, AspectRatioPreset::Wide, AspectRatioPreset::Tall, AspectRatioPreset::Landscape,
    AspectRatioPreset::Portrait, AspectRatioPreset::Poster, AspectRatioPreset::Photo };

// The menu title ("16:9 Wide").
QString rawValue(AspectRatioPreset preset);
std::optional<AspectRatioPreset> aspectRatioPresetFromRaw(const QString &raw);
// What the request sends as "aspect_ratio" ("16:9"); none for custom.
std::optional<QString> ratioString(AspectRatioPreset preset);
// The size a choice sets; none for custom, which keeps the size.
std::optional<QSize> presetSize(AspectRatioPreset preset);

struct SizePreset {
    const char *label;
    int width;
    int height;
    const char *help;
    const char *spokenName;
};

const std::array<SizePreset, 5> &sizePresets();
// The tooltip and the short spoken name of a preset's label; any other label gives itself.
QString sizePresetHelp(const QString &label);
QString sizePresetAccessibilityLabel(const QString &label);

struct OverlayLayout {
    const char *id;
    const char *label;
};

const std::array<OverlayLayout, 3> &overlayLayouts();
