#pragma once

#include "onboarding/OnboardingFlow.h"

#include <QPointer>
#include <QWidget>

#include <chrono>

class BackendViewModel;
class LLMProviderSettings;
class MotionPreference;
class QAbstractAnimation;
class StepIndicator;

// The first-run walkthrough, a sheet of 520 by 460: the step indicator over the current step.
// A new step slides in from the trailing edge while the old one slides out, both fading; with
// reduced motion they only fade.
class OnboardingView : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize sheetSize{ 520, 460 };

    OnboardingView(BackendViewModel &backend, LLMProviderSettings &keys, MotionPreference &motion,
        QWidget *parent = nullptr);

    OnboardingFlow &flow() { return m_flow; }
    QWidget *currentStep() const { return m_page; }
    StepIndicator *indicator() const { return m_indicator; }
    void setTransitionDuration(std::chrono::milliseconds duration) { m_duration = duration; }

signals:
    // "Start Creating" was pressed; the owner closes the sheet.
    void finished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showStep(OnboardingFlow::Step step);
    QWidget *makeStep(OnboardingFlow::Step step);
    void animate(QWidget *incoming, QWidget *outgoing);

    OnboardingFlow m_flow;
    MotionPreference &m_motion;
    StepIndicator *m_indicator;
    QWidget *m_stage;
    QWidget *m_page = nullptr;
    QPointer<QAbstractAnimation> m_running;
    std::chrono::milliseconds m_duration{ 350 };
};
