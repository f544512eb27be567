#pragma once

#include "app/AppServices.h"

#include <memory>

class DesktopNotifications;
class GalleryView;
class GenerateView;
class PictaviaApp;
class SearchProviderService;

// Puts the screens into the window's tabs and connects them to the app-wide notifications and
// to the desktop's search. Screens that do not exist yet leave their tab's placeholder.
class ScreenAssembly {
public:
    ScreenAssembly(PictaviaApp &app, const AppServices &services);
    ~ScreenAssembly();

    GalleryView &gallery() const { return *m_gallery; }
    GenerateView &generate() const { return *m_generate; }
    // Serves the gallery's search index to GNOME Shell and KRunner; false when the bus name is
    // taken (another Pictavia serves it) or there is no session bus.
    bool serveDesktopSearch();

private:
    void assembleGenerate();

    PictaviaApp &m_app;
    AppServices m_services;
    GalleryView *m_gallery;
    GenerateView *m_generate = nullptr;
    std::unique_ptr<DesktopNotifications> m_notifications;
    std::unique_ptr<SearchProviderService> m_search;
};
