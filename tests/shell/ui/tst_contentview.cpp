/*
 * Tests ContentView, the tabbed main area built over a fake backend, a notifier, toasts, a motion
 * preference and a network manager. It checks the four tabs and their placeholders, tab changes
 * driven by AppNotifier signals, and the selected tab saved in QSettings under MainWindow. It also
 * checks replacing a placeholder with a screen, the connection badge and popover following the
 * backend, and the workflow hint bar's visibility and dismissal.
 */
#include "FakeBackendControl.h"
#include "shell/AppNotifier.h"
#include "shell/IsolatedSettings.h"
#include "shell/MotionPreference.h"
#include "shell/ToastManager.h"
#include "shell/WorkflowHint.h"
#include "shell/ui/ConnectionBadge.h"
#include "shell/ui/ConnectionPopover.h"
#include "shell/ui/ConnectionRow.h"
#include "shell/ui/ContentView.h"
#include "shell/ui/WorkflowHintBar.h"

#include <QLabel>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

class ContentViewTest : public QObject {
    Q_OBJECT
    IsolatedSettings settings;
    // The fake backend is shared by every test and init does not reset it, so a test that connects
    // it sets it back to disconnected before finishing.
    FakeBackendControl backend;
    AppNotifier notifier;
    ToastManager toasts;
    MotionPreference motion;
    QNetworkAccessManager network;

    // Each call builds a fresh view over the shared dependencies, so a second view sees whatever
    // the first one saved to settings.
    std::unique_ptr<ContentView> makeView()
    {
        return std::make_unique<ContentView>(backend, notifier, toasts, motion, network);
    }

private slots:
    void init() { IsolatedSettings::clear(); }

    void fourTabsInOrderEachWithAnIconAndAPlaceholder()
    {
        auto view = makeView();
        QTabWidget *tabs = view->tabs();
        QCOMPARE(tabs->count(), 4);
        const QStringList titles{ "Palettor", "Generate", "Gallery", "Settings" };
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(tabs->tabText(i), titles[i]);
            // Rendering the icon at 16x16 and checking the image is not null shows that each tab
            // has a usable icon, not just an empty one.
            QVERIFY(!tabs->tabIcon(i).pixmap(16, 16).toImage().isNull());
            QCOMPARE(tabs->widget(i)->objectName(), QString("tabPlaceholder%1").arg(i));
        }
        QCOMPARE(view->selectedTab(), 0);
    }

    void switchTabFollowsTheIntegerRule_data()
    {
        QTest::addColumn<QVariant>("object");
        QTest::addColumn<int>("expected");
        QTest::newRow("integer") << QVariant(2) << 2;
        // Only an int variant switches tabs. A string holding a digit, a missing value, or an
        // index past the four tabs all leave the tab at 1, which the test selects first.
        QTest::newRow("string") << QVariant(QStringLiteral("2")) << 1;
        QTest::newRow("no object") << QVariant() << 1;
        QTest::newRow("out of range") << QVariant(9) << 1;
    }
    void switchTabFollowsTheIntegerRule()
    {
        QFETCH(QVariant, object);
        QFETCH(int, expected);
        auto view = makeView();
        view->setSelectedTab(1);
        emit notifier.switchTab(object);
        QCOMPARE(view->selectedTab(), expected);
    }

    void openSettingsSelectsTheSettingsTab()
    {
        auto view = makeView();
        emit notifier.openSettings();
        // openSettings picks index 3, the last of the four tabs.
        QCOMPARE(view->selectedTab(), 3);
    }

    void theSelectedTabIsRestoredWithTheWindow()
    {
        // This temporary view is gone by the next statement, yet its choice is readable from
        // settings and a fresh view opens on tab 2.
        makeView()->setSelectedTab(2);
        QSettings state;
        state.beginGroup("MainWindow");
        QCOMPARE(state.value("selectedTab").toInt(), 2);
        QCOMPARE(makeView()->selectedTab(), 2);
    }

    void aScreenReplacesItsPlaceholder()
    {
        auto view = makeView();
        view->setSelectedTab(2);
        // The QPointer becomes null when its widget is deleted, which is how the test proves that
        // setTabContent destroys the placeholder it replaces.
        QPointer<QWidget> placeholder = view->tabContent(2);
        auto *gallery = new QLabel("gallery screen");
        view->setTabContent(2, gallery);
        QVERIFY(!placeholder);
        QCOMPARE(view->tabContent(2), gallery);
        QCOMPARE(view->tabs()->tabText(2), QString("Gallery"));
        QCOMPARE(view->selectedTab(), 2);

        // Replacing a tab that is not selected keeps the current selection and the tab count.
        view->setTabContent(0, new QLabel("chat screen"));
        QCOMPARE(view->selectedTab(), 2);
        QCOMPARE(view->tabs()->count(), 4);
    }

    void theBadgeFollowsTheConnection()
    {
        auto view = makeView();
        ConnectionBadge *badge = view->connectionBadge();
        QCOMPARE(badge->text(), QString("Disconnected"));
        QCOMPARE(badge->accessibleName(), QString("Backend disconnected"));
        QCOMPARE(badge->toolTip(), QString("Click for connection details"));
        backend.setConnected(true);
        QCOMPARE(badge->text(), QString("Connected"));
        QCOMPARE(badge->accessibleName(), QString("Backend connected"));
        QCOMPARE(
            view->connectionPopover()->backendRow()->accessibleName(), QString("Python Backend: connected"));
        // Set back because the backend member is shared with the tests that follow.
        backend.setConnected(false);
    }

    void thePopoverShowsTheChosenBackends()
    {
        // Stored before the view is built so the popover picks it up. The LLM provider is left
        // unset, so its label shows a default.
        QSettings().setValue("imageBackend", "remote");
        auto view = makeView();
        view->resize(1000, 700);
        view->show();
        // A mouse click needs a shown, exposed window, so the test waits for exposure first.
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QTest::mouseClick(view->connectionBadge(), Qt::LeftButton);
        ConnectionPopover *popover = view->connectionPopover();
        QVERIFY(popover->isVisible());
        QCOMPARE(popover->findChild<QLabel *>("imageBackendValue")->text(), QString("remote"));
        QCOMPARE(popover->findChild<QLabel *>("llmProviderValue")->text(), QString("ollama"));
        QCOMPARE(popover->httpApiRow()->accessibleName(), QString("Studio HTTP API: disconnected"));
        QCOMPARE(popover->width(), 300);
        popover->hide();
    }

    void theWorkflowHintCountsAppearances()
    {
        QList<bool> hintShown;
        // Each pass builds and shows a new view, as one launch would. The bar appears on the first
        // two passes and not afterwards, because the shared settings keep the count.
        for (int launch = 1; launch <= 4; ++launch) {
            auto view = makeView();
            view->show();
            hintShown << view->workflowHintBar()->isVisible();
        }
        QCOMPARE(hintShown, (QList<bool>{ true, true, false, false }));
    }

    void theHintsCloseButtonDismissesIt()
    {
        auto view = makeView();
        view->show();
        QToolButton *close = view->workflowHintBar()->dismissButton();
        QCOMPARE(close->accessibleName(), QString("Dismiss workflow hint"));
        QVERIFY(view->workflowHintBar()->isVisible());
        // Clicking close hides the bar and stores hasSeenWorkflowHint, which the last check reads
        // back.
        close->click();
        QVERIFY(!view->workflowHintBar()->isVisible());
        QCOMPARE(QSettings().value("hasSeenWorkflowHint").toBool(), true);
    }
};

// QTEST_MAIN creates a QApplication, which these widget tests need.
QTEST_MAIN(ContentViewTest)
#include "tst_contentview.moc"
