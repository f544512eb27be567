/*
 * Paints a one-line guide as a row of parts: step labels in bold purple, plain text in the
 * secondary colour, and arrow icons, laid out left to right with a fixed gap. partWidth measures
 * each part with the same font that paintEvent draws it with, so sizeHint and painting agree. The
 * minimum width is zero, so a layout can narrow the strip and clip its right end.
 */
#include "generate/ui/WorkflowStrip.h"

#include "kit/Icons.h"
#include "kit/TextStyles.h"
#include "kit/Theme.h"

#include <QPainter>

namespace {

// The arrow icon is drawn as a square this many pixels wide, and spacing is the gap added after
// every part, including the last.
constexpr int arrowSize = 10;
constexpr int spacing = 6;

} // namespace

WorkflowStrip::WorkflowStrip(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("workflowStrip"));
    setFont(TextStyle::font(TextStyle::Role::Caption, font()));
    setAccessibleName(QStringLiteral("Workflow: Enter a prompt, refine with AI, then generate"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QList<WorkflowStrip::Part> WorkflowStrip::parts() const
{
    return { { Part::Step, QStringLiteral("1") }, { Part::Text, QStringLiteral("Enter a prompt") },
        { Part::Arrow, {} }, { Part::Text, QStringLiteral("Refine with AI") }, { Part::Arrow, {} },
        { Part::Step, QStringLiteral("Generate") } };
}

int WorkflowStrip::partWidth(const Part &part) const
{
    // Arrows take the icon's width and are not measured as text.
    if (part.kind == Part::Arrow)
        return arrowSize;
    QFont used = font();
    // Steps are measured bold, matching how paintEvent draws them.
    used.setBold(part.kind == Part::Step);
    return QFontMetrics(used).horizontalAdvance(part.text);
}

QSize WorkflowStrip::sizeHint() const
{
    int width = 0;
    for (const Part &part : parts())
        width += partWidth(part) + spacing;
    // The width includes the gap after the last part. The height is one text line plus 4 pixels.
    return { width, fontMetrics().height() + 4 };
}

QSize WorkflowStrip::minimumSizeHint() const
{
    return { 0, sizeHint().height() };
}

void WorkflowStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor secondary = TextStyle::secondary(palette());
    int x = 0;
    for (const Part &part : parts()) {
        const int width = partWidth(part);
        if (part.kind == Part::Arrow) {
            // The arrow is centred vertically in the strip's height.
            painter.drawPixmap(QPoint(x, (height() - arrowSize) / 2),
                Icons::pixmap(QStringLiteral("arrow.right"), TextStyle::tertiary(palette()), arrowSize,
                    devicePixelRatioF()));
        } else {
            QFont used = font();
            used.setBold(part.kind == Part::Step);
            painter.setFont(used);
            painter.setPen(part.kind == Part::Step ? Theme::studioPurple() : secondary);
            // Text is drawn in a box one pixel wider than measured, centred vertically and aligned
            // left.
            painter.drawText(QRect(x, 0, width + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, part.text);
        }
        x += width + spacing;
    }
}
