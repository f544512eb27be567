#pragma once

#include "app/AppServices.h"

#include <memory>

class ArtworkOpener;
class ChatView;
class DesktopNotifications;
class GalleryView;
class GenerateView;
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
    ChatView &chat() const { return *m_chat; }
    ArtworkOpener &artworkOpener() const { return *m_artworkOpener; }
    // Work that must end before the process does: the chat's pending saves.
    void finishPendingWork();
    GenerateView &generate() const { return *m_generate; }
    SettingsView &settings() const { return *m_settings; }
    // Serves the gallery's search index to GNOME Shell and KRunner; false when the bus name is
    // taken (another Pictavia serves it) or there is no session bus.
    bool serveDesktopSearch();

private:
    void assembleGenerate();

    PictaviaApp &m_app;
    AppServices m_services;
    GalleryView *m_gallery;
    ChatView *m_chat;
    std::unique_ptr<ArtworkOpener> m_artworkOpener;
    GenerateView *m_generate = nullptr;
    std::unique_ptr<DesktopNotifications> m_notifications;
    SettingsView *m_settings;
    std::unique_ptr<SearchProviderService> m_search;
};
