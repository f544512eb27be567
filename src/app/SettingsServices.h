#pragma once

#include "settings/SavedConfigurationRestorer.h"
#include "settings/UpdateChecker.h"
#include "shell/ui/ShellHooks.h"

#include <QPointer>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

class BackendViewModel;
class PictaviaApp;
class QNetworkAccessManager;

// The settings' long-lived services and where they reach the rest of the app: the update
// checker behind the shell's update hooks, the stored API keys in each backend launch's
// environment, and the saved configuration sent again to each new backend.
class SettingsServices {
public:
    // How long a launch waits for the keyring before it starts the backend without the keys.
    static constexpr std::chrono::milliseconds keyringLimit{ 5000 };

    SettingsServices(BackendViewModel &backend, QNetworkAccessManager &network,
        UpdateChecker::Options updates = UpdateChecker::applicationOptions());

    UpdateChecker &updates() { return m_updates; }
    // The menu item (left disabled without a feed address), the automatic check and the notice.
    ShellHooks shellHooks();
    // Once the window exists: an offer opens the notice, and the notice can close itself.
    void attach(PictaviaApp &app);

private:
    QCoro::Task<QMap<QString, QString>> launchEnvironment();

    UpdateChecker m_updates;
    SavedConfigurationRestorer m_restorer;
    QPointer<PictaviaApp> m_app;
    // The first launch's keys, read while the window is being built.
    std::optional<QCoro::Task<QMap<QString, QString>>> m_firstLaunchEnvironment;
};
