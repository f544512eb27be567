#pragma once

#include "shell/ui/ShellHooks.h"

#include <QHash>
#include <QKeySequence>
#include <QPointer>

class PictaviaApp;

// The help sheet behind "Pictavia Help": made afresh each time it opens, its shortcut page read
// from the controls of the window it opens over.
class HelpCentre {
public:
    // Fills the shell's help hook.
    void addTo(ShellHooks &hooks);
    // Once the window exists.
    void attach(PictaviaApp &app) { m_app = &app; }

    // The keys of controls that exist only while their view is open.
    static QHash<QString, QKeySequence> keysOfViewsOpenedOnDemand();

private:
    QPointer<PictaviaApp> m_app;
};
