// "openArtwork" from any screen: a gallery item opens in the gallery's preview on its tab, any
// other image file in the viewer sheet.

#include "app/ArtworkOpener.h"
#include "gallery/GalleryTestSupport.h"
#include "gallery/ui/GalleryPreviewPresenter.h"
#include "gallery/ui/GalleryView.h"
#include "gallery/ui/ImagePreviewView.h"
#include "imaging/ImageCache.h"
#include "kit/ImageViewerView.h"
#include "kit/PreviewImageArea.h"
#include "kit/SheetPresenter.h"
#include "shell/AppNotifier.h"
#include "shell/IsolatedSettings.h"
#include "shell/MotionPreference.h"
#include "shell/Tabs.h"
#include "shell/ToastManager.h"
#include "shell/ui/ContentView.h"
#include "shell/ui/FakeBackendControl.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/PictaviaApp.h"

#include <QDialog>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace GalleryTest;

class ArtworkOpenerTest : public QObject {
    Q_OBJECT

private slots:
    void opensGalleryItemsInTheirPreviewAndOtherFilesInTheViewer();
};

void ArtworkOpenerTest::opensGalleryItemsInTheirPreviewAndOtherFilesInTheViewer()
{
    // The test's settings are isolated for its scope and cleared. Onboarding is then marked done
    // through QSettings directly so no walkthrough takes the sheet.
    IsolatedSettings settings;
    IsolatedSettings::clear();
    QSettings().setValue("hasCompletedOnboarding", true);
    QTemporaryDir dir;
    // The stored image becomes the gallery's one item. The loose image is a file the gallery does
    // not know.
    const QString stored = writeImage(dir.filePath("stored.png"), 64, 64);
    const QString loose = writeImage(dir.filePath("loose.png"), 48, 32);

    FakeBackendControl control;
    AppNotifier notifier;
    ToastManager toasts;
    MotionPreference motion;
    QNetworkAccessManager network;
    PictaviaApp app(control, notifier, toasts, motion, network);
    ScriptedBackend backend;
    // Every get_gallery call answers with a page holding the single item "stored", whose
    // image_path is the stored file.
    backend.fake.addRule("get_gallery",
        { JSONObject{ { "reply",
            JSONObject{ { "result",
                pageJSON({ itemJSON("stored", "2025-01-01T00:00:00Z", { { "image_path", stored } }) }, 1,
                    0) } } } } },
        true);
    backend.fake.addReply("list_collections", JSONArray{});
    backend.fake.attach(backend.backend);
    backend.backend.setLaunchCheckDelay(std::chrono::milliseconds(0)); // the gallery loads once connected
    backend.backend.start();
    QTRY_VERIFY(backend.backend.isConnected());
    ImageCache cache;
    auto *gallery = new GalleryView(backend.backend, cache, QStringLiteral("window-opener"));
    app.content().setTabContent(Tabs::Gallery, gallery);
    // Gives the gallery the app's sheet presenter, so its previews and the viewer compete for the
    // same sheet.
    gallery->setSheetPresenter(&app.sheets());
    app.show();
    QVERIFY(QTest::qWaitForWindowExposed(&app.window()));
    app.content().setSelectedTab(Tabs::Gallery); // the gallery loads when first shown
    QTRY_COMPARE(gallery->store().items().size(), 1);
    // The opener is built only once the gallery holds its item.
    ArtworkOpener opener(app, *gallery, notifier, cache, motion);

    // Starting on another tab shows that opening a gallery item switches to the Gallery tab.
    app.content().setSelectedTab(Tabs::Palettor);
    emit notifier.openArtwork(stored);
    QCOMPARE(app.content().selectedTab(), int(Tabs::Gallery));
    QVERIFY(app.sheets().isPresenting());
    QVERIFY(gallery->previews().current());
    QCOMPARE(gallery->previews().current()->item().id, QStringLiteral("stored"));
    QVERIFY(!opener.open(loose)); // one sheet at a time
    // Closes the preview through its own dismiss signal.
    emit gallery->previews().current()->dismissRequested();
    QTRY_VERIFY(!app.sheets().isPresenting());

    app.content().setSelectedTab(Tabs::Palettor);
    // A file outside the gallery leaves the tab as it is and opens the viewer sheet instead.
    emit notifier.openArtwork(loose);
    QCOMPARE(app.content().selectedTab(), int(Tabs::Palettor));
    QVERIFY(app.sheets().isPresenting());
    auto *viewer = app.sheets().sheet()->findChild<ImageViewerView *>();
    QVERIFY(viewer);
    QCOMPARE(viewer->path(), loose);
    // Waits for the image to load and settle at 100 percent zoom.
    QTRY_VERIFY(!viewer->imageArea().isShowingMissing() && viewer->imageArea().zoom().percent() == 100);
    viewer->findChild<QToolButton *>("viewerClose")->click();
    QTRY_VERIFY(!app.sheets().isPresenting());

    // A file that cannot be read shows the missing-file notice rather than nothing.
    emit notifier.openArtwork(dir.filePath("gone.png"));
    // The previous viewer's sheet was closed, so the new viewer is looked up again.
    viewer = app.sheets().sheet()->findChild<ImageViewerView *>();
    QTRY_VERIFY(viewer->imageArea().isShowingMissing());
    // The sheet is closed and the backend stopped explicitly before the local objects are
    // destroyed.
    app.sheets().close();
    backend.backend.stop();
}

QTEST_MAIN(ArtworkOpenerTest)
#include "tst_artworkopener.moc"
