/*
 * Draws grid cards and list rows on a thread pool and keeps the finished images so that painting
 * on the main thread only has to copy them. image() and prepare() turn a Job into a content key
 * with renderKey; a kept image is returned at once, otherwise a Pending request goes to the front
 * of a bounded deque. startQueued hands requests to the pool while fewer than maxThreadCount are
 * running. Each result is posted back to the main thread, where keep() stores it and ready() asks
 * for the row to be repainted. m_wanted holds the keys that are queued or drawing, so image() and
 * prepare() do not queue the same key twice.
 */
#include "gallery/ui/GalleryTileRenderer.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

namespace Rendering = GalleryTileRendering;

GalleryTileRenderer::GalleryTileRenderer(QObject *parent) : QObject(parent)
{
    // One core stays with the main thread; the image decoders run at low priority beside these.
    m_pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
}

GalleryTileRenderer::~GalleryTileRenderer()
{
    // Requests that have not started are dropped, so the wait covers only drawings already handed
    // to the pool; their posted results find the QPointer null and return without touching the
    // members.
    m_queue.clear();
    m_pool.waitForDone();
}

// Names the tile without its content: kind, logical size and item id, e.g. "g:220x330:" followed
// by the id, so any later image of the same tile can be found through m_latest.
QString GalleryTileRenderer::tileKey(const Job &job)
{
    return QStringLiteral("%1:%2x%3:").arg(QLatin1Char(job.kind)).arg(job.size.width()).arg(job.size.height())
        + job.item.id;
}

QImage GalleryTileRenderer::draw(const Job &job)
{
    return job.kind == 'g' ? Rendering::card(job.item, job.picture, job.size, job.look, job.relativeTime)
                           : Rendering::row(job.item, job.picture, job.size, job.look, job.relativeTime);
}

QImage GalleryTileRenderer::image(const Job &job, const QModelIndex &index)
{
    const QString key
        = Rendering::renderKey(job.kind, job.item, job.picture, job.size, job.look, job.relativeTime);
    // A hit means every input that shapes the drawing is unchanged, so the copy is exact.
    if (const QImage *kept = m_images.object(key))
        return *kept;
    const QString tile = tileKey(job);
    if (!m_wanted.contains(key))
        enqueue({ key, tile, job, QPersistentModelIndex(index) });
    // While the new image is drawing, the tile shows its previous image rather than a blank; that
    // image may already have been evicted, and then the result is null.
    const auto latest = m_latest.constFind(tile);
    if (latest != m_latest.constEnd()) {
        if (const QImage *older = m_images.object(*latest))
            return *older;
    }
    return {};
}

void GalleryTileRenderer::prepare(const Job &job, const QModelIndex &index)
{
    const QString key
        = Rendering::renderKey(job.kind, job.item, job.picture, job.size, job.look, job.relativeTime);
    if (m_images.contains(key) || m_wanted.contains(key))
        return;
    enqueue({ key, tileKey(job), job, QPersistentModelIndex(index) });
}

void GalleryTileRenderer::enqueue(Pending pending)
{
    m_wanted.insert(pending.key);
    m_queue.push_front(std::move(pending));
    // With queueLimit 96, a 97th request pushes out the oldest one at the back; its key also
    // leaves m_wanted, so the tile can be asked for again when it scrolls back.
    while (qsizetype(m_queue.size()) > queueLimit) {
        m_wanted.remove(m_queue.back().key);
        m_queue.pop_back();
    }
    startQueued();
}

void GalleryTileRenderer::startQueued()
{
    // Concurrency is bounded by m_running rather than by the pool's own queue, so requests wait
    // here where they can be dropped; each completion calls startQueued again to take the next
    // one.
    while (!m_queue.empty() && m_running < m_pool.maxThreadCount()) {
        Pending pending = std::move(m_queue.front());
        m_queue.pop_front();
        ++m_running;
        m_pool.start([self = QPointer(this), pending = std::move(pending)] {
            QImage drawn = draw(pending.job);
            // The result is handed to the application object's thread with a queued call, so
            // m_running, m_wanted and the cache are only touched on the main thread.
            QMetaObject::invokeMethod(
                qApp,
                [self, key = pending.key, tile = pending.tile, index = pending.index,
                    drawn = std::move(drawn)] {
                    if (!self)
                        return;
                    --self->m_running;
                    self->m_wanted.remove(key);
                    self->keep(key, tile, drawn);
                    // A row removed in the meantime leaves the persistent index invalid; the image
                    // is still kept but no repaint is asked for.
                    if (index.isValid())
                        emit self->ready(index);
                    self->startQueued();
                },
                Qt::QueuedConnection);
        });
    }
}

void GalleryTileRenderer::keep(const QString &key, const QString &tile, const QImage &image)
{
    // Cost is counted in KiB with a minimum of 1: a 220x330 card at ratio 2 is 440x660x4 bytes,
    // about 1134 KiB, so the 48 MiB limit holds about 43 such cards.
    const qint64 costKiB = std::max<qint64>(1, image.sizeInBytes() / 1024);
    m_images.insert(key, new QImage(image), int(costKiB));
    m_latest.insert(tile, key);
    // Forget the tiles whose images the cache has dropped.
    if (m_latest.size() > 4 * std::max<qsizetype>(64, m_images.count())) {
        // This pass runs only when the table outgrows four times the larger of 64 and the kept
        // count; with 10 kept images that is 256 tiles.
        for (auto it = m_latest.begin(); it != m_latest.end();)
            it = m_images.contains(it.value()) ? std::next(it) : m_latest.erase(it);
    }
}
