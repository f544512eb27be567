/*
 * Drives the settings screen. It holds the values being edited, starting from Preferences, and
 * loads both API keys from the keyring when first activated. It applies the chosen image backend
 * and chat settings to the backend, reporting through a status line and toasts. It also refreshes
 * system information, from which it learns which choices to offer. Keys edited by the user are
 * never overwritten by later keyring reads.
 */
#include "settings/SettingsViewModel.h"

#include "backend/BackendViewModel.h"
#include "settings/LLMProviderSettings.h"
#include "settings/RemoteProbe.h"
#include "shell/Preferences.h"
#include "shell/ToastManager.h"

#include <QPointer>

#include <QCoro/QCoroSignal>

namespace {

using KeyReply = LLMProviderSettings::Reply;

QString serviceName(const QString &account)
{
    return account == QLatin1String(LLMProviderSettings::openRouterAccount) ? QStringLiteral("OpenRouter")
                                                                            : QStringLiteral("BFL");
}

} // namespace

SettingsViewModel::SettingsViewModel(BackendViewModel &backend, LLMProviderSettings &keys,
    ToastManager &toasts, QNetworkAccessManager &network, Timings timings, QObject *parent)
    : QObject(parent), m_backend(backend), m_keys(keys), m_toasts(toasts), m_network(network),
      m_timings(timings), m_system(backend, timings.systemInfoInterval),
      m_mcp(backend, timings.copiedDuration)
{
    const Preferences &preferences = Preferences::shared();
    m_chat = ChatProviderFields::fromPreferences(preferences);
    m_imageBackend = preferences.text(Preference::ImageBackend);
    m_remoteServerURL = preferences.text(Preference::RemoteServerURL);

    connect(&m_system, &SystemInfoModel::systemInfoChanged, this, &SettingsViewModel::learnPlatform);
    // Another part of the app (the first-run walkthrough) may store a key while this screen exists.
    connect(&m_keys, &LLMProviderSettings::keyChanged, this, [this](const QString &account) {
        // keyField maps any unknown account to the BFL field, so other accounts are filtered out
        // here first.
        const bool ours = account == QLatin1String(LLMProviderSettings::openRouterAccount)
            || account == QLatin1String(LLMProviderSettings::bflAccount);
        // A key the user has typed into is kept rather than replaced by the stored one.
        if (ours && m_active && !keyField(account).edited)
            loadKey(account);
    });
    connect(&m_backend, &BackendViewModel::isConnectedChanged, this, [this](bool connected) {
        // The backend may have been restarted on another machine or with other engines.
        if (connected && m_active)
            m_system.refresh();
    });
}

void SettingsViewModel::activate()
{
    // Only the first call loads; later calls do nothing.
    if (m_active)
        return;
    m_active = true;
    loadKey(QString::fromLatin1(LLMProviderSettings::openRouterAccount));
    loadKey(QString::fromLatin1(LLMProviderSettings::bflAccount));
    if (m_backend.isConnected())
        m_system.refresh();
}

void SettingsViewModel::learnPlatform()
{
    // Kept from the last report: a failed fetch says nothing about the machine.
    if (!m_system.systemInfo())
        return;
    const BackendPlatform platform = BackendPlatform::fromSystemInfo(*m_system.systemInfo());
    // choicesChanged is emitted only when the platform actually changes.
    if (platform.appleSilicon == m_platform.appleSilicon)
        return;
    m_platform = platform;
    emit choicesChanged();
}

void SettingsViewModel::setStatus(const QString &text, bool failure)
{
    m_statusMessage = StatusLine{ text, failure };
    emit statusMessageChanged();
}

void SettingsViewModel::setImageBackend(const QString &identifier)
{
    if (m_imageBackend == identifier)
        return;
    m_imageBackend = identifier;
    emit imageBackendChanged();
}

QCoro::Task<> SettingsViewModel::applyImageBackend()
{
    Preferences &preferences = Preferences::shared();
    // The choice is saved before the backend is asked, so it is saved even when applying fails,
    // and the restorer sends it again on the next connection.
    preferences.set(Preference::ImageBackend, m_imageBackend);
    preferences.set(Preference::RemoteServerURL, m_remoteServerURL);
    const QString identifier = m_imageBackend;
    const QString typedURL = m_remoteServerURL;
    const bool remote = identifier == QLatin1String("remote");
    const JSONObject remoteEntry{ { "remote_server_url", typedURL.trimmed() } };
    QPointer self(this);
    BackendViewModel &backend = m_backend;
    // The toasts are shown even if this model is destroyed during an await.
    ToastManager &toasts = m_toasts;

    try {
        if (remote)
            co_await backend.setConfig(remoteEntry);
        co_await backend.setImageBackend(identifier);
    } catch (const std::exception &error) {
        const QString text = QStringLiteral("Failed to apply image backend: ") + errorDescription(error);
        if (self)
            self->setStatus(text, true);
        toasts.show(text, ToastStyle::Error, ToastManager::plainDuration);
        co_return;
    }
    const QString text = QStringLiteral("Image backend set to ") + identifier;
    if (self)
        self->setStatus(text, false);
    toasts.show(text, ToastStyle::Success, ToastManager::plainDuration);
    // The model list is the engine's: the one shown belonged to the engine before.
    backend.listModels();
    // The probe runs only for the remote backend, and only while the model still exists.
    if (!remote || !self)
        co_return;
    const RemoteProbe::Outcome outcome
        = co_await RemoteProbe::probe(self->m_network, typedURL, self->m_timings.probeLimit);
    toasts.show(outcome.message, outcome.reachable ? ToastStyle::Success : ToastStyle::Error,
        ToastManager::plainDuration);
}

void SettingsViewModel::setLLMProvider(const QString &identifier)
{
    if (m_chat.provider == identifier)
        return;
    m_chat.provider = identifier;
    emit llmProviderChanged();
}

QCoro::Task<> SettingsViewModel::applyLLMSettings()
{
    m_chat.writeTo(Preferences::shared());
    const ChatProviderFields fields = m_chat;
    QPointer self(this);
    // The key field may still be on its way from the keyring.
    while (self && self->m_openrouterKey.loading && fields.provider == QLatin1String("openrouter"))
        co_await qCoro(self.data(), &SettingsViewModel::keysChanged);
    if (!self)
        co_return;
    const JSONObject entries = fields.configEntries(m_openrouterKey.value);
    try {
        co_await m_backend.setConfig(entries);
    } catch (const std::exception &error) {
        if (self)
            self->setStatus(QStringLiteral("Failed to apply LLM settings: ") + errorDescription(error), true);
        co_return;
    }
    if (self)
        self->setStatus(QStringLiteral("LLM settings applied"), false);
}

// Every account other than OpenRouter's gets the BFL field.
SettingsViewModel::KeyField &SettingsViewModel::keyField(const QString &account)
{
    return account == QLatin1String(LLMProviderSettings::openRouterAccount) ? m_openrouterKey : m_bflKey;
}

QCoro::Task<> SettingsViewModel::loadKey(QString account)
{
    keyField(account).loading = true;
    emit keysChanged();
    QPointer self(this);
    const KeyReply reply = co_await m_keys.getAPIKey(account);
    if (!self)
        co_return;
    KeyField &field = keyField(account);
    field.loading = false;
    // A NotFound reply carries an empty value, which clears the field unless the user has edited
    // it.
    if (reply.succeeded() && !field.edited)
        field.value = reply.value; // empty when nothing is stored
    if (!reply.succeeded())
        setStatus(
            QStringLiteral("Could not read the stored %1 key: %2").arg(serviceName(account), reply.problem()),
            true);
    emit keysChanged();
}

// No keysChanged is emitted here; the value is only stored for saving and applying.
void SettingsViewModel::editOpenRouterKey(const QString &value)
{
    m_openrouterKey.value = value;
    m_openrouterKey.edited = true;
}

void SettingsViewModel::editBFLKey(const QString &value)
{
    m_bflKey.value = value;
    m_bflKey.edited = true;
}

QCoro::Task<> SettingsViewModel::saveOpenRouterKey()
{
    return saveKey(QString::fromLatin1(LLMProviderSettings::openRouterAccount));
}

QCoro::Task<> SettingsViewModel::saveBFLKey()
{
    return saveKey(QString::fromLatin1(LLMProviderSettings::bflAccount));
}

// An empty field deletes the stored key, through setAPIKey.
QCoro::Task<> SettingsViewModel::saveKey(QString account)
{
    const QString value = keyField(account).value;
    QPointer self(this);
    const KeyReply reply = co_await m_keys.setAPIKey(account, value);
    if (!self)
        co_return;
    if (reply.succeeded())
        setStatus(serviceName(account) + QStringLiteral(" key saved"), false);
    else
        setStatus(QStringLiteral("%1 key not saved: %2").arg(serviceName(account), reply.problem()), true);
}
