#pragma once

#include "backend/ArtworkItem.h"
#include "backend/BackendRecords.h"

#include <QMenu>

#include <optional>

// The context menu of one gallery item, in its order: Favorite or Unfavorite, Rate, Collections,
// Copy Image, Reveal in File Manager, Export..., Share, Reuse Settings and Delete. It only
// reports what was chosen; the gallery acts on the item.
class GalleryContextMenu : public QMenu {
    Q_OBJECT

public:
    // `filteredCollection` is the collection the gallery shows, which gets a "Remove from" entry.
    GalleryContextMenu(const ArtworkItem &item, const QList<Collection> &collections,
        const std::optional<QString> &filteredCollection, QWidget *parent = nullptr);

    const QString &itemId() const { return m_id; }

signals:
    void favoriteToggled();
    void ratingChosen(int rating); // 0 clears
    void newCollectionRequested();
    void collectionToggled(const QString &collection);
    void removeFromCollectionRequested(const QString &collection);
    void copyRequested();
    void revealRequested();
    void exportRequested();
    void reuseSettingsRequested();
    void deleteRequested();

private:
    QAction *addEntry(QMenu *menu, const char *objectName, const QString &text, const QString &icon);

    QString m_id;
};
