/*
 * Serves decoded images and thumbnails from a bounded cache, keyed by path or by a thumbnail key.
 * Asynchronous requests pass through enqueue(), which skips keys already cached, running or marked
 * failed, and puts the rest at the front of a deque. startQueued() hands queued requests to the
 * thread pool while threads are free, and each worker posts its result back to finish() on the
 * main thread. finish() caches the result or records the failure, resolves any loadImage()
 * promises, then starts more queued work.
 */
#include "imaging/ImageCache.h"

#include "imaging/ImageDecoding.h"

#include <QCoreApplication>
#include <QPointer>

#include <QCoro/QCoroFuture>

#include <algorithm>

ImageCache::ImageCache(QObject *parent) : QObject(parent)
{
    // At least one worker, so queued requests can always start.
    m_pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
    // Decoding yields to the main thread, which paints.
    m_pool.setThreadPriority(QThread::LowPriority);
}

ImageCache::~ImageCache()
{
    // Clearing the queue first means waitForDone waits only for decodes already running.
    m_queue.clear();
    m_pool.waitForDone();
    // Whoever still waits for an image gets none.
    for (const auto &promise : std::as_const(m_imageWaiters)) {
        // A null image lets every suspended loadImage() coroutine resume instead of waiting
        // forever.
        promise->addResult(QImage());
        promise->finish();
    }
}

ImageCache &ImageCache::shared()
{
    static ImageCache *instance = new ImageCache(); // lives for the rest of the process
    return *instance;
}

QImage ImageCache::image(const QString &path)
{
    if (const QImage *cached = m_cache.object(path))
        return *cached;
    // A failure here is not recorded in m_failed, so the next call reads the file again.
    std::optional<DecodedImage> decoded = decodeImage(path);
    if (!decoded)
        return {};
    m_cache.insert(path, decoded->image, decoded->cost);
    return decoded->image;
}

QString ImageCache::keyOf(const PictureSize &size)
{
    // A maxSize of 0 means the whole image, keyed by the bare path.
    return size.maxSize > 0 ? thumbnailCacheKey(size.path, size.maxSize) : size.path;
}

QImage ImageCache::thumbnail(const QString &path, double maxSize)
{
    // Recorded before the lookup so that remove() can later rebuild this thumbnail's key.
    m_thumbnailSizes.insert(maxSize);
    const QString key = thumbnailCacheKey(path, maxSize);
    if (const QImage *cached = m_cache.object(key))
        return *cached;
    // Scaling a cached whole image avoids reading the file again; object() also marks that image
    // as recently used.
    const QImage *whole = m_cache.object(path);
    std::optional<DecodedImage> decoded
        = whole ? thumbnailOf(*whole, maxSize) : decodeThumbnail(path, maxSize);
    if (!decoded)
        return {};
    m_cache.insert(key, decoded->image, decoded->cost);
    return decoded->image;
}

QImage ImageCache::cachedImage(const QString &path)
{
    const QImage *cached = m_cache.object(path);
    return cached ? *cached : QImage();
}

QImage ImageCache::cachedThumbnail(const QString &path, double maxSize)
{
    const QImage *cached = m_cache.object(thumbnailCacheKey(path, maxSize));
    return cached ? *cached : QImage();
}

Picture ImageCache::picture(const PictureSize &size, bool request)
{
    Picture picture;
    const QString key = keyOf(size);
    if (const QImage *cached = m_cache.object(key)) {
        picture.image = *cached;
        picture.state = Picture::State::Ready;
    } else if (const auto failed = m_failed.constFind(key); failed != m_failed.cend()) {
        picture.state = Picture::State::Failed;
        // Before its deadline expires a failed picture only reports Failed, so repaints do not
        // retry it. Once the deadline has passed, enqueue with retryFailure clears the failure and
        // queues the request again.
        if (request && failed->hasExpired()) {
            if (size.maxSize > 0)
                m_thumbnailSizes.insert(size.maxSize);
            enqueue({ key, size.path, size.maxSize }, true);
        }
    } else if (request) {
        size.maxSize > 0 ? requestThumbnail(size.path, size.maxSize) : requestImage(size.path);
    }
    return picture;
}

void ImageCache::requestImage(const QString &path)
{
    enqueue({ path, path, 0 }, true);
}

void ImageCache::requestThumbnail(const QString &path, double maxSize)
{
    m_thumbnailSizes.insert(maxSize);
    enqueue({ thumbnailCacheKey(path, maxSize), path, maxSize }, true);
}

QCoro::Task<QImage> ImageCache::loadImage(QString path)
{
    if (const QImage *cached = m_cache.object(path))
        co_return *cached;
    // The decoded image itself is handed over, so it arrives even when the cache cannot keep it.
    auto promise = std::make_shared<QPromise<QImage>>();
    promise->start();
    QFuture<QImage> future = promise->future();
    // Registered before requesting, so finish() finds this waiter even when a decode of this path
    // is already running.
    m_imageWaiters.insert(path, std::move(promise));
    requestImage(path);
    const QImage image = co_await future;
    co_return image;
}

void ImageCache::remove(const QString &path)
{
    m_cache.remove(path);
    m_failed.remove(path);
    // Thumbnail keys include the size, so each size ever asked for is tried.
    for (double maxSize : std::as_const(m_thumbnailSizes)) {
        const QString key = thumbnailCacheKey(path, maxSize);
        m_cache.remove(key);
        m_failed.remove(key);
    }
}

void ImageCache::enqueue(Request request, bool retryFailure)
{
    // The failure must be cleared first, or the check below would reject the retry.
    if (retryFailure)
        m_failed.remove(request.key);
    if (m_cache.contains(request.key) || m_running.contains(request.key) || m_failed.contains(request.key))
        return;
    // A linear search; a repeated request is moved to the front so the newest request is decoded
    // first.
    auto queued = std::find_if(
        m_queue.begin(), m_queue.end(), [&](const Request &other) { return other.key == request.key; });
    if (queued != m_queue.end())
        m_queue.erase(queued); // asked again: it moves to the front
    m_queue.push_front(std::move(request));
    startQueued();
}

void ImageCache::retainRequests(const QList<PictureSize> &wanted)
{
    QSet<QString> keys;
    keys.reserve(wanted.size());
    for (const PictureSize &size : wanted)
        keys.insert(keyOf(size));
    // Someone awaiting an image (loadImage) still wants it, wherever the views are.
    m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(),
                      [&](const Request &request) {
                          // Whole-image requests for a path with loadImage() waiters are kept;
                          // dropping them would leave those coroutines suspended.
                          return !keys.contains(request.key)
                              && !(request.maxSize == 0 && m_imageWaiters.contains(request.path));
                      }),
        m_queue.end());
}

void ImageCache::startQueued()
{
    auto next = m_queue.begin();
    // Stops when the queue ends or every pool thread has a key in m_running. A key leaves
    // m_running only when its result reaches finish().
    while (next != m_queue.end() && m_running.size() < m_pool.maxThreadCount()) {
        // A thumbnail of an image being decoded whole waits for it, then is scaled from it
        // instead of reading the file again.
        if (next->maxSize > 0 && m_running.contains(next->path)) {
            // A skipped thumbnail stays queued. finish() calls startQueued() once the whole image
            // lands, and the thumbnail is then scaled from the cache.
            ++next;
            continue;
        }
        Request request = std::move(*next);
        next = m_queue.erase(next);
        m_running.insert(request.key);
        // The cached whole image is captured by value, so the worker never touches m_cache.
        const QImage *cachedWhole = request.maxSize > 0 ? m_cache.object(request.path) : nullptr;
        // QPointer lets the posted result be dropped if the cache no longer exists when it
        // arrives.
        m_pool.start([self = QPointer(this), request, whole = cachedWhole ? *cachedWhole : QImage()] {
            std::optional<DecodedImage> decoded;
            if (!whole.isNull())
                decoded = thumbnailOf(whole, request.maxSize);
            else if (request.maxSize > 0)
                decoded = decodeThumbnail(request.path, request.maxSize);
            else
                decoded = decodeImage(request.path);
            QImage image = decoded ? decoded->image : QImage();
            const qint64 cost = decoded ? decoded->cost : 0;
            const bool ok = decoded.has_value();
            // Posting to qApp's thread keeps finish() and all cache state on the main thread.
            QMetaObject::invokeMethod(
                qApp,
                [self, request, image, cost, ok] {
                    if (self)
                        self->finish(request, image, cost, ok);
                },
                Qt::QueuedConnection);
        });
    }
}

void ImageCache::finish(const Request &request, const QImage &image, qint64 cost, bool ok)
{
    m_running.remove(request.key);
    if (ok) {
        // The cache may reject an image whose cost exceeds the whole limit, but imageReady is
        // still emitted.
        m_cache.insert(request.key, image, cost);
        emit imageReady(request.path, request.maxSize);
    } else {
        // The retry deadline counts from now; picture() retries only after it expires.
        m_failed.insert(request.key, QDeadlineTimer(m_retryInterval));
        emit imageFailed(request.path, request.maxSize);
    }
    // Only whole-image results resolve waiters. They receive the decoded image even if the cache
    // did not keep it, and a null image on failure.
    if (request.maxSize == 0) {
        for (const auto &promise : m_imageWaiters.values(request.path)) {
            promise->addResult(image);
            promise->finish();
        }
        m_imageWaiters.remove(request.path);
    }
    // A freed slot lets the next queued request start.
    startQueued();
}
