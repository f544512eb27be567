// The settings' services as main() wires them to the shell and the backend: the update hooks
// and their notice sheet, and the stored keys in the backend child's environment.

#include "app/SettingsServices.h"
#include "backend/BackendViewModel.h"
#include "kit/SheetPresenter.h"
#include "settings/LLMProviderSettings.h"
#include "settings/ui/UpdateNotificationView.h"
#include "shell/AppNotifier.h"
#include "shell/BackendViewModelControl.h"
#include "shell/IsolatedSettings.h"
#include "shell/MotionPreference.h"
#include "shell/Preferences.h"
#include "shell/ToastManager.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/PictaviaApp.h"
#include "support/FakeBackend.h"
#include "support/LoopbackHttpServer.h"

#include <QCoro/QCoroTask>
#include <QDesktopServices>
#include <QDialog>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Builds the feed body the loopback server returns. minimumVersion is spliced in as is, so callers
// pass bare version text. These tests pass "" for an optional offer and "1.5", above the current
// "1.0", for the mandatory one.
QByteArray feed(const char *minimumVersion)
{
    return QByteArray(
               "{\"version\": \"2.0\", \"build\": \"7\", \"releaseNotes\": \"Better.\", \"downloadURL\": "
               "\"https://example.org/d\", \"releaseDate\": \"2025-01-01\", \"minimumVersion\": \"")
        + minimumVersion + "\"}";
}

// The shell with the settings' hooks, its backend on the scripted fake child.
struct Application {
    FakeBackend fake;
    BackendViewModel backend;
    BackendViewModelControl control{ backend };
    AppNotifier notifier;
    MotionPreference motion;
    QNetworkAccessManager network;
    LoopbackHttpServer server;
    std::unique_ptr<SettingsServices> settings;
    std::unique_ptr<PictaviaApp> shell;

    explicit Application(bool withFeed)
    {
        fake.exportEnvironment();
        backend.setSearchPaths({ QString(), QString(), fake.projectRoot() });
        backend.setLaunchCheckDelay(0ms);
        UpdateChecker::Options updates;
        updates.currentVersion = "1.0";
        updates.writeLog = [](const QString &) {};
        // Without a feed the URL stays unset, and withoutAFeedTheMenuItemIsLeftOff checks that the
        // shell then gets no checkForUpdates hook.
        if (withFeed)
            updates.feedURL = server.url("/api/pictavia-version.json");
        // The settings services come first because the shell is built from their shellHooks().
        // attach then needs the finished shell.
        settings = std::make_unique<SettingsServices>(backend, network, updates);
        shell = std::make_unique<PictaviaApp>(control, notifier, ToastManager::shared(), motion, network,
            settings->shellHooks(), ShellTimings{ 20ms, 1h });
        settings->attach(*shell);
        // The tests need the window on screen, and the run aborts if it never appears.
        shell->show();
        if (!QTest::qWaitForWindowExposed(&shell->window()))
            qFatal("main window never exposed");
    }
    // Closing the main window ends each test's application.
    ~Application() { shell->window().close(); }
};

} // namespace

class SettingsServicesTest : public QObject {
    Q_OBJECT
    IsolatedSettings isolated;

private slots:
    void init()
    {
        // Each test starts from cleared settings with onboarding marked done, so the first-run
        // walkthrough is not presented in place of the update notice.
        IsolatedSettings::clear();
        Preferences::shared().set(Preference::HasCompletedOnboarding, true);
    }

    void withoutAFeedTheMenuItemIsLeftOff()
    {
        Application app(false);
        QVERIFY(!app.settings->shellHooks().checkForUpdates);
        QVERIFY(app.settings->shellHooks().checkForUpdatesIfNeeded);
    }

    void anOfferFoundFromTheMenuOpensTheNotice_data()
    {
        QTest::addColumn<bool>("mandatory");
        QTest::newRow("optional") << false;
        QTest::newRow("mandatory") << true;
    }
    void anOfferFoundFromTheMenuOpensTheNotice()
    {
        QFETCH(bool, mandatory);
        Application app(true);
        // The answer is registered before the check so the very first request finds it.
        app.server.answer("/api/pictavia-version.json", 200, feed(mandatory ? "1.5" : ""));
        app.settings->shellHooks().checkForUpdates(); // "Check for Updates..."
        QTRY_VERIFY(app.shell->sheets().isPresenting());
        QDialog *sheet = app.shell->sheets().sheet();
        QVERIFY(sheet->findChild<UpdateNotificationView *>());
        // Escape should close only an optional notice. The short wait gives the sheet time to
        // close.
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTest::qWait(20);
        QCOMPARE(app.shell->sheets().isPresenting(), mandatory); // a mandatory notice stays
        if (!mandatory)
            return;
        // Sends https opens to the opened slot, so clicking download records the URL instead of
        // launching a browser. The handler is removed straight after the click.
        QDesktopServices::setUrlHandler("https", this, "opened");
        sheet->findChild<QPushButton *>("downloadUpdate")->click();
        QDesktopServices::unsetUrlHandler("https");
        QTest::qWait(20);
        QVERIFY(app.shell->sheets().isPresenting()); // and still after downloading
        QCOMPARE(m_opened, QUrl("https://example.org/d"));
    }

    void remindMeLaterClosesTheNotice()
    {
        Application app(true);
        app.server.answer("/api/pictavia-version.json", 200, feed(""));
        // This test calls the checker directly rather than through the menu hook, and blocks until
        // the coroutine finishes.
        QCoro::waitFor(app.settings->updates().checkForUpdates());
        QTRY_VERIFY(app.shell->sheets().isPresenting());
        app.shell->sheets().sheet()->findChild<QPushButton *>("remindLater")->click();
        QTRY_VERIFY(!app.shell->sheets().isPresenting());
        QVERIFY(app.settings->updates().updateAvailable()); // the Updates pane still offers it
    }

    void eachLaunchOfTheBackendGetsTheStoredKeys()
    {
        // The keys are stored before the application exists so the first launch reads them. The
        // BFL key is empty, and the test expects it to be absent from the child's environment.
        QCoro::waitFor(
            LLMProviderSettings::shared().setAPIKey(LLMProviderSettings::openRouterAccount, "sk-or-1"));
        QCoro::waitFor(LLMProviderSettings::shared().setAPIKey(LLMProviderSettings::bflAccount, ""));
        Application app(false);
        QTRY_VERIFY(app.backend.isConnected()); // the shell starts it once the window is shown
        QCOMPARE(*app.fake.childEnvironment().find("OPENROUTER_API_KEY")->string(), "sk-or-1");
        QVERIFY(!app.fake.childEnvironment().contains("BFL_API_KEY"));

        QCoro::waitFor(LLMProviderSettings::shared().setAPIKey(LLMProviderSettings::bflAccount, "bfl-2"));
        app.backend.stop(); // Reconnect reads the keys again
        app.backend.start();
        // A start count of 2 confirms a second launch, whose environment must carry the key stored
        // in between.
        QTRY_COMPARE(app.fake.startCount(), 2);
        QTRY_VERIFY(app.backend.isConnected());
        QCOMPARE(*app.fake.childEnvironment().find("BFL_API_KEY")->string(), "bfl-2");
    }

public slots:
    // A public slot, because setUrlHandler calls it by name.
    void opened(const QUrl &url) { m_opened = url; }

private:
    QUrl m_opened;
};

QTEST_MAIN(SettingsServicesTest)
#include "tst_settingsservices.moc"
