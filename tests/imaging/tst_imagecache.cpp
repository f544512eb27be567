/*
 * Exercises ImageCache and BoundedImageCache against real PNG and JPEG files written into one
 * temporary directory. The synchronous calls thumbnail() and image() decode on the spot and store
 * the result. The asynchronous calls requestThumbnail(), requestImage(), loadImage() and picture()
 * go through a worker queue and report through imageReady or imageFailed, which the tests watch
 * with QSignalSpy and wait on with the QTRY macros. Thumbnails are stored under thumbnailCacheKey
 * and full images under the bare path, and the tests check keys, costs and counts through cache().
 */
#include "gallery/GalleryTestSupport.h"

#include "imaging/ImageCache.h"
#include "imaging/ImageDecoding.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace GalleryTest;

// Each test builds its own ImageCache, so only the temporary directory is shared, and tests use
// distinct file names so their files do not collide.
class ImageCacheTest : public QObject {
    Q_OBJECT

private slots:
    void thumbnailSizesAndCosts_data();
    void thumbnailSizesAndCosts();
    void keys_data();
    void keys();
    void entriesAreServedFromMemory();
    void missingFileIsRetried();
    void fullImageIsCostedByItsTiffLength();
    void boundedByCountAndCost();
    void requestsDecodeOffThreadAndDropFarAway();
    void failedRequestIsReported();
    void loadImageWaitsForTheDecode();
    void pictureAsksOnceAndRemoveForgetsEverySize();
    void thumbnailIsScaledFromTheWholeImage();

private:
    QTemporaryDir m_dir;
};

void ImageCacheTest::thumbnailSizesAndCosts_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("maxSize");
    QTest::addColumn<QSize>("expected");
    QTest::addColumn<qint64>("cost"); // -1: the TIFF length of the unscaled image
    // Scaled rows cost width × height × 4 bytes: 256 × 128 × 4 = 131072.
    QTest::newRow("2048x1024 to 256x128")
        << QSize(2048, 1024) << "PNG" << 256.0 << QSize(256, 128) << qint64(131072);
    QTest::newRow("jpeg, scaled while decoding")
        << QSize(2048, 2048) << "JPEG" << 256.0 << QSize(256, 256) << qint64(262144);
    // The longer side is the bounded one: 2048 high at 128 is a factor of 1/16, giving 64 × 128
    // and a cost of 64 × 128 × 4 = 32768.
    QTest::newRow("portrait") << QSize(1024, 2048) << "PNG" << 128.0 << QSize(64, 128) << qint64(32768);
    // 333 × 0.256 = 85.248 rows, so the image is 85 high, but the cost uses the unrounded side:
    // 256 × 85.248 × 4 = 87293.952, truncated to 87293 rather than 256 × 85 × 4 = 87040.
    QTest::newRow("fractional side: cost truncated")
        << QSize(1000, 333) << "PNG" << 256.0 << QSize(256, 85) << qint64(256.0 * (333 * 0.256) * 4);
    // Both unscaled rows keep the source size, so their cost comes from the TIFF length and not
    // from a pixel count.
    QTest::newRow("fits: never enlarged")
        << QSize(200, 100) << "PNG" << 256.0 << QSize(200, 100) << qint64(-1);
    QTest::newRow("exactly the size") << QSize(256, 256) << "JPEG" << 256.0 << QSize(256, 256) << qint64(-1);
}

void ImageCacheTest::thumbnailSizesAndCosts()
{
    QFETCH(QSize, source);
    QFETCH(QString, format);
    QFETCH(double, maxSize);
    QFETCH(QSize, expected);
    QFETCH(qint64, cost);
    // Every row uses the same .img suffix for PNG and JPEG alike, so the format has to be found
    // from the file's content.
    const QString path = writeImage(m_dir.filePath(QTest::currentDataTag() + QStringLiteral(".img")),
        source.width(), source.height(), qPrintable(format));
    ImageCache cache;
    const QImage thumbnail = cache.thumbnail(path, maxSize);
    QCOMPARE(thumbnail.size(), expected);
    const QString key = thumbnailCacheKey(path, maxSize);
    QVERIFY(cache.cache().contains(key));
    QCOMPARE(cache.cache().cost(key), cost >= 0 ? cost : tiffByteLength(thumbnail));
    QCOMPARE(cache.cache().count(), 1); // the full image is not cached along the way
}

void ImageCacheTest::keys_data()
{
    QTest::addColumn<double>("maxSize");
    QTest::addColumn<QString>("key");
    // The key is "thumb:", then the size with one decimal, then the path, so two sizes of one file
    // never share an entry.
    QTest::newRow("256") << 256.0 << "thumb:256.0:/path/to/image.png";
    QTest::newRow("128") << 128.0 << "thumb:128.0:/path/to/image.png";
    QTest::newRow("fraction") << 60.5 << "thumb:60.5:/path/to/image.png";
}

void ImageCacheTest::keys()
{
    QFETCH(double, maxSize);
    QFETCH(QString, key);
    QCOMPARE(thumbnailCacheKey("/path/to/image.png", maxSize), key);
}

void ImageCacheTest::entriesAreServedFromMemory()
{
    const QString path = writeImage(m_dir.filePath("served.png"), 600, 300);
    ImageCache cache;
    const QImage first = cache.thumbnail(path, 256);
    const QImage full = cache.image(path);
    const QImage small = cache.thumbnail(path, 128);
    QCOMPARE(cache.cache().count(), 3); // 256, 128 and the full image are separate entries
    // With the file gone, every later answer has to come from memory.
    QVERIFY(QFile::remove(path));
    QCOMPARE(cache.thumbnail(path, 256), first);
    // An equal cacheKey means the same shared image data is returned, not an equal image decoded
    // again.
    QCOMPARE(cache.thumbnail(path, 256).cacheKey(), first.cacheKey());
    QCOMPARE(cache.image(path).cacheKey(), full.cacheKey());
    QCOMPARE(cache.thumbnail(path, 128).size(), QSize(128, 64));
    QCOMPARE(small.size(), QSize(128, 64));
}

void ImageCacheTest::missingFileIsRetried()
{
    const QString path = m_dir.filePath("later.png");
    ImageCache cache;
    // A missing file gives a null image and stores nothing, so no failure is remembered and the
    // next call reads the disk again.
    QVERIFY(cache.thumbnail(path, 256).isNull());
    QVERIFY(cache.image(path).isNull());
    QCOMPARE(cache.cache().count(), 0);
    writeImage(path, 512, 512);
    QCOMPARE(cache.thumbnail(path, 256).size(), QSize(256, 256));
    QCOMPARE(cache.image(path).size(), QSize(512, 512));
}

void ImageCacheTest::fullImageIsCostedByItsTiffLength()
{
    const QString path = writeImage(m_dir.filePath("full.png"), 300, 200);
    ImageCache cache;
    const QImage image = cache.image(path);
    QCOMPARE(image.size(), QSize(300, 200));
    // The full image is stored under the bare path, without the thumb: prefix. TIFF keeps
    // uncompressed samples, so its length is at least 300 × 200 × 3 = 180000 bytes.
    const qint64 cost = cache.cache().cost(path);
    QCOMPARE(cost, tiffByteLength(image));
    QVERIFY2(cost >= 300 * 200 * 3, qPrintable(QString::number(cost))); // uncompressed samples
}

void ImageCacheTest::boundedByCountAndCost()
{
    QImage pixel(1, 1, QImage::Format_RGB32);
    // At most three entries and a total cost of 100, as the checks below show.
    BoundedImageCache cache(3, 100);
    cache.insert("a", pixel, 10);
    cache.insert("b", pixel, 10);
    cache.insert("c", pixel, 10);
    QVERIFY(cache.object("a")); // "b" is now the least recently used
    // A fourth entry exceeds the count, so the least recently used, "b", is evicted, leaving "c",
    // "a" and "d" at a cost of 30.
    cache.insert("d", pixel, 10);
    QVERIFY(!cache.contains("b"));
    QCOMPARE(cache.count(), 3);
    cache.insert("e", pixel, 85); // over the cost: the oldest go until it fits
    QVERIFY(cache.contains("e"));
    // 30 + 85 = 115. Evicting "c" gives 105 and evicting "a" gives 95, which fits, so "d"
    // survives.
    QCOMPARE(cache.totalCost(), 95);
    QVERIFY(cache.contains("d"));
    QVERIFY(!cache.contains("a") && !cache.contains("c"));
    cache.insert("huge", pixel, 101); // more than the whole limit is not kept
    QVERIFY(!cache.contains("huge"));
    QVERIFY(cache.remove("e"));
    // Only "d" is left, at 10, so the rejected insert of "huge" evicted nothing.
    QCOMPARE(cache.totalCost(), 10);
}

void ImageCacheTest::requestsDecodeOffThreadAndDropFarAway()
{
    QStringList paths;
    for (int i = 0; i < 4; ++i)
        paths.append(writeImage(m_dir.filePath(QStringLiteral("async%1.jpg").arg(i)), 1024, 512, "JPEG"));
    ImageCache cache;
    // With one worker, the first request starts at once and the rest wait in the queue.
    cache.setMaxWorkers(1);
    QSignalSpy ready(&cache, &ImageCache::imageReady);
    for (const QString &path : paths)
        cache.requestThumbnail(path, 256);
    cache.requestThumbnail(paths[1], 256); // repeated: not queued twice
    QCOMPARE(cache.queuedRequestCount(), 3); // the first is already running
    // Queued requests not in the list are dropped. The running one for paths[0] is not cancelled
    // and still reports.
    cache.retainRequests({ { paths[2], 256 } });
    QCOMPARE(cache.queuedRequestCount(), 1);
    // Two signals arrive: paths[0], which was already running, and paths[2], the only one
    // retained. Each carries the path and the requested size.
    QTRY_COMPARE(ready.count(), 2);
    QCOMPARE(ready[0][0].toString(), paths[0]);
    QCOMPARE(ready[0][1].toDouble(), 256.0);
    QCOMPARE(ready[1][0].toString(), paths[2]);
    // 1024 × 512 bounded at 256 gives 256 × 128.
    QCOMPARE(cache.cachedThumbnail(paths[2], 256).size(), QSize(256, 128));
    // paths[3] was dropped before it started, so nothing was cached for it.
    QVERIFY(cache.cachedThumbnail(paths[3], 256).isNull());
    cache.requestThumbnail(paths[2], 256); // cached: nothing to do
    QCOMPARE(cache.queuedRequestCount(), 0);
}

void ImageCacheTest::failedRequestIsReported()
{
    const QString path = m_dir.filePath("absent.png");
    ImageCache cache;
    QSignalSpy failed(&cache, &ImageCache::imageFailed);
    QSignalSpy ready(&cache, &ImageCache::imageReady);
    // Within 80 ms of a failure, picture() reports Failed without queuing a new attempt.
    cache.setFailureRetryInterval(std::chrono::milliseconds(80));
    cache.requestImage(path);
    QTRY_COMPARE(failed.count(), 1);
    QVERIFY(cache.hasFailed({ path }));
    // A placeholder's repaint does not retry at once...
    QCOMPARE(cache.picture({ path }).state, Picture::State::Failed);
    QCOMPARE(cache.queuedRequestCount(), 0);
    QTest::qWait(20);
    QCOMPARE(failed.count(), 1);
    // ...but a later one does, and so does an explicit request.
    QTRY_COMPARE_WITH_TIMEOUT((cache.picture({ path }), failed.count()), 2, 2000);
    writeImage(path, 64, 64);
    QCOMPARE(cache.picture({ path }).state, Picture::State::Failed); // still within the interval
    // An explicit request ignores the interval, and the file now exists, so it decodes.
    cache.requestImage(path);
    QTRY_COMPARE(ready.count(), 1);
    QCOMPARE(cache.cachedImage(path).size(), QSize(64, 64));
}

void ImageCacheTest::loadImageWaitsForTheDecode()
{
    const QString path = writeImage(m_dir.filePath("await.png"), 300, 200);
    ImageCache cache;
    // With one worker, the thumbnail of other holds the only worker while the full image waits.
    cache.setMaxWorkers(1);
    // A full image queued behind thumbnails is kept when the views drop what is far from view.
    const QString other = writeImage(m_dir.filePath("other.png"), 300, 200);
    cache.requestThumbnail(other, 256);
    QImage loaded;
    bool done = false;
    // The QCoro task runs at once until co_await suspends it. cache, loaded and done are
    // references to this function's locals, which stay alive because the test waits below until
    // done is set.
    [](ImageCache &cache, QString path, QImage &loaded, bool &done) -> QCoro::Task<> {
        auto loading = cache.loadImage(path);
        loaded = co_await std::move(loading);
        done = true;
    }(cache, path, loaded, done);
    cache.retainRequests({});
    // Nothing has been delivered yet: the result only arrives through the event loop, which
    // QTRY_VERIFY runs.
    QVERIFY(!done);
    QTRY_VERIFY(done);
    QCOMPARE(loaded.size(), QSize(300, 200));
    QCOMPARE(QCoro::waitFor(cache.loadImage(path)).size(), QSize(300, 200)); // cached now
    // A missing file completes the task with a null image rather than leaving it waiting.
    QVERIFY(QCoro::waitFor(cache.loadImage(m_dir.filePath("absent.jpg"))).isNull());
}

void ImageCacheTest::pictureAsksOnceAndRemoveForgetsEverySize()
{
    const QString path = writeImage(m_dir.filePath("picture.png"), 600, 300);
    ImageCache cache;
    QSignalSpy ready(&cache, &ImageCache::imageReady);
    QCOMPARE(cache.picture({ path, 256 }, false).state, Picture::State::Loading);
    QCOMPARE(cache.queuedRequestCount(), 0); // not asked for
    // Without the flag, the same call queues the decode, and it still reads Loading until
    // imageReady arrives.
    QCOMPARE(cache.picture({ path, 256 }).state, Picture::State::Loading);
    QTRY_COMPARE(ready.count(), 1);
    const Picture thumbnail = cache.picture({ path, 256 });
    QCOMPARE(thumbnail.state, Picture::State::Ready);
    // 600 × 300 bounded at 256 gives 256 × 128.
    QCOMPARE(thumbnail.image.size(), QSize(256, 128));
    // This also stores the full image, so remove() below has both a thumbnail and a full image to
    // forget.
    QVERIFY(!cache.image(path).isNull());

    // A file rewritten in place (an upscale) is decoded afresh at every size.
    writeImage(path, 100, 100);
    // remove() drops the full image and every thumbnail of the path. The 256 entry therefore reads
    // Loading again, and image() decodes the new 100 × 100 file.
    cache.remove(path);
    QCOMPARE(cache.picture({ path, 256 }, false).state, Picture::State::Loading);
    QCOMPARE(cache.image(path).size(), QSize(100, 100));
}

void ImageCacheTest::thumbnailIsScaledFromTheWholeImage()
{
    const QString path = writeImage(m_dir.filePath("whole.png"), 600, 300);
    ImageCache cache;
    // Two workers, so a free worker exists when the thumbnail is requested.
    cache.setMaxWorkers(2);
    QSignalSpy ready(&cache, &ImageCache::imageReady);
    // While the whole image decodes, its thumbnail waits for it though a worker is free.
    cache.requestImage(path);
    cache.requestThumbnail(path, 256);
    QCOMPARE(cache.queuedRequestCount(), 1);
    QTRY_COMPARE(ready.count(), 2);
    // The full image reports first, with 0.0 as its size argument.
    QCOMPARE(ready.at(0).at(1).toDouble(), 0.0);

    // Once decoded, the file is not read again for another size.
    QVERIFY(QFile::remove(path));
    // The 128 thumbnail is scaled from the cached full image, so it reaches Ready even though the
    // file is gone.
    QCOMPARE(cache.picture({ path, 128 }).state, Picture::State::Loading);
    QTRY_COMPARE(ready.count(), 3);
    const QString key = thumbnailCacheKey(path, 128);
    QCOMPARE(cache.picture({ path, 128 }).image.size(), QSize(128, 64));
    // 600 × 300 at 128 is exactly 128 × 64, so the cost is 128 × 64 × 4 = 32768.
    QCOMPARE(cache.cache().cost(key), qint64(128 * 64 * 4));
    // Synchronous thumbnails of any size are also made from the cached full image: 300 gives 300 ×
    // 150.
    QCOMPARE(cache.thumbnail(path, 300).size(), QSize(300, 150));
    QCOMPARE(cache.thumbnail(path, 1000).size(), QSize(600, 300)); // never enlarged
}

QTEST_GUILESS_MAIN(ImageCacheTest)
#include "tst_imagecache.moc"
