// Without a keyring the key typed in the walkthrough cannot be kept: the last step says so, and
// the running backend still gets it for this session.

#include "gallery/GalleryTestSupport.h"
#include "onboarding/OnboardingFlow.h"
#include "onboarding/OnboardingKeyTestSupport.h"
#include "settings/LLMProviderSettings.h"
#include "shell/IsolatedSettings.h"

#include <QSignalSpy>
#include <QTest>

class OnboardingKeyUnreachableTest : public QObject {
    Q_OBJECT
    IsolatedSettings settings;

private slots:
    void theLastStepSaysTheKeyWasNotKept()
    {
        GalleryTest::ScriptedBackend link;
        link.startConnected();
        OnboardingFlow flow(link.backend, LLMProviderSettings::shared());
        QSignalSpy told(&flow, &OnboardingFlow::keySaveErrorChanged);
        OnboardingKeys::continueWithOpenRouterKey(flow, "sk-or-typed-once");
        QTRY_COMPARE(told.count(), 1);
        QVERIFY2(
            flow.keySaveError().startsWith(
                "The OpenRouter key was not saved in the system keyring: no system keyring is available ("),
            qPrintable(flow.keySaveError()));
        QTRY_COMPARE(link.requests("set_config").size(), 1);
    }
};

QTEST_GUILESS_MAIN(OnboardingKeyUnreachableTest)
#include "tst_onboardingkey_unreachable.moc"
