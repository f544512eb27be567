#pragma once

#include <QString>

#include <functional>

class QWidget;

// The gallery's alerts, each window-modal over its parent, opened without waiting and deleted
// when closed. Controls are named for tests and screen readers (object names in brackets).
namespace GalleryAlerts {

// An error with one "OK" ["<objectName>"]; the text goes through userFriendlyError, and an empty
// one reads "Unknown error". onClosed runs however the alert is closed.
void showError(QWidget *parent, const char *objectName, const QString &title, const QString &error,
    std::function<void()> onClosed = {});

// "Export Failed" ["exportFailedAlert"].
void showExportFailed(QWidget *parent, const QString &error, std::function<void()> onClosed = {});

// "Delete Artwork" ["deleteArtworkAlert"]: "Cancel" or the destructive "Delete".
void confirmDeleteArtwork(QWidget *parent, std::function<void()> onDelete);

// "Delete Selected Items" ["deleteSelectedAlert"]: "Cancel" or the destructive "Delete All".
void confirmDeleteSelected(QWidget *parent, std::function<void()> onDeleteAll);

// "New Collection" ["newCollectionAlert"]: a field "Collection name", "Cancel" or "Add" with the
// typed text.
void askNewCollectionName(
    QWidget *parent, std::function<void(const QString &typed)> onAdd, std::function<void()> onCancel);

// "Tag Selected Items" ["tagSelectedAlert"]: a field "Tag name" that starts with `text`; "Add Tag"
// hands over the typed text, "Cancel" hands it back to be kept.
void askBatchTag(QWidget *parent, const QString &text, std::function<void(const QString &typed)> onAdd,
    std::function<void(const QString &typed)> onCancel);

// The folder chooser of a batch export ["exportFolderPanel"]: folders only, new ones allowed,
// "Export Here".
void chooseExportFolder(
    QWidget *parent, qsizetype count, std::function<void(const QString &folder)> onChosen);

} // namespace GalleryAlerts
