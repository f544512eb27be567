/*
 * Wraps the cache's request-and-signal interface in a coroutine that yields one file's whole
 * decoded image.
 */
#include "generate/ImageLoading.h"

#include "imaging/ImageCache.h"

#include <QCoro/QCoroSignal>

namespace {

// Hears the cache's answer for one file's whole image.
class ImageAnswer : public QObject {
    Q_OBJECT
public:
    ImageAnswer(ImageCache &cache, const QString &path)
    {
        connect(&cache, &ImageCache::imageReady, this,
            [this, &cache, path](const QString &ready, double maxSize) {
                // Only answers for this path at max size 0, the whole-image request, end the wait;
                // answers for other files or scaled sizes are ignored.
                if (ready == path && maxSize == 0)
                    emit answered(cache.cachedImage(path));
            });
        connect(&cache, &ImageCache::imageFailed, this, [this, path](const QString &failed, double maxSize) {
            if (failed == path && maxSize == 0)
                emit answered(QImage());
        });
    }

signals:
    void answered(const QImage &image);
};

} // namespace

QCoro::Task<QImage> loadThroughCache(ImageCache &cache, QString path)
{
    if (QImage cached = cache.cachedImage(path); !cached.isNull())
        co_return cached;
    // A whole-image decode that already failed is not requested again.
    if (cache.hasFailed({ path, 0 }))
        co_return QImage();
    // Connected before requestImage, so an answer emitted during the request is still heard.
    ImageAnswer answer(cache, path);
    cache.requestImage(path);
    const QImage image = co_await qCoro(&answer, &ImageAnswer::answered);
    co_return image;
}

#include "ImageLoading.moc"
