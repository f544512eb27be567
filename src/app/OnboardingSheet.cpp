/*
 * Returns a factory that captures backend and motion by reference, so both must outlive it. Each
 * call builds a new OnboardingView whose finished signal calls finish.
 */
#include "app/OnboardingSheet.h"

#include "onboarding/ui/OnboardingView.h"
#include "settings/LLMProviderSettings.h"

std::function<QWidget *(std::function<void()> finish)> onboardingSheet(
    BackendViewModel &backend, MotionPreference &motion)
{
    return [&backend, &motion](std::function<void()> finish) -> QWidget * {
        auto *view = new OnboardingView(backend, LLMProviderSettings::shared(), motion);
        QObject::connect(view, &OnboardingView::finished, view, std::move(finish));
        return view;
    };
}
