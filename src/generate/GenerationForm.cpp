/*
 * Holds the Generate form's settings; every edit goes through update(), which stores a changed
 * model, width or height in window state and emits changed. Most setters call update() only when
 * the value differs. The source thumbnail is asked of the image cache, whose ready and failed
 * signals settle the source state and emit sourceChanged.
 */
#include "generate/GenerationForm.h"

#include "generate/GenerationRequestBuilder.h"
#include "generate/SourceFiles.h"
#include "imaging/ImageCache.h"

#include <algorithm>

GenerationForm::GenerationForm(ImageCache &cache, const QString &windowStateGroup, QObject *parent)
    : QObject(parent), m_cache(cache), m_windowState(windowStateGroup)
{
    // The cache signals fire for every picture it loads, so sourcePictureArrived filters them.
    connect(&m_cache, &ImageCache::imageReady, this,
        [this](const QString &path, double maxSize) { sourcePictureArrived(path, maxSize, true); });
    connect(&m_cache, &ImageCache::imageFailed, this,
        [this](const QString &path, double maxSize) { sourcePictureArrived(path, maxSize, false); });
}

bool GenerationForm::hasPrompt() const
{
    return !trimmedPrompt(m_settings.prompt).isEmpty();
}

void GenerationForm::update(const std::function<void(GenerationSettings &)> &change)
{
    // The copy lets the persistence checks see which fields the change touched; changed is emitted
    // even if none did.
    const GenerationSettings before = m_settings;
    change(m_settings);
    if (m_settings.model != before.model)
        m_windowState.set(WindowStateKey::LastModel, m_settings.model.value_or(QString()));
    if (m_settings.width != before.width)
        m_windowState.set(WindowStateKey::LastWidth, m_settings.width);
    if (m_settings.height != before.height)
        m_windowState.set(WindowStateKey::LastHeight, m_settings.height);
    emit changed();
}

void GenerationForm::setPrompt(const QString &prompt)
{
    if (prompt != m_settings.prompt)
        update([&](GenerationSettings &s) { s.prompt = prompt; });
}

void GenerationForm::setNegativePrompt(const QString &negativePrompt)
{
    if (negativePrompt != m_settings.negativePrompt)
        update([&](GenerationSettings &s) { s.negativePrompt = negativePrompt; });
}

void GenerationForm::setModel(const std::optional<QString> &model)
{
    if (model != m_settings.model)
        update([&](GenerationSettings &s) { s.model = model; });
}

void GenerationForm::setWidth(qint64 width)
{
    if (width != m_settings.width)
        update([&](GenerationSettings &s) { s.width = width; });
}

void GenerationForm::setHeight(qint64 height)
{
    if (height != m_settings.height)
        update([&](GenerationSettings &s) { s.height = height; });
}

void GenerationForm::setSize(QSize size)
{
    // One update for both sides, so a new size emits changed once rather than twice.
    if (size.width() != m_settings.width || size.height() != m_settings.height) {
        update([&](GenerationSettings &s) {
            s.width = size.width();
            s.height = size.height();
        });
    }
}

void GenerationForm::setSteps(std::optional<qint64> steps)
{
    if (steps != m_settings.steps)
        update([&](GenerationSettings &s) { s.steps = steps; });
}

void GenerationForm::setSeed(const QString &seed)
{
    if (seed != m_settings.seed)
        update([&](GenerationSettings &s) { s.seed = seed; });
}

void GenerationForm::setAspectRatio(AspectRatioPreset preset)
{
    // Always updates, even for the same preset; presetSize gives no size for some presets, and
    // those keep the current width and height.
    update([&](GenerationSettings &s) {
        s.aspectRatio = preset;
        if (const std::optional<QSize> size = presetSize(preset)) {
            s.width = size->width();
            s.height = size->height();
        }
    });
}

void GenerationForm::setImageStrength(double strength)
{
    if (strength != m_settings.imageStrength)
        update([&](GenerationSettings &s) { s.imageStrength = strength; });
}

void GenerationForm::addLoRAFiles(const QStringList &paths)
{
    // withLoRAFiles does the filtering and merging; comparing its result skips update when nothing
    // was added.
    const QStringList combined = withLoRAFiles(m_settings.loraPaths, paths);
    if (combined != m_settings.loraPaths)
        update([&](GenerationSettings &s) { s.loraPaths = combined; });
}

void GenerationForm::removeLoRA(int index)
{
    if (index >= 0 && index < m_settings.loraPaths.size())
        update([&](GenerationSettings &s) { s.loraPaths.removeAt(index); });
}

void GenerationForm::setLoRAScale(double scale)
{
    if (scale != m_settings.loraScale)
        update([&](GenerationSettings &s) { s.loraScale = scale; });
}

void GenerationForm::setBatchMode(bool on)
{
    if (on != m_settings.batchMode)
        update([&](GenerationSettings &s) { s.batchMode = on; });
}

void GenerationForm::setBatchCount(int count)
{
    // Counts are clamped first, so asking for 50 stores maximumBatchCount and repeating that
    // request is a no-op.
    const int clamped
        = std::clamp(count, GenerationSettings::minimumBatchCount, GenerationSettings::maximumBatchCount);
    if (clamped != m_settings.batchCount)
        update([&](GenerationSettings &s) { s.batchCount = clamped; });
}

void GenerationForm::setVarySeed(bool on)
{
    if (on != m_settings.varySeed)
        update([&](GenerationSettings &s) { s.varySeed = on; });
}

void GenerationForm::setOverlay(const OverlaySettings &overlay)
{
    // The overlay is not part of the settings, so it bypasses update and window state but still
    // emits changed, even when unchanged.
    m_overlay = overlay;
    emit changed();
}

void GenerationForm::setSourceImage(const QString &path)
{
    update([&](GenerationSettings &s) { s.sourceImagePath = path; });
    m_sourceImage = QImage();
    const PictureSize size{ path, sourceThumbnailSize };
    // A file that failed before may have been rewritten since; try it again.
    if (m_cache.hasFailed(size))
        m_cache.remove(path);
    // A ready picture is used at once; otherwise the state becomes Loading and
    // sourcePictureArrived settles it when the cache signals.
    const Picture picture = m_cache.picture(size);
    m_sourceState = picture.state == Picture::State::Ready ? SourceState::Ready : SourceState::Loading;
    m_sourceImage = picture.image;
    emit sourceChanged();
}

void GenerationForm::sourcePictureArrived(const QString &path, double maxSize, bool ok)
{
    // Late signals are dropped: ones for other paths or sizes, ones after the source changed, and
    // any once the state has left Loading, such as a repeat.
    if (m_sourceState != SourceState::Loading || maxSize != sourceThumbnailSize
        || m_settings.sourceImagePath != path)
        return;
    m_sourceState = ok ? SourceState::Ready : SourceState::Unreadable;
    // On success the thumbnail is read back from the cache by path and size rather than carried by
    // the signal.
    m_sourceImage = ok ? m_cache.cachedThumbnail(path, maxSize) : QImage();
    emit sourceChanged();
}

void GenerationForm::removeSourceImage()
{
    update([](GenerationSettings &s) { s.sourceImagePath.reset(); });
    m_sourceState = SourceState::None;
    m_sourceImage = QImage();
    emit sourceChanged();
}

void GenerationForm::restoreWindowMemory()
{
    // An empty stored model keeps the form's current model; width and height are taken as stored,
    // with no fallback.
    const QString lastModel = m_windowState.value(WindowStateKey::LastModel).toString();
    const qint64 lastWidth = m_windowState.value(WindowStateKey::LastWidth).toLongLong();
    const qint64 lastHeight = m_windowState.value(WindowStateKey::LastHeight).toLongLong();
    update([&](GenerationSettings &s) {
        if (!lastModel.isEmpty())
            s.model = lastModel;
        s.width = lastWidth;
        s.height = lastHeight;
    });
}

GenerationForm::Reuse GenerationForm::applyParameters(
    const GenerationParameters &parameters, const QList<ModelEntry> &models)
{
    Reuse reuse;
    std::optional<QString> modelId = m_settings.model;
    if (parameters.model) {
        // A model matches by id or by name; when found its id is used, so a match on the name
        // still stores the entry's id.
        const auto listed = std::find_if(models.begin(), models.end(), [&](const ModelEntry &entry) {
            return entry.value(QStringLiteral("id")) == *parameters.model
                || entry.value(QStringLiteral("name")) == *parameters.model;
        });
        // An entry matched but lacking an id is reported as unavailable, like an unlisted model.
        if (listed != models.end() && listed->contains(QStringLiteral("id")))
            modelId = listed->value(QStringLiteral("id"));
        else
            reuse.unavailableModel = parameters.model;
    }
    // Prompt, negative prompt, steps and seed are replaced even when absent, so missing steps
    // reset to none and a missing seed to empty; the size is applied only when present, and then
    // switches the aspect ratio to Custom.
    update([&](GenerationSettings &s) {
        s.prompt = parameters.prompt;
        s.negativePrompt = parameters.negativePrompt;
        s.steps = parameters.steps;
        s.seed = parameters.seed;
        s.model = modelId;
        if (parameters.size) {
            s.aspectRatio = AspectRatioPreset::Custom;
            s.width = parameters.size->width();
            s.height = parameters.size->height();
        }
    });
    return reuse;
}
