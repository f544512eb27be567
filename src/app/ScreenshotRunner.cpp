/*
 * Drives a scripted screenshot run as a queue of steps. start queues the onboarding shots, one
 * shot per tab, each screen's own scripts, the connection popover, a toast and the standalone
 * components, and finally the window close. It then starts waitForConnection, which polls every
 * 100 ms and calls runNext once the backend connects or the tries run out. runNext takes one step
 * from the front: a timed step runs its action after its delay and then calls runNext again, and a
 * wait polls its condition. Every screenshot is therefore taken strictly after the one before it.
 */
#include "app/ScreenshotRunner.h"

#include "app/screenshots/ScreenShots.h"
#include "backend/Log.h"
#include "kit/InfoBanner.h"
#include "shell/AppNotifier.h"
#include "shell/BackendControl.h"
#include "shell/Tabs.h"
#include "shell/ToastManager.h"
#include "shell/ui/ConnectionBadge.h"
#include "shell/ui/ConnectionPopover.h"
#include "shell/ui/ContentView.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/PictaviaApp.h"
#include "shell/ui/ToastView.h"

#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace {

QString slug(const QString &title)
{
    // Only spaces are replaced, so "Image Settings" becomes "image-settings" and other characters
    // stay as they are.
    return title.toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
}

} // namespace

ScreenshotRunner::ScreenshotRunner(
    PictaviaApp &app, BackendControl &backend, ToastManager &toasts, QString directory, QObject *parent)
    : QObject(parent), m_app(app), m_backend(backend), m_toasts(toasts), m_directory(std::move(directory))
{
}

void ScreenshotRunner::saveWindow(const QString &name)
{
    MainWindow &window = m_app.window();
    QScreen *screen = window.screen();
    const QRect frame = window.frameGeometry();
    // Window id 0 grabs from the whole screen at the frame's rectangle, which is why the window
    // decorations appear in the picture.
    save(name, screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()));
}

void ScreenshotRunner::saveWidget(const QString &name, QWidget *widget)
{
    if (widget)
        save(name, widget->grab());
}

void ScreenshotRunner::resizeWindow(QSize contentSize)
{
    MainWindow &window = m_app.window();
    window.showNormal();
    if (contentSize.isEmpty()) {
        // The whole screen, placed by hand: Xvfb has no window manager to maximise the window.
        const QRect screen = window.screen()->availableGeometry();
        window.move(screen.topLeft());
        // The frame's size minus the central widget's is the space the frame and window chrome
        // take up. For example, a 1920 x 1050 screen with a 1000 x 700 frame around a 900 x 600
        // centre leaves 1820 x 950 of content.
        contentSize = screen.size() - (window.frameGeometry().size() - window.centralWidget()->size());
    }
    // window.size() minus the central widget's size is the chrome inside the window, so adding the
    // wanted content size gives the window size. A 900 x 650 window with a 900 x 620 centre asked
    // for 1000 x 700 becomes 1000 x 730.
    window.resize(window.size() - window.centralWidget()->size() + contentSize);
}

void ScreenshotRunner::save(const QString &name, const QPixmap &pixmap)
{
    const QString path = QDir(m_directory).filePath(name + QStringLiteral(".png"));
    if (pixmap.save(path, "PNG"))
        appLog(QStringLiteral("[Screenshots] ") + path);
    else
        appLog(QStringLiteral("[Screenshots] could not write ") + path);
}

void ScreenshotRunner::then(int delayMs, std::function<void()> action)
{
    // An empty ready function marks a timed step.
    m_steps.push_back({ delayMs, std::move(action), {} });
}

void ScreenshotRunner::waitUntil(std::function<bool()> ready, int timeoutMs)
{
    // A wait stores its timeout in the delay field and leaves the action empty, and runNext tells
    // the two kinds of step apart by ready.
    m_steps.push_back({ timeoutMs, {}, std::move(ready) });
}

void ScreenshotRunner::poll(std::function<bool()> ready, int triesLeft)
{
    // The condition is checked at once and then every 100 ms; an exhausted count moves on anyway
    // with a log line.
    if (ready() || triesLeft <= 0) {
        if (triesLeft <= 0)
            appLog(QStringLiteral("[Screenshots] gave up waiting; rendering anyway"));
        runNext();
        return;
    }
    QTimer::singleShot(
        100, this, [this, ready = std::move(ready), triesLeft] { poll(ready, triesLeft - 1); });
}

void ScreenshotRunner::runNext()
{
    // An empty queue ends the chain, because nothing else calls runNext again.
    if (m_steps.empty())
        return;
    Step step = std::move(m_steps.front());
    m_steps.pop_front();
    if (step.ready) {
        // A 2000 ms timeout gives 20 tries. A timeout below 100 gives 0 tries, which means a
        // single check.
        poll(std::move(step.ready), step.delayMs / 100);
        return;
    }
    // Each delay counts from the end of the previous step, because runNext is called only after
    // the action returns.
    QTimer::singleShot(step.delayMs, this, [this, action = std::move(step.action)] {
        action();
        runNext();
    });
}

void ScreenshotRunner::waitForConnection(int triesLeft)
{
    // The count starts at 150 from start, which gives about 15 s of polling at 100 ms.
    if (m_backend.isConnected() || triesLeft == 0) {
        if (!m_backend.isConnected())
            appLog(QStringLiteral("[Screenshots] the backend did not connect; rendering anyway"));
        runNext();
        return;
    }
    QTimer::singleShot(100, this, [this, triesLeft] { waitForConnection(triesLeft - 1); });
}

void ScreenshotRunner::start()
{
    // The directory is created first so that save can write into it.
    QDir().mkpath(m_directory);
    ContentView &content = m_app.content();

    queueOnboardingShots(*this); // first: at a first launch it is up over everything else
    for (int tab = 0; tab < content.tabs()->count(); ++tab) {
        // Only the first tab gets a 500 ms pause before it is selected.
        then(tab == 0 ? 500 : 0, [&content, tab] { content.setSelectedTab(tab); });
        // The gallery pages in and decodes its thumbnails off the main thread first.
        then(tab == 2 ? 2000 : 250, [this, tab] {
            saveWindow(QStringLiteral("main-window-%1-%2").arg(tab).arg(slug(Tabs::title(tab))));
        });
    }
    queueGalleryShots(*this);
    queueChatShots(*this);
    queueGenerateShots(*this);
    queueSettingsShots(*this);
    queueHelpShots(*this);
    // Goes back to the first tab and clicks the connection badge, which shows the popover captured
    // in the next step.
    then(0, [&content] {
        content.setSelectedTab(0);
        content.connectionBadge()->click();
    });
    // Long enough for the health probe of a local port to answer or be refused.
    then(1500, [this, &content] {
        saveWindow(QStringLiteral("connection-popover"));
        content.connectionPopover()->hide();
        // The Undo action is an empty lambda; the toast only needs its button to appear in the
        // picture.
        m_toasts.show(QStringLiteral("Example notice with an Undo button"), ToastStyle::Success,
            ToastManager::undoDuration, [] {});
    });
    then(600, [this] {
        saveWindow(QStringLiteral("toast-with-undo"));
        m_toasts.dismiss();
        for (ToastStyle style : { ToastStyle::Success, ToastStyle::Error, ToastStyle::Info }) {
            // Each ToastView is built on the stack, never shown, and grabbed directly. Its file
            // name takes the icon name of its style.
            ToastView view;
            view.setToast({ QUuid::createUuid(), QStringLiteral("A notice in this style"), style, 2.0, {} });
            save(QStringLiteral("component-toast-%1").arg(ToastView::iconName(style)), view.grab());
        }
        InfoBanner banner(QStringLiteral("exclamationmark.triangle"),
            QStringLiteral("Backend not connected. Check Settings to reconnect."),
            QStringLiteral("Reconnect"), [] {});
        // The width is fixed at 560 and the height comes from the banner's sizeHint.
        banner.resize(560, banner.sizeHint().height());
        save(QStringLiteral("component-info-banner"), banner.grab());
    });
    then(100, [this] { m_app.window().close(); });

    // No queued step runs until the backend connects or the polling runs out.
    waitForConnection(150);
}
