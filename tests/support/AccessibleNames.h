#pragma once

#include <QObject>
#include <QStringList>

// Walks the accessibility tree from an object (a screen, a popup menu, a dialog), as a screen
// reader does, and lists every visible interactive element that has no accessible name: its role
// and the object name of the widget it belongs to. Empty when every control is named.
QStringList unnamedInteractiveElements(QObject *root);
