/*
 * Loads gallery pages from the backend into m_items, each page sorted newest first, and mirrors
 * edits made elsewhere. Every change to m_items emits a finer signal and then itemsChanged;
 * setCounters also moves m_currentOffset to the loaded count, where the next page starts. Loads
 * set m_isLoading, and ending one finishes every promise loadUntil queued. Favorite and rating
 * changes are applied locally first and undone when the backend call throws. Coroutines hold
 * QPointers to the store and the backend and stop when the store is gone after a suspension.
 */
#include "gallery/GalleryStore.h"

#include "backend/BackendViewModel.h"
#include "backend/Log.h"

#include <QCoro/QCoroFuture>

#include <algorithm>

namespace {

void logFailure(QLatin1StringView operation, const QString &description)
{
    appLog(QStringLiteral("[GalleryStore] ") + operation + QStringLiteral(" failed: ") + description);
}

} // namespace

GalleryStore::GalleryStore(BackendViewModel *backend, QObject *parent) : QObject(parent), m_backend(backend)
{
}

GalleryStore::~GalleryStore()
{
    // Finishes every queued promise so no loadUntil stays waiting on one that would never be
    // finished.
    for (const auto &waiter : std::as_const(m_loadWaiters))
        waiter->finish();
}

// Linear scan returning the first match; removeItems shows the list may hold an id more than once.
qsizetype GalleryStore::indexOf(const QString &id) const
{
    for (qsizetype row = 0; row < m_items.size(); ++row) {
        if (m_items[row].id == id)
            return row;
    }
    return -1;
}

void GalleryStore::sortNewestFirst(QList<ArtworkItem> &items)
{
    // Example: createdAt 3, 5a, 5b becomes 5a, 5b, 3; stable_sort keeps the two equal times in
    // their incoming order.
    std::stable_sort(items.begin(), items.end(),
        [](const ArtworkItem &a, const ArtworkItem &b) { return a.createdAt > b.createdAt; });
}

QList<ArtworkItem> GalleryStore::itemsFromGalleryData(const QList<GalleryItemData> &records)
{
    // The records are encoded back to JSON so they pass through the same listFromJSON reading as
    // other items.
    JSONArray encoded;
    encoded.reserve(size_t(records.size()));
    for (const GalleryItemData &record : records)
        encoded.push_back(record.toJSON());
    return ArtworkItem::listFromJSON(JSONValue(std::move(encoded)));
}

void GalleryStore::setLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    emit isLoadingChanged(loading);
    if (!loading) {
        // The list is taken out before finishing, so a waiter that queues again while these finish
        // waits for the next load.
        for (const auto &waiter : std::exchange(m_loadWaiters, {}))
            waiter->finish();
    }
}

void GalleryStore::setCounters(qint64 totalCount, bool hasMore)
{
    // The next page starts after everything loaded so far: with 50 items loaded, at offset 50.
    m_currentOffset = m_items.size();
    if (m_totalCount != totalCount) {
        m_totalCount = totalCount;
        emit totalCountChanged(totalCount);
    }
    if (m_hasMore != hasMore) {
        m_hasMore = hasMore;
        emit hasMoreChanged(hasMore);
    }
}

void GalleryStore::replaceItems(QList<ArtworkItem> items, qint64 totalCount, bool hasMore)
{
    sortNewestFirst(items);
    m_items = std::move(items);
    // Only this path sets m_loadedOnce, so loadUntil counts only a refresh that produced items.
    m_loadedOnce = true;
    emit itemsReset();
    emit itemsChanged();
    setCounters(totalCount, hasMore);
    // Sent after the counters are updated, so its listeners read the new totalCount and hasMore.
    emit galleryDidRefresh(m_items);
}

template <typename Edit> bool GalleryStore::editItem(const QString &id, Edit edit)
{
    // Only the first row with this id is edited.
    const qsizetype row = indexOf(id);
    if (row < 0)
        return false;
    edit(m_items[row]);
    emit itemChanged(row);
    emit itemsChanged();
    return true;
}

QCoro::Task<> GalleryStore::refresh()
{
    // A local weak copy keeps tracking this backend across suspensions even if setBackend changes
    // m_backend meanwhile.
    QPointer<BackendViewModel> backend = m_backend;
    if (!backend)
        co_return;
    QPointer self(this);
    setLoading(true);
    // Reset before the request; failure paths below put it back to the loaded count.
    m_currentOffset = 0;

    bool pageFailed = false;
    try {
        GalleryPageResponse page = co_await backend->getGalleryPage(0, pageSize);
        if (!self)
            co_return;
        const qint64 total = page.totalCount;
        const qint64 loaded = page.items.size();
        // More remain while fewer are loaded than the total: 50 of 120 gives true, 40 of 40 false.
        replaceItems(std::move(page.items), total, loaded < total);
    } catch (...) {
        pageFailed = true;
    }

    if (pageFailed && self) {
        // The backend went away during the first request: the loaded items stay and loading ends.
        if (!backend) {
            m_currentOffset = m_items.size();
            setLoading(false);
            co_return;
        }
        // The full list, for backends that do not page.
        try {
            const QList<GalleryItemData> records = co_await backend->getGallery();
            if (!self)
                co_return;
            // A list that cannot be converted keeps the items already shown rather than
            // blanking the gallery.
            QList<ArtworkItem> items = itemsFromGalleryData(records);
            const qint64 count = items.size();
            // The full list is everything, so the total is its count and there are no more pages.
            replaceItems(std::move(items), count, false);
        } catch (const std::exception &error) {
            if (!self)
                co_return;
            // Without this the offset would stay 0 and the next loadMore would ask for the first
            // page again.
            m_currentOffset = m_items.size();
            logFailure(QLatin1StringView("refresh"), errorDescription(error));
        }
    }
    if (self)
        setLoading(false);
}

QCoro::Task<> GalleryStore::loadMore()
{
    QPointer<BackendViewModel> backend = m_backend;
    // Only one load at a time, and none once every page is loaded.
    if (!backend || !m_hasMore || m_isLoading)
        co_return;
    QPointer self(this);
    setLoading(true);
    try {
        GalleryPageResponse page = co_await backend->getGalleryPage(m_currentOffset, pageSize);
        if (!self)
            co_return;
        // Each page is sorted on its own and appended after the existing rows.
        sortNewestFirst(page.items);
        const qsizetype first = m_items.size();
        m_items.append(std::move(page.items));
        emit itemsAppended(first, m_items.size() - first);
        emit itemsChanged();
        // Example: 100 loaded of a total of 120 leaves hasMore true.
        setCounters(page.totalCount, m_items.size() < page.totalCount);
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        logFailure(QLatin1StringView("loadMore"), errorDescription(error));
    }
    // Reached after success or a logged failure; the items and counters stay as they were on
    // failure.
    setLoading(false);
}

QCoro::Task<> GalleryStore::toggleFavorite(QString id)
{
    QPointer<BackendViewModel> backend = m_backend;
    if (!backend)
        co_return;
    bool favorite = false;
    // The new value is set locally before the request; an id not loaded ends here without calling
    // the backend.
    if (!editItem(id, [&](ArtworkItem &item) { favorite = item.favorite = !item.favorite; }))
        co_return;
    QPointer self(this);
    try {
        JSONObject updates;
        updates.insert(QStringLiteral("favorite"), favorite);
        co_await backend->updateArtwork(id, std::move(updates));
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        // Back to the value before the toggle (not a second flip, which would be wrong once a
        // refresh has replaced the item with the backend's state).
        editItem(id, [favorite](ArtworkItem &item) { item.favorite = !favorite; });
        logFailure(QLatin1StringView("toggleFavorite"), errorDescription(error));
    }
}

QCoro::Task<> GalleryStore::setRating(QString id, qint64 rating)
{
    QPointer<BackendViewModel> backend = m_backend;
    if (!backend)
        co_return;
    qint64 previous = 0;
    // The old rating is kept so a failed update can put it back.
    if (!editItem(id, [&](ArtworkItem &item) {
            previous = item.rating;
            item.rating = rating;
        }))
        co_return;
    QPointer self(this);
    try {
        JSONObject updates;
        updates.insert(QStringLiteral("rating"), double(rating));
        co_await backend->updateArtwork(id, std::move(updates));
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        editItem(id, [previous](ArtworkItem &item) { item.rating = previous; });
        logFailure(QLatin1StringView("setRating"), errorDescription(error));
    }
}

QCoro::Task<> GalleryStore::refreshCollections()
{
    QPointer<BackendViewModel> backend = m_backend;
    if (!backend)
        co_return;
    QPointer self(this);
    try {
        QList<Collection> collections = co_await backend->getCollections();
        if (!self)
            co_return;
        // The whole list is replaced with the backend's answer.
        m_collections = std::move(collections);
        emit collectionsChanged();
    } catch (const std::exception &error) {
        if (self)
            logFailure(QLatin1StringView("refreshCollections"), errorDescription(error));
    }
}

QCoro::Task<> GalleryStore::addToCollection(QString id, QString collection)
{
    QPointer<BackendViewModel> backend = m_backend;
    if (!backend)
        co_return;
    QPointer self(this);
    try {
        // Local tags change only once the backend has accepted the change.
        co_await backend->addToCollection(id, collection);
    } catch (const std::exception &error) {
        if (self)
            logFailure(QLatin1StringView("addToCollection"), errorDescription(error));
        co_return;
    }
    if (!self)
        co_return;
    const QString tag = ArtworkItem::collectionTag(collection);
    const qsizetype row = indexOf(id);
    // The tag is added once; editItem finds the row again by id.
    if (row >= 0 && !m_items[row].tags.contains(tag))
        editItem(id, [&](ArtworkItem &item) { item.tags.append(tag); });
    co_await refreshCollections();
}

QCoro::Task<> GalleryStore::removeFromCollection(QString id, QString collection)
{
    QPointer<BackendViewModel> backend = m_backend;
    if (!backend)
        co_return;
    QPointer self(this);
    try {
        co_await backend->removeFromCollection(id, collection);
    } catch (const std::exception &error) {
        if (self)
            logFailure(QLatin1StringView("removeFromCollection"), errorDescription(error));
        co_return;
    }
    if (!self)
        co_return;
    const QString tag = ArtworkItem::collectionTag(collection);
    // removeAll drops every copy of the tag.
    editItem(id, [&](ArtworkItem &item) { item.tags.removeAll(tag); });
    co_await refreshCollections();
}

QCoro::Task<qsizetype> GalleryStore::loadUntil(std::function<bool(const ArtworkItem &)> found)
{
    QPointer self(this);
    for (;;) {
        // A load under way may bring the item; wait for it rather than start a second one.
        while (m_isLoading) {
            // setLoading(false) or the destructor finishes this promise, resuming the wait.
            auto done = std::make_shared<QPromise<void>>();
            done->start();
            QFuture<void> finished = done->future();
            m_loadWaiters.append(std::move(done));
            co_await finished;
            if (!self)
                co_return -1;
        }
        // Every pass searches all loaded items from the top and returns the first row that passes.
        for (qsizetype row = 0; row < m_items.size(); ++row) {
            if (found(m_items[row]))
                co_return row;
        }
        if (!m_backend)
            co_return -1;
        const qsizetype before = m_items.size();
        // Never loaded: a refresh runs, then the search starts over on its items.
        if (!m_loadedOnce) {
            auto load = refresh();
            co_await std::move(load);
            if (!self || !m_loadedOnce)
                co_return -1; // the backend did not answer
            continue;
        }
        // Everything is loaded and nothing passed.
        if (!m_hasMore)
            co_return -1;
        auto load = loadMore();
        co_await std::move(load);
        if (!self || m_items.size() == before)
            co_return -1; // a page failed: the search ends rather than asking again and again
    }
}

QList<GalleryStore::Removed> GalleryStore::removeItems(const QSet<QString> &ids)
{
    QList<Removed> removed;
    QList<qsizetype> rows;
    QSet<QString> seen;
    // rows gets every matching row; removed gets one entry per distinct id with its first row.
    // Example: ids {a} over a, b, a gives rows [0, 2] and one Removed for a at row 0.
    for (qsizetype row = 0; row < m_items.size(); ++row) {
        const QString &id = m_items[row].id;
        if (!ids.contains(id))
            continue;
        rows.append(row);
        if (!seen.contains(id)) {
            seen.insert(id);
            removed.append({ m_items[row], row });
        }
    }
    if (rows.isEmpty())
        return removed;
    // Sent while the items are still in m_items, so listeners can read them.
    emit itemsAboutToBeRemoved(rows);
    QList<ArtworkItem> kept;
    kept.reserve(m_items.size() - rows.size());
    // Items are moved out of m_items, which is replaced right after.
    for (ArtworkItem &item : m_items) {
        if (!ids.contains(item.id))
            kept.append(std::move(item));
    }
    m_items = std::move(kept);
    emit itemsRemoved(rows);
    emit itemsChanged();
    return removed;
}

void GalleryStore::insertItem(qsizetype row, ArtworkItem item)
{
    // Example with 4 items: row 10 becomes 4 (the end), row -1 becomes 0.
    row = std::clamp<qsizetype>(row, 0, m_items.size());
    emit itemAboutToBeInserted(row);
    m_items.insert(row, std::move(item));
    emit itemInserted(row);
    emit itemsChanged();
}

void GalleryStore::editItems(const QSet<QString> &ids, const std::function<void(ArtworkItem &)> &edit)
{
    QList<qsizetype> rows;
    // The edit runs in store order on each match; with no match nothing is sent.
    for (qsizetype row = 0; row < m_items.size(); ++row) {
        if (ids.contains(m_items[row].id)) {
            edit(m_items[row]);
            rows.append(row);
        }
    }
    if (rows.isEmpty())
        return;
    emit itemsEdited(rows);
    emit itemsChanged();
}

void GalleryStore::adjustTotalCount(qint64 delta)
{
    // Clamped at zero: a total of 2 with delta -5 becomes 0.
    const qint64 count = std::max<qint64>(0, m_totalCount + delta);
    if (count == m_totalCount)
        return;
    m_totalCount = count;
    emit totalCountChanged(count);
}

void GalleryStore::forgetDeletedItems(qint64 count)
{
    // Example: offset 50 after one deletion becomes 49, so the next page does not skip an item; it
    // never goes below 0.
    m_currentOffset = std::max<qint64>(0, m_currentOffset - count);
}
