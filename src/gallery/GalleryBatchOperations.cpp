/*
 * Runs one backend batch call over the current gallery selection and mirrors a success in the
 * loaded items. Each public coroutine takes the selected ids before any await, returns early on
 * empty input, and hands send a lambda that builds the backend call. send awaits it, turns any
 * exception into an error toast with a prefix, and returns whether it worked; only then do the
 * callers edit the store and show a confirming toast.
 */
#include "gallery/GalleryBatchOperations.h"

#include "backend/BackendViewModel.h"
#include "backend/RPCModels.h"
#include "gallery/GallerySelection.h"
#include "gallery/GalleryStore.h"
#include "shell/ToastManager.h"
#include "shell/UserFriendlyError.h"

#include <QPointer>

GalleryBatchOperations::GalleryBatchOperations(
    GalleryStore &store, GallerySelection &selection, ToastManager &toasts, QObject *parent)
    : QObject(parent), m_store(store), m_selection(selection), m_toasts(toasts)
{
}

QString GalleryBatchOperations::tagFrom(const QString &typed)
{
    // Strips white space at both ends: " sky \n" gives "sky".
    return typed.trimmed();
}

template <typename Call> QCoro::Task<bool> GalleryBatchOperations::send(const char *failurePrefix, Call call)
{
    // The object may be destroyed while the call is awaited; self is checked before any member is
    // used afterwards.
    QPointer self(this);
    QPointer<BackendViewModel> backend = m_store.backend();
    QString failure;
    try {
        // A backend that is gone becomes the same error path as a failed call.
        if (!backend)
            throw RPCClientError::processNotRunning();
        // Building and awaiting the call both sit inside the try, so an exception from either ends
        // in the catch.
        auto sent = call(*backend);
        co_await std::move(sent);
    } catch (const std::exception &error) {
        failure = errorDescription(error);
    }
    // When the object is gone, nothing is shown and the caller is told false.
    if (!self)
        co_return false;
    if (!failure.isNull()) {
        // The prefix is a Latin-1 literal such as "Failed to rate: ", followed by the friendlier
        // error text.
        m_toasts.show(QLatin1String(failurePrefix) + userFriendlyError(failure), ToastStyle::Error,
            ToastManager::plainDuration);
        co_return false;
    }
    co_return true;
}

void GalleryBatchOperations::confirm(const QString &text, ToastStyle style)
{
    m_toasts.show(text, style, ToastManager::plainDuration);
}

QCoro::Task<> GalleryBatchOperations::rate(int rating)
{
    // Both the list sent to the backend and the set used for the store edit are taken now, so a
    // selection that changes during the await does not alter what is edited.
    const QStringList ids = m_selection.ids();
    const QSet<QString> chosen = m_selection.idSet();
    if (ids.isEmpty())
        co_return;
    auto sending = send(
        "Failed to rate: ", [&](BackendViewModel &backend) { return backend.batchRateArtwork(ids, rating); });
    const bool sent = co_await std::move(sending);
    if (!sent)
        co_return;
    // Loaded items change only after the backend accepted the rating.
    m_store.editItems(chosen, [rating](ArtworkItem &item) { item.rating = rating; });
    confirm(QStringLiteral("Rated %1 items").arg(ids.size()), ToastStyle::Success);
}

QCoro::Task<> GalleryBatchOperations::tag(QString typed)
{
    const QString tag = tagFrom(typed);
    const QStringList ids = m_selection.ids();
    const QSet<QString> chosen = m_selection.idSet();
    if (tag.isEmpty() || ids.isEmpty())
        co_return;
    auto sending = send("Failed to tag: ", [&](BackendViewModel &backend) {
        return backend.batchTagArtwork(ids, { tag }, QStringLiteral("add"));
    });
    const bool sent = co_await std::move(sending);
    if (!sent)
        co_return;
    // Items that already carry the tag are left alone, so no tag is listed twice.
    m_store.editItems(chosen, [&tag](ArtworkItem &item) {
        if (!item.tags.contains(tag))
            item.tags.append(tag);
    });
    confirm(QStringLiteral("Tagged %1 items").arg(ids.size()), ToastStyle::Success);
}

QCoro::Task<> GalleryBatchOperations::exportTo(QString folder)
{
    const QStringList ids = m_selection.ids();
    // An empty folder path sends nothing.
    if (ids.isEmpty() || folder.isEmpty())
        co_return;
    auto sending = send("Failed to export: ", [&](BackendViewModel &backend) {
        return backend.batchExportArtwork(ids, folder, QStringLiteral("png"));
    });
    const bool sent = co_await std::move(sending);
    // Exporting changes no loaded item, so success only shows a toast.
    if (sent)
        confirm(QStringLiteral("Exported %1 images").arg(ids.size()), ToastStyle::Success);
}

QCoro::Task<> GalleryBatchOperations::deleteSelected()
{
    const QStringList ids = m_selection.ids();
    const QSet<QString> chosen = m_selection.idSet();
    if (ids.isEmpty())
        co_return;
    auto sending = send(
        "Failed to delete: ", [&](BackendViewModel &backend) { return backend.batchDeleteArtwork(ids); });
    const bool sent = co_await std::move(sending);
    if (!sent)
        co_return;
    // The total drops by every id sent, while forgetDeletedItems gets only those that were loaded:
    // 5 selected with 3 loaded lowers the total by 5 and forgets 3.
    const auto removed = m_store.removeItems(chosen);
    m_store.adjustTotalCount(-ids.size());
    m_store.forgetDeletedItems(removed.size());
    // The deleted ids no longer exist, so the selection is emptied.
    m_selection.clear();
    confirm(QStringLiteral("%1 items deleted").arg(ids.size()), ToastStyle::Info);
}
