/*
 * A fixed-width, frameless list for a sidebar. Each entry's icon is drawn in the text colour for
 * normal rows and the accent colour for selected rows, at ratios 1 and 2. The style sheet gives
 * selected rows a 16 % accent tint and hovered ones a light grey.
 */
#include "kit/SidebarList.h"

#include "kit/Icons.h"
#include "kit/Theme.h"

#include <QApplication>

SidebarList::SidebarList(const QString &accessibleName, int width, QWidget *parent) : QListWidget(parent)
{
    setAccessibleName(accessibleName);
    setFixedWidth(width);
    setFrameShape(QFrame::NoFrame);
    setIconSize(QSize(iconSize, iconSize));
    setSpacing(2);
    const QColor selected = Theme::withOpacity(Theme::studioPurple(), 0.16);
    setStyleSheet(
        QStringLiteral("QListWidget { background: palette(window); padding: 10px 8px; outline: none; }"
                       "QListWidget::item { padding: 6px 6px; border-radius: 6px; "
                       "color: palette(window-text); }"
                       "QListWidget::item:selected { background: rgba(%1, %2, %3, %4); }"
                       "QListWidget::item:hover:!selected { background: rgba(128, 128, 128, 0.10); }")
            .arg(selected.red())
            .arg(selected.green())
            .arg(selected.blue())
            .arg(selected.alphaF()));
}

QListWidgetItem *SidebarList::addEntry(const QString &iconName, const QString &title, const QString &toolTip)
{
    // The text colour is read from the application palette when the entry is added, not later.
    const QColor text = QApplication::palette().color(QPalette::WindowText);
    QIcon icon;
    // Both ratios are supplied so the icon stays sharp on standard and dense screens.
    for (qreal dpr : { 1.0, 2.0 }) {
        icon.addPixmap(Icons::pixmap(iconName, text, iconSize, dpr), QIcon::Normal);
        icon.addPixmap(Icons::pixmap(iconName, Theme::studioPurple(), iconSize, dpr), QIcon::Selected);
    }
    auto *item = new QListWidgetItem(icon, title);
    // The tooltip also serves as the accessible description; an empty one sets neither.
    if (!toolTip.isEmpty()) {
        item->setToolTip(toolTip);
        item->setData(Qt::AccessibleDescriptionRole, toolTip);
    }
    addItem(item);
    return item;
}
