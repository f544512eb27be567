/*
 * Paints the status badge itself rather than through the button style: a rounded capsule, a
 * colored dot and the current caption. setConnected changes the caption, accessible name and dot
 * color, resizes to the size hint and repaints. The size hint is the same in both states.
 */
#include "shell/ui/ConnectionBadge.h"

#include "kit/TextStyles.h"
#include "kit/Theme.h"

#include <QPainter>

namespace {
// Pixel sizes shared by sizeHint and paintEvent, so the laid-out size and the painted parts agree.
constexpr int dotSize = 8;
constexpr int horizontalPadding = 8;
constexpr int verticalPadding = 4;
constexpr int spacing = 6;
} // namespace

ConnectionBadge::ConnectionBadge(QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("connectionBadge"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(tr("Click for connection details"));
    setFont(TextStyle::font(TextStyle::Role::Caption, font()));
    setConnected(false);
}

void ConnectionBadge::setConnected(bool connected)
{
    m_connected = connected;
    setText(connected ? tr("Connected") : tr("Disconnected"));
    setAccessibleName(connected ? tr("Backend connected") : tr("Backend disconnected"));
    // resize applies the hint at once where the badge is placed by hand; updateGeometry tells any
    // layout that the hint may have changed.
    resize(sizeHint());
    updateGeometry();
    update();
}

QSize ConnectionBadge::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Wide enough for either caption, so the badge does not jump when the state changes.
    const int textWidth
        = qMax(metrics.horizontalAdvance(tr("Connected")), metrics.horizontalAdvance(tr("Disconnected")));
    // E.g. with "Disconnected" 70 px wide and a 14 px font height: width 8*2+8+6+70 = 100, height
    // 4*2+max(8,14) = 22.
    return { horizontalPadding * 2 + dotSize + spacing + textWidth,
        verticalPadding * 2 + qMax(dotSize, metrics.height()) };
}

void ConnectionBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the border stroke lies inside the widget; a radius of half the
    // height gives fully round ends.
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor bar = palette().color(QPalette::Window);
    // Slightly translucent at rest and opaque while pressed.
    bar.setAlphaF(isDown() ? 1.0f : 0.88f);
    painter.setPen(QPen(palette().color(QPalette::Mid), 0.6));
    painter.setBrush(bar);
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);

    const QRectF dot(horizontalPadding, (height() - dotSize) / 2.0, dotSize, dotSize);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_connected ? Theme::studioGold() : QColor(0xD9, 0x3A, 0x32));
    painter.drawEllipse(dot);

    painter.setPen(TextStyle::secondary(palette()));
    // The text area starts after the left padding, the dot and the gap, and stops at the right
    // padding.
    const QRect textRect(horizontalPadding + dotSize + spacing, 0,
        width() - horizontalPadding * 2 - dotSize - spacing, height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text());
}
