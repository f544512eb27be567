/*
 * A QLayout that keeps its own item list and owns its items, deleting them when destroyed. arrange
 * both measures and places, so heightForWidth and setGeometry wrap rows identically. sizeHint
 * assumes one unbounded row, while minimumSize is only the largest single item.
 */
#include "kit/FlowLayout.h"

#include <QWidget>

FlowLayout::FlowLayout(QWidget *parent, int spacing) : QLayout(parent), m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // takeAt returns null past the end, which ends the loop once the list is empty.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::sizeHint() const
{
    // Unbounded width: everything on one row.
    int width = 0, height = 0;
    for (QLayoutItem *item : m_items) {
        const QSize size = item->sizeHint();
        // Spacing goes only between items: widths 40 and 60 with spacing 4 give 104.
        width += (width > 0 ? m_spacing : 0) + size.width();
        height = std::max(height, size.height());
    }
    const QMargins margins = contentsMargins();
    return QSize(width, height).grownBy(margins);
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    // Each item may take a row of its own, so the largest item's width and height are enough.
    for (QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    return size.grownBy(contentsMargins());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect &rect, bool place) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = 0, y = 0, rowHeight = 0;
    for (QLayoutItem *item : m_items) {
        const QSize size = item->sizeHint();
        // The x > 0 test keeps an item wider than the area on the empty row it starts instead of
        // wrapping before it.
        if (x > 0 && x + size.width() > area.width()) {
            y += rowHeight + m_spacing;
            x = 0;
            rowHeight = 0;
        }
        if (place)
            item->setGeometry(QRect(area.topLeft() + QPoint(x, y), size));
        rowHeight = std::max(rowHeight, size.height());
        // x includes the trailing spacing: in a 100-wide area with 48-wide items and spacing 4,
        // the second sits at 52 and ends at 100, and the third wraps.
        x += size.width() + m_spacing;
    }
    const QMargins margins = contentsMargins();
    // With no items this is only the vertical margins.
    return y + rowHeight + margins.top() + margins.bottom();
}
