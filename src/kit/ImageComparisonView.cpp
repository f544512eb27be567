/*
 * Paints a before/after comparison: a black rounded backdrop, the after image fitted and centred,
 * the before image clipped to the left m_position of the width, then divider, round handle with
 * chevrons and a label in each top corner. A press records its point; only a left-button move
 * beyond the drag threshold starts moving m_position, from anywhere in the view. Each image has
 * its own ScaledImageCache so repaints at an unchanged size reuse the scaled copy.
 */
#include "kit/ImageComparisonView.h"

#include "imaging/PreviewZoom.h"
#include "kit/Icons.h"
#include "kit/TextStyles.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

void paintShadowedShape(QPainter &painter, const QPainterPath &shape, int radius)
{
    // A soft dark halo so the white divider and handle read on light and dark images alike.
    for (int ring = radius; ring > 0; --ring) {
        // Every ring has the same faint alpha and a narrower width than the last, so the strokes
        // overlap most near the shape: radius 3 gives alpha 28 at widths 6, 4 and 2.
        QPen pen(QColor(0, 0, 0, int(84 / radius)), ring * 2);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.strokePath(shape, pen);
    }
    // The white fill covers the inner half of the strokes, leaving only the halo outside.
    painter.fillPath(shape, Qt::white);
}

} // namespace

ImageComparisonView::ImageComparisonView(QImage before, QImage after, QString beforeLabel, QString afterLabel,
    double sliderPosition, QWidget *parent)
    : QWidget(parent), m_before(std::move(before)), m_after(std::move(after)),
      m_beforeLabel(std::move(beforeLabel)), m_afterLabel(std::move(afterLabel)), m_position(sliderPosition)
{
    setObjectName(QStringLiteral("imageComparison"));
    setCursor(Qt::SizeHorCursor);
    setAccessibleName(m_beforeLabel + QStringLiteral(" / ") + m_afterLabel);
}

QRectF ImageComparisonView::fitted(const QImage &image) const
{
    const QSizeF area = size();
    // A null image or a zero-sized view gives an empty rectangle.
    if (image.isNull() || area.isEmpty())
        return {};
    // A 400×200 image in a 300×300 view is shown at 300×150 from (0, 75).
    const QSizeF shown = image.deviceIndependentSize().scaled(area, Qt::KeepAspectRatio);
    return { QPointF((area.width() - shown.width()) / 2, (area.height() - shown.height()) / 2), shown };
}

void ImageComparisonView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF bounds = rect();
    QPainterPath rounded;
    rounded.addRoundedRect(bounds, 8, 8);
    // Everything after this, halos and labels included, is cut to 8 px rounded corners.
    painter.setClipPath(rounded);
    painter.fillRect(bounds, Qt::black);
    drawFitted(painter, m_after, m_afterScaled);
    painter.save();
    // IntersectClip keeps the rounded corners while limiting the before image to the left part;
    // restore drops that limit before the divider is drawn.
    painter.setClipRect(HorizontalClip{ m_position }.path(bounds), Qt::IntersectClip);
    drawFitted(painter, m_before, m_beforeScaled);
    painter.restore();

    // The same fraction as the before clip, so divider and image edge line up.
    const QPointF centre(bounds.width() * m_position, bounds.height() / 2);
    QPainterPath divider;
    divider.addRect(QRectF(centre.x() - 1, 0, 2, bounds.height()));
    paintShadowedShape(painter, divider, 2);
    QPainterPath handle;
    handle.addEllipse(centre, 16, 16);
    paintShadowedShape(painter, handle, 3);
    const QColor chevrons = TextStyle::secondary(palette());
    const int chevron = 10;
    // Each 10 px chevron sits 1 px off the centre line on its side and is centred vertically.
    painter.drawPixmap(QPointF(centre.x() - chevron - 1, centre.y() - chevron / 2.0),
        Icons::pixmap(QStringLiteral("chevron.left"), chevrons, chevron, devicePixelRatioF()));
    painter.drawPixmap(QPointF(centre.x() + 1, centre.y() - chevron / 2.0),
        Icons::pixmap(QStringLiteral("chevron.right"), chevrons, chevron, devicePixelRatioF()));

    paintLabel(painter, m_beforeLabel, false);
    paintLabel(painter, m_afterLabel, true);
}

void ImageComparisonView::drawFitted(QPainter &painter, const QImage &image, ScaledImageCache &cache)
{
    // A divider drag repaints at the same size: the images are scaled once, not on every move.
    const QRectF target = fitted(image);
    const qreal ratio = devicePixelRatioF();
    QImage drawn = cache.scaled(image, (target.size() * ratio).toSize());
    drawn.setDevicePixelRatio(ratio);
    painter.drawImage(target.topLeft(), drawn);
}

void ImageComparisonView::paintLabel(QPainter &painter, const QString &text, bool atRight) const
{
    QFont font = TextStyle::font(TextStyle::Role::Caption, this->font());
    font.setBold(true);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const QSizeF box(metrics.horizontalAdvance(text) + 8, metrics.height() + 8);
    // The box is the text plus 4 px on each side, placed 8 px from the top and from the left or
    // right edge.
    const QPointF at(atRight ? width() - 8 - box.width() : 8, 8);
    const QRectF frame(at, box);
    QPainterPath path;
    path.addRoundedRect(frame, 4, 4);
    QColor material = palette().color(QPalette::Window);
    // 70 % opaque window colour so the label reads over any image.
    material.setAlphaF(0.7f);
    painter.fillPath(path, material);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(frame, Qt::AlignCenter, text);
}

void ImageComparisonView::mousePressEvent(QMouseEvent *event)
{
    // A press alone never moves the divider; only a drag does.
    m_pressAt = event->position();
    m_dragging = false;
}

void ImageComparisonView::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || width() <= 0)
        return;
    // Small jitter is ignored; once dragging, every move counts, even back within the threshold.
    if (!m_dragging && QLineF(m_pressAt, event->position()).length() < PreviewZoom::dragThreshold)
        return;
    m_dragging = true;
    // Width 400 and x 2 give 0.005, raised to 0.01; a pointer past either edge stops at the limit.
    m_position = std::clamp(event->position().x() / width(), minimumPosition, maximumPosition);
    update();
}

void ImageComparisonView::mouseReleaseEvent(QMouseEvent *)
{
    // The next press must pass the threshold again before the divider moves.
    m_dragging = false;
}
