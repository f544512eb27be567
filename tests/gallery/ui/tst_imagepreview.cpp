/*
 * Qt Test cases for the image preview, the before/after comparison view and the flow layout. A
 * Fixture fills a GalleryStore from a scripted fake backend and opens a preview of one item. The
 * tests then find child widgets by object name, click them and check labels, accessible text,
 * toasts, status messages, the clipboard and the requests the fake received. The comparison
 * divider and the flow layout's wrapping are tested on standalone widgets with exact pixel
 * positions.
 */
#include "../GalleryTestSupport.h"

#include "gallery/GalleryStore.h"
#include "gallery/ui/ImagePreviewView.h"
#include "imaging/ImageCache.h"
#include "kit/FlowLayout.h"
#include "kit/ImageComparisonView.h"
#include "kit/PreviewImageArea.h"
#include "shell/ToastManager.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCoro/QCoroTask>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace GalleryTest;

namespace {

// A store loaded from the scripted fake with one item whose image exists ("full": seed and
// tags) and one whose image does not ("bare").
struct Fixture {
    // Holds full.png only; missing.png is never written, so the bare item's image path points at
    // no file.
    QTemporaryDir dir;
    ScriptedBackend backend;
    GalleryStore store;
    ImageCache cache;
    // Declared last so it is destroyed first: the view holds the store, backend and cache passed
    // to it, which must outlive it.
    std::unique_ptr<ImagePreviewView> preview;

    // upscaleReply, when given, is the fake's one answer to upscale_image.
    explicit Fixture(const JSONObject &upscaleReply = {})
    {
        // The 64 x 32 size is what the clipboard check in copyAndExportWaitForTheImage expects
        // back.
        const QString image = writeImage(dir.filePath("full.png"), 64, 32);
        JSONArray items{ itemJSON("full-item-1234", "2025-01-02T00:00:00Z",
                             { { "image_path", image }, { "seed", 42 },
                                 { "tags", JSONArray{ "neon", "city" } }, { "rating", 2 } }),
            itemJSON("bare", "2025-01-01T00:00:00Z", { { "image_path", dir.filePath("missing.png") } }) };
        // Answers the refresh below, loading both items into the store.
        backend.fake.addReply("get_gallery", pageJSON(items, 2, 0));
        // Rating and favorite changes send update_artwork; each gets this empty result.
        backend.fake.addRule(
            "update_artwork", { JSONObject{ { "reply", JSONObject{ { "result", JSONObject{} } } } } }, true);
        // Only tests that upscale pass a reply; the others register no upscale_image rule.
        if (!upscaleReply.isEmpty())
            backend.fake.addRule("upscale_image", { JSONObject{ { "reply", upscaleReply } } });
        // The backend is started before the store uses it, and waitFor blocks until refresh
        // finishes, so store.items() holds both items before any open().
        backend.start();
        store.setBackend(&backend.backend);
        QCoro::waitFor(store.refresh());
    }

    // Replaces any earlier preview, destroying it, so a test can reopen an item. The id must be in
    // the store, since its index is passed straight to items().at().
    ImagePreviewView &open(const QString &id)
    {
        preview = std::make_unique<ImagePreviewView>(
            store.items().at(store.indexOf(id)), store, backend.backend, cache);
        preview->setReduceMotion(true);
        preview->resize(1000, 700);
        preview->show();
        return *preview;
    }
    // Searches all of the preview's descendants by object name and returns null when none matches,
    // which the tests use to check that a widget is absent.
    template <typename T> T *find(const char *name) const
    {
        return preview->findChild<T *>(QLatin1String(name));
    }
    // Reads the app-wide ToastManager, so it sees toasts from any view; an empty string means no
    // toast is showing.
    QString toast() const
    {
        const auto &current = ToastManager::shared().currentToast();
        return current ? current->message : QString();
    }
};

} // namespace

class ImagePreviewTest : public QObject {
    Q_OBJECT

private slots:
    void detailsFooterAndTags();
    void missingImage();
    void copyAndExportWaitForTheImage();
    void ratingAndFavorite();
    void zoomButtonsAndSidebar();
    void upscaleShowsTheComparison();
    void upscaleFailure();
    void secondUpscaleShowsItsOwnPair();
    void comparisonDividerStaysInside();
    void flowLayoutWraps_data();
    void flowLayoutWraps();
};

// The full item has a seed and tags, so its footer and details show them. The bare item has
// neither, so those labels and the Seed row are absent and a noTags label appears instead.
void ImagePreviewTest::detailsFooterAndTags()
{
    Fixture fixture;
    fixture.open("full-item-1234");
    QCOMPARE(fixture.find<QLabel>("footerSeed")->text(), QStringLiteral("Seed: 42"));
    QCOMPARE(fixture.find<QLabel>("footerTags")->text(), QStringLiteral("neon, city"));
    QCOMPARE(fixture.find<QLabel>("footerSize")->text(), QStringLiteral("1024 x 1024"));
    QCOMPARE(fixture.find<QLabel>("footerModel")->text(), QStringLiteral("flux-schnell"));
    QStringList rows;
    // Each row's accessible name has the form "Label: value"; section keeps the text before the
    // first colon, so "Seed: 42" becomes "Seed".
    for (QWidget *row : fixture.find<QWidget>("detailsSection")->findChildren<QWidget *>("infoRow"))
        rows << row->accessibleName().section(':', 0, 0);
    QCOMPARE(rows, (QStringList{ "Model", "Size", "Seed", "Created" }));
    QVERIFY(!fixture.find<QLabel>("noTags"));
    // One chip per tag: "neon" and "city".
    QCOMPARE(fixture.find<QWidget>("tagChips")->findChildren<QLabel *>().size(), 2);

    Fixture bare;
    bare.open("bare");
    QVERIFY(!bare.find<QLabel>("footerSeed"));
    QVERIFY(!bare.find<QLabel>("footerTags"));
    QVERIFY(bare.find<QLabel>("noTags"));
    rows.clear();
    for (QWidget *row : bare.find<QWidget>("detailsSection")->findChildren<QWidget *>("infoRow"))
        rows << row->accessibleName().section(':', 0, 0);
    QCOMPARE(rows, (QStringList{ "Model", "Size", "Created" }));
}

void ImagePreviewTest::missingImage()
{
    Fixture fixture;
    ImagePreviewView &preview = fixture.open("bare");
    // The decode fails off the main thread; the area then says so with the path.
    QTRY_VERIFY(fixture.find<PreviewImageArea>("previewImageArea")->isShowingMissing());
    // Export and copy do nothing without an image.
    fixture.find<QPushButton>("copyButton")->click();
    // An empty optional means no status was posted by the copy.
    QVERIFY(!preview.statusMessage());
    fixture.find<QPushButton>("exportButton")->click();
    // Gives any asynchronous export path time to run before the test checks that no status and no
    // save dialog appeared.
    QTest::qWait(50);
    QVERIFY(!preview.statusMessage());
    QVERIFY(!preview.findChild<QFileDialog *>("exportSavePanel"));
    // Opened again, it says so again (the failure is not a black area the second time).
    fixture.open("bare");
    QTRY_VERIFY(fixture.find<PreviewImageArea>("previewImageArea")->isShowingMissing());
}

void ImagePreviewTest::copyAndExportWaitForTheImage()
{
    Fixture fixture;
    ImagePreviewView &preview = fixture.open("full-item-1234");
    const QString path = preview.item().imagePath;
    // Not decoded yet, or evicted since: both wait for the decode.
    fixture.cache.remove(path);
    fixture.find<QPushButton>("copyButton")->click();
    // value_or turns "no status yet" into an empty string, so QTRY keeps polling until the message
    // arrives.
    QTRY_COMPARE(preview.statusMessage().value_or(QString()), QStringLiteral("Copied to clipboard"));
    QCOMPARE(fixture.toast(), QStringLiteral("Copied to clipboard"));
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    QCOMPARE(qvariant_cast<QImage>(copied->imageData()).size(), QSize(64, 32));
    // Besides the pixels, the clipboard carries the source file as a local URL.
    QCOMPARE(copied->urls(), QList<QUrl>{ QUrl::fromLocalFile(path) });

    fixture.cache.remove(path);
    fixture.find<QPushButton>("exportButton")->click();
    QTRY_VERIFY(preview.findChild<QFileDialog *>("exportSavePanel"));
    auto *panel = preview.findChild<QFileDialog *>("exportSavePanel");
    // The expected name is "artwork-" followed by the first eight characters of the id
    // "full-item-1234".
    QCOMPARE(panel->findChild<QLineEdit *>("fileNameEdit")->text(), QStringLiteral("artwork-full-ite.png"));
    // Closes the dialog without saving anything.
    panel->reject();
}

void ImagePreviewTest::ratingAndFavorite()
{
    Fixture fixture;
    ImagePreviewView &preview = fixture.open("full-item-1234");
    fixture.find<QToolButton>("star3")->click();
    QTRY_COMPARE(fixture.toast(), QStringLiteral("Rated ★★★"));
    // Exactly one request for one star click.
    QCOMPARE(fixture.backend.requests("update_artwork").size(), 1);
    // The stars follow the store, so the row now describes the new rating.
    QCOMPARE(fixture.find<QWidget>("ratingStars")->accessibleDescription(),
        QStringLiteral("Currently rated 3 out of 5 stars"));
    QCOMPARE(fixture.find<QToolButton>("star3")->accessibleName(), QStringLiteral("Rate 3 stars"));
    QCOMPARE(fixture.find<QToolButton>("star1")->accessibleName(), QStringLiteral("Rate 1 star"));

    // Starts unchecked because the fixture's item has no favorite field.
    QCheckBox *favorite = fixture.find<QCheckBox>("favoriteSwitch");
    QVERIFY(!favorite->isChecked());
    favorite->click();
    QTRY_COMPARE(fixture.toast(), QStringLiteral("Added to favorites"));
    QVERIFY(favorite->isChecked());
    // The item returned by the view reflects the store update, not just the checkbox.
    QVERIFY(preview.item().favorite);
    favorite->click();
    QTRY_COMPARE(fixture.toast(), QStringLiteral("Removed from favorites"));
    QVERIFY(!favorite->isChecked());
}

void ImagePreviewTest::zoomButtonsAndSidebar()
{
    Fixture fixture;
    ImagePreviewView &preview = fixture.open("full-item-1234");
    QLabel *zoom = fixture.find<QLabel>("zoomText");
    QCOMPARE(zoom->text(), QStringLiteral("100%"));
    fixture.find<QToolButton>("zoomOutButton")->click();
    fixture.find<QToolButton>("zoomOutButton")->click();
    // Two zoom-out steps from 100% land on 50%.
    QCOMPARE(zoom->text(), QStringLiteral("50%"));
    QCOMPARE(zoom->accessibleDescription(), QStringLiteral("50 percent"));
    fixture.find<QPushButton>("fitButton")->click();
    QCOMPARE(zoom->text(), QStringLiteral("100%"));

    QToolButton *sidebar = fixture.find<QToolButton>("sidebarButton");
    QCOMPARE(sidebar->accessibleName(), QStringLiteral("Hide info sidebar"));
    sidebar->click();
    QVERIFY(!preview.isInfoShown());
    QVERIFY(!fixture.find<QWidget>("previewSidebar")->isVisible());
    QCOMPARE(sidebar->accessibleName(), QStringLiteral("Show info sidebar"));
    preview.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&preview));
    QTest::keyClick(&preview, Qt::Key_I, Qt::ControlModifier);
    QTRY_VERIFY(preview.isInfoShown()); // a button shortcut clicks after its press animation

    bool dismissed = false;
    // The connection lives only as long as this local object, so the lambda capturing the local
    // flag is disconnected when the test returns.
    QObject context;
    connect(&preview, &ImagePreviewView::dismissRequested, &context, [&] { dismissed = true; });
    fixture.find<QToolButton>("closePreviewButton")->click();
    // Checked without waiting, so the close button must emit dismissRequested synchronously.
    QVERIFY(dismissed);
}

void ImagePreviewTest::upscaleShowsTheComparison()
{
    QTemporaryDir out;
    // The file is 128 x 64, while the reply reports 3000 x 3000.
    const QString upscaled = writeImage(out.filePath("up.png"), 128, 64);
    const JSONObject result{ { "image_path", upscaled }, { "width", 3000 }, { "height", 3000 } };
    const JSONObject reply{ { "result", result } };
    Fixture fixture(reply);
    ImagePreviewView &preview = fixture.open("full-item-1234");
    // The original must be decoded before upscaling so the comparison has both images.
    QTRY_VERIFY(!fixture.cache.cachedImage(preview.item().imagePath).isNull());
    QPushButton *compare = fixture.find<QPushButton>("compareButton");
    // Hidden until an upscale result exists.
    QVERIFY(compare->isHidden());

    fixture.find<QPushButton>("upscaleButton")->click();
    QTRY_COMPARE(preview.statusMessage().value_or(QString()), QStringLiteral("Upscale complete"));
    QCOMPARE(fixture.toast(), QStringLiteral("Upscale complete"));
    const JSONObject request = fixture.backend.requests("upscale_image").first();
    const JSONObject *params = request.find("params")->object();
    // The requested width is 3000.
    QCOMPARE(*params->find("target_width")->number(), 3000.0);
    QCOMPARE(*params->find("method")->string(), QStringLiteral("auto"));

    QTRY_VERIFY(preview.findChild<ImageComparisonView *>());
    auto *comparison = preview.findChild<ImageComparisonView *>();
    QTRY_VERIFY(comparison->isVisible());
    // The divider starts in the middle.
    QCOMPARE(comparison->sliderPosition(), 0.5);
    QVERIFY(!compare->isHidden());
    QCOMPARE(compare->text(), QStringLiteral("Hide Comparison"));
    compare->click();
    QVERIFY(!preview.isComparisonShown());
    QCOMPARE(compare->text(), QStringLiteral("Compare Original"));
    QVERIFY(fixture.find<PreviewImageArea>("previewImageArea")->isVisible());
}

void ImagePreviewTest::upscaleFailure()
{
    const JSONObject error{ { "code", -32000 }, { "message", "out of memory" } };
    const JSONObject reply{ { "error", error } };
    Fixture fixture(reply);
    ImagePreviewView &preview = fixture.open("full-item-1234");
    fixture.find<QPushButton>("upscaleButton")->click();
    QTRY_COMPARE(preview.statusMessage().value_or(QString()), QStringLiteral("Upscale failed"));
    // The toast adds the backend's error message after the fixed prefix.
    QVERIFY(fixture.toast().startsWith(QStringLiteral("Upscale failed: ")));
    QVERIFY(fixture.toast().contains(QStringLiteral("out of memory")));
    // The error stays set while the alert is open; clicking Ok clears it.
    QVERIFY(preview.exportError());
    QTRY_VERIFY(preview.findChild<QMessageBox *>("previewErrorAlert"));
    auto *alert = preview.findChild<QMessageBox *>("previewErrorAlert");
    QCOMPARE(alert->windowTitle(), QStringLiteral("Error"));
    QVERIFY(alert->text().contains(QStringLiteral("out of memory")));
    alert->button(QMessageBox::Ok)->click();
    QTRY_VERIFY(!preview.exportError());
    // A failed upscale leaves no comparison to toggle.
    QVERIFY(fixture.find<QPushButton>("compareButton")->isHidden());
}

void ImagePreviewTest::secondUpscaleShowsItsOwnPair()
{
    QTemporaryDir out;
    // Writes a solid-colour 120 x 60 image and wraps its path in an upscale_image reply.
    const auto upscaledFile = [&out](const char *name, Qt::GlobalColor colour) {
        QImage image(120, 60, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = out.filePath(QLatin1String(name));
        image.save(path);
        return JSONObject{ { "result",
            JSONObject{ { "image_path", path }, { "width", 3000 }, { "height", 3000 } } } };
    };
    Fixture fixture(upscaledFile("first.png", Qt::red));
    // The test expects the first click to get the red image and the second the green one.
    fixture.backend.fake.addRule(
        "upscale_image", { JSONObject{ { "reply", upscaledFile("second.png", Qt::green) } } });
    ImagePreviewView &preview = fixture.open("full-item-1234");
    // Samples at three quarters of the width, right of a centred divider, so it reads the upscaled
    // side. It returns an invalid colour while no comparison is visible, so QTRY keeps polling.
    const auto afterColour = [&preview] {
        auto *comparison = preview.findChild<ImageComparisonView *>("comparisonView");
        if (!comparison || !comparison->isVisible())
            return QColor();
        const QImage drawn = comparison->grab().toImage();
        return drawn.pixelColor(drawn.width() * 3 / 4, drawn.height() / 2);
    };
    fixture.find<QPushButton>("upscaleButton")->click();
    QTRY_COMPARE(afterColour(), QColor(Qt::red));
    fixture.find<QPushButton>("upscaleButton")->click();
    QTRY_COMPARE(afterColour(), QColor(Qt::green));
    // The second result reuses the one comparison view instead of adding another.
    QCOMPARE(preview.findChildren<ImageComparisonView *>().size(), 1);
}

void ImagePreviewTest::comparisonDividerStaysInside()
{
    QImage before(40, 40, QImage::Format_RGB32), after(40, 40, QImage::Format_RGB32);
    before.fill(Qt::red);
    after.fill(Qt::blue);
    ImageComparisonView view(before, after, "Original", "Upscaled");
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Presses at the centre of the 400 x 300 view, where the divider sits at 0.5.
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(200, 150));
    QTest::mouseMove(&view, QPoint(195, 150)); // under 10 points: no change
    QCOMPARE(view.sliderPosition(), 0.5);
    // Dragging to x = 0 clamps to 0.01 rather than 0.
    QTest::mouseMove(&view, QPoint(0, 150));
    QCOMPARE(view.sliderPosition(), 0.01);
    // 399 / 400 is 0.9975, clamped down to 0.99.
    QTest::mouseMove(&view, QPoint(399, 150));
    QCOMPARE(view.sliderPosition(), 0.99);
    // 100 / 400 gives 0.25.
    QTest::mouseMove(&view, QPoint(100, 150));
    QCOMPARE(view.sliderPosition(), 0.25);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(100, 150));
    // Before shows left of the divider, after right of it.
    const QImage drawn = view.grab().toImage();
    // With the divider at x = 100, x = 60 shows the red before image and x = 200 the blue after
    // image.
    QCOMPARE(drawn.pixelColor(60, 150), QColor(Qt::red));
    QCOMPARE(drawn.pixelColor(200, 150), QColor(Qt::blue));
    // The clip keeps the rect's origin and takes 0.25 of its 400 width, which is 100.
    QCOMPARE(HorizontalClip{ 0.25 }.path(QRectF(10, 20, 400, 300)), QRectF(10, 20, 100, 300));
}

void ImagePreviewTest::flowLayoutWraps_data()
{
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<int>("available");
    QTest::addColumn<QList<QPoint>>("positions");
    // Items 20 high, spacing 4.
    QTest::newRow("one row") << QList<int>{ 30, 30 } << 100 << QList<QPoint>{ { 0, 0 }, { 34, 0 } };
    // 48 + 4 + 48 is exactly 100, so the second item still fits on the first row.
    QTest::newRow("exact fit stays on the row")
        << QList<int>{ 48, 48 } << 100 << QList<QPoint>{ { 0, 0 }, { 52, 0 } };
    // 60 + 4 + 60 is 124, over 100, so the second item wraps to y = 20 + 4 = 24. The third then
    // fits beside it at 64, ending at 94.
    QTest::newRow("wraps") << QList<int>{ 60, 60, 30 } << 100
                           << QList<QPoint>{ { 0, 0 }, { 0, 24 }, { 64, 24 } };
    // A 150-wide item exceeds the row alone but is still placed at the start; the next item wraps
    // below it.
    QTest::newRow("too wide gets its own row")
        << QList<int>{ 150, 20 } << 100 << QList<QPoint>{ { 0, 0 }, { 0, 24 } };
}

void ImagePreviewTest::flowLayoutWraps()
{
    QFETCH(QList<int>, widths);
    QFETCH(int, available);
    QFETCH(QList<QPoint>, positions);
    QWidget host;
    // Installs the layout on host with spacing 4.
    auto *flow = new FlowLayout(&host, 4);
    QList<QWidget *> items;
    for (int width : widths) {
        auto *item = new QWidget(&host);
        item->setFixedSize(width, 20);
        flow->addWidget(item);
        items << item;
    }
    // Lays out directly at the given width, without showing the host.
    flow->setGeometry(QRect(0, 0, available, 200));
    for (int i = 0; i < items.size(); ++i)
        QCOMPARE(items[i]->pos(), positions[i]);
    // The height is the last row's top plus the item height: in the "wraps" row, 24 + 20 = 44.
    QCOMPARE(flow->heightForWidth(available), positions.last().y() + 20);
}

QTEST_MAIN(ImagePreviewTest)
#include "tst_imagepreview.moc"
