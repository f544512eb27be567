#pragma once

#include "onboarding/OnboardingFlow.h"

#include <QTest>

namespace OnboardingKeys {

// Through the walkthrough to the provider step, OpenRouter chosen with a key, and on.
inline void continueWithOpenRouterKey(OnboardingFlow &flow, const QString &key)
{
    flow.getStarted();
    flow.skip();
    flow.selectProvider(QStringLiteral("openrouter"));
    flow.setOpenRouterKey(key);
    flow.continueWithProvider();
    QCOMPARE(flow.step(), OnboardingFlow::Step::Ready);
}

} // namespace OnboardingKeys
