/*
 * Keeps the four tab descriptions in one static table and answers lookups by index or by desktop
 * action name. Titles are marked with QT_TRANSLATE_NOOP in the "Tabs" context, so the table holds
 * source strings, and title() translates them only when called.
 */
#include "shell/Tabs.h"

#include "platform/DesktopActions.h"

#include <QCoreApplication>

namespace Tabs {

const std::array<Tab, count> &all()
{
    // Entries stay in Index order, because at(), title() and iconName() index the array by the
    // enum's value.
    static const std::array<Tab, count> tabs{ {
        { Palettor, QT_TRANSLATE_NOOP("Tabs", "Palettor"), QT_TRANSLATE_NOOP("Tabs", "The Palettor"),
            "paintbrush", "showPalettorAction", nullptr },
        { Generate, QT_TRANSLATE_NOOP("Tabs", "Generate"), QT_TRANSLATE_NOOP("Tabs", "Generate"),
            "wand.and.stars", "showGenerateAction", DesktopActions::newGeneration },
        { Gallery, QT_TRANSLATE_NOOP("Tabs", "Gallery"), QT_TRANSLATE_NOOP("Tabs", "Gallery"),
            "photo.on.rectangle.angled", "showGalleryAction", DesktopActions::openGallery },
        { Settings, QT_TRANSLATE_NOOP("Tabs", "Settings"), QT_TRANSLATE_NOOP("Tabs", "Settings"), "gearshape",
            "showSettingsAction", nullptr },
    } };
    return tabs;
}

const Tab &at(Index index)
{
    return all()[std::size_t(index)];
}

QString title(int index)
{
    // Out-of-range indices give an empty string instead of reading past the array.
    if (index < 0 || index >= count)
        return {};
    return QCoreApplication::translate("Tabs", all()[std::size_t(index)].title);
}

QString iconName(int index)
{
    if (index < 0 || index >= count)
        return {};
    return QLatin1String(all()[std::size_t(index)].iconName);
}

std::optional<Index> forDesktopAction(const QString &actionName)
{
    for (const Tab &tab : all()) {
        // Entries with a null desktopAction (Palettor, Settings) are skipped, so only Generate and
        // Gallery can match; an unknown name gives nullopt.
        if (tab.desktopAction && actionName == QLatin1String(tab.desktopAction))
            return tab.index;
    }
    return std::nullopt;
}

} // namespace Tabs
