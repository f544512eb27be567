/*
 * Loads an artwork's image through the cache asynchronously, then copies it or opens the export
 * panel.
 */
#include "gallery/ui/ArtworkFileActions.h"

#include "imaging/ImageCache.h"
#include "kit/ImageTransfer.h"
#include "shell/ToastManager.h"

namespace ArtworkFileActions {

QCoro::Task<bool> copy(ImageCache &cache, QString imagePath)
{
    auto loading = cache.loadImage(imagePath);
    const QImage image = co_await std::move(loading);
    if (image.isNull())
        co_return false;
    // Both the image and its file go on the clipboard before the confirmation toast.
    copyImageAndFile(image, imagePath);
    ToastManager::shared().show(
        QStringLiteral("Copied to clipboard"), ToastStyle::Success, ToastManager::plainDuration);
    co_return true;
}

QCoro::Task<bool> exportAs(QPointer<QWidget> parent, ImageCache &cache, QString imagePath,
    QString defaultName, ExportCompletion done)
{
    auto loading = cache.loadImage(imagePath);
    const QImage image = co_await std::move(loading);
    // The parent is checked after the await, as its window may have closed while the image was
    // loading.
    if (image.isNull() || !parent)
        co_return false;
    exportImageWithFormatPanel(parent, image, defaultName, std::move(done));
    co_return true;
}

} // namespace ArtworkFileActions
