/*
 * Paints the previewed result centred and aspect-fitted inside the widget. It asks the image cache
 * for a picture decoded at the shown size, rounded up to a 256-pixel step, and draws the full
 * image until that picture is ready. The cache's imageReady signal repaints only when it reports
 * the current path and the current step size. A left press inside the drawn image, followed by a
 * move past the platform drag distance, starts a file drag with a small thumbnail.
 */
#include "generate/ui/ResultImageView.h"

#include "imaging/ImageCache.h"
#include "kit/ImageTransfer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

namespace {

// Decoded sizes come in steps, so that resizing the window asks for few distinct pictures.
constexpr double pictureStep = 256;
// Longest side of the drag thumbnail, in device-independent pixels.
constexpr int dragThumbnail = 128;

} // namespace

ResultImageView::ResultImageView(ImageCache &cache, QWidget *parent) : QWidget(parent), m_cache(cache)
{
    setObjectName(QStringLiteral("resultImage"));
    setAccessibleName(QStringLiteral("Generated image"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(120, 120);
    connect(&m_cache, &ImageCache::imageReady, this, [this](const QString &path, double maxSize) {
        // A picture for another file, or for a size the pane no longer shows, does not trigger a
        // repaint.
        if (path == m_path && maxSize == pictureSize())
            update();
    });
}

void ResultImageView::setImage(const QImage &image, const QString &path)
{
    // The same path and the same QImage cache key count as no change, so no repaint is scheduled.
    if (path == m_path && image.cacheKey() == m_image.cacheKey())
        return;
    m_image = image;
    m_path = path;
    setAccessibleDescription(path);
    update();
}

QRect ResultImageView::imageRect() const
{
    if (m_image.isNull())
        return {};
    // Example: a 2000x1000 image in a 400x300 widget fits as 400x200, placed at (0, 50) so the
    // spare 100 pixels of height are split evenly above and below.
    const QSize fitted = m_image.size().scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

double ResultImageView::pictureSize() const
{
    const QRect target = imageRect();
    const double longest = qMax(target.width(), target.height()) * devicePixelRatioF();
    // Example: a 400x200 target at device pixel ratio 2 has a longest side of 800, and ceil(800 /
    // 256) * 256 gives 1024.
    return qCeil(longest / pictureStep) * pictureStep;
}

void ResultImageView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect target = imageRect();
    // Example: a 1024-pixel image whose wanted size is also 1024 never asks the cache and is drawn
    // as it is.
    const double wanted = pictureSize();
    const double longest = qMax(m_image.width(), m_image.height());
    // A picture at the shown size only pays off when the image is much larger than the pane.
    const Picture picture = wanted < longest ? m_cache.picture({ m_path, wanted }) : Picture{};
    // Until the cache has a Ready picture, the full image is scaled while painting, so something
    // is always drawn.
    painter.drawImage(target, picture.state == Picture::State::Ready ? picture.image : m_image);
    // Emitted on every paint, including paints that used the full-image fallback.
    emit painted(m_path);
}

void ResultImageView::mousePressEvent(QMouseEvent *event)
{
    // Other buttons, and presses outside the drawn image, do not arm a drag. The press point is
    // recorded either way so the move check has a start.
    m_pressed = event->button() == Qt::LeftButton && imageRect().contains(event->position().toPoint());
    m_pressAt = event->position().toPoint();
}

void ResultImageView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || m_path.isEmpty()
        || (event->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
        return;
    // Disarmed first so that one press starts at most one drag.
    m_pressed = false;
    // Scaled to 128 times the device pixel ratio in device pixels. The pixmap is then tagged with
    // that ratio so it shows at 128 logical pixels.
    const QImage small = m_image.scaled(QSize(dragThumbnail, dragThumbnail) * devicePixelRatioF(),
        Qt::KeepAspectRatio, Qt::FastTransformation);
    QPixmap thumbnail = QPixmap::fromImage(small);
    thumbnail.setDevicePixelRatio(devicePixelRatioF());
    dragImageFile(this, m_path, thumbnail);
}
