/*
 * Drives PictaviaApp, the application shell, through its main window. It covers menu actions, the
 * order of backend start and stop around the window's life, and modal sheets for onboarding, help
 * and update notices. It also covers launch requests carrying desktop actions, files, or a pasted
 * image. Hooks replace the update, help and onboarding features and record their use. ShellTimings
 * are kept short so that delayed steps and the shutdown deadline fall within the tests' waits.
 * Each test starts with onboarding marked complete and nothing recorded.
 */
#include "FakeBackendControl.h"
#include "kit/SheetPresenter.h"
#include "shell/AppNotifier.h"
#include "shell/IsolatedSettings.h"
#include "shell/MotionPreference.h"
#include "shell/ToastManager.h"
#include "shell/ui/ContentView.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/PictaviaApp.h"

#include <QAction>
#include <QClipboard>
#include <QCoro/QCoroFuture>
#include <QDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QNetworkAccessManager>
#include <QPromise>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

// Wraps a QFuture in a QCoro task, so a QPromise can keep a before-stop hook pending until the
// test finishes that promise.
QCoro::Task<> waitFor(QFuture<void> future)
{
    // The coroutine resumes, and the task completes, only when the future finishes.
    co_await future;
}

} // namespace

class PictaviaAppTest : public QObject {
    Q_OBJECT
    IsolatedSettings settings;
    FakeBackendControl backend;
    AppNotifier notifier;
    ToastManager toasts;
    MotionPreference motion;
    QNetworkAccessManager network;

    // updateChecks counts uses of the manual check hook. automaticUpdateChecks counts the check
    // the shell runs on its own after start-up.
    int updateChecks = 0;
    int automaticUpdateChecks = 0;
    // Holds the finish callback the shell hands to the onboarding factory, so a test can end the
    // walkthrough the way the onboarding screen would.
    std::function<void()> finishOnboarding;

    // Supplies every optional feature. Tests that pass {} instead get none of them, which leaves
    // the related menu items disabled.
    ShellHooks hooks()
    {
        ShellHooks hooks;
        hooks.checkForUpdates = [this] { ++updateChecks; };
        hooks.checkForUpdatesIfNeeded = [this] { ++automaticUpdateChecks; };
        hooks.makeUpdateNotice = [] { return new QLabel("A new version is available"); };
        hooks.makeHelp = [] { return new QLabel("help"); };
        hooks.makeOnboarding = [this](std::function<void()> finish) {
            finishOnboarding = std::move(finish);
            return new QLabel("welcome");
        };
        return hooks;
    }

    std::unique_ptr<PictaviaApp> makeApp(ShellHooks withHooks)
    {
        // The three short durations replace the shell's timing values, so delayed start-up work
        // and the shutdown deadline pass within the tests' waits and polls.
        return std::make_unique<PictaviaApp>(backend, notifier, toasts, motion, network, std::move(withHooks),
            ShellTimings{ 20ms, 40ms, 80ms });
    }

    std::unique_ptr<PictaviaApp> showApp(ShellHooks withHooks)
    {
        auto app = makeApp(std::move(withHooks));
        app->show();
        // Stops the whole run, because QVERIFY cannot be used in a helper that returns a value and
        // no later step makes sense without an exposed window.
        if (!QTest::qWaitForWindowExposed(&app->window()))
            qFatal("main window never exposed");
        return app;
    }

private slots:
    void init()
    {
        IsolatedSettings::clear();
        // Marks onboarding as done so that the walkthrough sheet does not open over every test.
        QSettings().setValue("hasCompletedOnboarding", true);
        // The fake backend and the counters are members shared by all tests, so they are reset
        // here along with the settings.
        backend.calls.clear();
        updateChecks = automaticUpdateChecks = 0;
    }

    void theWindowHasItsDefaultAndMinimumSizes()
    {
        auto app = makeApp({});
        // Both sizes are checked on an app that has not been shown.
        QCOMPARE(app->window().size(), QSize(1200, 800));
        QCOMPARE(app->content().minimumSize(), QSize(900, 650));
    }

    void menuCommands_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QKeySequence>("shortcut");
        // effect names the single outcome each action should have, in the words menuCommands
        // builds from what it observes.
        QTest::addColumn<QString>("effect");
        QTest::newRow("settings") << "settingsAction"
                                  << "Settings..." << QKeySequence("Ctrl+,") << "openSettings";
        QTest::newRow("palettor") << "showPalettorAction"
                                  << "The Palettor" << QKeySequence("Ctrl+1") << "switchTab 0";
        QTest::newRow("generate") << "showGenerateAction"
                                  << "Generate" << QKeySequence("Ctrl+2") << "switchTab 1";
        QTest::newRow("gallery") << "showGalleryAction"
                                 << "Gallery" << QKeySequence("Ctrl+3") << "switchTab 2";
        QTest::newRow("settings tab") << "showSettingsAction"
                                      << "Settings" << QKeySequence("Ctrl+4") << "switchTab 3";
        QTest::newRow("reconnect") << "reconnectAction"
                                   << "Reconnect" << QKeySequence("Ctrl+Shift+R") << "backend stop,start";
        QTest::newRow("unload") << "unloadModelAction"
                                << "Unload Model" << QKeySequence() << "backend unloadModel";
        QTest::newRow("updates") << "checkForUpdatesAction"
                                 << "Check for Updates..." << QKeySequence() << "update check";
        QTest::newRow("help") << "helpAction"
                              << "Pictavia Help" << QKeySequence("Ctrl+?") << "help sheet";
        QTest::newRow("onboarding") << "showOnboardingAction"
                                    << "Show Onboarding..." << QKeySequence() << "onboarding sheet";
    }
    void menuCommands()
    {
        QFETCH(QString, action);
        QFETCH(QString, title);
        QFETCH(QKeySequence, shortcut);
        QFETCH(QString, effect);
        auto app = showApp(hooks());
        // Waits for the start-up start call and then clears it, so only calls made by the action
        // remain.
        QTRY_VERIFY(backend.calls.contains("start"));
        backend.calls.clear();

        QAction *item = app->window().action(action);
        QVERIFY(item);
        QCOMPARE(item->text(), title);
        QVERIFY(item->isEnabled());
        QCOMPARE(item->shortcut(), shortcut);

        QStringList posted;
        // Signals are recorded only while the action runs. The disconnect right after stops these
        // lambdas, which capture locals, from firing later.
        connect(&notifier, &AppNotifier::openSettings, this, [&] { posted << "openSettings"; });
        connect(&notifier, &AppNotifier::switchTab, this,
            [&](const QVariant &tab) { posted << QString("switchTab %1").arg(tab.toInt()); });
        item->trigger();
        disconnect(&notifier, nullptr, this, nullptr);

        // Gathers every kind of effect into one list, so the comparison also fails when an action
        // causes something extra.
        QStringList observed = posted;
        if (!backend.calls.isEmpty())
            observed << "backend " + backend.calls.join(',');
        if (updateChecks)
            observed << "update check";
        // showHelp and showOnboarding report whether the app is showing that sheet after the
        // trigger.
        if (app->showHelp())
            observed << "help sheet";
        if (app->showOnboarding())
            observed << "onboarding sheet";
        QCOMPARE(observed, QStringList{ effect });
    }

    void thereIsNoNewWindowItem()
    {
        auto app = makeApp(hooks());
        for (QAction *item : app->window().findChildren<QAction *>())
            QVERIFY2(!item->text().contains("New Window", Qt::CaseInsensitive), qPrintable(item->text()));
    }

    void itemsWithoutTheirFeatureAreDisabled()
    {
        // With empty hooks there is no update, help or onboarding feature, so their actions are
        // disabled.
        auto app = makeApp({});
        QVERIFY(!app->window().action("checkForUpdatesAction")->isEnabled());
        QVERIFY(!app->window().action("helpAction")->isEnabled());
        QVERIFY(!app->window().action("showOnboardingAction")->isEnabled());
    }

    void theBackendMenuShowsTheConnection()
    {
        auto app = makeApp({});
        QAction *status = app->window().action("backendStatusAction");
        // The status item only displays state. Its prefix changes from an open circle to a filled
        // one when the backend connects.
        QCOMPARE(status->text(), QString("○ Disconnected"));
        QVERIFY(!status->isEnabled());
        backend.setConnected(true);
        QCOMPARE(status->text(), QString("● Connected"));
        // Set back because the backend member is shared with later tests.
        backend.setConnected(false);
    }

    void startUpAndShutDownOrder()
    {
        auto app = makeApp(hooks());
        QSignalSpy raised(app.get(), &PictaviaApp::windowRaised);
        QTest::qWait(60);
        QVERIFY(backend.calls.isEmpty()); // nothing before the window shows
        QCOMPARE(automaticUpdateChecks, 0);

        // Showing the window starts the backend, raises the window once and runs the automatic
        // update check. Each is polled because they follow later in the event loop.
        app->show();
        QTRY_COMPARE(backend.calls, QStringList{ "start" });
        QTRY_COMPARE(raised.count(), 1);
        QTRY_COMPARE(automaticUpdateChecks, 1);

        // With no before-stop hooks, closing the window stops the backend right away. The wait
        // after that shows the automatic check does not run a second time.
        app->window().close();
        QCOMPARE(backend.calls, (QStringList{ "start", "stop" }));
        QTest::qWait(60);
        QCOMPARE(automaticUpdateChecks, 1);
    }

    void theBackendStopsAfterTheScreensLastRequests()
    {
        // Answered requests: the backend stops once they are.
        auto app = showApp({});
        QTRY_COMPARE(backend.calls, QStringList{ "start" });
        // Two started but unfinished promises stand for requests the screens still await. Each
        // hook returns a task that completes only when its promise finishes.
        auto answered = std::make_shared<QPromise<void>>();
        auto answeredToo = std::make_shared<QPromise<void>>();
        answered->start();
        answeredToo->start();
        app->addBeforeBackendStops([answered]() -> QCoro::Task<> { return waitFor(answered->future()); });
        app->addBeforeBackendStops(
            [answeredToo]() -> QCoro::Task<> { return waitFor(answeredToo->future()); });
        app->window().close();
        QTest::qWait(10);
        QCOMPARE(backend.calls, QStringList{ "start" });
        // Finishing only one hook is not enough, because the backend stops once every registered
        // hook has completed.
        answeredToo->finish();
        QTest::qWait(10);
        QCOMPARE(backend.calls, QStringList{ "start" }); // the first is still unanswered
        answered->finish();
        QTRY_COMPARE(backend.calls, (QStringList{ "start", "stop" }));

        // Unanswered ones: it stops at the deadline.
        backend.calls.clear();
        // A fresh app with a single hook that never finishes in time tests the deadline.
        app = showApp({});
        QTRY_COMPARE(backend.calls, QStringList{ "start" });
        auto never = std::make_shared<QPromise<void>>();
        never->start();
        app->addBeforeBackendStops([never]() -> QCoro::Task<> { return waitFor(never->future()); });
        app->window().close();
        // The hook is still pending right after close, so stop has not run yet.
        QCOMPARE(backend.calls, QStringList{ "start" });
        QTRY_COMPARE(backend.calls, (QStringList{ "start", "stop" })); // the test's deadline is short
        // Finishing the hook after the deadline must not stop the backend a second time.
        never->finish();
        QTest::qWait(10);
        QCOMPARE(backend.calls, (QStringList{ "start", "stop" })); // once
    }

    void theWalkthroughIsUpFromTheStartAndCannotBeEscaped()
    {
        // Without this flag, the onboarding sheet opens as soon as the window shows.
        QSettings().remove("hasCompletedOnboarding");
        auto app = showApp(hooks());
        QVERIFY(app->showOnboarding());
        QDialog *sheet = app->sheets().sheet();
        QVERIFY(sheet);
        // Neither Escape nor closing the dialog dismisses the walkthrough. Only the finish
        // callback captured in hooks() ends it.
        QTest::keyClick(sheet, Qt::Key_Escape);
        sheet->close();
        QVERIFY(sheet->isVisible());
        finishOnboarding();
        // The sheet closes asynchronously, so the check polls.
        QTRY_VERIFY(!app->sheets().isPresenting());
        QVERIFY(!app->showOnboarding());
    }

    void theHelpSheetIsAtLeast700By500()
    {
        auto app = showApp(hooks());
        app->window().action("helpAction")->trigger();
        QVERIFY(app->sheets().sheet());
        QCOMPARE(app->sheets().sheet()->minimumSize(), QSize(700, 500));
        // Unlike the walkthrough, the help sheet closes on Escape.
        QTest::keyClick(app->sheets().sheet(), Qt::Key_Escape);
        QTRY_VERIFY(!app->sheets().isPresenting());
        QVERIFY(!app->showHelp());
    }

    void theUpdateNoticeOpensOnEachChangeToAvailable()
    {
        auto app = showApp(hooks());
        // Setting false first gives a known starting state. The notice opens only when the value
        // changes from false to true.
        app->setUpdateAvailable(false);
        QVERIFY(!app->sheets().isPresenting());
        app->setUpdateAvailable(true);
        QVERIFY(app->sheets().isPresenting());
        // reject closes the notice as a user's cancel would.
        app->sheets().sheet()->reject();
        QTRY_VERIFY(!app->sheets().isPresenting());
        app->setUpdateAvailable(true); // no change: stays closed
        QVERIFY(!app->sheets().isPresenting());
        app->setUpdateAvailable(false);
        app->setUpdateAvailable(true);
        QVERIFY(app->sheets().isPresenting());
    }

    void aMandatoryUpdateNoticeCannotBeDismissed()
    {
        ShellHooks withHooks = hooks();
        // A mandatory notice ignores both Escape and a close of the dialog.
        withHooks.updateNoticeIsMandatory = [] { return true; };
        auto app = showApp(std::move(withHooks));
        app->setUpdateAvailable(true);
        QVERIFY(app->sheets().isPresenting());
        QTest::keyClick(app->sheets().sheet(), Qt::Key_Escape);
        app->sheets().sheet()->close();
        // The short wait gives a delayed close the chance to happen before the check.
        QTest::qWait(20);
        QVERIFY(app->sheets().isPresenting());
        app->sheets().close(); // only the notice itself closes it
        QTRY_VERIFY(!app->sheets().isPresenting());
    }

    void desktopActionsSwitchTabsAndRaise_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("tab");
        // Each desktop action string selects a tab: new-generation selects Generate and
        // open-gallery selects Gallery.
        QTest::newRow("new generation") << "new-generation" << 1;
        QTest::newRow("open gallery") << "open-gallery" << 2;
    }
    void desktopActionsSwitchTabsAndRaise()
    {
        QFETCH(QString, action);
        QFETCH(int, tab);
        auto app = showApp({});
        QSignalSpy raised(app.get(), &PictaviaApp::windowRaised);
        LaunchRequest request;
        request.action = action;
        app->handleLaunch(request);
        QCOMPARE(app->content().selectedTab(), tab);
        // The check is at least one raise, so an extra raise still passes.
        QVERIFY(raised.count() >= 1);
    }

    void anOpenedImageBecomesTheSource()
    {
        auto app = showApp({});
        QSignalSpy opened(&notifier, &AppNotifier::openImageAsSource);
        LaunchRequest request;
        // Only one file becomes the source, the first local image here. The remote URL and the
        // text file are skipped, and the later JPEG is not opened.
        request.files = { QUrl("https://example.com/a.png"), QUrl::fromLocalFile("/tmp/notes.txt"),
            QUrl::fromLocalFile("/tmp/cover.png"), QUrl::fromLocalFile("/tmp/other.jpg") };
        app->handleLaunch(request);
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.first().first().toString(), QString("/tmp/cover.png"));

        request.files = { QUrl::fromLocalFile("/tmp/notes.txt") };
        // A launch with no usable image opens nothing and shows an error toast instead.
        app->handleLaunch(request);
        QCOMPARE(opened.count(), 1);
        QVERIFY(toasts.currentToast());
        QCOMPARE(toasts.currentToast()->style, ToastStyle::Error);
    }

    void filesFromTheCommandLineWaitForTheWindow()
    {
        auto app = makeApp({});
        QSignalSpy opened(&notifier, &AppNotifier::openImageAsSource);
        LaunchRequest request;
        request.files = { QUrl::fromLocalFile("/tmp/cover.png") };
        // Before the window is shown, the file is held back. Showing the window delivers it.
        app->handleLaunch(request);
        QCOMPARE(opened.count(), 0);
        app->show();
        QTRY_COMPARE(opened.count(), 1);
    }

    void aPastedImageIsWrittenPrivatelyAndBecomesTheSource()
    {
        auto app = showApp({});
        QImage image(32, 24, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        // The image goes on the application clipboard for the paste action to read.
        QGuiApplication::clipboard()->setImage(image);
        QSignalSpy opened(&notifier, &AppNotifier::openImageAsSource);
        app->window().action("pasteImageAction")->trigger();
        QVERIFY(opened.wait(5000));
        const QString path = opened.first().first().toString();
        // The pasted image is saved under a fixed name inside an imports folder.
        QVERIFY2(path.endsWith("/imports/service-import.png"), qPrintable(path));
        // Every group and other permission bit must be clear, so only the owner has any access to
        // the file.
        const auto othersMay = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFileInfo(path).permissions() & othersMay, QFileDevice::Permissions());
        // Reading the file back at its 32 by 24 size shows it holds the pasted image.
        QCOMPARE(QImage(path).size(), QSize(32, 24));
    }
};

// QTEST_MAIN creates the QApplication that the window and the clipboard need.
QTEST_MAIN(PictaviaAppTest)
#include "tst_pictaviaapp.moc"
