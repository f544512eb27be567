#pragma once

#include "backend/JSONValue.h"
#include "onboarding/OnboardingChoices.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

class BackendViewModel;
class LLMProviderSettings;

// The first-run walkthrough's state: four steps forward only, the system check, the chosen chat
// provider and the end. Lives only while the walkthrough is shown; showing it again starts over.
class OnboardingFlow : public QObject {
    Q_OBJECT
public:
    enum class Step { Welcome, SystemCheck, ChatProvider, Ready };
    static constexpr int totalSteps = 4;

    OnboardingFlow(BackendViewModel &backend, LLMProviderSettings &keys, QObject *parent = nullptr);

    Step step() const { return m_step; }
    bool isConnected() const;

    // System check.
    const std::optional<JSONObject> &systemInfo() const { return m_systemInfo; }
    QString systemInfoError() const { return m_systemInfoError; }
    bool loadingSystemInfo() const { return m_loadingSystemInfo; }
    bool canContinueSystemCheck() const { return isConnected(); }

    // Chat provider: the choices are settled when the step appears, from what the system check
    // learnt about the machine.
    const QList<OnboardingProvider> &providers() const { return m_providers; }
    QString selectedProvider() const { return m_selectedProvider; }
    void selectProvider(const QString &identifier);
    QString openrouterKey() const { return m_openrouterKey; }
    void setOpenRouterKey(const QString &key);
    bool needsKey() const { return m_selectedProvider == QLatin1String("openrouter"); }
    bool canContinueProvider() const { return !needsKey() || !m_openrouterKey.isEmpty(); }
    // Why the key typed on the provider step is not in the keyring; empty when it is, or none was.
    QString keySaveError() const { return m_keySaveError; }

    // The image engine the last step describes: the backend's own word when the check heard it.
    QString imageBackend() const;

    void getStarted(); // Welcome → System Check
    void skip(); // System Check → Chat Provider → Ready, saving nothing
    void continueFromSystemCheck();
    // Saves the provider (preference, keyring, backend) and moves on at once.
    void continueWithProvider();
    // Records that the walkthrough is done; the sheet closes on finished().
    void finish();

signals:
    void stepChanged(OnboardingFlow::Step step);
    void connectionChanged(bool connected);
    void systemInfoChanged();
    void providerChanged();
    void keySaveErrorChanged();
    void finished();

private:
    void moveTo(Step step);
    void requestSystemInfoIfNeeded();
    QCoro::Task<> loadSystemInfo();
    QCoro::Task<> storeKey(QString key);
    QCoro::Task<> sendProvider(JSONObject entries);

    BackendViewModel &m_backend;
    LLMProviderSettings &m_keys;
    Step m_step = Step::Welcome;
    std::optional<JSONObject> m_systemInfo;
    QString m_systemInfoError;
    bool m_loadingSystemInfo = false;
    QList<OnboardingProvider> m_providers;
    QString m_selectedProvider;
    QString m_openrouterKey;
    QString m_keySaveError;
};
