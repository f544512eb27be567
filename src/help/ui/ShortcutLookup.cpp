/*
 * Turns the shortcut page's entries into display rows by reading the keys the window's own
 * controls actually carry. Any control not found in the window is looked up by name in a separate
 * table instead.
 */
#include "help/ui/ShortcutLookup.h"

#include <QAbstractButton>
#include <QAction>
#include <QShortcut>

QKeySequence controlKeys(const QObject &root, const QString &objectName)
{
    // Several objects can share a name; the first with a non-empty key wins. An object that is not
    // an action, shortcut or button has no key read from it and is passed over.
    for (QObject *control : root.findChildren<QObject *>(objectName)) {
        QKeySequence keys;
        if (auto *action = qobject_cast<QAction *>(control))
            keys = action->shortcut();
        else if (auto *shortcut = qobject_cast<QShortcut *>(control))
            keys = shortcut->key();
        else if (auto *button = qobject_cast<QAbstractButton *>(control))
            keys = button->shortcut();
        if (!keys.isEmpty())
            return keys;
    }
    return {};
}

QList<ShortcutGroup> shortcutGroups(const QObject &window, const QHash<QString, QKeySequence> &elsewhere)
{
    QList<ShortcutGroup> groups;
    for (const ShortcutEntryGroup &entries : keyboardShortcutEntries()) {
        ShortcutGroup group{ entries.title, {} };
        for (const ShortcutEntry &entry : entries.entries) {
            QKeySequence keys;
            for (const QString &control : entry.controls) {
                // For each control name, a key found in the window takes precedence over the
                // elsewhere table, and the loop stops at the first name that has a key.
                keys = controlKeys(window, control);
                if (keys.isEmpty())
                    keys = elsewhere.value(control);
                if (!keys.isEmpty())
                    break;
            }
            if (!keys.isEmpty())
                group.rows.append({ keys.toString(QKeySequence::NativeText), entry.action });
        }
        // A group in which no row found a key is dropped rather than shown as an empty heading.
        if (!group.rows.isEmpty())
            groups.append(group);
    }
    return groups;
}
