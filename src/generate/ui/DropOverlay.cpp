/*
 * Paints a faint accent fill with a dashed accent border over the whole widget. The widget starts
 * hidden and lets every click through to what lies beneath it.
 */
#include "generate/ui/DropOverlay.h"

#include "kit/Theme.h"

#include <QPainter>
#include <QPainterPath>

DropOverlay::DropOverlay(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dropOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void DropOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    // The 4-pixel inset keeps the 2-pixel pen inside the widget's rect, so no edge of the dash is
    // clipped.
    outline.addRoundedRect(QRectF(rect()).adjusted(4, 4, -4, -4), 10, 10);
    painter.fillPath(outline, Theme::withOpacity(Theme::studioPurple(), 0.05));
    QPen pen(Theme::studioPurple(), 2);
    pen.setDashPattern({ 4, 2 }); // in pen widths: 8 on, 4 off
    painter.setPen(pen);
    painter.drawPath(outline);
}
