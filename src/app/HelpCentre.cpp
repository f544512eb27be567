/*
 * Installs a help factory into the shell hooks. Each call builds a new HelpView, listing shortcuts
 * from the attached app's window plus keys for preview controls that are created on demand.
 */
#include "app/HelpCentre.h"

#include "gallery/PreviewShortcuts.h"
#include "help/ui/HelpView.h"
#include "help/ui/ShortcutLookup.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/PictaviaApp.h"

void HelpCentre::addTo(ShellHooks &hooks)
{
    hooks.makeHelp = [this]() -> QWidget * {
        QList<ShortcutGroup> shortcuts;
        // Before attach, or once the app is gone, the help opens with no shortcuts.
        if (m_app)
            shortcuts = shortcutGroups(m_app->window(), keysOfViewsOpenedOnDemand());
        return new HelpView(shortcuts);
    };
}

QHash<QString, QKeySequence> HelpCentre::keysOfViewsOpenedOnDemand()
{
    return { { QStringLiteral("sidebarButton"), PreviewShortcuts::toggleInfo() },
        { QStringLiteral("closePreviewButton"), PreviewShortcuts::close() } };
}
