#include "app/ScreenshotRunner.h"
#include "app/screenshots/ScreenShots.h"
#include "gallery/ui/GalleryGridView.h"
#include "gallery/ui/GalleryItemCommands.h"
#include "gallery/ui/GalleryPreviewPresenter.h"
#include "gallery/ui/GalleryView.h"
#include "gallery/ui/ImagePreviewView.h"
#include "shell/Tabs.h"
#include "shell/ToastManager.h"
#include "shell/ui/ContentView.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/PictaviaApp.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

namespace {

QString shownId(GalleryView *gallery, int row)
{
    return row < gallery->itemModel().rowCount() ? gallery->itemModel().itemAt(row).id : QString();
}

// The item's context menu where a right click on its tile would open it.
void openItemMenu(GalleryView *gallery, int row)
{
    auto *grid = gallery->findChild<GalleryGridView *>();
    const QModelIndex index = gallery->itemModel().index(row);
    if (!grid || !index.isValid())
        return;
    const QRect tile = grid->visualRect(index);
    gallery->itemCommands().showContextMenu(shownId(gallery, row),
        grid->viewport()->mapToGlobal(tile.center() - QPoint(tile.width() / 4, 0)),
        gallery->filterState().selectedCollection);
}

void closeMenus(GalleryView *gallery)
{
    for (QMenu *menu : gallery->findChildren<QMenu *>(QStringLiteral("itemContextMenu")))
        menu->close();
}

// The gallery's open alert (a sheet-like dialog over the window), if any.
QDialog *openAlert(GalleryView *gallery)
{
    for (QDialog *dialog : gallery->window()->findChildren<QDialog *>()) {
        if (dialog->isVisible() && dialog->objectName().endsWith(QLatin1String("Alert")))
            return dialog;
    }
    return nullptr;
}

void pressKey(GalleryView *gallery, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(gallery->findChild<GalleryGridView *>(), &event);
}

// The item menu, selection mode with its bar, the alerts and the undo toast at one window size.
void queueActionShots(ScreenshotRunner &runner, GalleryView *gallery, const QString &size)
{
    const auto shot = [&runner, size](const char *name) { runner.saveWindow(QLatin1String(name) + size); };
    runner.then(600, [gallery] { openItemMenu(gallery, 1); });
    runner.then(400, [gallery, shot] {
        shot("gallery-context-menu");
        // Its Rate submenu, as hovering the entry opens it.
        for (QMenu *menu : gallery->findChildren<QMenu *>(QStringLiteral("itemContextMenu"))) {
            if (auto *rate = menu->findChild<QMenu *>(QStringLiteral("rateMenu"))) {
                menu->setActiveAction(rate->menuAction());
                rate->popup(menu->mapToGlobal(menu->actionGeometry(rate->menuAction()).topRight()));
            }
        }
    });
    runner.then(400, [gallery, shot] {
        shot("gallery-context-menu-rate");
        closeMenus(gallery);
        gallery->setSelectionMode(true);
        for (int row : { 0, 2, 3 })
            gallery->selection().toggle(shownId(gallery, row));
    });
    runner.then(400, [gallery, shot] {
        shot("gallery-selection-mode");
        pressKey(gallery, Qt::Key_Delete);
    });
    runner.then(400, [gallery, shot] {
        shot("gallery-delete-selected-alert");
        if (QDialog *alert = openAlert(gallery))
            alert->reject();
        gallery->setSelectionMode(false);
        gallery->revealItem(shownId(gallery, 1));
        pressKey(gallery, Qt::Key_Delete);
    });
    runner.then(400, [gallery, shot] {
        shot("gallery-delete-alert");
        // "Delete" there: the item goes at once, with Undo on the toast.
        if (QDialog *alert = openAlert(gallery)) {
            if (auto *remove = alert->findChild<QPushButton *>(QStringLiteral("destructiveButton")))
                remove->click();
        }
    });
    runner.then(500, [shot] {
        shot("gallery-undo-toast");
        ToastManager &toasts = ToastManager::shared();
        if (toasts.currentToast())
            toasts.undo(toasts.currentToast()->id);
    });
}

} // namespace

// The gallery in list mode, with the filter popover open, empty, without results, with the
// collection menu open, and an item's preview.
void queueGalleryShots(ScreenshotRunner &runner)
{
    auto *gallery = qobject_cast<GalleryView *>(runner.app().content().tabContent(int(Tabs::Gallery)));
    if (!gallery)
        return;
    const auto shot = [&runner](const char *name) { runner.saveWindow(QLatin1String(name)); };
    runner.then(0, [&content = runner.app().content()] { content.setSelectedTab(int(Tabs::Gallery)); });
    runner.then(100, [gallery] {
        if (gallery->itemModel().rowCount() > 0)
            gallery->revealItem(gallery->itemModel().itemAt(0).id);
        gallery->setViewMode(ViewMode::List);
    });
    // The list decodes whole images for its rows.
    runner.then(1500, [gallery, shot] {
        shot("gallery-list");
        gallery->setViewMode(ViewMode::Grid);
        gallery->findChild<QToolButton *>(QStringLiteral("filterButton"))->click();
    });
    runner.then(400, [gallery, shot] {
        shot("gallery-filter-popover");
        // Stars 5 and up: nothing in the seeded gallery passes, so the empty state shows.
        gallery->findChild<QToolButton *>(QStringLiteral("minimumRating5"))->click();
    });
    runner.then(300, [gallery, shot] {
        shot("gallery-filter-popover-active");
        gallery->findChild<QWidget *>(QStringLiteral("filterPopover"))->hide();
    });
    runner.then(300, [gallery, shot] {
        shot("gallery-empty-state");
        gallery->findChild<QToolButton *>(QStringLiteral("filterButton"))->click();
        gallery->findChild<QPushButton *>(QStringLiteral("clearAllFiltersButton"))->click();
        gallery->findChild<QWidget *>(QStringLiteral("filterPopover"))->hide();
        gallery->search(QStringLiteral("zebra"));
    });
    runner.then(300, [gallery, shot] {
        shot("gallery-no-results");
        gallery->search(QString());
        auto *button = gallery->findChild<QToolButton *>(QStringLiteral("collectionMenu"));
        button->menu()->popup(button->mapToGlobal(QPoint(0, button->height())));
    });
    runner.then(400, [gallery, shot] {
        shot("gallery-collection-menu");
        gallery->findChild<QToolButton *>(QStringLiteral("collectionMenu"))->menu()->hide();
        if (gallery->itemModel().rowCount() > 0)
            gallery->openPreview(gallery->itemModel().itemAt(0).id);
    });
    // The preview decodes the whole image before it shows it.
    runner.then(1200, [&runner, gallery] {
        ImagePreviewView *preview = gallery->previews().current();
        if (!preview)
            return;
        runner.saveWidget(QStringLiteral("gallery-preview"), preview->window());
        emit preview->dismissRequested();
    });
    // The item actions at the window's minimum size and on a full HD screen.
    runner.then(300, [&runner] { runner.resizeWindow(QSize(900, 650)); });
    queueActionShots(runner, gallery, QStringLiteral("-900x650"));
    // The whole screen (Xvfb has no window manager to maximise the window).
    runner.then(300, [&runner] {
        QMainWindow &window = runner.app().window();
        window.move(window.screen()->availableGeometry().topLeft());
        runner.resizeWindow(
            window.screen()->availableGeometry().size() - (window.size() - window.centralWidget()->size()));
    });
    queueActionShots(runner, gallery, QStringLiteral("-full-hd"));
    runner.then(300, [&runner] { runner.resizeWindow(QSize(1200, 800)); });
}
