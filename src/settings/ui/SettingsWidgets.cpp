/*
 * Draws the settings panes' rounded boxes and tiles and builds their small shared pieces. Both
 * frame types paint through one helper that tints the widget's own text colour at a low opacity,
 * so the fill follows the palette. removeAll empties a layout whose content is built anew.
 */
#include "settings/ui/SettingsWidgets.h"

#include "kit/Theme.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace SettingsWidgets {

namespace {

void paintRounded(QWidget *widget, qreal fillOpacity, qreal strokeOpacity, qreal radius)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = widget->palette().color(QPalette::WindowText);
    painter.setPen(strokeOpacity > 0 ? QPen(Theme::withOpacity(ink, strokeOpacity), 1) : Qt::NoPen);
    painter.setBrush(Theme::withOpacity(ink, fillOpacity));
    // The half-pixel inset puts a 1-pixel stroke on pixel centres inside the widget, so the edge
    // is neither clipped nor blurred.
    painter.drawRoundedRect(QRectF(widget->rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

} // namespace

GroupBox::GroupBox(QWidget *parent) : QFrame(parent)
{
    m_content = new QVBoxLayout(this);
    m_content->setContentsMargins(16, 14, 16, 16);
    m_content->setSpacing(10);
}

GroupBox *GroupBox::filling(QWidget *widget)
{
    // The widget must not have a layout yet; the box becomes its only, margin-free child.
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *box = new GroupBox(widget);
    layout->addWidget(box);
    return box;
}

void GroupBox::paintEvent(QPaintEvent *)
{
    paintRounded(this, 0.035, 0.09, 10);
}

Tile::Tile(QWidget *parent) : QFrame(parent) { }

void Tile::paintEvent(QPaintEvent *)
{
    paintRounded(this, 0.05, 0, 6);
}

void removeAll(QLayout *layout)
{
    // Taking index 0 again and again empties the layout front to back; takeAt returns null once
    // nothing is left.
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item->layout();
        delete item;
    }
}

QWidget *codeBlock(const QString &text, qreal sizeFactor, QWidget *parent, QLabel **label)
{
    auto *tile = new Tile(parent);
    auto *layout = new QVBoxLayout(tile);
    layout->setContentsMargins(10, 8, 10, 8);
    auto *code = new QLabel(text, tile);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The size follows the parent's font, e.g. 13 pt with a factor of 0.9 gives 11.7 pt, so parent
    // must not be null.
    mono.setPointSizeF(parent->font().pointSizeF() * sizeFactor);
    code->setFont(mono);
    code->setTextFormat(Qt::PlainText);
    code->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    code->setWordWrap(true);
    layout->addWidget(code);
    if (label)
        *label = code;
    return tile;
}

} // namespace SettingsWidgets
