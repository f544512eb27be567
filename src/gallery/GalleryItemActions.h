#pragma once

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

class GalleryStore;
class ToastManager;

// What the user does to one gallery item, from its context menu, the keyboard or its preview:
// favourite, rating and collections go through the store and are confirmed with a toast once the
// store call has returned (a change the backend refused has been put back by then).
class GalleryItemActions : public QObject {
    Q_OBJECT

public:
    GalleryItemActions(GalleryStore &store, ToastManager &toasts, QObject *parent = nullptr);

    QCoro::Task<> toggleFavorite(QString id);
    // 1-5, or 0 to clear the rating.
    QCoro::Task<> setRating(QString id, int rating);
    // Adds the item to the collection, or removes it when it is a member.
    QCoro::Task<> toggleCollection(QString id, QString collection);
    // The name typed into "New Collection", trimmed; an empty name does nothing.
    QCoro::Task<> addToNewCollection(QString id, QString typedName);
    // "Remove from {name}" while the gallery shows that collection: no toast.
    QCoro::Task<> removeFromCollection(QString id, QString collection);

    // "Rated ★★★" for 3.
    static QString ratedText(int rating);
    // A name typed into an alert without the white space and line breaks around it.
    static QString trimmedName(const QString &typed);
    // "artwork-" and the id's first eight characters (all of a shorter id).
    static QString exportName(const QString &id);

private:
    GalleryStore &m_store;
    ToastManager &m_toasts;
};
