#include "app/ScreenshotRunner.h"
#include "app/screenshots/ScreenShots.h"
#include "gallery/ui/GalleryPreviewPresenter.h"
#include "gallery/ui/GalleryView.h"
#include "gallery/ui/ImagePreviewView.h"
#include "shell/Tabs.h"
#include "shell/ui/ContentView.h"
#include "shell/ui/PictaviaApp.h"

#include <QMenu>
#include <QPushButton>
#include <QToolButton>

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
}
