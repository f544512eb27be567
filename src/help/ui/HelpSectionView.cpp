/*
 * Builds one help page from a HelpSection. The page has a heading row with the accent-coloured
 * icon and bold title, then one widget per block from helpBlockView. A final stretch keeps a short
 * page at the top.
 */
#include "help/ui/HelpSectionView.h"

#include "help/ui/HelpBlockViews.h"
#include "kit/Icons.h"
#include "kit/TextStyles.h"
#include "kit/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

HelpSectionView::HelpSectionView(const HelpSection &section, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("helpSection"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(blockSpacing);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(10);
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("helpHeadingIcon"));
    icon->setProperty("iconName", section.icon);
    // The pixmap is drawn at the widget's device pixel ratio to suit high-density screens. The
    // icon name is also kept on the label as a property.
    icon->setPixmap(Icons::pixmap(section.icon, Theme::studioPurple(), headingIconSize, devicePixelRatioF()));
    icon->setAccessibleName(QString());
    heading->addWidget(icon);
    QLabel *title = TextStyle::label(section.title, TextStyle::Role::Title2, this);
    title->setObjectName(QStringLiteral("helpHeading"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setAccessibleName(section.title);
    heading->addWidget(title, 1);
    layout->addLayout(heading);

    // A run of shortcut rows sits closer together than the blocks do.
    QVBoxLayout *rows = nullptr;
    for (const HelpBlock &block : section.content) {
        // Consecutive ShortcutRow blocks share one inner layout with the tighter row spacing. Any
        // other block resets rows, so rows, then a tip, then rows gives two separate row groups.
        if (!std::holds_alternative<ShortcutRow>(block)) {
            rows = nullptr;
            layout->addWidget(helpBlockView(block, this));
            continue;
        }
        if (!rows) {
            rows = new QVBoxLayout;
            rows->setSpacing(shortcutRowSpacing);
            layout->addLayout(rows);
        }
        rows->addWidget(helpBlockView(block, this));
    }
    layout->addStretch(1);
}
