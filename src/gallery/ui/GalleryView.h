#pragma once

#include "gallery/GalleryBatchOperations.h"
#include "gallery/GalleryFilter.h"
#include "gallery/GalleryItemActions.h"
#include "gallery/GalleryItemModel.h"
#include "gallery/GallerySelection.h"
#include "gallery/GalleryStore.h"
#include "gallery/PendingDeletion.h"
#include "shell/Preferences.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>

class BackendViewModel;
class ChoiceMenuButton;
class GalleryBatchBar;
class GalleryFilterPopover;
class GalleryGridView;
class GalleryItemCommands;
class GalleryPreviewPresenter;
class GalleryTileDelegate;
class ImageCache;
class MotionPreference;
class HintBar;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;
class SheetPresenter;

// The Gallery tab: a toolbar to search, sort, switch grid and list, filter, pick a collection
// and enter selection mode, over the loading state, the empty state, or the hint banner and the
// items, with the batch bar under them in selection mode. Items have a context menu, keys (Space,
// F, 1-5, Delete, Escape, Ctrl+A, Ctrl+F, Ctrl+R) and drag-out. It owns its store; view mode and
// sort order are saved in the window's settings group. The first load waits for the backend.
class GalleryView : public QWidget {
    Q_OBJECT

public:
    GalleryView(BackendViewModel &backend, ImageCache &cache, const QString &windowStateGroup,
        QWidget *parent = nullptr);
    ~GalleryView() override;

    GalleryStore &store() { return m_store; }
    GalleryItemModel &itemModel() { return m_model; }
    const GalleryFilterState &filterState() const { return m_state; }
    ViewMode viewMode() const { return m_viewMode; }
    bool isSelectionMode() const { return m_selection.isActive(); }
    void setSelectionMode(bool on) { m_selection.setActive(on); }
    GallerySelection &selection() { return m_selection; }
    PendingDeletion &pendingDeletion() { return m_deletion; }
    // The current item: outlined in the grid, selected in the list; the keys act on it.
    QString selectedItemID() const;
    GalleryTileDelegate &tileDelegate() { return *m_delegate; }
    GalleryItemCommands &itemCommands() { return *m_commands; }
    GalleryBatchBar &batchBar() { return *m_batchBar; }

    // Selects the item and scrolls to it, clearing the search and filters when they hide it.
    // False when the item is not loaded.
    bool revealItem(const QString &id);
    // Opens the large preview of a loaded item as a sheet; false when it is not loaded.
    bool openPreview(const QString &id);
    // Finds the item, loading further pages (and waiting for the backend) until it is there, then
    // shows it and opens its preview; false when the gallery does not hold it.
    QCoro::Task<bool> openItem(QString id);
    // The same for the item stored in this image file.
    QCoro::Task<bool> openItemWithImage(QString imagePath);
    // Sends a deletion still waiting out its undo window, for when the backend is about to stop.
    QCoro::Task<> flushPendingDeletion();
    GalleryPreviewPresenter &previews() { return *m_previews; }
    // Sheets go through the app's presenter once it is given, so they queue behind its own.
    void setSheetPresenter(SheetPresenter *sheets);
    // Hover scaling and the preview's zoom animate unless the desktop or the user asks for less.
    void setMotionPreference(const MotionPreference &motion);

public slots:
    void refresh();
    // Shows the items matching this text, as if typed into the search field.
    void search(const QString &text);
    void setViewMode(ViewMode mode);
    void setSortOrder(SortOrder order);

signals:
    // "Start Creating": the Generate tab.
    void switchTabRequested(int tab);
    void selectionModeChanged(bool on);
    // "Reuse Settings" of an item's menu or preview.
    void reuseSettingsRequested(const QString &imagePath);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildToolbar(QWidget *row);
    void buildContent();
    void setState(const GalleryFilterState &state);
    void updateToolbar();
    void updateContent();
    void updateCollectionMenu();
    void restoreWindowState();
    void saveWindowState() const;
    void dismissHint();
    void checkPaging();
    void loadWhenConnected();
    QCoro::Task<bool> waitForBackend();
    QCoro::Task<bool> openFirst(std::function<bool(const ArtworkItem &)> found);
    void showItemMenu(const QModelIndex &index, const QPoint &globalPosition);
    void itemAction(const QModelIndex &index);
    bool handleItemKey(QKeyEvent *event);
    void clearFiltersForEmptyState();

    BackendViewModel &m_backend;
    ImageCache &m_cache;
    WindowState m_windowState;
    GalleryStore m_store;
    GalleryItemModel m_model;
    GalleryFilterState m_state;
    ViewMode m_viewMode = ViewMode::Grid;
    GallerySelection m_selection;
    PendingDeletion m_deletion;
    GalleryItemActions m_actions;
    GalleryBatchOperations m_batch;
    bool m_waitingForBackend = false;

    QLineEdit *m_search = nullptr;
    ChoiceMenuButton *m_sort = nullptr;
    QWidget *m_viewSwitch = nullptr;
    QToolButton *m_gridButton = nullptr;
    QToolButton *m_listButton = nullptr;
    QToolButton *m_favorites = nullptr;
    QToolButton *m_filterButton = nullptr;
    QToolButton *m_selectionButton = nullptr;
    QToolButton *m_collectionButton = nullptr;
    QMenu *m_collectionMenu = nullptr;
    QToolButton *m_moreButton = nullptr;
    QAction *m_countAction = nullptr;
    QLabel *m_counter = nullptr;
    GalleryFilterPopover *m_popover = nullptr;

    QStackedWidget *m_pages = nullptr;
    QWidget *m_loadingPage = nullptr;
    QWidget *m_emptyPage = nullptr;
    QLabel *m_emptyIcon = nullptr;
    QLabel *m_emptyTitle = nullptr;
    QLabel *m_emptyText = nullptr;
    QPushButton *m_startCreating = nullptr;
    QPushButton *m_clearFilters = nullptr;
    QWidget *m_contentPage = nullptr;
    HintBar *m_hint = nullptr;
    GalleryTileDelegate *m_delegate = nullptr;
    GalleryGridView *m_grid = nullptr;
    QWidget *m_loadingMore = nullptr;
    GalleryPreviewPresenter *m_previews = nullptr;
    GalleryItemCommands *m_commands = nullptr;
    GalleryBatchBar *m_batchBar = nullptr;
};
