/*
 * Turns the form's settings into backend request records, leaving optional fields unset where the
 * form has nothing to send, and parses the typed seed text.
 */
#include "generate/GenerationRequestBuilder.h"

std::optional<qint64> parseSeed(const QString &text)
{
    qsizetype digitsFrom = 0;
    if (text.startsWith(u'+') || text.startsWith(u'-'))
        digitsFrom = 1;
    // At most one sign is skipped. A lone "+" or "-", like empty text, leaves no digits and gives
    // none.
    if (digitsFrom >= text.size())
        return std::nullopt;
    for (qsizetype i = digitsFrom; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    // toLongLong takes a leading "+" and reports overflow through ok.
    const qint64 seed = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(seed) : std::nullopt;
}

QString trimmedPrompt(const QString &text)
{
    return text.trimmed();
}

GenerateImageRequest buildGenerateRequest(const GenerationSettings &settings, std::optional<qint64> seed)
{
    GenerateImageRequest request;
    request.prompt = trimmedPrompt(settings.prompt);
    request.width = settings.width;
    request.height = settings.height;
    // A negative prompt that trims to nothing stays unset rather than being sent empty.
    if (const QString negative = trimmedPrompt(settings.negativePrompt); !negative.isEmpty())
        request.negativePrompt = negative;
    request.model = settings.model;
    request.steps = settings.steps;
    request.seed = seed;
    request.aspectRatio = ratioString(settings.aspectRatio);
    // Image strength is only sent together with a source image; without one, both fields stay
    // unset.
    if (settings.sourceImagePath) {
        request.imagePath = settings.sourceImagePath;
        request.imageStrength = settings.imageStrength;
    }
    if (!settings.loraPaths.isEmpty()) {
        request.loraPaths = settings.loraPaths;
        // Gives one scale per LoRA, all the same: three paths with scale 0.8 give [0.8, 0.8, 0.8].
        request.loraScales = QList<double>(settings.loraPaths.size(), settings.loraScale);
    }
    return request;
}

CompositeImageRequest buildCompositeRequest(const OverlaySettings &overlay, const QString &imagePath)
{
    return { imagePath, overlay.layout, overlay.title, overlay.artist, overlay.album, overlay.genre };
}
