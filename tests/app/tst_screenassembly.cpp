// The assembled application over the scripted backend: what the user sees when Pictavia starts
// on the Gallery tab, and what reaches the backend when it quits.

#include "../gallery/GalleryTestSupport.h"
#include "AssembledApplication.h"

#include "app/ScreenAssembly.h"
#include "gallery/ui/GalleryView.h"
#include "generate/ui/GenerateView.h"
#include "imaging/ImageCache.h"
#include "platform/CommandLine.h"
#include "settings/UpdateChecker.h"
#include "shell/AppNotifier.h"
#include "shell/BackendViewModelControl.h"
#include "shell/IsolatedSettings.h"
#include "shell/MotionPreference.h"
#include "shell/Preferences.h"
#include "shell/Tabs.h"
#include "shell/ToastManager.h"
#include "shell/ui/ContentView.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/PictaviaApp.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace GalleryTest;
using namespace std::chrono_literals;

using Application = AssembledApplication;

class ScreenAssemblyTest : public QObject {
    Q_OBJECT
    IsolatedSettings settings;

private slots:
    // Each test starts from cleared settings with onboarding done, so no walkthrough sheet
    // appears.
    void init()
    {
        IsolatedSettings::clear();
        Preferences::shared().set(Preference::HasCompletedOnboarding, true);
    }

    void coldStartOnTheGalleryTabShowsTheItems_data()
    {
        QTest::addColumn<bool>("savedTab");
        QTest::newRow("the saved tab") << true;
        QTest::newRow("--action open-gallery") << false;
    }
    void coldStartOnTheGalleryTabShowsTheItems()
    {
        QFETCH(bool, savedTab);
        // In one row the Gallery tab is saved before launch. In the other, the launch request's
        // open-gallery action chooses it.
        if (savedTab)
            WindowState().set(WindowStateKey::SelectedTab, int(Tabs::Gallery));
        Application app;
        // The reply is added after the application is built but before the window is shown.
        app.fake.addReply("get_gallery", pageJSON(itemRange(0, 4), 4, 0));
        if (!savedTab) {
            LaunchRequest request;
            request.action = QStringLiteral("open-gallery");
            app.shell->handleLaunch(request);
        }
        app.shell->show();
        QTRY_COMPARE(app.shell->content().selectedTab(), int(Tabs::Gallery));
        QTRY_COMPARE(app.gallery().itemModel().rowCount(), 4);
        auto *pages = app.gallery().findChild<QStackedWidget *>();
        // The gallery's stacked pages must be showing the items page, not another state.
        QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("itemsState"));
        // The gallery asked once the backend had answered, not before it was running.
        const QStringList methods = app.methods();
        // ping must come before get_gallery, and the gallery must ask exactly once.
        QVERIFY(methods.indexOf("ping") < methods.indexOf("get_gallery"));
        QCOMPARE(methods.count("get_gallery"), 1);
        app.shell->window().close();
    }

    void quittingSendsAPendingDeletionBeforeTheBackendStops()
    {
        WindowState().set(WindowStateKey::SelectedTab, int(Tabs::Gallery));
        Application app;
        app.fake.addReply("get_gallery", pageJSON(itemRange(0, 3), 3, 0));
        // delete_artwork answers after a 0.1 delay, so the backend is still running right after
        // the window closes.
        app.fake.addRule("delete_artwork",
            { JSONObject{ { "sleep", 0.1 } },
                JSONObject{ { "reply", JSONObject{ { "result", JSONObject{ { "deleted", true } } } } } } });
        app.shell->show();
        QTRY_COMPARE(app.gallery().itemModel().rowCount(), 3);
        // An hour-long undo window keeps the deletion pending, so only quitting can send it.
        app.gallery().pendingDeletion().setUndoWindow(1h);
        app.gallery().pendingDeletion().deleteItem("i1");
        QVERIFY(!app.methods().contains("delete_artwork"));

        app.shell->window().close();
        QVERIFY(app.methods().contains("delete_artwork")); // sent at once
        QVERIFY(app.backend.client()); // and the backend waits for its answer
        // The backend's client goes away once the delayed answer has arrived.
        QTRY_VERIFY(!app.backend.client());
        QVERIFY(!app.gallery().pendingDeletion().pendingItem());
        // The deleted answer leaves the item out of the store and nothing pending.
        QCOMPARE(app.gallery().store().indexOf("i1"), -1); // answered: it stays gone
    }

    void reuseSettingsReachesTheGenerateScreen()
    {
        Application app;
        QSignalSpy reuse(&app.notifier, &AppNotifier::reuseSettings);
        QSignalSpy tab(&app.notifier, &AppNotifier::switchTab);
        // Emits the gallery's signal directly. The assembly must forward the same path to the
        // notifier and ask to switch to Generate, judged by the last switchTab.
        emit app.gallery().reuseSettingsRequested("/images/a.png");
        QCOMPARE(reuse.count(), 1);
        QCOMPARE(reuse.first().first().toString(), QStringLiteral("/images/a.png"));
        QCOMPARE(tab.last().first().toInt(), int(Tabs::Generate));
    }

    void theGenerateScreenTakesSourcesAndSettingsFromAnywhere()
    {
        QTemporaryDir folder;
        // The same picture is saved twice: plain has no text, and made carries a parameters text
        // for reuseSettings to read.
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const QString plain = folder.filePath("pasted.png");
        picture.save(plain);
        picture.setText("parameters", "rain on neon\nSteps: 8, Seed: 12, Size: 16x16, Model: painter");
        const QString made = folder.filePath("made.png");
        picture.save(made);
        Application app;
        app.shell->show();
        // With settings cleared and no saved tab, the shell starts on The Palettor.
        QTRY_COMPARE(app.shell->content().selectedTab(), int(Tabs::Palettor));

        // Open With, paste and drops on the window post this; the Generate tab comes to the front.
        emit app.notifier.openImageAsSource(plain);
        QTRY_COMPARE(app.shell->content().selectedTab(), int(Tabs::Generate));
        // The form is kept by reference and checked after each of the two emits.
        GenerationForm &form = app.screens->generate().session().form();
        QCOMPARE(form.settings().sourceImagePath, plain);

        // The gallery, its preview and the chat post this.
        app.shell->content().setSelectedTab(int(Tabs::Gallery));
        // Sent while the Gallery tab is in front. The prompt and seed are expected from the first
        // line and from Seed: 12 of made's parameters text.
        emit app.notifier.reuseSettings(made);
        QTRY_COMPARE(form.settings().prompt, QStringLiteral("rain on neon"));
        QCOMPARE(form.settings().seed, QStringLiteral("12"));
        QTRY_COMPARE(app.shell->content().selectedTab(), int(Tabs::Generate));
        app.shell->window().close();
    }
};

QTEST_MAIN(ScreenAssemblyTest)
#include "tst_screenassembly.moc"
