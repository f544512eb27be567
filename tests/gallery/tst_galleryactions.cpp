/*
 * Tests the gallery's selection, batch operations and single-item actions against a scripted
 * JSON-RPC backend. A Fixture loads four items of a reported ten into a GalleryStore.
 * GallerySelection gathers ids, GalleryBatchOperations sends one request for the chosen ids and
 * mirrors a success into the store and a toast, and GalleryItemActions does the same for a single
 * item. Every async call is driven to completion with QCoro::waitFor, after which the tests read
 * the recorded requests, the store and the current toast. Data tables repeat the same checks for
 * rating, tagging, exporting and deleting.
 */
#include "GalleryTestSupport.h"

#include "gallery/GalleryBatchOperations.h"
#include "gallery/GalleryItemActions.h"
#include "gallery/GallerySelection.h"
#include "gallery/GalleryStore.h"
#include "shell/ToastManager.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>

using namespace GalleryTest;

namespace {

// Returns the "params" object of one recorded request; the request must carry that key.
const JSONObject *paramsOf(const JSONObject &request)
{
    return request.find("params")->object();
}

// Copies a JSON array of strings into a list, keeping their order.
QStringList strings(const JSONValue *value)
{
    QStringList result;
    for (const JSONValue &entry : *value->array())
        result.append(*entry.string());
    return result;
}

// Items a, b, c, d loaded out of 10; a is already tagged "cover".
struct Fixture {
    ScriptedBackend backend;
    GalleryStore store;
    ToastManager toasts;
    GallerySelection selection;
    // These members come after store, selection and toasts because they take references to them,
    // and members are built in declaration order.
    GalleryBatchOperations batch{ store, selection, toasts };
    GalleryItemActions actions{ store, toasts };

    Fixture()
    {
        // The page reports a total of 10 while holding only four items, so deletions can be
        // checked against the total apart from the loaded list.
        backend.fake.addReply("get_gallery",
            pageJSON({ itemJSON("a", "2025-04-01T00:00:00Z", { { "tags", JSONArray{ "cover" } } }),
                         itemJSON("b", "2025-03-01T00:00:00Z"), itemJSON("c", "2025-02-01T00:00:00Z"),
                         itemJSON("d", "2025-01-01T00:00:00Z") },
                10, 0));
        backend.start();
        store.setBackend(&backend.backend);
        // The refresh must finish before any test runs, so that all four items are in the store.
        QCoro::waitFor(store.refresh());
    }
    // The id must be among the loaded items.
    const ArtworkItem &item(const QString &id) const { return store.items().at(store.indexOf(id)); }
    // Returns an empty string when no toast is showing.
    QString toast() const { return toasts.currentToast() ? toasts.currentToast()->message : QString(); }
    // One batch operation of the table below on the selection: rating 4, the tag " cover ", the
    // folder /Users/a/Out, or deletion.
    void run(const QString &operation)
    {
        if (operation == "rate")
            QCoro::waitFor(batch.rate(4));
        else if (operation == "tag")
            QCoro::waitFor(batch.tag("  cover \n"));
        else if (operation == "export")
            QCoro::waitFor(batch.exportTo("/Users/a/Out"));
        else
            QCoro::waitFor(batch.deleteSelected());
    }
    QStringList loadedIds() const
    {
        QStringList result;
        for (const ArtworkItem &loaded : store.items())
            result.append(loaded.id);
        return result;
    }
};

// Shared by the success and failure tests. The columns give the operation name for Fixture::run,
// the JSON-RPC method it must call, the toast shown on success and the start of the toast shown on
// failure.
void batchOperationTable()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<QString>("prefix");
    // The counts say 3 because the success test chooses three ids, one of them never loaded, and
    // the toast counts the ids sent.
    QTest::newRow("rate") << "rate"
                          << "gallery.batch_rate"
                          << "Rated 3 items"
                          << "Failed to rate: ";
    QTest::newRow("tag") << "tag"
                         << "gallery.batch_tag"
                         << "Tagged 3 items"
                         << "Failed to tag: ";
    QTest::newRow("export") << "export"
                            << "gallery.batch_export"
                            << "Exported 3 images"
                            << "Failed to export: ";
    QTest::newRow("delete") << "delete"
                            << "gallery.batch_delete"
                            << "3 items deleted"
                            << "Failed to delete: ";
}

} // namespace

class GalleryActionsTest : public QObject {
    Q_OBJECT

private slots:
    void selectionTogglesAndEmptiesOnLeaving();
    void batchOperationsSendTheChosenIdsAndMirrorTheResult_data();
    void batchOperationsSendTheChosenIdsAndMirrorTheResult();
    void batchFailureChangesNothing_data();
    void batchFailureChangesNothing();
    void batchTagTrimsAndAddsOnce_data();
    void batchTagTrimsAndAddsOnce();
    void itemActionsConfirmWithToasts();
    void newCollectionUsesTheTrimmedName();
    void exportName_data();
    void exportName();
};

void GalleryActionsTest::selectionTogglesAndEmptiesOnLeaving()
{
    GallerySelection selection;
    QSignalSpy changed(&selection, &GallerySelection::selectionChanged);
    selection.toggle("a"); // outside selection mode nothing is chosen
    QVERIFY(selection.isEmpty());
    selection.setActive(true);
    selection.toggle("c");
    selection.toggle("a");
    selection.toggle("b");
    selection.toggle("a");
    // Toggling a a second time removes it, which leaves c and b.
    QCOMPARE(selection.ids(), (QStringList{ "c", "b" })); // in the order chosen
    // selectAll replaces the selection with the given ids, in their given order.
    selection.selectAll({ "d", "b", "a" });
    QCOMPARE(selection.ids(), (QStringList{ "d", "b", "a" }));
    selection.setActive(false);
    QVERIFY(selection.isEmpty());
    // Six matches the calls that change the chosen ids: four toggles, selectAll and the clearing
    // on leaving.
    QCOMPARE(changed.count(), 6);
}

void GalleryActionsTest::batchOperationsSendTheChosenIdsAndMirrorTheResult_data()
{
    batchOperationTable();
}

void GalleryActionsTest::batchOperationsSendTheChosenIdsAndMirrorTheResult()
{
    QFETCH(QString, operation);
    QFETCH(QString, method);
    QFETCH(QString, toast);
    Fixture fixture;
    fixture.selection.setActive(true);
    // "not-loaded" is chosen even though the store never loaded it, to show that ids are sent as
    // chosen rather than filtered by the store.
    for (const char *id : { "c", "a", "not-loaded" })
        fixture.selection.toggle(QString::fromLatin1(id));
    fixture.run(operation);

    const QList<JSONObject> sent = fixture.backend.requests(method);
    QCOMPARE(sent.size(), 1);
    const JSONObject &params = *paramsOf(sent.first());
    QCOMPARE(strings(params.find("item_ids")), (QStringList{ "c", "a", "not-loaded" }));
    QCOMPARE(fixture.toast(), toast);
    if (operation == "rate") {
        QCOMPARE(*params.find("rating")->number(), 4.0);
        // Only the chosen items that are loaded change locally; b was never chosen and stays
        // unrated.
        QCOMPARE(fixture.item("a").rating, 4);
        QCOMPARE(fixture.item("c").rating, 4);
        QCOMPARE(fixture.item("b").rating, 0);
    } else if (operation == "tag") {
        QCOMPARE(strings(params.find("tags")), QStringList{ "cover" });
        QCOMPARE(*params.find("action")->string(), QStringLiteral("add"));
        // a already carried "cover", so adding it again leaves one copy; the typed "  cover \n"
        // was sent trimmed.
        QCOMPARE(fixture.item("a").tags, QStringList{ "cover" }); // once
        QCOMPARE(fixture.item("c").tags, QStringList{ "cover" });
        QVERIFY(fixture.item("b").tags.isEmpty());
    } else if (operation == "export") {
        QCOMPARE(*params.find("target_dir")->string(), QStringLiteral("/Users/a/Out"));
        QCOMPARE(*params.find("format")->string(), QStringLiteral("png"));
    } else {
        // a and c leave the loaded list, and the total drops from 10 to 7 because all three ids
        // sent count, "not-loaded" included.
        QCOMPARE(fixture.loadedIds(), (QStringList{ "b", "d" }));
        QCOMPARE(fixture.store.totalCount(), 7); // lowered by the ids sent
        QCOMPARE(fixture.toasts.currentToast()->style, ToastStyle::Info);
    }
    // Only a deletion empties the selection; selection mode stays on either way.
    QCOMPARE(fixture.selection.count(), operation == "delete" ? 0 : 3);
    QVERIFY(fixture.selection.isActive());
}

void GalleryActionsTest::batchFailureChangesNothing_data()
{
    batchOperationTable();
}

void GalleryActionsTest::batchFailureChangesNothing()
{
    QFETCH(QString, operation);
    QFETCH(QString, method);
    QFETCH(QString, prefix);
    Fixture fixture;
    // The scripted error answers the batch method with code -32000.
    fixture.backend.fake.addError(method, -32000, "disk full");
    fixture.selection.setActive(true);
    fixture.selection.selectAll({ "a", "b" });
    const QList<ArtworkItem> before = fixture.store.items();
    fixture.run(operation);
    // A failure leaves the items, the total of 10 and both chosen ids unchanged, even for a
    // delete.
    QCOMPARE(fixture.store.items(), before);
    QCOMPARE(fixture.store.totalCount(), 10);
    QCOMPARE(fixture.selection.count(), 2);
    QVERIFY2(
        fixture.toast().startsWith(prefix + "Server error (-32000): disk full"), qPrintable(fixture.toast()));
    QCOMPARE(fixture.toasts.currentToast()->style, ToastStyle::Error);
}

void GalleryActionsTest::batchTagTrimsAndAddsOnce_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("tag");
    // Input that is all whitespace trims to nothing, and then no request is sent at all.
    QTest::newRow("only spaces") << "   " << QString();
    QTest::newRow("line breaks and tabs") << "\n\t \n" << QString();
    QTest::newRow("spaces around") << "  cover  "
                                   << "cover";
    // Only outer whitespace is removed; the space inside the tag stays.
    QTest::newRow("inner spaces stay") << " neon city\n"
                                       << "neon city";
}

void GalleryActionsTest::batchTagTrimsAndAddsOnce()
{
    QFETCH(QString, typed);
    QFETCH(QString, tag);
    QCOMPARE(GalleryBatchOperations::tagFrom(typed), tag);
    Fixture fixture;
    fixture.selection.setActive(true);
    fixture.selection.selectAll({ "a", "b" });
    QCoro::waitFor(fixture.batch.tag(typed));
    // tagFrom is checked directly and again through tag(): an empty result sends zero requests,
    // and any other result sends one.
    QCOMPARE(fixture.backend.requests("gallery.batch_tag").size(), tag.isEmpty() ? 0 : 1);
}

void GalleryActionsTest::itemActionsConfirmWithToasts()
{
    Fixture fixture;
    // Only the first update request meets the queued error; later ones succeed.
    fixture.backend.fake.addError("update_artwork", -32000, "refused");
    // The toast follows the store call even when the backend refused it (the store reverted).
    QCoro::waitFor(fixture.actions.toggleFavorite("b"));
    QCOMPARE(fixture.toast(), QStringLiteral("Added to favorites"));
    // The store reverted the refused change, so b is still not a favourite despite the toast.
    QVERIFY(!fixture.item("b").favorite);
    // The second toggle succeeds and adds the favourite, so the third toggle removes it.
    QCoro::waitFor(fixture.actions.toggleFavorite("b"));
    QCOMPARE(fixture.toast(), QStringLiteral("Added to favorites"));
    QCoro::waitFor(fixture.actions.toggleFavorite("b"));
    QCOMPARE(fixture.toast(), QStringLiteral("Removed from favorites"));
    QCoro::waitFor(fixture.actions.setRating("b", 3));
    // A rating above zero is shown as that many stars with a success toast, while zero clears it
    // with an info toast.
    QCOMPARE(fixture.toast(), QStringLiteral("Rated ★★★"));
    QCOMPARE(fixture.toasts.currentToast()->style, ToastStyle::Success);
    QCoro::waitFor(fixture.actions.setRating("b", 0));
    QCOMPARE(fixture.toast(), QStringLiteral("Rating cleared"));
    QCOMPARE(fixture.toasts.currentToast()->style, ToastStyle::Info);

    // Collection membership is stored in the item's tags as "collection:" followed by the name.
    QCoro::waitFor(fixture.actions.toggleCollection("b", "Singles"));
    QCOMPARE(fixture.toast(), QStringLiteral("Added to Singles"));
    QVERIFY(fixture.item("b").tags.contains("collection:Singles"));
    QCoro::waitFor(fixture.actions.toggleCollection("b", "Singles"));
    QCOMPARE(fixture.toast(), QStringLiteral("Removed from Singles"));
    QCOMPARE(fixture.toasts.currentToast()->style, ToastStyle::Info);
    QVERIFY(!fixture.item("b").tags.contains("collection:Singles"));
}

void GalleryActionsTest::newCollectionUsesTheTrimmedName()
{
    Fixture fixture;
    // A name made only of whitespace sends no request.
    QCoro::waitFor(fixture.actions.addToNewCollection("c", " \n "));
    QVERIFY(fixture.backend.requests("add_to_collection").isEmpty());
    QCoro::waitFor(fixture.actions.addToNewCollection("c", "  Singles\n"));
    const QList<JSONObject> sent = fixture.backend.requests("add_to_collection");
    QCOMPARE(sent.size(), 1);
    QCOMPARE(*paramsOf(sent.first())->find("item_id")->string(), QStringLiteral("c"));
    QCOMPARE(*paramsOf(sent.first())->find("collection")->string(), QStringLiteral("Singles"));
    QVERIFY(fixture.item("c").tags.contains("collection:Singles"));
    // Adding to a new collection also asks once for the list of collections.
    QCOMPARE(fixture.backend.requests("list_collections").size(), 1);
    QCOMPARE(fixture.toast(), QStringLiteral("Added to Singles"));
}

void GalleryActionsTest::exportName_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    // The uuid keeps 3f2a9c71, which is both its first eight characters and the part before the
    // first hyphen; the three-letter id is kept whole.
    QTest::newRow("uuid") << "3f2a9c71-5b8e-4c2d-9a1f-0e6d7c8b9a10"
                          << "artwork-3f2a9c71";
    QTest::newRow("short id") << "abc"
                              << "artwork-abc";
}

void GalleryActionsTest::exportName()
{
    QFETCH(QString, id);
    QFETCH(QString, name);
    QCOMPARE(GalleryItemActions::exportName(id), name);
}

QTEST_GUILESS_MAIN(GalleryActionsTest)
#include "tst_galleryactions.moc"
