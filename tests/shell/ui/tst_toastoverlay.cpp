/*
 * Tests ToastOverlay, which places a ToastView over a host widget as ToastManager shows toasts,
 * and InfoBanner's optional action button. Window bundles a shown 800x600 host, its own manager
 * and motion preference, and an overlay with shortened timings. Tests check where a toast rests
 * and when it hides, that undo runs once, that a toast can be replaced, the slide-in against
 * reduced motion, and when the banner button exists.
 */
#include "kit/InfoBanner.h"
#include "shell/IsolatedSettings.h"
#include "shell/MotionPreference.h"
#include "shell/ToastManager.h"
#include "shell/ui/ToastOverlay.h"
#include "shell/ui/ToastView.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

class ToastOverlayTest : public QObject {
    Q_OBJECT
    IsolatedSettings settings;

    // Members are built in declaration order, so the overlay comes after the host, manager and
    // motion it uses and is destroyed before them.
    struct Window {
        QWidget host;
        ToastManager toasts;
        MotionPreference motion;
        ToastOverlay overlay{ &host, toasts, motion };

        Window()
        {
            // Scales toast lifetimes down so that a 10.0 toast hides well inside the 3000 ms wait
            // below.
            toasts.setDurationScale(0.05);
            overlay.setAnimationDuration(120);
            host.resize(800, 600);
            host.show();
        }
        ToastView *view() const { return overlay.view(); }
        // These lookups go by object name, so the label and button in ToastView must keep the
        // names toastMessage and toastUndo.
        QString shownMessage() const { return view()->findChild<QLabel *>("toastMessage")->text(); }
        QPushButton *undo() const { return view()->findChild<QPushButton *>("toastUndo"); }
    };

private slots:
    void aToastAppearsAtTheTopAndLeavesAfterItsTime()
    {
        Window window;
        QVERIFY(!window.view()->isVisible());
        window.toasts.show("Copied to clipboard", ToastStyle::Success, 10.0);
        QVERIFY(window.view()->isVisible());
        QCOMPARE(window.shownMessage(), QString("Copied to clipboard"));
        QCOMPARE(window.view()->accessibleName(), QString("Copied to clipboard"));
        QVERIFY(window.undo()->isHidden());
        // Polled because the view animates into place. Its resting y is the top padding minus the
        // shadow margin.
        QTRY_COMPARE(window.view()->y(), ToastOverlay::topPadding - ToastView::shadowMargin);
        // The view is centred in the 800-pixel host by integer division. For example, a 301-wide
        // view sits at x 249.
        QCOMPARE(window.view()->x(), (800 - window.view()->width()) / 2);
        QTRY_VERIFY_WITH_TIMEOUT(!window.view()->isVisible(), 3000);
    }

    void undoRunsTheActionOnceAndRemovesTheToast()
    {
        Window window;
        int runs = 0;
        window.toasts.show(
            "Deleted “Sunset”", ToastStyle::Success, ToastManager::undoDuration, [&runs] { ++runs; });
        QVERIFY(window.undo()->isVisible());
        QCOMPARE(window.undo()->text(), QString("Undo"));
        QTest::mouseClick(window.undo(), Qt::LeftButton);
        // A second click must not run the action again. The manager drops the toast at once, while
        // the view hides after its animation.
        QTest::mouseClick(window.undo(), Qt::LeftButton);
        QCOMPARE(runs, 1);
        QVERIFY(!window.toasts.currentToast());
        QTRY_VERIFY(!window.view()->isVisible());
    }

    void aReplacementShowsTheNewText()
    {
        Window window;
        window.toasts.show("First", ToastStyle::Info, 10.0);
        // A second show replaces the first toast in the single view, so its text appears
        // immediately.
        window.toasts.show("Second", ToastStyle::Error, 10.0);
        QCOMPARE(window.shownMessage(), QString("Second"));
        QVERIFY(window.view()->isVisible());
    }

    void slidesFromTheTopUnlessMotionIsReduced_data()
    {
        QTest::addColumn<bool>("reduceMotion");
        QTest::newRow("motion") << false;
        QTest::newRow("reduced motion") << true;
    }
    void slidesFromTheTopUnlessMotionIsReduced()
    {
        QFETCH(bool, reduceMotion);
        Window window;
        window.motion.setDesktopAnimationsOff(reduceMotion);
        // A 400 ms slide sampled every 50 ms, six times, catches the view moving. The 100.0
        // duration keeps the toast up for the whole sampling.
        window.overlay.setAnimationDuration(400);
        const int resting = ToastOverlay::topPadding - ToastView::shadowMargin;
        window.toasts.show("Saved", ToastStyle::Success, 100.0);
        QList<int> positions;
        for (int i = 0; i < 6; ++i) {
            positions << window.view()->y();
            QTest::qWait(50);
        }
        // With reduced motion every sample must equal the resting y. With motion at least one must
        // differ, and the first one is above the top edge.
        const bool stayedInPlace
            = std::all_of(positions.begin(), positions.end(), [resting](int y) { return y == resting; });
        QCOMPARE(stayedInPlace, reduceMotion);
        if (!reduceMotion)
            QVERIFY(positions.first() < 0); // it came down from above the top edge
    }

    void theBannerButtonNeedsATitleAndAnAction_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("hasHandler");
        QTest::addColumn<bool>("buttonShown");
        QTest::newRow("both") << "Reconnect" << true << true;
        QTest::newRow("title only") << "Reconnect" << false << false;
        // The button exists only when both a non-empty title and a handler are given.
        QTest::newRow("handler only") << "" << true << false;
        QTest::newRow("neither") << "" << false << false;
    }
    void theBannerButtonNeedsATitleAndAnAction()
    {
        QFETCH(QString, action);
        QFETCH(bool, hasHandler);
        QFETCH(bool, buttonShown);
        int calls = 0;
        std::function<void()> handler;
        if (hasHandler)
            handler = [&calls] { ++calls; };
        // The first argument names an icon, and the message is kept exactly as given.
        InfoBanner banner("exclamationmark.triangle", "Backend not connected. Check Settings to reconnect.",
            action, handler);
        QCOMPARE(banner.message(), QString("Backend not connected. Check Settings to reconnect."));
        auto *button = banner.findChild<QPushButton *>("infoBannerAction");
        QCOMPARE(button != nullptr, buttonShown);
        if (button) {
            QCOMPARE(button->text(), action);
            // One click must call the handler exactly once.
            button->click();
            QCOMPARE(calls, 1);
        }
    }
};

// QTEST_MAIN supplies the QApplication the widgets need.
QTEST_MAIN(ToastOverlayTest)
#include "tst_toastoverlay.moc"
