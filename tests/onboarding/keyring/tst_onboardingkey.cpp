// The OpenRouter key typed in the walkthrough goes to the keyring, and to the running backend,
// which read its keys when it was launched.

#include "gallery/GalleryTestSupport.h"
#include "onboarding/OnboardingFlow.h"
#include "onboarding/OnboardingKeyTestSupport.h"
#include "settings/LLMProviderSettings.h"
#include "shell/IsolatedSettings.h"
#include "shell/Preferences.h"

#include <QTest>

// Uses the real shared LLMProviderSettings, so this test needs a reachable system keyring. The
// IsolatedSettings member keeps the provider preference away from the user's settings.
class OnboardingKeyTest : public QObject {
    Q_OBJECT
    IsolatedSettings settings;

private slots:
    void theKeyIsStoredAndSentWithTheProvider()
    {
        GalleryTest::ScriptedBackend link;
        link.startConnected();
        LLMProviderSettings &keys = LLMProviderSettings::shared();
        OnboardingFlow flow(link.backend, keys);
        OnboardingKeys::continueWithOpenRouterKey(flow, "sk-or-typed-once");
        QCOMPARE(Preferences::shared().text(Preference::LLMProvider), "openrouter");

        // set_config is sent asynchronously after the step changes, so the check waits until
        // exactly one such request has been recorded.
        QTRY_COMPARE(link.requests("set_config").size(), 1);
        QCOMPARE(*link.requests("set_config").first().find("params")->object(),
            (JSONObject{ { "llm_provider", "openrouter" }, { "openrouter_api_key", "sk-or-typed-once" } }));
        // The keyring write also finishes later. Each retry reads the key back through the
        // settings object until the typed key appears.
        QTRY_COMPARE(
            QCoro::waitFor(keys.getAPIKey(LLMProviderSettings::openRouterAccount)).value, "sk-or-typed-once");
        // A successful save leaves keySaveError empty.
        QVERIFY(flow.keySaveError().isEmpty());
    }
};

QTEST_GUILESS_MAIN(OnboardingKeyTest)
#include "tst_onboardingkey.moc"
