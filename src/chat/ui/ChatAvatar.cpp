/*
 * Renders the avatar SVG resource clipped to a circle at the requested device-pixel size. Each
 * pixel size is kept in the global pixmap cache, so a later call at the same size returns the
 * stored pixmap instead of rendering again.
 */
#include "chat/ui/ChatAvatar.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

QPixmap ChatAvatar::pixmap(int logicalSize, qreal devicePixelRatio)
{
    // Device pixels, never below 1: 28 logical at ratio 1.5 gives 42.
    const int pixels = qMax(1, qRound(logicalSize * devicePixelRatio));
    const QString key = QStringLiteral("pictavia-avatar:%1").arg(pixels);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;

    // Setting the scaled size before read() makes the reader render the vector art at the target
    // pixels.
    QImageReader reader(QStringLiteral(":/ArtistAvatar.svg"));
    reader.setScaledSize(QSize(pixels, pixels));
    const QImage artwork = reader.read();
    // A transparent canvas leaves everything outside the ellipse clear.
    QImage circle(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    circle.fill(Qt::transparent);
    QPainter painter(&circle);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addEllipse(QRectF(0, 0, pixels, pixels));
    painter.setClipPath(clip);
    painter.drawImage(0, 0, artwork);
    painter.end();

    QPixmap result = QPixmap::fromImage(circle);
    result.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, result);
    return result;
}
