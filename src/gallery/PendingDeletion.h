#pragma once

#include "backend/ArtworkItem.h"

#include <QFuture>
#include <QObject>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

class GalleryStore;
class ToastManager;

// Deleting one gallery item with an undo window: the item leaves the loaded list at once and the
// toast "Artwork deleted" offers Undo; the backend is told only when the window has passed. Undo
// puts the item back where it was; a backend failure does too, with an error toast. One deletion
// waits at a time: a second one sends the first at once, so it is never lost.
class PendingDeletion : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultUndoWindow{ 5000 };

    PendingDeletion(GalleryStore &store, ToastManager &toasts, QObject *parent = nullptr);

    // Time is a seam: tests shorten the window instead of waiting for it.
    void setUndoWindow(std::chrono::milliseconds window) { m_timer.setInterval(window); }

    // Nothing happens for an id that is not loaded.
    void deleteItem(const QString &id);
    // Puts the waiting item back and cancels its deletion; nothing when none waits (also once the
    // deletion has been sent).
    void undo();
    // Sends the waiting deletion now and finishes once every deletion sent has been answered:
    // before the backend stops, so that no deleted item comes back.
    QCoro::Task<> flush();

    std::optional<ArtworkItem> pendingItem() const;

signals:
    void pendingChanged();

private:
    struct Entry {
        ArtworkItem item;
        qsizetype row = 0;
        quint64 serial = 0;
    };
    void sendPending();
    QCoro::Task<> send(Entry entry);
    void restore(const Entry &entry);

    GalleryStore &m_store;
    ToastManager &m_toasts;
    QTimer m_timer;
    std::optional<Entry> m_pending;
    quint64 m_nextSerial = 1;
    QList<QFuture<void>> m_inFlight;
};
