#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <optional>

class GalleryItemActions;
class GalleryStore;
class ImageCache;
class PendingDeletion;
class QMenu;
class QWidget;

// Carries out what the user asks of one loaded gallery item from its context menu or the
// keyboard: the store's edits with their toasts, the file actions, the alerts, deletion with undo
// and "Reuse Settings". Alerts and panels open over the gallery's window.
class GalleryItemCommands : public QObject {
    Q_OBJECT

public:
    GalleryItemCommands(GalleryStore &store, ImageCache &cache, GalleryItemActions &actions,
        PendingDeletion &deletion, QWidget &gallery);

    // Opens the item's context menu at the point (screen coordinates) and returns it; nothing when
    // the item is not loaded. `filteredCollection` is the collection the gallery shows.
    QMenu *showContextMenu(
        const QString &id, const QPoint &globalPosition, const std::optional<QString> &filteredCollection);

    void copy(const QString &id);
    void reveal(const QString &id);
    // The export panel with "artwork-" and the id's start as its name; a failure shows
    // "Export Failed".
    void exportItem(const QString &id);
    // "New Collection" for the item; "Add" puts it into the typed (trimmed) collection.
    void askNewCollection(const QString &id);
    // "Delete Artwork"; "Delete" deletes the item with undo and then runs `deleted`.
    void confirmDelete(const QString &id, std::function<void()> deleted = {});

signals:
    void reuseSettingsRequested(const QString &imagePath);

private:
    QString pathOf(const QString &id) const;

    GalleryStore &m_store;
    ImageCache &m_cache;
    GalleryItemActions &m_actions;
    PendingDeletion &m_deletion;
    QWidget &m_gallery;
    QString m_newCollectionItemId;
};
