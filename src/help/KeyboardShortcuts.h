#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The shortcut page's rows, each naming the controls (menu actions, shortcuts, buttons, by object
// name) whose key it shows. The keys themselves are read from those controls when the page is
// made, so the page cannot disagree with what the keys do.
struct ShortcutEntry {
    QString action;
    // Every control that answers to the row's key; the first one found gives the key.
    QStringList controls;
};

struct ShortcutEntryGroup {
    QString title;
    QList<ShortcutEntry> entries;
};

const QList<ShortcutEntryGroup> &keyboardShortcutEntries();

// A row as the page shows it: the key combination spelt as this desktop spells it.
struct ShortcutRow {
    QString keys;
    QString action;
};

struct ShortcutGroup {
    QString title;
    QList<ShortcutRow> rows;
};
