/*
 * Tests PendingDeletion, which removes an item from GalleryStore at once, shows an undo toast
 * through ToastManager, and sends delete_artwork only when the undo window ends. A second deletion
 * or a flush sends it sooner. The Fixture loads four of ten items and shortens the window to 60
 * ms, so tests can wait it out with QTRY macros; some tests stretch it to an hour so that only the
 * forced send can happen. When the backend refuses, the item returns at its old place and an error
 * toast replaces the undo toast.
 */
#include "GalleryTestSupport.h"

#include "gallery/GalleryStore.h"
#include "gallery/PendingDeletion.h"
#include "shell/ToastManager.h"

#include <QCoro/QCoroTask>
#include <QTest>

using namespace GalleryTest;
using namespace std::chrono_literals;

namespace {

QStringList ids(const GalleryStore &store)
{
    QStringList result;
    for (const ArtworkItem &item : store.items())
        result.append(item.id);
    return result;
}

// Items a, b, c, d loaded (newest first) out of 10 on the backend, with a short undo window.
struct Fixture {
    // Members are built in declaration order, so the store and the toasts exist before the
    // PendingDeletion that takes them.
    ScriptedBackend backend;
    GalleryStore store;
    ToastManager toasts;
    PendingDeletion deletion{ store, toasts };

    Fixture()
    {
        backend.fake.addReply("get_gallery",
            pageJSON({ itemJSON("a", "2025-04-01T00:00:00Z"), itemJSON("b", "2025-03-01T00:00:00Z"),
                         itemJSON("c", "2025-02-01T00:00:00Z"), itemJSON("d", "2025-01-01T00:00:00Z") },
                10, 0));
        backend.start();
        // The store is built without a backend and given one only after the scripted backend has
        // started.
        store.setBackend(&backend.backend);
        QCoro::waitFor(store.refresh());
        deletion.setUndoWindow(60ms);
    }
    // Collects the id sent with each delete_artwork request, in the order the requests were sent.
    QStringList deleted() const
    {
        QStringList result;
        for (const JSONObject &request : backend.requests("delete_artwork"))
            result.append(*request.find("params")->object()->find("id")->string());
        return result;
    }
    QString toast() const { return toasts.currentToast() ? toasts.currentToast()->message : QString(); }
};

} // namespace

class PendingDeletionTest : public QObject {
    Q_OBJECT

private slots:
    void hidesAtOnceAndUndoSendsNothing();
    void sentAfterTheWindow();
    void failureRestoresTheItemAtItsPlace();
    void secondDeletionSendsTheFirstAtOnce();
    void flushSendsTheWaitingDeletionAndWaitsForTheAnswer();
    void itemBroughtBackByARefreshLeavesOnceDeleted();
};

// Hiding "b" lowers the total from 10 to 9 at once; undo puts it back between a and c and restores
// 10.
void PendingDeletionTest::hidesAtOnceAndUndoSendsNothing()
{
    Fixture fixture;
    fixture.deletion.deleteItem("b");
    QCOMPARE(ids(fixture.store), (QStringList{ "a", "c", "d" }));
    QCOMPARE(fixture.store.totalCount(), 9);
    QCOMPARE(fixture.toast(), QStringLiteral("Artwork deleted"));
    QCOMPARE(fixture.toasts.currentToast()->style, ToastStyle::Info);
    QCOMPARE(fixture.toasts.currentToast()->duration, 5.0);
    QVERIFY(fixture.toasts.currentToast()->undoAction);
    QCOMPARE(fixture.deletion.pendingItem()->id, QStringLiteral("b"));

    fixture.toasts.undo(fixture.toasts.currentToast()->id);
    QCOMPARE(ids(fixture.store), (QStringList{ "a", "b", "c", "d" }));
    QCOMPARE(fixture.store.totalCount(), 10);
    QVERIFY(!fixture.deletion.pendingItem());
    // 150 ms is well past the 60 ms window, so a delete sent by a leftover timer would show up
    // here.
    QTest::qWait(150); // well past the window
    QVERIFY(fixture.deleted().isEmpty());

    // An id that is not loaded starts no pending deletion and leaves the total alone.
    fixture.deletion.deleteItem("not-loaded");
    QVERIFY(!fixture.deletion.pendingItem());
    QCOMPARE(fixture.store.totalCount(), 10);
}

void PendingDeletionTest::sentAfterTheWindow()
{
    Fixture fixture;
    fixture.deletion.deleteItem("c");
    QVERIFY(fixture.deleted().isEmpty());
    // Retries until the 60 ms window has passed and the request has gone out.
    QTRY_COMPARE(fixture.deleted(), QStringList{ "c" });
    QVERIFY(!fixture.deletion.pendingItem());
    const QUuid toast = fixture.toasts.currentToast()->id;
    fixture.toasts.undo(toast); // too late: the deletion has gone out
    QCOMPARE(ids(fixture.store), (QStringList{ "a", "b", "d" }));
    QCOMPARE(fixture.store.totalCount(), 9);
}

// "c" comes back between "b" and "d" and the total returns to 10; the error toast lasts 2 s
// against the 5 s of the undo toast.
void PendingDeletionTest::failureRestoresTheItemAtItsPlace()
{
    Fixture fixture;
    fixture.backend.fake.addError("delete_artwork", -32000, "database is locked");
    fixture.deletion.deleteItem("c");
    QTRY_COMPARE(fixture.deleted(), QStringList{ "c" });
    QTRY_COMPARE(ids(fixture.store), (QStringList{ "a", "b", "c", "d" }));
    QCOMPARE(fixture.store.totalCount(), 10);
    QVERIFY(fixture.toast().startsWith(
        QStringLiteral("Failed to delete: Server error (-32000): database is locked")));
    QCOMPARE(fixture.toasts.currentToast()->style, ToastStyle::Error);
    QCOMPARE(fixture.toasts.currentToast()->duration, 2.0);
}

// With an hour-long window, only the second deletion can be what sent "a".
void PendingDeletionTest::secondDeletionSendsTheFirstAtOnce()
{
    Fixture fixture;
    fixture.deletion.setUndoWindow(1h);
    fixture.deletion.deleteItem("a");
    fixture.deletion.deleteItem("d");
    QTRY_COMPARE(fixture.deleted(), QStringList{ "a" });
    QCOMPARE(fixture.deletion.pendingItem()->id, QStringLiteral("d"));
    QCOMPARE(ids(fixture.store), (QStringList{ "b", "c" }));
    // Two deletions take the total from 10 to 8.
    QCOMPARE(fixture.store.totalCount(), 8);
    // Undo brings back only the latest.
    fixture.toasts.undo(fixture.toasts.currentToast()->id);
    QCOMPARE(ids(fixture.store), (QStringList{ "b", "c", "d" }));
    QCOMPARE(fixture.deleted(), QStringList{ "a" });
}

// The reply is delayed 0.1 s so the test can see that flush has sent the request but is still
// awaiting the answer.
void PendingDeletionTest::flushSendsTheWaitingDeletionAndWaitsForTheAnswer()
{
    Fixture fixture;
    fixture.deletion.setUndoWindow(1h);
    fixture.backend.fake.addRule("delete_artwork",
        { JSONObject{ { "sleep", 0.1 } },
            JSONObject{ { "reply", JSONObject{ { "result", JSONObject{ { "deleted", true } } } } } } });
    fixture.deletion.deleteItem("b");
    bool answered = false;
    // The coroutine runs up to its first co_await right away and takes its arguments by reference,
    // which stay valid because the fixture and the flag outlive the test's waits.
    [](PendingDeletion &deletion, bool &answered) -> QCoro::Task<> {
        auto flushing = deletion.flush();
        co_await std::move(flushing);
        answered = true;
    }(fixture.deletion, answered);
    QCOMPARE(fixture.deleted(), QStringList{ "b" }); // sent at once
    QVERIFY(!answered); // the backend has not answered yet
    QTRY_VERIFY(answered);
    QCOMPARE(ids(fixture.store), (QStringList{ "a", "c", "d" }));
    // With no deletion pending, flush completes at once and sends nothing.
    QCoro::waitFor(fixture.deletion.flush()); // nothing waiting: done at once
    QCOMPARE(fixture.deleted(), QStringList{ "b" });
}

// Inside the hour-long window the backend still lists "b", so a refresh brings it back; the flush
// must then remove it again from the refreshed list.
void PendingDeletionTest::itemBroughtBackByARefreshLeavesOnceDeleted()
{
    Fixture fixture;
    fixture.deletion.setUndoWindow(1h);
    fixture.deletion.deleteItem("b");
    // The backend still holds it inside the window, so a refresh shows it again.
    fixture.backend.fake.addReply("get_gallery",
        pageJSON({ itemJSON("a", "2025-04-01T00:00:00Z"), itemJSON("b", "2025-03-01T00:00:00Z") }, 10, 0));
    QCoro::waitFor(fixture.store.refresh());
    QCOMPARE(ids(fixture.store), (QStringList{ "a", "b" }));
    QCoro::waitFor(fixture.deletion.flush());
    QCOMPARE(ids(fixture.store), (QStringList{ "a" }));
    QCOMPARE(fixture.store.totalCount(), 9);
    // The refresh loaded 2 items, and removing "b" lowers the offset to 1 and the total to 9.
    QCOMPARE(fixture.store.currentOffset(), 1);
}

QTEST_GUILESS_MAIN(PendingDeletionTest)
#include "tst_pendingdeletion.moc"
