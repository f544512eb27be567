#include "gallery/GalleryBatchOperations.h"

#include "backend/BackendViewModel.h"
#include "backend/RPCModels.h"
#include "gallery/GallerySelection.h"
#include "gallery/GalleryStore.h"
#include "shell/ToastManager.h"
#include "shell/UserFriendlyError.h"

#include <QPointer>

namespace {

// The backend call of one batch operation: its error's description, or a null text on success.
template <typename Call> QCoro::Task<QString> attempt(QPointer<BackendViewModel> backend, Call call)
{
    try {
        if (!backend)
            throw RPCClientError::processNotRunning();
        auto sent = call(*backend);
        co_await std::move(sent);
    } catch (const std::exception &error) {
        co_return errorDescription(error);
    }
    co_return QString();
}

} // namespace

GalleryBatchOperations::GalleryBatchOperations(
    GalleryStore &store, GallerySelection &selection, ToastManager &toasts, QObject *parent)
    : QObject(parent), m_store(store), m_selection(selection), m_toasts(toasts)
{
}

QString GalleryBatchOperations::tagFrom(const QString &typed)
{
    return typed.trimmed();
}

void GalleryBatchOperations::fail(const char *prefix, const QString &description)
{
    m_toasts.show(QLatin1String(prefix) + userFriendlyError(description), ToastStyle::Error,
        ToastManager::plainDuration);
}

QCoro::Task<> GalleryBatchOperations::rate(int rating)
{
    const QStringList ids = m_selection.ids();
    const QSet<QString> sent = m_selection.idSet();
    if (ids.isEmpty())
        co_return;
    QPointer self(this);
    auto rated = attempt(
        m_store.backend(), [&](BackendViewModel &backend) { return backend.batchRateArtwork(ids, rating); });
    const QString failure = co_await std::move(rated);
    if (!self)
        co_return;
    if (!failure.isNull()) {
        fail("Failed to rate: ", failure);
        co_return;
    }
    m_store.editItems(
        QSet<QString>(ids.begin(), ids.end()), [rating](ArtworkItem &item) { item.rating = rating; });
    m_toasts.show(
        QStringLiteral("Rated %1 items").arg(ids.size()), ToastStyle::Success, ToastManager::plainDuration);
}

QCoro::Task<> GalleryBatchOperations::tag(QString typed)
{
    const QString tag = tagFrom(typed);
    const QStringList ids = m_selection.ids();
    const QSet<QString> sent = m_selection.idSet();
    if (tag.isEmpty() || ids.isEmpty())
        co_return;
    QPointer self(this);
    auto tagged = attempt(m_store.backend(), [&](BackendViewModel &backend) {
        return backend.batchTagArtwork(ids, { tag }, QStringLiteral("add"));
    });
    const QString failure = co_await std::move(tagged);
    if (!self)
        co_return;
    if (!failure.isNull()) {
        fail("Failed to tag: ", failure);
        co_return;
    }
    m_store.editItems(sent, [&tag](ArtworkItem &item) {
        if (!item.tags.contains(tag))
            item.tags.append(tag);
    });
    m_toasts.show(
        QStringLiteral("Tagged %1 items").arg(ids.size()), ToastStyle::Success, ToastManager::plainDuration);
}

QCoro::Task<> GalleryBatchOperations::exportTo(QString folder)
{
    const QStringList ids = m_selection.ids();
    if (ids.isEmpty() || folder.isEmpty())
        co_return;
    QPointer self(this);
    auto exported = attempt(m_store.backend(), [&](BackendViewModel &backend) {
        return backend.batchExportArtwork(ids, folder, QStringLiteral("png"));
    });
    const QString failure = co_await std::move(exported);
    if (!self)
        co_return;
    if (!failure.isNull())
        fail("Failed to export: ", failure);
    else
        m_toasts.show(QStringLiteral("Exported %1 images").arg(ids.size()), ToastStyle::Success,
            ToastManager::plainDuration);
}

QCoro::Task<> GalleryBatchOperations::deleteSelected()
{
    const QStringList ids = m_selection.ids();
    const QSet<QString> sent = m_selection.idSet();
    if (ids.isEmpty())
        co_return;
    QPointer self(this);
    auto deleted = attempt(
        m_store.backend(), [&](BackendViewModel &backend) { return backend.batchDeleteArtwork(ids); });
    const QString failure = co_await std::move(deleted);
    if (!self)
        co_return;
    if (!failure.isNull()) {
        fail("Failed to delete: ", failure);
        co_return;
    }
    const auto removed = m_store.removeItems(sent);
    m_store.adjustTotalCount(-ids.size());
    m_store.forgetDeletedItems(removed.size());
    m_selection.clear();
    m_toasts.show(
        QStringLiteral("%1 items deleted").arg(ids.size()), ToastStyle::Info, ToastManager::plainDuration);
}
