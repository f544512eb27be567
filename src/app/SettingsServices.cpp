/*
 * Connects the settings services to the rest of the app. The constructor gives the backend a
 * launch-environment provider built from the shared LLM provider settings, waiting at most
 * keyringLimit for the keyring. shellHooks turns the update checker into shell callbacks. attach,
 * which needs the PictaviaApp, forwards update offers to it. shellHooks can be called before
 * attach, because its lambdas read m_app only when they run.
 */
#include "app/SettingsServices.h"

#include "backend/BackendViewModel.h"
#include "kit/SheetPresenter.h"
#include "settings/LLMProviderSettings.h"
#include "settings/ui/UpdateNotificationView.h"
#include "shell/ui/PictaviaApp.h"

#include <QApplication>

SettingsServices::SettingsServices(
    BackendViewModel &backend, QNetworkAccessManager &network, UpdateChecker::Options updates)
    : m_updates(network, std::move(updates)), m_restorer(backend)
{
    // The lambda captures nothing, so it reads the shared settings again at each launch.
    backend.setLaunchEnvironmentProvider(
        [] { return LLMProviderSettings::shared().backendEnvironment(keyringLimit); });
}

ShellHooks SettingsServices::shellHooks()
{
    ShellHooks hooks;
    if (m_updates.hasFeed())
        hooks.checkForUpdates = [this] { m_updates.checkForUpdates(); };
    hooks.checkForUpdatesIfNeeded = [this] { m_updates.checkForUpdatesIfNeeded(); };
    hooks.makeUpdateNotice = [this]() -> QWidget * {
        auto *notice = new UpdateNotificationView(m_updates);
        QObject::connect(notice, &UpdateNotificationView::finished, notice, [this] {
            // m_app is a QPointer, so it is null before attach or after the app is gone, and the
            // notice then finishes without closing any sheet.
            if (m_app)
                m_app->sheets().close();
        });
        QObject::connect(notice, &UpdateNotificationView::quitRequested, qApp, &QApplication::quit);
        return notice;
    };
    hooks.updateNoticeIsMandatory = [this] { return m_updates.requiresMandatoryUpdate(); };
    return hooks;
}

void SettingsServices::attach(PictaviaApp &app)
{
    m_app = &app;
    QObject::connect(
        &m_updates, &UpdateChecker::updateAvailableChanged, &app, &PictaviaApp::setUpdateAvailable);
}
