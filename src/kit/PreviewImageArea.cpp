/*
 * Paints an image on black, fitted to the widget, then scaled by a zoom and shifted by a pan
 * offset held in a PreviewZoom model. Each input (buttons, double click, drag, pinch, Ctrl+wheel)
 * first updates the model, then calls applyZoom. applyZoom moves the painted view m_shown to the
 * model's target, through a 300 ms animation starting from m_from or at once, and emits
 * zoomChanged. A missing file replaces the image with a warning icon, a message and its path.
 */
#include "kit/PreviewImageArea.h"

#include "kit/Icons.h"
#include "kit/TextStyles.h"

#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QWheelEvent>

PreviewImageArea::PreviewImageArea(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("previewImageArea"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setMinimumSize(200, 200);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    m_animation.setEasingCurve(QEasingCurve::OutCubic);
    // Each tick interpolates zoom and offset linearly from m_from to the target read at that
    // moment, with t shaped by the easing curve: at t 0.5, zoom going from 1 to 2 paints 1.5.
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const double t = value.toDouble();
        const View to = target();
        m_shown
            = { m_from.zoom + (to.zoom - m_from.zoom) * t, m_from.offset + (to.offset - m_from.offset) * t };
        update();
    });
}

void PreviewImageArea::setImage(const QImage &image)
{
    m_image = image;
    // A new image clears the missing state but keeps the current zoom and pan.
    m_missing = false;
    update();
}

void PreviewImageArea::setMissing(const QString &path)
{
    m_image = {};
    m_missing = true;
    m_missingPath = path;
    update();
}

void PreviewImageArea::zoomIn()
{
    m_zoom.zoomIn();
    applyZoom(true);
}

void PreviewImageArea::zoomOut()
{
    m_zoom.zoomOut();
    applyZoom(true);
}

void PreviewImageArea::fit()
{
    m_zoom.fit();
    applyZoom(true);
}

void PreviewImageArea::applyZoom(bool animated)
{
    // Stopping first lets a new change start from wherever a running animation had got to, since
    // m_from copies m_shown.
    m_animation.stop();
    if (animated && !m_reduceMotion) {
        m_from = m_shown;
        m_animation.setDuration(300);
        m_animation.start();
    } else {
        m_shown = target();
        update();
    }
    // Emitted at once, even while animating, so listeners read the model's new zoom straight away.
    emit zoomChanged();
}

void PreviewImageArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_missing) {
        // Light grey: the area is black whatever the theme.
        const QColor secondary = palette().color(QPalette::Disabled, QPalette::WindowText).lighter(160);
        const int iconSize = 48;
        const QPixmap icon = Icons::pixmap(
            QStringLiteral("exclamationmark.triangle"), secondary, iconSize, devicePixelRatioF());
        const QPoint centre = rect().center();
        // The icon's bottom sits 12 px above the centre line, the message in a 22 px band just
        // above the centre, and the path below it.
        painter.drawPixmap(centre.x() - iconSize / 2, centre.y() - iconSize - 12, icon);
        painter.setPen(secondary);
        painter.drawText(QRect(0, centre.y() - 4, width(), 22), Qt::AlignCenter, tr("Image not found"));
        painter.setFont(TextStyle::font(TextStyle::Role::Caption, font()));
        // The path wraps anywhere, as a long path may have no spaces to break at.
        painter.drawText(QRect(12, centre.y() + 20, width() - 24, 40),
            Qt::AlignHCenter | Qt::TextWrapAnywhere, m_missingPath);
        return;
    }
    if (m_image.isNull())
        return;
    // The image's logical size scaled to fit the widget keeping its aspect ratio: a 4000x2000
    // image in an 800x600 area fits as 800x400, and zoom 2 paints 1600x800 centred, then shifted
    // by the offset.
    const QSizeF fitted = m_image.deviceIndependentSize().scaled(size(), Qt::KeepAspectRatio);
    const QSizeF shown = fitted * m_shown.zoom;
    const QPointF topLeft(rect().center().x() + 0.5 - shown.width() / 2 + m_shown.offset.width(),
        rect().center().y() + 0.5 - shown.height() / 2 + m_shown.offset.height());
    const QRectF target(topLeft, shown);
    // Above zoom 1 the painter scales the image itself on every paint, with smooth filtering.
    if (m_shown.zoom > 1.0) {
        // Zoomed in, only part of the image shows: scale just that part while painting.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_image);
        return;
    }
    // Fitted or smaller, a pan repaints at the same size: scale once, then copy.
    QImage drawn = m_scaled.scaled(m_image, (target.size() * devicePixelRatioF()).toSize());
    drawn.setDevicePixelRatio(devicePixelRatioF());
    painter.drawImage(target.topLeft(), drawn);
}

void PreviewImageArea::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_pressAt = event->position();
}

void PreviewImageArea::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    // Measured from the press point rather than the last move, so the model always gets the total
    // drag so far.
    const QPointF moved = event->position() - m_pressAt;
    const QSizeF before = m_zoom.dragOffset();
    m_zoom.dragChanged({ moved.x(), moved.y() });
    // Repaints and shows the closed hand only when the model actually changed the offset.
    if (m_zoom.dragOffset() != before) {
        setCursor(Qt::ClosedHandCursor);
        applyZoom(false);
    }
}

void PreviewImageArea::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed || event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    const QPointF moved = event->position() - m_pressAt;
    // The model receives the final total displacement to settle the pan.
    m_zoom.dragEnded({ moved.x(), moved.y() });
    unsetCursor();
    applyZoom(false);
}

void PreviewImageArea::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Clears the press so the pointer moving after a double click does not pan.
    m_pressed = false;
    m_zoom.doubleClick();
    applyZoom(true);
}

void PreviewImageArea::wheelEvent(QWheelEvent *event)
{
    // Mice cannot pinch: Ctrl+wheel steps the zoom as the buttons do.
    if (!(event->modifiers() & Qt::ControlModifier) || event->angleDelta().y() == 0) {
        event->ignore();
        return;
    }
    event->angleDelta().y() > 0 ? zoomIn() : zoomOut();
    event->accept();
}

bool PreviewImageArea::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        switch (gesture->gestureType()) {
        case Qt::BeginNativeGesture:
            m_pinch = m_appliedPinch = 1.0; // each pinch starts from its own 100 %
            return true;
        case Qt::ZoomNativeGesture:
            // The gesture value is an increment, and multiplying accumulates it: steps of 0.1 and
            // 0.1 give 1.21.
            m_pinch *= 1.0 + gesture->value();
            if (std::abs(m_pinch - m_appliedPinch) >= 0.01) { // ignore the jitter of a resting hand
                m_appliedPinch = m_pinch;
                // The model gets the pinch factor accumulated since the gesture began, not this
                // step alone.
                m_zoom.pinch(m_pinch);
                applyZoom(false);
            }
            return true;
        default:
            break;
        }
    }
    return QWidget::event(event);
}
