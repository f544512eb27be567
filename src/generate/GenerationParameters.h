#pragma once

#include <QFuture>
#include <QSize>
#include <QString>

#include <optional>

// The generation settings an image file carries in its PNG "parameters" text, in the form image
// tools widely write:
//     prompt (any number of lines)
//     Negative prompt: things to avoid
//     Steps: 20, Sampler: Euler a, Seed: 42, Size: 1024x768, Model: flux-schnell
// Only what the Generate form can hold is read; other keys (sampler, CFG scale, hashes...) are
// left out.
struct GenerationParameters {
    QString prompt;
    QString negativePrompt;
    std::optional<qint64> steps;
    QString seed; // the digits as written; empty when absent
    std::optional<QSize> size;
    std::optional<QString> model;

    friend bool operator==(const GenerationParameters &, const GenerationParameters &) = default;
};

// None for text that holds no prompt (empty, or another tool's JSON).
std::optional<GenerationParameters> parseGenerationParameters(const QString &text);

// The "parameters" text of an image file; none when the file has none or cannot be read. Reads
// the file: call it off the main thread, or through readGenerationParameters.
std::optional<QString> parametersTextOfFile(const QString &path);

// Reads and parses a file's parameters on a worker thread.
QFuture<std::optional<GenerationParameters>> readGenerationParameters(const QString &path);
