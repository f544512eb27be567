/*
 * Measures start-up time by watching the main widget and, once it exists, its native QWindow. The
 * first Expose of an exposed window schedules report, which logs the elapsed milliseconds and
 * whether the backend is connected. report then calls closeOnceLaunched, which polls every 10 ms
 * until the backend client exists or the tries run out, and then closes the window.
 */
#include "app/StartupProbe.h"

#include "backend/Log.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

StartupProbe::StartupProbe(QWidget *window, QElapsedTimer sinceStart, std::function<bool()> backendConnected,
    std::function<bool()> backendLaunched, QObject *parent)
    : QObject(parent), m_window(window), m_sinceStart(sinceStart),
      m_backendConnected(std::move(backendConnected)), m_backendLaunched(std::move(backendLaunched))
{
    window->installEventFilter(this);
}

bool StartupProbe::eventFilter(QObject *watched, QEvent *event)
{
    // The QWindow can appear or change after construction, so the filter is installed on it again
    // at WinIdChange and at Show.
    if (watched == m_window && event->type() == QEvent::WinIdChange && m_window->windowHandle())
        m_window->windowHandle()->installEventFilter(this);
    if (watched == m_window && event->type() == QEvent::Show && m_window->windowHandle())
        m_window->windowHandle()->installEventFilter(this);
    // m_reported limits the report to the first exposure only; later exposes are ignored.
    if (event->type() == QEvent::Expose && !m_reported && m_window->windowHandle() == watched
        && m_window->windowHandle()->isExposed()) {
        m_reported = true;
        // After this expose has been painted.
        QTimer::singleShot(0, this, &StartupProbe::report);
    }
    return QObject::eventFilter(watched, event);
}

void StartupProbe::report()
{
    appLog(QStringLiteral("[Startup] window shown after %1 ms; backend connected: %2")
               .arg(m_sinceStart.nsecsElapsed() / 1e6, 0, 'f', 1)
               .arg(m_backendConnected() ? QStringLiteral("true") : QStringLiteral("false")));
    // 300 tries spaced 10 ms apart give roughly three seconds before the window closes whether or
    // not the backend launched.
    closeOnceLaunched(300);
}

void StartupProbe::closeOnceLaunched(int triesLeft)
{
    if (m_backendLaunched() || triesLeft == 0) {
        m_window->close();
        return;
    }
    // Each retry passes triesLeft - 1, so 300 counts down to 0, where the window closes.
    QTimer::singleShot(10, this, [this, triesLeft] { closeOnceLaunched(triesLeft - 1); });
}
