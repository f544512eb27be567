#pragma once

#include "imaging/BoundedImageCache.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QImage>
#include <QMultiHash>
#include <QObject>
#include <QPromise>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <QCoro/QCoroTask>

#include <chrono>
#include <deque>
#include <memory>

// A picture of a file at a size: at most maxSize on either side, or the whole image when 0.
struct PictureSize {
    QString path;
    double maxSize = 0;
};

// What the cache holds for a picture: the image, or whether it is still loading or failed.
struct Picture {
    enum class State { Ready, Loading, Failed };
    State state = State::Loading;
    QImage image;
};

// The process-wide cache of decoded images and thumbnails of files. The synchronous
// image()/thumbnail() decode on the caller's thread when the entry is missing; screens ask
// picture() or request*(), which decode on a pool of worker threads (most recent request
// first) and announce the picture when it lands. Used from the main thread only.
class ImageCache : public QObject {
    Q_OBJECT

public:
    static constexpr qsizetype countLimit = 200;
    static constexpr qint64 totalCostLimit = 268'435'456;

    explicit ImageCache(QObject *parent = nullptr);
    ~ImageCache() override;
    static ImageCache &shared();

    // A null image when the file cannot be read; nothing is cached then, so the next call
    // tries the file again.
    QImage image(const QString &path);
    QImage thumbnail(const QString &path, double maxSize);

    // The cached entry or a null image, without loading anything.
    QImage cachedImage(const QString &path);
    QImage cachedThumbnail(const QString &path, double maxSize);

    // The picture when cached; otherwise it is loading (asked for off the main thread when
    // `request` is set) or it failed. A failed picture is asked for again only once the retry
    // interval has passed since it failed, so a placeholder does not retry on every repaint but
    // a file that appears later is found.
    Picture picture(const PictureSize &size, bool request = true);

    // Asynchronous loading. A request already cached, queued or running is not repeated; one
    // that failed before tries the file again.
    void requestImage(const QString &path);
    void requestThumbnail(const QString &path, double maxSize);
    bool hasFailed(const PictureSize &size) const { return m_failed.contains(keyOf(size)); }
    void forgetFailures() { m_failed.clear(); }
    void setFailureRetryInterval(std::chrono::milliseconds interval) { m_retryInterval = interval; }

    // The whole image, decoded off the main thread when it is not cached; a null image when the
    // file cannot be read.
    QCoro::Task<QImage> loadImage(QString path);
    // Drops the queued requests that are not for one of these pictures (what is far from view),
    // except images someone awaits.
    void retainRequests(const QList<PictureSize> &wanted);
    qsizetype queuedRequestCount() const { return qsizetype(m_queue.size()); }
    void setMaxWorkers(int workers) { m_pool.setMaxThreadCount(workers); }

    // Forgets every picture of the file (a file rewritten in place, such as an upscaled or
    // lettered image, is then decoded afresh).
    void remove(const QString &path);

    // The underlying cache, for measurements.
    const BoundedImageCache &cache() const { return m_cache; }

signals:
    void imageReady(const QString &path, double maxSize);
    void imageFailed(const QString &path, double maxSize);

private:
    static QString keyOf(const PictureSize &size);

    struct Request {
        QString key;
        QString path;
        double maxSize; // 0 for a full image
    };
    void enqueue(Request request, bool retryFailure);
    void startQueued();
    void finish(const Request &request, const QImage &image, qint64 cost, bool ok);

    BoundedImageCache m_cache{ countLimit, totalCostLimit };
    QThreadPool m_pool;
    std::deque<Request> m_queue; // the most recent request at the front
    QSet<QString> m_running;
    QHash<QString, QDeadlineTimer> m_failed; // when each failure may be retried
    std::chrono::milliseconds m_retryInterval{ 3000 };
    QSet<double> m_thumbnailSizes; // every size asked for, so remove() finds them
    QMultiHash<QString, std::shared_ptr<QPromise<QImage>>> m_imageWaiters; // loadImage() by path
};
