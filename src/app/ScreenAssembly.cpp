/*
 * The constructor builds the screens in a fixed order: Gallery, the chat on the Palettor tab, the
 * ArtworkOpener, Generate and Settings. Each one is put into its tab and connected to AppNotifier,
 * which relays tab switches and cross-screen requests. The opener needs the gallery, so it must
 * come after it. Generate gets a DesktopNotifications on the session bus, which this object owns.
 * serveDesktopSearch is a separate call that uses the gallery made here. It routes desktop search
 * requests to that gallery.
 */
#include "app/ScreenAssembly.h"

#include "app/ArtworkOpener.h"
#include "chat/ui/ChatView.h"
#include "gallery/SearchProviderService.h"
#include "gallery/SpotlightIndexer.h"
#include "gallery/ui/GalleryView.h"
#include "generate/ui/GenerateView.h"
#include "imaging/ImageCache.h"
#include "kit/SheetPresenter.h"
#include "platform/DesktopNotifications.h"
#include "settings/LLMProviderSettings.h"
#include "settings/ui/SettingsView.h"
#include "shell/AppNotifier.h"
#include "shell/Preferences.h"
#include "shell/Tabs.h"
#include "shell/ToastManager.h"
#include "shell/ui/ContentView.h"
#include "shell/ui/PictaviaApp.h"

#include <QDBusConnection>
#include <QPointer>

namespace {

// A deletion still in its undo window reaches the backend before the backend stops.
QCoro::Task<> sendGalleryDeletions(QPointer<GalleryView> gallery)
{
    // If the gallery has already been destroyed, nothing is flushed and the task ends at once.
    if (gallery) {
        auto sent = gallery->flushPendingDeletion();
        // The task finishes only after the flush does, so the backend's stop waits for the
        // deletion to be sent.
        co_await std::move(sent);
    }
}

} // namespace

ScreenAssembly::ScreenAssembly(PictaviaApp &app, const AppServices &services)
    : m_app(app), m_services(services)
{
    AppNotifier &notifier = services.notifier;
    m_gallery = new GalleryView(
        services.backend, services.images, QString::fromLatin1(WindowState::mainWindowGroup));
    app.content().setTabContent(Tabs::Gallery, m_gallery);
    m_gallery->setSheetPresenter(&app.sheets());
    m_gallery->setMotionPreference(services.motion);

    QObject::connect(m_gallery, &GalleryView::switchTabRequested, &notifier,
        [&notifier](int tab) { emit notifier.switchTab(tab); });
    // "Reuse Settings" of a gallery item fills the Generate form, which the user goes to.
    QObject::connect(
        m_gallery, &GalleryView::reuseSettingsRequested, &notifier, [&notifier](const QString &path) {
            emit notifier.reuseSettings(path);
            emit notifier.switchTab(int(Tabs::Generate));
        });
    // A QPointer is captured instead of a raw pointer, so the hook stays harmless if the gallery
    // is destroyed before the backend stops.
    app.addBeforeBackendStops([gallery = QPointer(m_gallery)] { return sendGalleryDeletions(gallery); });
    QObject::connect(
        &m_gallery->store(), &GalleryStore::galleryDidRefresh, &notifier, &AppNotifier::galleryDidRefresh);
    QObject::connect(&notifier, &AppNotifier::galleryDidRefresh, &SpotlightIndexer::shared(),
        &SpotlightIndexer::indexItems);

    m_chat = new ChatView(services.backend, notifier, services.images);
    app.content().setTabContent(Tabs::Palettor, m_chat);
    m_chat->setMotionPreference(services.motion);
    // The opener holds references to the gallery and the services, so it must be made after
    // m_gallery. Its constructor connects openArtwork.
    m_artworkOpener
        = std::make_unique<ArtworkOpener>(app, *m_gallery, notifier, services.images, services.motion);
    // This relies on m_app and m_services, which the initializer list sets before the body runs.
    assembleGenerate();
    m_settings = new SettingsView(
        services.backend, services.updates, LLMProviderSettings::shared(), services.toasts, services.network);
    app.content().setTabContent(Tabs::Settings, m_settings);
}

void ScreenAssembly::finishPendingWork()
{
    // This dereferences m_chat, which the constructor always sets.
    m_chat->store().finishPendingSaves();
}

void ScreenAssembly::assembleGenerate()
{
    AppNotifier &notifier = m_services.notifier;
    m_generate = new GenerateView(m_services.backend, m_services.images, m_services.toasts,
        QString::fromLatin1(WindowState::mainWindowGroup));
    m_app.content().setTabContent(Tabs::Generate, m_generate);
    m_generate->setSheetPresenter(&m_app.sheets());
    m_generate->setMotionPreference(m_services.motion);
    // The view gets only a raw pointer, and the unique_ptr member keeps the notifications alive as
    // long as this object lives.
    m_notifications = std::make_unique<DesktopNotifications>(QDBusConnection::sessionBus());
    m_generate->setDesktopNotifications(m_notifications.get());

    QObject::connect(&notifier, &AppNotifier::openImageAsSource, m_generate, &GenerateView::useAsSource);
    QObject::connect(&notifier, &AppNotifier::reuseSettings, m_generate, &GenerateView::reuseSettings);
    QObject::connect(m_generate, &GenerateView::switchTabRequested, &notifier,
        [&notifier](int tab) { emit notifier.switchTab(tab); });
    // The lambda takes &m_app as its context, so the connection is dropped if the app object goes
    // away.
    QObject::connect(m_generate, &GenerateView::raiseRequested, &m_app, [this] { m_app.raiseWindow(); });
}

ScreenAssembly::~ScreenAssembly() = default;

bool ScreenAssembly::serveDesktopSearch()
{
    m_search = std::make_unique<SearchProviderService>(SpotlightIndexer::shared());
    if (!m_search->registerOn(QDBusConnection::sessionBus())) {
        // On failure m_search is left null and no search connections are made, so a later call can
        // try again.
        m_search.reset();
        return false;
    }
    // A chosen result opens Pictavia on that item's preview, over the item shown in the gallery.
    QObject::connect(
        m_search.get(), &SearchProviderService::openItemRequested, m_gallery, [this](const QString &id) {
            emit m_services.notifier.switchTab(int(Tabs::Gallery));
            // The window is raised after the tab switch and before openItem, so the preview opens
            // in a visible window.
            m_app.raiseWindow();
            // Found among the loaded items, or in the pages loaded until it turns up.
            m_gallery->openItem(id);
        });
    QObject::connect(
        m_search.get(), &SearchProviderService::searchRequested, m_gallery, [this](const QString &text) {
            emit m_services.notifier.switchTab(int(Tabs::Gallery));
            // The text goes into the gallery's search before the window is raised.
            m_gallery->search(text);
            m_app.raiseWindow();
        });
    return true;
}
