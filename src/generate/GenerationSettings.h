#pragma once

#include "generate/GenerationPresets.h"

#include <QString>
#include <QStringList>

#include <optional>

// The values of the Generate form that a run reads. A run takes a copy when it starts, so
// editing the form while a batch runs changes the next run, not this one.
struct GenerationSettings {
    QString prompt;
    QString negativePrompt;
    std::optional<QString> model; // none: the backend's default
    qint64 width = 1024;
    qint64 height = 1024;
    std::optional<qint64> steps; // none: the model's default
    QString seed; // raw text, read by parseSeed
    AspectRatioPreset aspectRatio = AspectRatioPreset::Custom;
    std::optional<QString> sourceImagePath;
    double imageStrength = 0.7;
    QStringList loraPaths;
    double loraScale = 1.0;
    bool batchMode = false;
    int batchCount = 4;
    bool varySeed = true;

    static constexpr int minimumBatchCount = 2;
    static constexpr int maximumBatchCount = 10;
};

// The text overlay's fields; album and genre are kept whatever the layout shown.
struct OverlaySettings {
    QString layout = QStringLiteral("track");
    QString title;
    QString artist;
    QString album;
    QString genre;
};
