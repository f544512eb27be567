#pragma once

#include "app/AppServices.h"

#include <memory>

class GalleryView;
class PictaviaApp;
class SearchProviderService;
class SettingsView;

// Puts the screens into the window's tabs and connects them to the app-wide notifications and
// to the desktop's search. Screens that do not exist yet leave their tab's placeholder.
class ScreenAssembly {
public:
    ScreenAssembly(PictaviaApp &app, const AppServices &services);
    ~ScreenAssembly();

    GalleryView &gallery() const { return *m_gallery; }
    SettingsView &settings() const { return *m_settings; }
    // Serves the gallery's search index to GNOME Shell and KRunner; false when the bus name is
    // taken (another Pictavia serves it) or there is no session bus.
    bool serveDesktopSearch();

private:
    PictaviaApp &m_app;
    AppServices m_services;
    GalleryView *m_gallery;
    SettingsView *m_settings;
    std::unique_ptr<SearchProviderService> m_search;
};
