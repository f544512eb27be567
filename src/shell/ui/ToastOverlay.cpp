/*
 * Shows ToastManager's current toast in a ToastView laid over the host widget. sync runs on every
 * toast change and decides whether to swap the text in place, animate in or animate out. Entering
 * and leaving fade opacity and, unless reduced motion is on, slide between a hidden spot above the
 * host and a resting spot near its top. m_animation tracks the running group and m_leaving marks
 * an exit in progress; an event filter on the host keeps a resting toast centred through resizes.
 */
#include "shell/ui/ToastOverlay.h"

#include "shell/MotionPreference.h"
#include "shell/ToastManager.h"
#include "shell/ui/ToastView.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

ToastOverlay::ToastOverlay(QWidget *host, ToastManager &toasts, MotionPreference &motion)
    : QObject(host), m_host(host), m_toasts(toasts), m_motion(motion), m_view(new ToastView(host))
{
    m_opacity = new QGraphicsOpacityEffect(m_view);
    // Starts transparent and hidden, so the first entrance fades from 0 and slides in from above.
    m_opacity->setOpacity(0);
    m_view->setGraphicsEffect(m_opacity);
    m_view->hide();
    host->installEventFilter(this);
    connect(&m_toasts, &ToastManager::currentToastChanged, this, &ToastOverlay::sync);
    connect(m_view, &ToastView::undoClicked, &m_toasts, &ToastManager::undo);
    // Shows a toast that is already current when the overlay is created.
    sync();
}

bool ToastOverlay::eventFilter(QObject *watched, QEvent *event)
{
    // A running slide would override a move, so resizes re-centre only a toast at rest.
    if (watched == m_host && event->type() == QEvent::Resize && m_view->isVisible() && !m_animation)
        m_view->move(restingPosition());
    return QObject::eventFilter(watched, event);
}

QPoint ToastOverlay::restingPosition() const
{
    // Centred horizontally: a 900-wide host and a 400-wide view give x = 250. The top edge sits
    // shadowMargin above topPadding.
    return QPoint((m_host->width() - m_view->width()) / 2, topPadding - ToastView::shadowMargin);
}

QPoint ToastOverlay::hiddenPosition() const
{
    // Just above the host's top edge, in the same column as the resting spot.
    return QPoint(restingPosition().x(), -m_view->height());
}

void ToastOverlay::sync()
{
    const auto &toast = m_toasts.currentToast();
    if (toast) {
        // A toast that is leaving does not count as up, so a new toast animates in again.
        const bool alreadyUp = m_view->isVisible() && !m_leaving;
        m_view->setToast(*toast);
        m_view->raise();
        if (alreadyUp) {
            // A replacement takes the place of the toast on screen.
            if (!m_animation)
                m_view->move(restingPosition());
            return;
        }
        animate(true);
    } else if (m_view->isVisible() && !m_leaving) {
        animate(false);
    }
}

void ToastOverlay::animate(bool entering)
{
    if (m_animation)
        m_animation->stop(); // deletes itself
    m_leaving = !entering;
    m_view->show();

    auto *group = new QParallelAnimationGroup(this);
    auto *fade = new QPropertyAnimation(m_opacity, "opacity", group);
    fade->setDuration(m_durationMs);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    // Starts from the present opacity, so an interrupted fade continues without a jump.
    fade->setStartValue(m_opacity->opacity());
    fade->setEndValue(entering ? 1.0 : 0.0);
    group->addAnimation(fade);

    if (m_motion.reduceMotion()) {
        // With reduced motion, the toast only fades, in place at its resting spot.
        m_view->move(restingPosition());
    } else {
        auto *slide = new QPropertyAnimation(m_view, "pos", group);
        slide->setDuration(m_durationMs);
        slide->setEasingCurve(QEasingCurve::InOutQuad);
        // Slides from above only on an entrance from full transparency; otherwise it starts where
        // it is, for example when reversing a half-finished exit.
        const bool fromTheTop = entering && m_opacity->opacity() == 0;
        slide->setStartValue(fromTheTop ? hiddenPosition() : m_view->pos());
        slide->setEndValue(entering ? restingPosition() : hiddenPosition());
        group->addAnimation(slide);
    }
    connect(group, &QAbstractAnimation::finished, this, [this, entering] {
        // Only an exit hides the view; clearing m_leaving lets the next sync treat the toast as
        // down.
        if (!entering) {
            m_view->hide();
            m_leaving = false;
        }
    });
    m_animation = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}
