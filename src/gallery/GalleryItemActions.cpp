/*
 * Carries out one item's favourite, rating and collection changes through store coroutines, then
 * shows a toast once the store call returns. Each method holds a QPointer to itself across the
 * await and shows the toast only if the object still exists. Where the toast text depends on the
 * item's prior state, that state is read before the call, since the store call changes it.
 */
#include "gallery/GalleryItemActions.h"

#include "backend/ArtworkItem.h"
#include "gallery/GalleryStore.h"
#include "shell/ToastManager.h"

#include <QPointer>

GalleryItemActions::GalleryItemActions(GalleryStore &store, ToastManager &toasts, QObject *parent)
    : QObject(parent), m_store(store), m_toasts(toasts)
{
}

QString GalleryItemActions::ratedText(int rating)
{
    // The star is repeated rating times: 3 gives three stars, and 0 leaves only "Rated ".
    return QStringLiteral("Rated ") + QString(rating, QChar(0x2605));
}

QString GalleryItemActions::trimmedName(const QString &typed)
{
    return typed.trimmed();
}

QString GalleryItemActions::exportName(const QString &id)
{
    // left(8) returns the whole id when it is shorter: "ab12" gives "artwork-ab12".
    return QStringLiteral("artwork-") + id.left(8);
}

QCoro::Task<> GalleryItemActions::toggleFavorite(QString id)
{
    const qsizetype row = m_store.indexOf(id);
    // An id not in the store does nothing and shows nothing.
    if (row < 0)
        co_return;
    // Read before toggling, because the store flips the flag; it picks which message to show.
    const bool wasFavorite = m_store.items()[row].favorite;
    QPointer self(this);
    auto change = m_store.toggleFavorite(id);
    co_await std::move(change);
    if (self)
        m_toasts.show(
            wasFavorite ? QStringLiteral("Removed from favorites") : QStringLiteral("Added to favorites"),
            ToastStyle::Success, ToastManager::plainDuration);
}

QCoro::Task<> GalleryItemActions::setRating(QString id, int rating)
{
    if (m_store.indexOf(id) < 0)
        co_return;
    QPointer self(this);
    auto change = m_store.setRating(id, rating);
    co_await std::move(change);
    if (!self)
        co_return;
    // A rating of 0 or less shows the "cleared" message in the Info style.
    if (rating > 0)
        m_toasts.show(ratedText(rating), ToastStyle::Success, ToastManager::plainDuration);
    else
        m_toasts.show(QStringLiteral("Rating cleared"), ToastStyle::Info, ToastManager::plainDuration);
}

QCoro::Task<> GalleryItemActions::toggleCollection(QString id, QString collection)
{
    const qsizetype row = m_store.indexOf(id);
    // An id not in the store counts as not a member, so it takes the add branch.
    const bool member
        = row >= 0 && m_store.items()[row].tags.contains(ArtworkItem::collectionTag(collection));
    QPointer self(this);
    if (member) {
        auto change = m_store.removeFromCollection(id, collection);
        co_await std::move(change);
        if (self)
            m_toasts.show(
                QStringLiteral("Removed from ") + collection, ToastStyle::Info, ToastManager::plainDuration);
    } else {
        auto change = m_store.addToCollection(id, collection);
        co_await std::move(change);
        if (self)
            m_toasts.show(
                QStringLiteral("Added to ") + collection, ToastStyle::Success, ToastManager::plainDuration);
    }
}

QCoro::Task<> GalleryItemActions::addToNewCollection(QString id, QString typedName)
{
    const QString name = trimmedName(typedName);
    // An empty id or a name that is all white space sends nothing.
    if (id.isEmpty() || name.isEmpty())
        co_return;
    QPointer self(this);
    auto change = m_store.addToCollection(id, name);
    co_await std::move(change);
    if (self)
        m_toasts.show(QStringLiteral("Added to ") + name, ToastStyle::Success, ToastManager::plainDuration);
}

QCoro::Task<> GalleryItemActions::removeFromCollection(QString id, QString collection)
{
    // Nothing here touches the object after the await, so no pointer guard is taken.
    auto change = m_store.removeFromCollection(id, collection);
    co_await std::move(change);
}
