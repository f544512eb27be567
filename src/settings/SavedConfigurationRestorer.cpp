/*
 * Sends the saved settings to the backend again each time it reports a connection. restore reads
 * everything from Preferences before its first await. It then sends the chat configuration, the
 * remote address, the image backend and a model-list request, in that order. The first exception
 * stops the remaining steps and is logged.
 */
#include "settings/SavedConfigurationRestorer.h"

#include "backend/BackendViewModel.h"
#include "backend/Log.h"
#include "settings/ChatProviderFields.h"
#include "shell/Preferences.h"

SavedConfigurationRestorer::SavedConfigurationRestorer(BackendViewModel &backend, QObject *parent)
    : QObject(parent), m_backend(backend)
{
    // Disconnections are ignored, and the task restore returns is not awaited.
    connect(&m_backend, &BackendViewModel::isConnectedChanged, this, [this](bool connected) {
        if (connected)
            restore();
    });
}

QCoro::Task<> SavedConfigurationRestorer::restore()
{
    const Preferences &preferences = Preferences::shared();
    // Kept in a local so that the steps after each await do not reach the backend through this.
    BackendViewModel &backend = m_backend;
    const bool chatSaved = preferences.contains(Preference::LLMProvider);
    const ChatProviderFields chat = ChatProviderFields::fromPreferences(preferences);
    const bool imageSaved = preferences.contains(Preference::ImageBackend);
    const QString imageBackend = preferences.text(Preference::ImageBackend);
    const JSONObject remoteEntry{ { "remote_server_url",
        preferences.text(Preference::RemoteServerURL).trimmed() } };
    try {
        if (chatSaved)
            co_await backend.setConfig(chat.configEntries(QString()));
        if (imageSaved) {
            // The address is sent first, so it is already in place when the backend switches to
            // remote.
            if (imageBackend == QLatin1String("remote"))
                co_await backend.setConfig(remoteEntry);
            co_await backend.setImageBackend(imageBackend);
            co_await backend.listModels();
        }
    } catch (const std::exception &error) {
        appLog(QStringLiteral("[Settings] The saved configuration was not restored: ")
            + errorDescription(error));
    }
}
