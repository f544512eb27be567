#include "gallery/PendingDeletion.h"

#include "backend/BackendViewModel.h"
#include "backend/RPCModels.h"
#include "gallery/GalleryStore.h"
#include "shell/ToastManager.h"
#include "shell/UserFriendlyError.h"

#include <QPointer>
#include <QPromise>

#include <QCoro/QCoroFuture>

PendingDeletion::PendingDeletion(GalleryStore &store, ToastManager &toasts, QObject *parent)
    : QObject(parent), m_store(store), m_toasts(toasts)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer); // monotonic, like every QTimer
    m_timer.setInterval(defaultUndoWindow);
    connect(&m_timer, &QTimer::timeout, this, &PendingDeletion::sendPending);
}

std::optional<ArtworkItem> PendingDeletion::pendingItem() const
{
    return m_pending ? std::optional(m_pending->item) : std::nullopt;
}

void PendingDeletion::deleteItem(const QString &id)
{
    const QList<GalleryStore::Removed> removed = m_store.removeItems({ id });
    if (removed.isEmpty())
        return;
    m_store.adjustTotalCount(-1);
    // The earlier deletion goes to the backend now rather than being dropped, which would bring
    // its item back at the next refresh.
    if (m_pending)
        sendPending();
    const quint64 serial = m_nextSerial++;
    m_pending = Entry{ removed.first().item, removed.first().row, serial };
    emit pendingChanged();
    QPointer self(this);
    m_toasts.show(
        QStringLiteral("Artwork deleted"), ToastStyle::Info, ToastManager::undoDuration, [self, serial] {
            // Only the deletion this toast announced, while it still waits.
            if (self && self->m_pending && self->m_pending->serial == serial)
                self->undo();
        });
    m_timer.start();
}

void PendingDeletion::undo()
{
    if (!m_pending)
        return;
    m_timer.stop();
    const Entry entry = *std::exchange(m_pending, std::nullopt);
    restore(entry);
    emit pendingChanged();
}

void PendingDeletion::sendPending()
{
    m_timer.stop();
    if (!m_pending)
        return;
    // Once on its way it can no longer be undone; a failure still puts the item back.
    const Entry entry = *std::exchange(m_pending, std::nullopt);
    emit pendingChanged();
    send(entry);
}

QCoro::Task<> PendingDeletion::flush()
{
    QPointer self(this);
    sendPending();
    for (QFuture<void> answered : QList<QFuture<void>>(m_inFlight)) {
        co_await answered;
        if (!self)
            co_return;
    }
}

QCoro::Task<> PendingDeletion::send(Entry entry)
{
    QPointer self(this);
    QPointer<BackendViewModel> backend = m_store.backend();
    auto answered = std::make_shared<QPromise<void>>();
    answered->start();
    m_inFlight.append(answered->future());
    QString failure;
    try {
        if (!backend)
            throw RPCClientError::processNotRunning();
        auto deletion = backend->deleteArtwork(entry.item.id);
        co_await std::move(deletion);
    } catch (const std::exception &error) {
        failure = errorDescription(error);
    }
    answered->finish();
    if (!self)
        co_return;
    m_inFlight.removeIf([](const QFuture<void> &future) { return future.isFinished(); });
    if (failure.isNull()) {
        // A refresh inside the undo window shows the item again; now that it is gone, so is it.
        if (!m_store.removeItems({ entry.item.id }).isEmpty())
            m_store.adjustTotalCount(-1);
        m_store.forgetDeletedItems(1);
    } else {
        restore(entry);
        m_toasts.show(QStringLiteral("Failed to delete: ") + userFriendlyError(failure), ToastStyle::Error,
            ToastManager::plainDuration);
    }
}

void PendingDeletion::restore(const Entry &entry)
{
    if (m_store.indexOf(entry.item.id) >= 0)
        return; // a refresh brought it back already
    m_store.insertItem(entry.row, entry.item);
    m_store.adjustTotalCount(1);
}
