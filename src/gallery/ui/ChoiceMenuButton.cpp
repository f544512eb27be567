/*
 * Builds a text-only tool button whose menu holds one checkable action per choice, kept exclusive
 * by an action group.
 */
#include "gallery/ui/ChoiceMenuButton.h"

#include <QActionGroup>
#include <QMenu>

ChoiceMenuButton::ChoiceMenuButton(const QString &menuTitle, const QStringList &choices, QWidget *parent)
    : QToolButton(parent), m_choices(choices)
{
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *menu = new QMenu(menuTitle, this);
    menu->setAccessibleName(menuTitle);
    auto *group = new QActionGroup(menu);
    for (int index = 0; index < choices.size(); ++index) {
        QAction *entry = menu->addAction(choices[index]);
        entry->setCheckable(true);
        group->addAction(entry);
        // A pick updates the shown text and the check mark, then reports the index.
        connect(entry, &QAction::triggered, this, [this, index] {
            setCurrentIndex(index);
            emit activated(index);
        });
    }
    setMenu(menu);
    setCurrentIndex(0);
}

void ChoiceMenuButton::setCurrentIndex(int index)
{
    // Out-of-range indexes are ignored, so with no choices the constructor's call leaves the index
    // at -1.
    if (index < 0 || index >= m_choices.size())
        return;
    m_current = index;
    setText(m_choices[index]);
    menu()->actions()[index]->setChecked(true);
}
