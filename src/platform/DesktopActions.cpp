/*
 * Lists the desktop entry's action names and checks a name against them.
 */
#include "platform/DesktopActions.h"

QStringList DesktopActions::names()
{
    return { QLatin1String(newGeneration), QLatin1String(openGallery) };
}

bool DesktopActions::isKnown(const QString &actionName)
{
    return names().contains(actionName);
}
