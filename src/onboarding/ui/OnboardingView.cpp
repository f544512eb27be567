/*
 * Hosts the step indicator above a stage widget. On each stepChanged from its own flow it builds a
 * fresh page for the new step, swaps it in and animates the old page away. Pages come from
 * makeStep and are children of the stage. The outgoing page is disabled at once and deleted when
 * its animation ends, or later from the event loop when there is no animation. Pages are placed by
 * hand rather than by a layout, so an event filter on the stage keeps the current page filling it
 * on resize.
 */
#include "onboarding/ui/OnboardingView.h"

#include "onboarding/ui/ProviderStep.h"
#include "onboarding/ui/ReadyStep.h"
#include "onboarding/ui/StepIndicator.h"
#include "onboarding/ui/SystemCheckStep.h"
#include "onboarding/ui/WelcomeStep.h"
#include "shell/MotionPreference.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace {

QPropertyAnimation *fade(QWidget *page, qreal from, qreal to, int duration, QObject *parent)
{
    // The effect is a child of the page; setting it replaces, and so deletes, any earlier effect.
    auto *effect = new QGraphicsOpacityEffect(page);
    effect->setOpacity(from);
    page->setGraphicsEffect(effect);
    // Parented to the group, so each animation is deleted along with it.
    auto *animation = new QPropertyAnimation(effect, "opacity", parent);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(duration);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    return animation;
}

QPropertyAnimation *slide(QWidget *page, QPoint from, QPoint to, int duration, QObject *parent)
{
    // Placed at its start position before the first frame, so it never shows at its old position.
    page->move(from);
    auto *animation = new QPropertyAnimation(page, "pos", parent);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(duration);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    return animation;
}

} // namespace

OnboardingView::OnboardingView(
    BackendViewModel &backend, LLMProviderSettings &keys, MotionPreference &motion, QWidget *parent)
    : QWidget(parent), m_flow(backend, keys), m_motion(motion)
{
    setObjectName(QStringLiteral("onboardingView"));
    // The slide distance is the stage width, which this fixed size settles.
    setFixedSize(sheetSize);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_indicator = new StepIndicator(OnboardingFlow::totalSteps, this);
    layout->addWidget(m_indicator);
    m_stage = new QWidget(this);
    m_stage->setObjectName(QStringLiteral("stepStage"));
    m_stage->installEventFilter(this);
    // Stretch 1: the stage takes the height left under the indicator.
    layout->addWidget(m_stage, 1);

    connect(&m_flow, &OnboardingFlow::stepChanged, this, &OnboardingView::showStep);
    connect(&m_flow, &OnboardingFlow::finished, this, &OnboardingView::finished);
    // Shows the Welcome page at once; with no outgoing page there is nothing to animate.
    showStep(m_flow.step());
}

QWidget *OnboardingView::makeStep(OnboardingFlow::Step step)
{
    switch (step) {
    case OnboardingFlow::Step::Welcome:
        return new WelcomeStep(m_flow, m_stage);
    case OnboardingFlow::Step::SystemCheck:
        return new SystemCheckStep(m_flow, m_stage);
    case OnboardingFlow::Step::ChatProvider:
        return new ProviderStep(m_flow, m_stage);
    case OnboardingFlow::Step::Ready:
        return new ReadyStep(m_flow, m_stage);
    }
    return new QWidget(m_stage);
}

void OnboardingView::showStep(OnboardingFlow::Step step)
{
    // The Step values 0 to 3 match the indicator's four positions.
    m_indicator->setStep(int(step));
    if (m_running) // a step pressed mid-slide: the earlier slide ends where it was going
        m_running->setCurrentTime(m_running->totalDuration());
    QWidget *incoming = makeStep(step);
    incoming->setObjectName(QStringLiteral("step%1").arg(int(step)));
    // Fills the stage now; the event filter keeps it filled on later resizes.
    incoming->setGeometry(m_stage->rect());
    incoming->show();
    // m_page points to the new page before any animation starts.
    QWidget *outgoing = std::exchange(m_page, incoming);
    if (outgoing) {
        // Disabled so its buttons cannot fire again during the transition.
        outgoing->setEnabled(false);
        animate(incoming, outgoing);
    }
    // Focus moves to the new page so keyboard use carries on there.
    incoming->setFocus(Qt::OtherFocusReason);
}

void OnboardingView::animate(QWidget *incoming, QWidget *outgoing)
{
    const int duration = int(m_duration.count());
    // A zero duration or a hidden sheet skips the animation.
    if (duration <= 0 || !isVisible()) {
        // Later: the button that moved the walkthrough on is still handling its click.
        outgoing->hide();
        outgoing->deleteLater();
        return;
    }
    auto *group = new QParallelAnimationGroup(this);
    group->addAnimation(fade(incoming, 0, 1, duration, group));
    group->addAnimation(fade(outgoing, 1, 0, duration, group));
    if (!m_motion.reduceMotion()) {
        // From the trailing edge in, towards the leading edge out.
        const int width = m_stage->width() * (isRightToLeft() ? -1 : 1);
        group->addAnimation(slide(incoming, { width, 0 }, { 0, 0 }, duration, group));
        group->addAnimation(slide(outgoing, { 0, 0 }, { -width, 0 }, duration, group));
    }
    // The incoming page may be deleted before this group ends, so it is held by QPointer; outgoing
    // is deleted only in this slot.
    QPointer<QWidget> arriving(incoming);
    connect(group, &QAbstractAnimation::finished, this, [outgoing, arriving] {
        delete outgoing;
        if (arriving)
            arriving->setGraphicsEffect(nullptr);
    });
    m_running = group;
    // DeleteWhenStopped frees the group, and m_running, a QPointer, becomes null with it.
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

bool OnboardingView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_stage && event->type() == QEvent::Resize && m_page)
        m_page->setGeometry(m_stage->rect());
    return QWidget::eventFilter(watched, event);
}
