/*
 * Lists the shortcut page's rows by group. Each row pairs an action's wording with the object
 * names of the controls that may carry its key, and shortcutGroups later turns those names into
 * keys. The Navigation group is built from the shell's tab list, and the whole list is built once
 * and then returned by reference.
 */
#include "help/KeyboardShortcuts.h"

#include "shell/Tabs.h"

#include <QCoreApplication>

namespace {

QList<ShortcutEntry> navigation()
{
    QList<ShortcutEntry> entries;
    // Adds one row per tab, in Tabs::all() order. The title is translated in the "Tabs" context,
    // as the menu title is, and the row's control is the tab's menu action.
    for (const Tabs::Tab &tab : Tabs::all())
        entries.append({ QStringLiteral("Go to ") + QCoreApplication::translate("Tabs", tab.menuTitle),
            { QLatin1String(tab.menuAction) } });
    entries.append({ QStringLiteral("Open Settings"), { QStringLiteral("settingsAction") } });
    return entries;
}

} // namespace

const QList<ShortcutEntryGroup> &keyboardShortcutEntries()
{
    static const QList<ShortcutEntryGroup> groups{
        { QStringLiteral("Navigation"), navigation() },
        { QStringLiteral("Creating"),
            {
                { QStringLiteral("Generate image / Send chat message"),
                    { QStringLiteral("generateShortcut"), QStringLiteral("sendButton") } },
                { QStringLiteral("Save generated image"), { QStringLiteral("saveAsShortcut") } },
                { QStringLiteral("Copy generated image"), { QStringLiteral("copyShortcut") } },
            } },
        { QStringLiteral("Gallery & Preview"),
            {
                { QStringLiteral("Refresh gallery"), { QStringLiteral("refreshShortcut") } },
                { QStringLiteral("Toggle info sidebar"), { QStringLiteral("sidebarButton") } },
                { QStringLiteral("Close preview"), { QStringLiteral("closePreviewButton") } },
            } },
        { QStringLiteral("Backend"),
            { { QStringLiteral("Reconnect backend"), { QStringLiteral("reconnectAction") } } } },
    };
    return groups;
}
