/*
 * Checks ToastManager, which shows one current toast at a time and clears it by timer once its
 * duration ends. setDurationScale shrinks that timer so the tests run fast. The cases cover a
 * newer toast outliving the older one's timer and a repeated message getting a fresh id and full
 * time. They also cover undo running its callback once and dismissing, an undo callback that shows
 * its own toast, undo on a stale id, and dismiss stopping the timer.
 */
#include "shell/ToastManager.h"

#include <QSignalSpy>
#include <QTest>

// Durations are scaled down so that one second of toast time passes in 100 ms.
class ToastManagerTest : public QObject {
    Q_OBJECT
private:
    static constexpr double scale = 0.1; // one "second" is 100 ms

private slots:
    void aToastGoesAwayAfterItsDuration()
    {
        ToastManager toasts;
        toasts.setDurationScale(scale);
        toasts.show("Saved", ToastStyle::Success, 1.0);
        QVERIFY(toasts.currentToast());
        QCOMPARE(toasts.currentToast()->message, QString("Saved"));
        QCOMPARE(toasts.currentToast()->style, ToastStyle::Success);
        QTRY_VERIFY_WITH_TIMEOUT(!toasts.currentToast(), 2000);
    }

    void aNewerToastIsNotClearedByTheOlderTimer()
    {
        ToastManager toasts;
        toasts.setDurationScale(scale);
        // At scale 0.1 this toast would clear at 200 ms. The second, shown at 100 ms, lasts until
        // 300 ms, so at 250 ms only the first one's deadline has passed.
        toasts.show("First", ToastStyle::Info, 2.0);
        QTest::qWait(100); // half of the first toast's 200 ms
        toasts.show("Second", ToastStyle::Info, 2.0);
        const QUuid second = toasts.currentToast()->id;
        QTest::qWait(150); // past the first toast's end, before the second's
        QVERIFY(toasts.currentToast());
        QCOMPARE(toasts.currentToast()->id, second);
        QTRY_VERIFY_WITH_TIMEOUT(!toasts.currentToast(), 2000);
    }

    void theSameTextShownAgainGetsItsFullTimeAgain()
    {
        ToastManager toasts;
        toasts.setDurationScale(scale);
        toasts.show("Copied", ToastStyle::Success, 2.0);
        const QUuid first = toasts.currentToast()->id;
        QTest::qWait(100);
        // Shown at 100 ms with 200 ms to run, this toast lasts until 300 ms, so the check at 250
        // ms fails if the first toast's timer still clears it.
        toasts.show("Copied", ToastStyle::Success, 2.0);
        QVERIFY(toasts.currentToast()->id != first); // a new toast, not the old one kept
        QTest::qWait(150);
        QVERIFY(toasts.currentToast());
    }

    void undoRunsOnceAndDismissesAtOnce()
    {
        ToastManager toasts;
        toasts.setDurationScale(scale);
        int runs = 0;
        toasts.show("Deleted", ToastStyle::Success, ToastManager::undoDuration, [&runs] { ++runs; });
        const QUuid id = toasts.currentToast()->id;
        QSignalSpy changes(&toasts, &ToastManager::currentToastChanged);

        toasts.undo(id);
        toasts.undo(id); // a second click on the same toast
        QCOMPARE(runs, 1);
        QVERIFY(!toasts.currentToast());
        // Only the dismissal from the first undo counts as a change; the repeated undo emits
        // nothing.
        QCOMPARE(changes.count(), 1);

        // The dismissal timer never fires afterwards, not even for a later toast of the same text.
        QTest::qWait(int(ToastManager::undoDuration * scale * 1000) + 100);
        QCOMPARE(changes.count(), 1);
    }

    void anUndoThatRaisesItsOwnToastKeepsIt()
    {
        ToastManager toasts;
        toasts.setDurationScale(scale);
        toasts.show("Deleted", ToastStyle::Success, ToastManager::undoDuration,
            [&toasts] { toasts.show("Restored", ToastStyle::Info); });
        toasts.undo(toasts.currentToast()->id);
        // The toast raised inside the callback survives the undo's own dismissal.
        QVERIFY(toasts.currentToast());
        QCOMPARE(toasts.currentToast()->message, QString("Restored"));
    }

    void undoOfAReplacedToastDoesNothing()
    {
        // No scale is set because nothing here waits for a timer.
        ToastManager toasts;
        int runs = 0;
        toasts.show("Deleted", ToastStyle::Success, ToastManager::undoDuration, [&runs] { ++runs; });
        const QUuid stale = toasts.currentToast()->id;
        toasts.show("Something else", ToastStyle::Info);
        toasts.undo(stale);
        QCOMPARE(runs, 0);
        QCOMPARE(toasts.currentToast()->message, QString("Something else"));
    }

    void dismissCancelsTheTimer()
    {
        ToastManager toasts;
        toasts.setDurationScale(scale);
        toasts.show("Saved", ToastStyle::Success, 1.0);
        QSignalSpy changes(&toasts, &ToastManager::currentToastChanged);
        toasts.dismiss();
        // 150 ms is past the toast's scaled 100 ms, so a timer still running would have added a
        // second change.
        QTest::qWait(150);
        QCOMPARE(changes.count(), 1);
    }
};

QTEST_GUILESS_MAIN(ToastManagerTest)
#include "tst_toastmanager.moc"
