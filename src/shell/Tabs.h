#pragma once

#include <QString>

#include <array>
#include <optional>

// The window's four tabs: their fixed indices, titles, icons and the commands that reach them.
// The window, the menus, the notifier and the desktop actions all read this one table.
namespace Tabs {

enum Index : int { Palettor = 0, Generate = 1, Gallery = 2, Settings = 3 };
inline constexpr int count = 4;

struct Tab {
    Index index;
    const char *title; // the tab's label
    const char *menuTitle; // its item in the View menu
    const char *iconName; // an icon of the app's set
    const char *menuAction; // object name of the View menu item
    const char *desktopAction; // the desktop entry's action that opens it, or nullptr
};

const std::array<Tab, count> &all();
const Tab &at(Index index);
QString title(int index);
QString iconName(int index);

// The tab a desktop action ("new-generation", "open-gallery") opens.
std::optional<Index> forDesktopAction(const QString &actionName);

} // namespace Tabs
