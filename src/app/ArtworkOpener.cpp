/*
 * Opens an image path sent through AppNotifier::openArtwork, which the constructor connects to
 * open. open refuses while any sheet is presenting. It then looks for a gallery item with the same
 * image path; a match switches to the Gallery tab, reveals the item and opens its preview. Any
 * other path gets an ImageViewerView presented as a sheet, sized to 90% of the window, and the
 * viewer's dismiss request closes the presenter.
 */
#include "app/ArtworkOpener.h"

#include "gallery/ui/GalleryView.h"
#include "kit/ImageViewerView.h"
#include "kit/SheetPresenter.h"
#include "shell/AppNotifier.h"
#include "shell/MotionPreference.h"
#include "shell/Tabs.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/PictaviaApp.h"

#include <QDialog>
#include <QFileInfo>
#include <QPointer>

namespace {

constexpr QSize viewerMinimumSize{ 640, 480 };

} // namespace

ArtworkOpener::ArtworkOpener(PictaviaApp &app, GalleryView &gallery, AppNotifier &notifier, ImageCache &cache,
    const MotionPreference &motion, QObject *parent)
    : QObject(parent), m_app(app), m_gallery(gallery), m_notifier(notifier), m_cache(cache), m_motion(motion)
{
    connect(&m_notifier, &AppNotifier::openArtwork, this, &ArtworkOpener::open);
}

QString ArtworkOpener::galleryItemWithImage(const QString &imagePath) const
{
    const QString wanted = QFileInfo(imagePath).absoluteFilePath();
    for (const ArtworkItem &item : m_gallery.store().items()) {
        // A path matches either exactly or after both are made absolute, so a relative spelling
        // and an absolute spelling of one file name the same item.
        if (item.imagePath == imagePath || QFileInfo(item.imagePath).absoluteFilePath() == wanted)
            return item.id;
    }
    return {};
}

bool ArtworkOpener::open(const QString &imagePath)
{
    SheetPresenter &sheets = m_app.sheets();
    if (sheets.isPresenting())
        return false;
    if (const QString id = galleryItemWithImage(imagePath); !id.isEmpty()) {
        emit m_notifier.switchTab(int(Tabs::Gallery));
        m_gallery.revealItem(id);
        return m_gallery.openPreview(id);
    }
    auto *viewer = new ImageViewerView(imagePath, m_cache);
    viewer->setReduceMotion(m_motion.reduceMotion());
    QDialog *sheet = sheets.present(viewer, { viewerMinimumSize, true });
    // present can return null, and then no title or size is set and false is reported.
    if (!sheet)
        return false;
    sheet->setWindowTitle(QFileInfo(imagePath).fileName());
    // For a 1000 x 800 window this gives a 900 x 720 sheet.
    sheet->resize(m_app.window().size() * 0.9);
    // The QPointer makes a late dismiss request do nothing if the presenter has already been
    // destroyed.
    QPointer<SheetPresenter> presenter(&sheets);
    connect(viewer, &ImageViewerView::dismissRequested, this, [presenter] {
        if (presenter)
            presenter->close();
    });
    return true;
}
