/*
 * Finds interactive accessibility elements whose name is blank, by a depth-first walk from the
 * root object's accessible interface. An invisible or offscreen element is skipped together with
 * its whole subtree. A set of visited interfaces stops cycles, and the walk stops below depth 64.
 * Each finding is a text giving the numeric role, the nearest object name up the owner's parent
 * chain, and the owner's class name.
 */
#include "support/AccessibleNames.h"

#include <QAccessible>
#include <QSet>

namespace {

bool isInteractive(QAccessible::Role role)
{
    // Built once as a static set, so each check is one hash lookup. Roles outside it, such as
    // static text or groupings, are never reported.
    static const QSet<QAccessible::Role> roles{ QAccessible::PushButton, QAccessible::CheckBox,
        QAccessible::RadioButton, QAccessible::ComboBox, QAccessible::EditableText, QAccessible::SpinBox,
        QAccessible::Slider, QAccessible::ButtonMenu, QAccessible::ButtonDropDown,
        QAccessible::ButtonDropGrid, QAccessible::PageTab, QAccessible::MenuItem, QAccessible::ListItem,
        QAccessible::Cell, QAccessible::List, QAccessible::Table, QAccessible::Tree, QAccessible::Link,
        QAccessible::Dial, QAccessible::HotkeyField };
    return roles.contains(role);
}

void walk(QAccessibleInterface *element, QStringList &unnamed, QSet<QAccessibleInterface *> &seen, int depth)
{
    // The seen set keeps a shared or cyclic child from being visited twice, and the depth cap
    // bounds the recursion on very deep trees.
    if (!element || !element->isValid() || seen.contains(element) || depth > 64)
        return;
    seen.insert(element);
    const QAccessible::State state = element->state();
    // Returning here also skips the children, so a hidden container hides everything under it.
    if (state.invisible || state.offscreen)
        return;
    // A name made only of whitespace counts as missing.
    if (isInteractive(element->role()) && element->text(QAccessible::Name).trimmed().isEmpty()) {
        const QObject *owner = element->object();
        QString where = owner ? owner->objectName() : QString();
        // Climbs to the first ancestor that has an object name: an unnamed button inside a dialog
        // named "settings" reports "settings". The place is "?" when no object in the chain is
        // named, and the class is "item" when the element has no owning object.
        for (const QObject *parent = owner; where.isEmpty() && parent; parent = parent->parent())
            where = parent->objectName();
        unnamed.append(
            QStringLiteral("role %1 in %2 (%3)")
                .arg(int(element->role()))
                .arg(where.isEmpty() ? QStringLiteral("?") : where,
                    owner ? QString::fromLatin1(owner->metaObject()->className()) : QStringLiteral("item")));
    }
    const int children = element->childCount();
    for (int i = 0; i < children; ++i)
        walk(element->child(i), unnamed, seen, depth + 1);
}

} // namespace

QStringList unnamedInteractiveElements(QObject *root)
{
    QStringList unnamed;
    QSet<QAccessibleInterface *> seen;
    walk(QAccessible::queryAccessibleInterface(root), unnamed, seen, 0);
    return unnamed;
}
