#pragma once

#include "backend/BackendRecords.h"
#include "generate/GenerationSettings.h"

#include <QString>

#include <optional>

// Turning the form into backend requests.

// The seed text as typed, untrimmed: a base-10 signed 64-bit integer with an optional sign and
// digits only. Anything else (empty, " 42", "abc", too large) means no seed.
std::optional<qint64> parseSeed(const QString &text);

// Trimmed of white space and line breaks.
QString trimmedPrompt(const QString &text);

// The "generate_image" params for one image with this seed.
GenerateImageRequest buildGenerateRequest(const GenerationSettings &settings, std::optional<qint64> seed);

// The "composite_image" params for the overlay on this image.
CompositeImageRequest buildCompositeRequest(const OverlaySettings &overlay, const QString &imagePath);
