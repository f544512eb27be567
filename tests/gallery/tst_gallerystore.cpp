/*
 * Tests GalleryStore against a ScriptedBackend whose fake answers each method from queued replies,
 * errors and rules, used in the order they were added. Each test queues answers, starts the
 * backend, builds a store on it and drives refresh, loadMore, loadUntil, edits or collection calls
 * to completion with QCoro::waitFor. It then checks the store's items, counters and signals, the
 * lines caught by LogCapture, and the requests the backend received. Rules with a "sleep" delay a
 * reply, so a test can act while a request is still in flight. The last tests check that
 * GalleryItemModel follows direct store edits with row signals rather than resets.
 */
#include "GalleryTestSupport.h"

#include "gallery/GalleryItemModel.h"
#include "gallery/GalleryStore.h"

#include <QAbstractItemModelTester>
#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>

using namespace GalleryTest;

namespace {

// Keeps the order of the items, so a failed QCOMPARE prints the two id lists side by side.
QStringList ids(const QList<ArtworkItem> &items)
{
    QStringList result;
    for (const ArtworkItem &item : items)
        result.append(item.id);
    return result;
}

// Yields nullptr when the request has no "params" key, which is how the full-list fallback request
// is told apart from a paged one.
const JSONObject *paramsOf(const JSONObject &request)
{
    const JSONValue *params = request.find("params");
    return params ? params->object() : nullptr;
}

// Wraps an error in the {"reply": {"error": ...}} shape that addRule takes; the store logs it as
// "Server error (-32000): <message>".
JSONObject errorReply(const QString &message)
{
    return JSONObject{ { "reply",
        JSONObject{ { "error", JSONObject{ { "code", -32000 }, { "message", message } } } } } };
}

// Same wrapper for a successful result, used where a rule must also carry a "sleep" step.
JSONObject resultReply(const JSONValue &result)
{
    return JSONObject{ { "reply", JSONObject{ { "result", result } } } };
}

} // namespace

class GalleryStoreTest : public QObject {
    Q_OBJECT

private slots:
    void pagesFiftyFiftyTwenty();
    void pageIsSortedNewestFirstAndStably();
    void refreshFallsBackToTheFullList();
    void refreshFailureKeepsItemsAndLogs();
    void loadMoreGuards();
    void optimisticEditsRevertById_data();
    void optimisticEditsRevertById();
    void editsOfUnloadedIdsSendNothing();
    void collectionTags();
    void collectionFailureSkipsReload();
    void withoutBackendNothingHappens();
    void mirroredEditsKeepTheShownRows();
    void loadUntilPagesToTheItem();
};

// 120 items paged by 50 give pages 0–49, 50–99 and 100–119; after the third page the offset
// reaches 120 and hasMore turns false.
void GalleryStoreTest::pagesFiftyFiftyTwenty()
{
    ScriptedBackend backend;
    backend.fake.addReply("get_gallery", pageJSON(itemRange(0, 50), 120, 0));
    backend.fake.addReply("get_gallery", pageJSON(itemRange(50, 50), 120, 50));
    backend.fake.addReply("get_gallery", pageJSON(itemRange(100, 20), 120, 100));
    backend.start();
    GalleryStore store(&backend.backend);
    QSignalSpy refreshed(&store, &GalleryStore::galleryDidRefresh);
    // isLoading flips on and then off once per refresh, hence the count of 2 below.
    QSignalSpy loading(&store, &GalleryStore::isLoadingChanged);

    QCoro::waitFor(store.refresh());
    QCOMPARE(store.items().size(), 50);
    QCOMPARE(store.currentOffset(), 50);
    QCOMPARE(store.totalCount(), 120);
    QVERIFY(store.hasMore());
    QCOMPARE(refreshed.count(), 1);
    // The signal's first argument is the loaded list itself, so it must match the store's items.
    QCOMPARE(ids(refreshed.first().first().value<QList<ArtworkItem>>()), ids(store.items()));
    QCOMPARE(loading.count(), 2);
    QVERIFY(!store.isLoading());

    QCoro::waitFor(store.loadMore());
    QCOMPARE(store.items().size(), 100);
    QVERIFY(store.hasMore());
    QCoro::waitFor(store.loadMore());
    QCOMPARE(store.items().size(), 120);
    QCOMPARE(store.currentOffset(), 120);
    QVERIFY(!store.hasMore());
    QCOMPARE(store.items().last().id, QStringLiteral("i119"));
    // With hasMore false this call sends nothing, which the request count of 3 below confirms.
    QCoro::waitFor(store.loadMore());
    QCOMPARE(refreshed.count(), 1); // paging posts no notification

    const QList<JSONObject> requests = backend.requests("get_gallery");
    QCOMPARE(requests.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // Offsets run 0, 50 and 100 while the limit stays 50 on every page.
        QCOMPARE(*paramsOf(requests[i])->find("offset"), JSONValue(i * 50));
        QCOMPARE(*paramsOf(requests[i])->find("limit"), JSONValue(50));
    }
}

void GalleryStoreTest::pageIsSortedNewestFirstAndStably()
{
    ScriptedBackend backend;
    // "b" and "c" share an instant and keep their order; "bad" has a fractional-second date and
    // therefore counts as created now.
    backend.fake.addReply("get_gallery",
        pageJSON({ itemJSON("a", "2025-01-01T00:00:00Z"), itemJSON("b", "2025-02-01T10:00:00+02:00"),
                     itemJSON("c", "2025-02-01T08:00:00Z"), itemJSON("bad", "2025-03-14T09:26:53.123"),
                     itemJSON("d", "2025-03-01T00:00:00Z") },
            5, 0));
    backend.start();
    GalleryStore store(&backend.backend);
    QCoro::waitFor(store.refresh());
    // "bad" is taken as now and leads; b at 10:00+02:00 is 08:00Z, the same instant as c, so both
    // follow d in the order they arrived, and a comes last.
    QCOMPARE(ids(store.items()), (QStringList{ "bad", "d", "b", "c", "a" }));
    QVERIFY(!store.hasMore());
}

// The paged request is refused with -32602, so the store asks again without params and gets a bare
// array; that array is sorted, and its length, 3, becomes both the total and the offset.
void GalleryStoreTest::refreshFallsBackToTheFullList()
{
    ScriptedBackend backend;
    backend.fake.addError("get_gallery", -32602, "offset not supported");
    backend.fake.addReply("get_gallery",
        JSONArray{ itemJSON("old", "2024-01-01T00:00:00Z"),
            itemJSON("new", "2025-01-01T00:00:00Z", { { "rating", 4 } }),
            itemJSON("mid", "2024-06-01T00:00:00Z") });
    backend.start();
    GalleryStore store(&backend.backend);
    QSignalSpy refreshed(&store, &GalleryStore::galleryDidRefresh);
    LogCapture log;

    QCoro::waitFor(store.refresh());
    QCOMPARE(ids(store.items()), (QStringList{ "new", "mid", "old" }));
    QCOMPARE(store.items().first().rating, 4);
    // An item without "rating" reads as 0.
    QCOMPARE(store.items().last().rating, 0);
    QCOMPARE(store.totalCount(), 3);
    QCOMPARE(store.currentOffset(), 3);
    QVERIFY(!store.hasMore());
    QCOMPARE(refreshed.count(), 1);
    QVERIFY(log.entries().isEmpty()); // the fallback is silent

    const QList<JSONObject> requests = backend.requests("get_gallery");
    QCOMPARE(requests.size(), 2);
    QVERIFY(paramsOf(requests[0]));
    // The retry carries no "params" key at all, not an empty object.
    QVERIFY(!requests[1].contains("params"));
}

// The first refresh loads 50 of 80. The second one's paged request fails and its full-list
// fallback fails to read, so the store keeps everything from the first refresh and logs once.
void GalleryStoreTest::refreshFailureKeepsItemsAndLogs()
{
    ScriptedBackend backend;
    backend.fake.addReply("get_gallery", pageJSON(itemRange(0, 50), 80, 0));
    backend.fake.addError("get_gallery", -32000, "page broke");
    // A full list whose item lacks "prompt" fails its reading.
    JSONObject broken = itemJSON("x", "2025-01-01T00:00:00Z");
    broken.remove("prompt");
    backend.fake.addReply("get_gallery", JSONArray{ broken });
    backend.start();
    GalleryStore store(&backend.backend);
    QCoro::waitFor(store.refresh());
    // The spy and the log capture start after the first refresh, so they see only the failing one.
    QSignalSpy refreshed(&store, &GalleryStore::galleryDidRefresh);
    LogCapture log;

    QCoro::waitFor(store.refresh());
    QCOMPARE(store.items().size(), 50);
    QCOMPARE(store.currentOffset(), 50); // paging goes on where it was
    QCOMPARE(store.totalCount(), 80);
    QVERIFY(store.hasMore());
    QVERIFY(!store.isLoading());
    QCOMPARE(refreshed.count(), 0);
    QCOMPARE(log.entries().size(), 1);
    QVERIFY2(log.entries().first().startsWith("[GalleryStore] refresh failed: "),
        qPrintable(log.entries().first()));
    // The logged reason is the fallback's reading error, not the "page broke" server error.
    QVERIFY(log.entries().first().contains("prompt"));
}

// The first page is delayed 0.3 s so the refresh is still running when loadMore is called.
void GalleryStoreTest::loadMoreGuards()
{
    ScriptedBackend backend;
    backend.fake.addRule(
        "get_gallery", { JSONObject{ { "sleep", 0.3 } }, resultReply(pageJSON(itemRange(0, 50), 100, 0)) });
    backend.fake.addError("get_gallery", -32000, "second page broke");
    backend.start();
    GalleryStore store(&backend.backend);

    // A fresh store has hasMore false, so loadMore returns without a request.
    QCoro::waitFor(store.loadMore()); // nothing is known to be left before a refresh
    QVERIFY(backend.requests("get_gallery").isEmpty());

    // The refresh runs up to its first wait on the backend before the task is returned, which is
    // why isLoading is already true.
    auto refreshing = store.refresh();
    QVERIFY(store.isLoading());
    QCoro::waitFor(store.loadMore()); // ignored while the refresh runs
    QCoro::waitFor(std::move(refreshing));
    // Only the refresh's request went out; the loadMore made during it sent none.
    QCOMPARE(backend.requests("get_gallery").size(), 1);

    LogCapture log;
    QCoro::waitFor(store.loadMore());
    QCOMPARE(log.entries(),
        QStringList{ "[GalleryStore] loadMore failed: Server error (-32000): second page broke" });
    QCOMPARE(store.items().size(), 50);
    QCOMPARE(store.currentOffset(), 50);
    QVERIFY(store.hasMore());
    QVERIFY(!store.isLoading());
}

// Each row names the edit, the update_artwork key it sends, the value sent and the log line
// written when it is refused; "clearRating" goes through setRating with 0.
void GalleryStoreTest::optimisticEditsRevertById_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("key");
    QTest::addColumn<JSONValue>("sent");
    QTest::addColumn<QString>("logLine");
    QTest::newRow("favourite") << "favorite"
                               << "favorite" << JSONValue(true)
                               << "[GalleryStore] toggleFavorite failed: Server error (-32000): refused";
    QTest::newRow("rating") << "rating"
                            << "rating" << JSONValue(5)
                            << "[GalleryStore] setRating failed: Server error (-32000): refused";
    QTest::newRow("clear rating") << "clearRating"
                                  << "rating" << JSONValue(0)
                                  << "[GalleryStore] setRating failed: Server error (-32000): refused";
}

// Both items start at rating 3 and not favourite. The first update is accepted. The second is
// refused after a delayed refresh has swapped the rows, so the revert must find "a" by its id at
// row 1, not at row 0 where it stood when edited.
void GalleryStoreTest::optimisticEditsRevertById()
{
    QFETCH(QString, operation);
    QFETCH(QString, key);
    QFETCH(JSONValue, sent);
    QFETCH(QString, logLine);

    ScriptedBackend backend;
    backend.fake.addReply("get_gallery",
        pageJSON({ itemJSON("a", "2025-02-01T00:00:00Z", { { "rating", 3 } }),
                     itemJSON("b", "2025-01-01T00:00:00Z", { { "rating", 3 } }) },
            2, 0));
    // The first update_artwork gets an empty result; the second meets the refusal rule below.
    backend.fake.addReply("update_artwork", JSONValue());
    // The second refresh moves "b" to the front before the refused update's reply arrives.
    backend.fake.addRule("get_gallery",
        { JSONObject{ { "sleep", 0.2 } },
            resultReply(pageJSON({ itemJSON("b", "2025-03-01T00:00:00Z", { { "rating", 3 } }),
                                     itemJSON("a", "2025-02-01T00:00:00Z", { { "rating", 3 } }) },
                2, 0)) });
    backend.fake.addRule("update_artwork", { errorReply("refused") });
    backend.start();
    GalleryStore store(&backend.backend);
    QCoro::waitFor(store.refresh());

    // Toggling a false favourite gives true, matching the row's sent value; the rating rows set 5
    // or 0.
    auto edit = [&](const QString &id) {
        if (operation == "favorite")
            return store.toggleFavorite(id);
        return store.setRating(id, operation == "rating" ? 5 : 0);
    };
    auto value = [&](const ArtworkItem &item) {
        return operation == "favorite" ? JSONValue(item.favorite) : JSONValue(item.rating);
    };

    // Accepted: shown at once, sent with the id.
    auto accepted = edit("b");
    // The new value shows before the backend answers.
    QCOMPARE(value(store.items()[1]), sent);
    QCoro::waitFor(std::move(accepted));
    QCOMPARE(value(store.items()[1]), sent);
    const JSONObject expected{ { "id", "b" }, { key, sent } };
    QCOMPARE(*paramsOf(backend.requests("update_artwork").at(0)), expected);

    // Refused after the item moved: the revert finds it by id.
    auto refresh = store.refresh();
    LogCapture log;
    QCoro::waitFor(edit("a"));
    QCoro::waitFor(std::move(refresh));
    QCOMPARE(ids(store.items()), (QStringList{ "b", "a" }));
    // "a" now sits at row 1 and is back to its value from before the edit.
    QCOMPARE(value(store.items()[1]), operation == "favorite" ? JSONValue(false) : JSONValue(3));
    QCOMPARE(log.entries(), QStringList{ logLine });
}

// Edits of ids that match no loaded item send no request and change nothing.
void GalleryStoreTest::editsOfUnloadedIdsSendNothing()
{
    ScriptedBackend backend;
    backend.fake.addReply("get_gallery", pageJSON({ itemJSON("a", "2025-02-01T00:00:00Z") }, 1, 0));
    backend.start();
    GalleryStore store(&backend.backend);
    QCoro::waitFor(store.refresh());
    QCoro::waitFor(store.toggleFavorite("A")); // ids compare exactly
    QCoro::waitFor(store.setRating("zz", 2));
    QCoro::waitFor(store.refreshCollections()); // a request that proves the others were not sent
    // Only the refresh and the collections request reached the backend.
    QCOMPARE(backend.fake.receivedMethods(), (QStringList{ "get_gallery", "list_collections" }));
    QVERIFY(!store.items().first().favorite);
}

// Membership is stored as "collection:<name>" tags. b carries "collection:Singles" twice. The
// third argument to addRule is set on the list_collections rule, and that rule answers all four
// reloads here.
void GalleryStoreTest::collectionTags()
{
    ScriptedBackend backend;
    backend.fake.addReply("get_gallery",
        pageJSON({ itemJSON("a", "2025-02-01T00:00:00Z",
                       { { "tags", JSONArray{ "neon", "collection:Album Covers" } } }),
                     itemJSON("b", "2025-01-01T00:00:00Z",
                         { { "tags", JSONArray{ "collection:Singles", "x", "collection:Singles", "y" } } }) },
            2, 0));
    const JSONArray collections{ JSONObject{ { "name", "Album Covers" }, { "count", 12 } },
        JSONObject{ { "name", "Singles" }, { "count", 1 } } };
    backend.fake.addRule("list_collections", { resultReply(collections) }, true);
    backend.start();
    GalleryStore store(&backend.backend);
    QCoro::waitFor(store.refresh());
    QSignalSpy collectionsChanged(&store, &GalleryStore::collectionsChanged);

    QCoro::waitFor(store.addToCollection("a", "Album Covers")); // already tagged
    // Adding a collection the item already has leaves its tags as they were, without a duplicate.
    QCOMPARE(store.items()[0].tags, (QStringList{ "neon", "collection:Album Covers" }));
    QCoro::waitFor(store.addToCollection("b", "Album Covers"));
    QCOMPARE(store.items()[1].tags.last(), QStringLiteral("collection:Album Covers"));
    QCoro::waitFor(store.removeFromCollection("b", "Singles"));
    // Removing drops every copy of the tag, both Singles entries here, and keeps the other tags in
    // their order.
    QCOMPARE(store.items()[1].tags, (QStringList{ "x", "y", "collection:Album Covers" }));
    QCoro::waitFor(store.addToCollection("unloaded", "Singles")); // still reloads the collections

    // Each of the four calls is followed by a reload, and each reload emits once.
    QCOMPARE(collectionsChanged.count(), 4);
    QCOMPARE(store.collections().size(), 2);
    QCOMPARE(store.collections()[0], (Collection{ "Album Covers", 12 }));
    QCOMPARE(backend.fake.receivedMethods(),
        (QStringList{ "get_gallery", "add_to_collection", "list_collections", "add_to_collection",
            "list_collections", "remove_from_collection", "list_collections", "add_to_collection",
            "list_collections" }));
    // Collection requests name the item "item_id", unlike the "id" used by update_artwork.
    const JSONObject expected{ { "item_id", "b" }, { "collection", "Singles" } };
    QCOMPARE(*paramsOf(backend.requests("remove_from_collection").at(0)), expected);
}

// After a failed add or remove no reload follows, and a failed reload keeps the list loaded before
// it.
void GalleryStoreTest::collectionFailureSkipsReload()
{
    ScriptedBackend backend;
    backend.fake.addReply("list_collections", JSONArray{ JSONObject{ { "name", "Keep" }, { "count", 1 } } });
    backend.fake.addError("add_to_collection", -32000, "no such item");
    backend.fake.addError("remove_from_collection", -32000, "no such item");
    backend.fake.addError("list_collections", -32000, "db locked");
    backend.start();
    GalleryStore store(&backend.backend);
    QCoro::waitFor(store.refreshCollections());
    LogCapture log;
    QCoro::waitFor(store.addToCollection("a", "Keep"));
    QCoro::waitFor(store.removeFromCollection("a", "Keep"));
    QCoro::waitFor(store.refreshCollections());
    QCOMPARE(log.entries(),
        (QStringList{ "[GalleryStore] addToCollection failed: Server error (-32000): no such item",
            "[GalleryStore] removeFromCollection failed: Server error (-32000): no such item",
            "[GalleryStore] refreshCollections failed: Server error (-32000): db locked" }));
    QCOMPARE(store.collections(), (QList<Collection>{ { "Keep", 1 } }));
    QCOMPARE(backend.fake.receivedMethods(),
        (QStringList{
            "list_collections", "add_to_collection", "remove_from_collection", "list_collections" }));
}

// The backend is destroyed at the end of its scope, after which store.backend() reads null and
// every call returns without loading or logging.
void GalleryStoreTest::withoutBackendNothingHappens()
{
    GalleryStore store;
    {
        auto backend = std::make_unique<BackendViewModel>();
        store.setBackend(backend.get());
    } // gone: the store held it weakly
    QSignalSpy loading(&store, &GalleryStore::isLoadingChanged);
    LogCapture log;
    QCoro::waitFor(store.refresh());
    QCoro::waitFor(store.refreshCollections());
    QCoro::waitFor(store.addToCollection("a", "b"));
    QCOMPARE(loading.count(), 0);
    QVERIFY(log.entries().isEmpty());
    QVERIFY(!store.backend());
}

// itemRange(0, 6) loads i0 to i5 with i0 first in the store, so the oldest-first model shows them
// reversed.
void GalleryStoreTest::mirroredEditsKeepTheShownRows()
{
    ScriptedBackend backend;
    backend.fake.addReply("get_gallery", pageJSON(itemRange(0, 6), 6, 0));
    backend.start();
    GalleryStore store(&backend.backend);
    QCoro::waitFor(store.refresh());
    GalleryItemModel model(store);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    GalleryFilterState oldestFirst;
    oldestFirst.sortOrder = SortOrder::Oldest;
    model.setFilterState(oldestFirst);
    const auto shown = [&model] {
        QStringList result;
        for (int row = 0; row < model.rowCount(); ++row)
            result.append(model.itemAt(row).id);
        return result;
    };
    QCOMPARE(shown(), (QStringList{ "i5", "i4", "i3", "i2", "i1", "i0" }));

    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // Each Removed holds the row the item had in the store before the call; "unknown" is skipped,
    // leaving 3.
    const QList<GalleryStore::Removed> gone = store.removeItems({ "i1", "i2", "i4", "unknown" });
    QCOMPARE(gone.size(), 3);
    QCOMPARE(gone[1].item.id, QStringLiteral("i2"));
    QCOMPARE(gone[1].row, 2);
    QCOMPARE(ids(store.items()), (QStringList{ "i0", "i3", "i5" }));
    QCOMPARE(shown(), (QStringList{ "i5", "i3", "i0" }));
    // In the shown order i5, i4, i3, i2, i1, i0, the removed i2 and i1 are adjacent while i4
    // stands apart.
    QCOMPARE(removed.count(), 2); // "i2, i1" together and "i4" alone
    QCOMPARE(reset.count(), 0);

    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // i2 goes back at store row 2, and row 99 for i1 is clamped to the end, giving i0, i3, i2, i5,
    // i1; the model keeps its own oldest-first order.
    store.insertItem(2, gone[1].item);
    store.insertItem(99, gone[0].item); // clamped to the end
    QCOMPARE(ids(store.items()), (QStringList{ "i0", "i3", "i2", "i5", "i1" }));
    QCOMPARE(shown(), (QStringList{ "i5", "i3", "i2", "i1", "i0" }));
    QCOMPARE(inserted.count(), 2);
    QCOMPARE(reset.count(), 0);

    GalleryFilterState rated;
    // No loaded item has rating 2 or more, so this filter empties the model until the edit below
    // raises two items to 4.
    rated.filterMinRating = 2;
    model.setFilterState(rated);
    QCOMPARE(model.rowCount(), 0);
    store.editItems({ "i3", "i5" }, [](ArtworkItem &item) { item.rating = 4; });
    QCOMPARE(shown(), (QStringList{ "i3", "i5" }));

    // 6 − 2 = 4; then 4 − 10 clamps to 0.
    store.adjustTotalCount(-2);
    QCOMPARE(store.totalCount(), 4);
    store.adjustTotalCount(-10);
    QCOMPARE(store.totalCount(), 0); // never below zero
}

// Scripts pages 0–49 and 50–99, then a failure, then 100–119, so the searches below use them in
// turn.
void GalleryStoreTest::loadUntilPagesToTheItem()
{
    ScriptedBackend backend;
    backend.fake.addReply("get_gallery", pageJSON(itemRange(0, 50), 120, 0));
    backend.fake.addReply("get_gallery", pageJSON(itemRange(50, 50), 120, 50));
    backend.fake.addError("get_gallery", -32000, "db locked");
    backend.fake.addReply("get_gallery", pageJSON(itemRange(100, 20), 120, 100));
    backend.start();
    GalleryStore store(&backend.backend);
    // Nothing loaded yet: the first page comes with a refresh.
    QCOMPARE(QCoro::waitFor(store.loadUntil([](const ArtworkItem &item) { return item.id == "i7"; })), 7);
    QCOMPARE(store.items().size(), 50);
    // i60 is on the second page, so one more page loads and the store reaches 100 items.
    QCOMPARE(QCoro::waitFor(store.loadUntil([](const ArtworkItem &item) { return item.id == "i60"; })), 60);
    QCOMPARE(store.items().size(), 100);
    // A page that fails ends the search; the next one goes on from where it stopped.
    const auto byPath = [](const ArtworkItem &item) { return item.imagePath == "/images/i119.png"; };
    // The failing page ends this search with -1, and the store keeps its 100 items and its offset
    // of 100.
    QCOMPARE(QCoro::waitFor(store.loadUntil(byPath)), -1);
    QCOMPARE(QCoro::waitFor(store.loadUntil(byPath)), 119);
    // No page is left, so this search returns -1 without a request, keeping the total at 4.
    QCOMPARE(QCoro::waitFor(store.loadUntil([](const ArtworkItem &item) { return item.id == "gone"; })), -1);
    QCOMPARE(backend.requests("get_gallery").size(), 4);
}

QTEST_GUILESS_MAIN(GalleryStoreTest)
#include "tst_gallerystore.moc"
