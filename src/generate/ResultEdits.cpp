/*
 * Edits the image the preview currently shows. An upscale or a text overlay is sent to the backend
 * for that path, and the file it returns is reloaded through the cache and shown. Failures go to
 * the error line through userFriendlyError. Every await is followed by a QPointer check.
 */
#include "generate/ResultEdits.h"

#include "backend/BackendViewModel.h"
#include "backend/RPCModels.h"
#include "generate/ErrorLine.h"
#include "generate/GenerationRequestBuilder.h"
#include "generate/ResultPreview.h"
#include "imaging/ImageCache.h"
#include "shell/UserFriendlyError.h"

#include <QPointer>

ResultEdits::ResultEdits(
    BackendViewModel &backend, ImageCache &cache, ResultPreview &preview, ErrorLine &error, QObject *parent)
    : QObject(parent), m_backend(backend), m_cache(cache), m_preview(preview), m_error(error)
{
}

void ResultEdits::upscale()
{
    if (m_preview.path().isEmpty())
        return;
    m_error.clear();
    runUpscale(m_preview.path());
}

void ResultEdits::applyOverlay(const OverlaySettings &overlay)
{
    // Only one overlay runs at a time; m_applyingOverlay stays set from the request until its
    // reply.
    if (m_preview.path().isEmpty() || m_applyingOverlay)
        return;
    m_error.clear();
    runOverlay(m_preview.path(), overlay);
}

QCoro::Task<> ResultEdits::runUpscale(QString path)
{
    QPointer<ResultEdits> self(this);
    std::optional<QString> failure;
    UpscaleResultData result;
    try {
        // Both width and height are upscaleTarget. The path was copied into the coroutine, so a
        // preview change during the request does not redirect it.
        result = co_await m_backend.upscaleImage(path, upscaleTarget, upscaleTarget, QStringLiteral("auto"));
    } catch (const std::exception &error) {
        failure = errorDescription(error);
    }
    if (!self)
        co_return;
    if (failure) {
        m_error.set(userFriendlyError(*failure));
        co_return;
    }
    co_await showRewritten(result.imagePath);
}

QCoro::Task<> ResultEdits::runOverlay(QString path, OverlaySettings overlay)
{
    QPointer<ResultEdits> self(this);
    m_applyingOverlay = true;
    emit busyChanged();
    std::optional<QString> failure;
    QString lettered;
    try {
        lettered = co_await m_backend.compositeImage(buildCompositeRequest(overlay, path));
    } catch (const std::exception &error) {
        failure = errorDescription(error);
    }
    if (!self)
        co_return;
    // The busy flag is cleared on success and failure alike, before the result is shown.
    m_applyingOverlay = false;
    emit busyChanged();
    if (failure) {
        m_error.set(userFriendlyError(*failure));
        co_return;
    }
    co_await showRewritten(lettered);
}

QCoro::Task<> ResultEdits::showRewritten(QString path)
{
    QPointer<ResultEdits> self(this);
    m_cache.remove(path); // the file may have been shown before under this name
    const QImage image = co_await m_cache.loadImage(path);
    // A rewritten file that fails to decode leaves the preview on its previous image.
    if (self && !image.isNull())
        m_preview.show(image, path);
}
