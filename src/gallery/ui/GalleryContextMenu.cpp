/*
 * Builds a menu for a single ArtworkItem and turns each chosen entry into a signal. Nothing here
 * changes the item. Labels and check marks are read from the item once, at construction. The menu
 * deletes itself on close, so a receiver should use itemId, which holds a copy of the item's id,
 * rather than keep the menu or the item around.
 */
#include "gallery/ui/GalleryContextMenu.h"

#include "gallery/ui/RatingMenuEntries.h"
#include "kit/Icons.h"
#include "kit/ShareMenu.h"

GalleryContextMenu::GalleryContextMenu(const ArtworkItem &item, const QList<Collection> &collections,
    const std::optional<QString> &filteredCollection, QWidget *parent)
    : QMenu(parent), m_id(item.id)
{
    setObjectName(QStringLiteral("itemContextMenu"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAccessibleName(QStringLiteral("Artwork actions"));
    setAccessibleDescription(item.prompt);

    // Both labels share one object name, so the entry is found by that name whatever the item's
    // state. The signal carries no direction, so the receiver decides from the item.
    QAction *favorite = item.favorite
        ? addEntry(this, "favoriteAction", QStringLiteral("Unfavorite"), QStringLiteral("heart.slash"))
        : addEntry(this, "favoriteAction", QStringLiteral("Favorite"), QStringLiteral("heart"));
    connect(favorite, &QAction::triggered, this, &GalleryContextMenu::favoriteToggled);

    QMenu *rate = addMenu(Icons::paletteIcon(QStringLiteral("star")), QStringLiteral("Rate"));
    rate->setObjectName(QStringLiteral("rateMenu"));
    rate->setAccessibleName(QStringLiteral("Rate"));
    addRatingEntries(rate, QStringLiteral("rate%1Action"), [this](int stars) { emit ratingChosen(stars); });
    QAction *clear = rate->addAction(QStringLiteral("Clear Rating"));
    clear->setObjectName(QStringLiteral("clearRatingAction"));
    // Clear Rating emits 0, the value ratingChosen uses for no rating. The star entries come from
    // addRatingEntries, with names built from "rate%1Action".
    connect(clear, &QAction::triggered, this, [this] { emit ratingChosen(0); });

    QMenu *collectionsMenu
        = addMenu(Icons::paletteIcon(QStringLiteral("folder")), QStringLiteral("Collections"));
    collectionsMenu->setObjectName(QStringLiteral("collectionsMenu"));
    collectionsMenu->setAccessibleName(QStringLiteral("Collections"));
    QAction *create = addEntry(collectionsMenu, "newCollectionAction", QStringLiteral("New Collection..."),
        QStringLiteral("folder.badge.plus"));
    connect(create, &QAction::triggered, this, &GalleryContextMenu::newCollectionRequested);
    // The separator under "New Collection..." appears only when at least one collection follows
    // it.
    if (!collections.isEmpty())
        collectionsMenu->addSeparator();
    for (const Collection &collection : collections) {
        QAction *entry = collectionsMenu->addAction(collection.name);
        entry->setObjectName(QStringLiteral("collectionEntry"));
        entry->setCheckable(true);
        // Membership is read from the item's tags. An entry is checked when the tags hold the tag
        // that collectionTag makes from that collection's name.
        entry->setChecked(item.tags.contains(ArtworkItem::collectionTag(collection.name)));
        connect(entry, &QAction::triggered, this,
            [this, name = collection.name] { emit collectionToggled(name); });
    }
    // The menu offers removal only when the gallery is filtered to a collection, and that entry
    // gets its own separator.
    if (filteredCollection) {
        collectionsMenu->addSeparator();
        QAction *remove = collectionsMenu->addAction(QStringLiteral("Remove from ") + *filteredCollection);
        remove->setObjectName(QStringLiteral("removeFromCollectionAction"));
        connect(remove, &QAction::triggered, this,
            [this, name = *filteredCollection] { emit removeFromCollectionRequested(name); });
    }

    addSeparator();
    connect(addEntry(this, "copyImageAction", QStringLiteral("Copy Image"), QStringLiteral("doc.on.doc")),
        &QAction::triggered, this, &GalleryContextMenu::copyRequested);
    connect(
        addEntry(this, "revealAction", QStringLiteral("Reveal in File Manager"), QStringLiteral("folder")),
        &QAction::triggered, this, &GalleryContextMenu::revealRequested);
    connect(
        addEntry(this, "exportAction", QStringLiteral("Export..."), QStringLiteral("square.and.arrow.up")),
        &QAction::triggered, this, &GalleryContextMenu::exportRequested);
    // The share submenu is built from the image path alone and parented to this menu.
    QMenu *share = createShareMenu(item.imagePath, this);
    share->setIcon(Icons::paletteIcon(QStringLiteral("square.and.arrow.up.on.square")));
    share->setAccessibleName(QStringLiteral("Share"));
    addMenu(share);
    connect(addEntry(this, "reuseSettingsAction", QStringLiteral("Reuse Settings"),
                QStringLiteral("arrow.uturn.backward")),
        &QAction::triggered, this, &GalleryContextMenu::reuseSettingsRequested);

    addSeparator();
    // Delete uses addAction directly rather than addEntry so that its icon can take a fixed red
    // instead of a palette colour.
    QAction *remove
        = addAction(Icons::icon(QStringLiteral("trash"), QColor(0xd7, 0x26, 0x1e)), QStringLiteral("Delete"));
    remove->setObjectName(QStringLiteral("deleteAction"));
    connect(remove, &QAction::triggered, this, &GalleryContextMenu::deleteRequested);
}

QAction *GalleryContextMenu::addEntry(
    QMenu *menu, const char *objectName, const QString &text, const QString &icon)
{
    // Only the icon and the object name are set here; callers connect the returned action
    // themselves.
    QAction *action = menu->addAction(Icons::paletteIcon(icon), text);
    action->setObjectName(QLatin1String(objectName));
    return action;
}
