/*
 * Drives the walkthrough from Welcome through SystemCheck and ChatProvider to Ready. moveTo is the
 * one place that changes the step and emits stepChanged. Entering SystemCheck, or the backend
 * connecting while there, starts a single system-info fetch, whose result later shapes the
 * provider list when ChatProvider is entered. continueWithProvider writes the choice to the
 * preferences, the keyring and the running backend, starting the two asynchronous saves without
 * waiting, then moves to Ready. The coroutines hold a QPointer because the flow can be destroyed
 * while they wait.
 */
#include "onboarding/OnboardingFlow.h"

#include "backend/BackendViewModel.h"
#include "settings/LLMProviderSettings.h"
#include "shell/Preferences.h"

#include <QPointer>

OnboardingFlow::OnboardingFlow(BackendViewModel &backend, LLMProviderSettings &keys, QObject *parent)
    : QObject(parent), m_backend(backend), m_keys(keys)
{
    // A connection that arrives during the system check retries the fetch that
    // requestSystemInfoIfNeeded skipped while disconnected.
    connect(&backend, &BackendViewModel::isConnectedChanged, this, [this](bool connected) {
        emit connectionChanged(connected);
        if (connected && m_step == Step::SystemCheck)
            requestSystemInfoIfNeeded();
    });
}

bool OnboardingFlow::isConnected() const
{
    return m_backend.isConnected();
}

void OnboardingFlow::moveTo(Step step)
{
    // Moving to the current step does nothing, so stepChanged and the provider reset never fire
    // twice for one step.
    if (step == m_step)
        return;
    m_step = step;
    if (step == Step::ChatProvider) {
        // Computed once on entry. Without system info (a skipped or failed check) the platform is
        // read from an empty object.
        m_providers
            = onboardingProviders(BackendPlatform::fromSystemInfo(m_systemInfo.value_or(JSONObject{})));
        // The selection defaults to the recommended first entry; an empty list leaves nothing
        // selected.
        m_selectedProvider = m_providers.isEmpty() ? QString() : m_providers.first().identifier;
    }
    emit stepChanged(step);
    // The fetch starts after stepChanged, so listeners to that signal already see the new step
    // when systemInfoChanged reports loading.
    if (step == Step::SystemCheck)
        requestSystemInfoIfNeeded();
}

void OnboardingFlow::getStarted()
{
    if (m_step == Step::Welcome)
        moveTo(Step::SystemCheck);
}

void OnboardingFlow::skip()
{
    if (m_step == Step::SystemCheck)
        moveTo(Step::ChatProvider);
    else if (m_step == Step::ChatProvider)
        moveTo(Step::Ready);
}

void OnboardingFlow::continueFromSystemCheck()
{
    if (m_step == Step::SystemCheck && canContinueSystemCheck())
        moveTo(Step::ChatProvider);
}

void OnboardingFlow::selectProvider(const QString &identifier)
{
    // Selecting the same identifier again emits nothing.
    if (identifier == m_selectedProvider)
        return;
    m_selectedProvider = identifier;
    emit providerChanged();
}

void OnboardingFlow::setOpenRouterKey(const QString &key)
{
    if (key == m_openrouterKey)
        return;
    m_openrouterKey = key;
    emit providerChanged();
}

void OnboardingFlow::continueWithProvider()
{
    if (m_step != Step::ChatProvider || !canContinueProvider())
        return;
    const QString provider = m_selectedProvider;
    Preferences::shared().set(Preference::LLMProvider, provider);
    JSONObject entries{ { "llm_provider", provider } };
    if (needsKey()) {
        // The keyring write is started here and not awaited, so the step moves to Ready before the
        // keyring answers; a failure arrives later through keySaveErrorChanged.
        storeKey(m_openrouterKey);
        // The running backend read its keys at launch; it needs the new one now, not next time.
        entries.insert(QString::fromLatin1(LLMProviderSettings::openRouterAccount), m_openrouterKey);
    }
    // Also not awaited; any failure is swallowed.
    sendProvider(std::move(entries));
    moveTo(Step::Ready);
}

void OnboardingFlow::finish()
{
    if (m_step != Step::Ready)
        return;
    Preferences::shared().set(Preference::HasCompletedOnboarding, true);
    emit finished();
}

QString OnboardingFlow::imageBackend() const
{
    // The backend's report wins over the stored preference only when it is a non-empty string.
    if (m_systemInfo) {
        const JSONValue *reported = m_systemInfo->find(QStringLiteral("image_backend"));
        if (reported && reported->string() && !reported->string()->isEmpty())
            return *reported->string();
    }
    return Preferences::shared().text(Preference::ImageBackend);
}

void OnboardingFlow::requestSystemInfoIfNeeded()
{
    // Stops a fetch while disconnected, a second fetch after a success, and an overlapping one
    // while a fetch is pending. After a failure m_systemInfo stays empty, so a reconnect or
    // re-entry tries again.
    if (!isConnected() || m_systemInfo || m_loadingSystemInfo)
        return;
    // The returned task is dropped; the coroutine starts at once and carries on by itself after
    // its first suspension.
    loadSystemInfo();
}

QCoro::Task<> OnboardingFlow::loadSystemInfo()
{
    m_loadingSystemInfo = true;
    m_systemInfoError.clear();
    emit systemInfoChanged();
    // Taken before the await: if the flow is deleted while the request is pending, nothing after
    // the await may touch members.
    QPointer self(this);
    std::optional<JSONObject> info;
    try {
        info = co_await m_backend.getSystemInfo();
    } catch (const std::exception &) {
    }
    // Any exception from the request has left info empty, so it is handled like no answer.
    if (!self)
        co_return;
    m_loadingSystemInfo = false;
    if (info)
        m_systemInfo = std::move(info);
    else
        m_systemInfoError = QStringLiteral("Could not fetch system info");
    emit systemInfoChanged();
}

QCoro::Task<> OnboardingFlow::storeKey(QString key)
{
    QPointer self(this);
    const LLMProviderSettings::Reply reply
        = co_await m_keys.setAPIKey(QString::fromLatin1(LLMProviderSettings::openRouterAccount), key);
    // The message is only set on failure; a success leaves any earlier message as it was.
    if (!self || reply.succeeded())
        co_return;
    m_keySaveError = QStringLiteral("The OpenRouter key was not saved in the system keyring: %1. "
                                    "Add it again under Settings, API Keys.")
                         .arg(reply.problem());
    emit keySaveErrorChanged();
}

QCoro::Task<> OnboardingFlow::sendProvider(JSONObject entries)
{
    // Not reported: the settings screen shows and applies the provider again at any time.
    try {
        co_await m_backend.setConfig(std::move(entries));
    } catch (const std::exception &) {
    }
}
