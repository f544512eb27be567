#pragma once

#include "help/KeyboardShortcuts.h"

#include <QHash>
#include <QKeySequence>

class QObject;

// The key a control answers to: the first shortcut of the menu action, shortcut or button of
// that object name under root. Empty when there is none.
QKeySequence controlKeys(const QObject &root, const QString &objectName);

// The shortcut page's groups with the keys of the window's own controls, spelt as this desktop
// spells them. A control that exists only while its view is open (the gallery's preview) is
// looked up in elsewhere. A row whose control is nowhere is left out.
QList<ShortcutGroup> shortcutGroups(
    const QObject &window, const QHash<QString, QKeySequence> &elsewhere = {});
