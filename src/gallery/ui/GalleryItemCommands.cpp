/*
 * Turns requests about one gallery item, named by its id, into calls on the item actions, the file
 * helpers, the alerts and the pending deletion. The commands that need the file look the id up in
 * the store each time and stop when it is not loaded. The context menu forwards each of its
 * signals to the same work, with the id captured in the connection. Alert and export callbacks run
 * later, so they reach this object or the gallery through a QPointer and do nothing once it is
 * gone.
 */
#include "gallery/ui/GalleryItemCommands.h"

#include "gallery/GalleryItemActions.h"
#include "gallery/GalleryStore.h"
#include "gallery/PendingDeletion.h"
#include "gallery/ui/ArtworkFileActions.h"
#include "gallery/ui/GalleryAlerts.h"
#include "gallery/ui/GalleryContextMenu.h"
#include "platform/DesktopFiles.h"

#include <QPointer>
#include <QWidget>

// Parented to the gallery widget, so it is destroyed with it; the store, cache, actions and
// deletion it refers to must outlive it.
GalleryItemCommands::GalleryItemCommands(GalleryStore &store, ImageCache &cache, GalleryItemActions &actions,
    PendingDeletion &deletion, QWidget &gallery)
    : QObject(&gallery), m_store(store), m_cache(cache), m_actions(actions), m_deletion(deletion),
      m_gallery(gallery)
{
}

// An empty path means the id is not in the store; every caller treats it as nothing to do.
QString GalleryItemCommands::pathOf(const QString &id) const
{
    const qsizetype row = m_store.indexOf(id);
    return row < 0 ? QString() : m_store.items()[row].imagePath;
}

QMenu *GalleryItemCommands::showContextMenu(
    const QString &id, const QPoint &globalPosition, const std::optional<QString> &filteredCollection)
{
    const qsizetype row = m_store.indexOf(id);
    if (row < 0)
        return nullptr;
    // The connections below use this object as context, so they drop if it is destroyed while the
    // menu is still open.
    auto *menu
        = new GalleryContextMenu(m_store.items()[row], m_store.collections(), filteredCollection, &m_gallery);
    connect(menu, &GalleryContextMenu::favoriteToggled, this, [this, id] { m_actions.toggleFavorite(id); });
    connect(menu, &GalleryContextMenu::ratingChosen, this,
        [this, id](int rating) { m_actions.setRating(id, rating); });
    connect(menu, &GalleryContextMenu::newCollectionRequested, this, [this, id] { askNewCollection(id); });
    connect(menu, &GalleryContextMenu::collectionToggled, this,
        [this, id](const QString &collection) { m_actions.toggleCollection(id, collection); });
    connect(menu, &GalleryContextMenu::removeFromCollectionRequested, this,
        [this, id](const QString &collection) { m_actions.removeFromCollection(id, collection); });
    connect(menu, &GalleryContextMenu::copyRequested, this, [this, id] { copy(id); });
    connect(menu, &GalleryContextMenu::revealRequested, this, [this, id] { reveal(id); });
    connect(menu, &GalleryContextMenu::exportRequested, this, [this, id] { exportItem(id); });
    // The path is looked up when the entry is chosen, not when the menu opened.
    connect(menu, &GalleryContextMenu::reuseSettingsRequested, this, [this, id] {
        if (const QString path = pathOf(id); !path.isEmpty())
            emit reuseSettingsRequested(path);
    });
    // Deleting from the menu does not go through the confirmation that confirmDelete shows.
    connect(menu, &GalleryContextMenu::deleteRequested, this, [this, id] { m_deletion.deleteItem(id); });
    menu->popup(globalPosition);
    return menu;
}

void GalleryItemCommands::copy(const QString &id)
{
    if (const QString path = pathOf(id); !path.isEmpty())
        ArtworkFileActions::copy(m_cache, path);
}

void GalleryItemCommands::reveal(const QString &id)
{
    if (const QString path = pathOf(id); !path.isEmpty())
        revealInFileManager(path);
}

void GalleryItemCommands::exportItem(const QString &id)
{
    const QString path = pathOf(id);
    if (path.isEmpty())
        return;
    // The export panel can finish after the gallery is gone; the guarded pointer lets the callback
    // skip the alert then.
    QPointer<QWidget> gallery(&m_gallery);
    ArtworkFileActions::exportAs(gallery, m_cache, path, GalleryItemActions::exportName(id),
        [gallery](const std::optional<QString> &error) {
            if (error && gallery)
                GalleryAlerts::showExportFailed(gallery->window(), *error);
        });
}

void GalleryItemCommands::askNewCollection(const QString &id)
{
    // Holds the id until the alert answers; a second call before then replaces it.
    m_newCollectionItemId = id;
    QPointer self(this);
    GalleryAlerts::askNewCollectionName(
        m_gallery.window(),
        [self](const QString &typed) {
            if (!self)
                return;
            // std::exchange passes the stored id on and clears the field in the same step.
            self->m_actions.addToNewCollection(std::exchange(self->m_newCollectionItemId, {}), typed);
        },
        [self] {
            if (self)
                self->m_newCollectionItemId.clear();
        });
}

void GalleryItemCommands::confirmDelete(const QString &id, std::function<void()> deleted)
{
    QPointer self(this);
    // The id and callback are captured by value because the alert answers after this call has
    // returned.
    GalleryAlerts::confirmDeleteArtwork(m_gallery.window(), [self, id, deleted] {
        if (!self)
            return;
        self->m_deletion.deleteItem(id);
        if (deleted)
            deleted();
    });
}
