// The gallery against the reference backend: images generated through the backend appear in
// the grid, newest first.

#include "backend/BackendViewModel.h"
#include "gallery/ui/GalleryView.h"
#include "imaging/ImageCache.h"
#include "support/ReferenceBackend.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

class GalleryEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void generatedImagesShowNewestFirst();
};

void GalleryEndToEndTest::generatedImagesShowNewestFirst()
{
    // Skips, rather than fails, where the reference backend cannot run.
    if (!ReferenceBackend::isAvailable())
        QSKIP(ReferenceBackend::missing);
    // Test mode points QStandardPaths at test locations; the settings are then cleared so state
    // from earlier runs does not shape the view.
    QStandardPaths::setTestModeEnabled(true);
    QSettings().clear();
    ReferenceBackend reference;
    BackendViewModel backend;
    reference.start(backend);

    QStringList generated;
    for (const char *prompt : { "first neon skyline", "second desert dunes", "third ocean waves" }) {
        GenerateImageRequest request;
        request.prompt = QString::fromLatin1(prompt);
        request.width = 256;
        request.height = 256;
        try {
            // An empty id stands where the reply carries no gallery id; the list keeps generation
            // order.
            generated.append(QCoro::waitFor(backend.generateImage(request)).galleryId.value_or(QString()));
        } catch (const RPCClientError &error) {
            // -32601 is the JSON-RPC code for an unknown method.
            if (error.kind() == RPCClientError::Kind::ServerError && error.payload()->code == -32601)
                QSKIP("The reference backend does not answer \"generate_image\" yet");
            QFAIL(qPrintable(error.description()));
        }
        // Waiting just over a second gives each image its own creation second, so newest-first
        // order cannot tie.
        QTest::qWait(1100); // creation times are recorded to the second
    }

    ImageCache cache;
    GalleryView view(backend, cache, QStringLiteral("window-e2e"));
    QAbstractItemModelTester tester(
        &view.itemModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    view.resize(1000, 700);
    view.show();
    // Allows up to 20 s for the view to load all three items.
    QTRY_COMPARE_WITH_TIMEOUT(view.itemModel().rowCount(), 3, 20000);
    QStringList prompts, ids;
    for (int row = 0; row < 3; ++row) {
        prompts.append(view.itemModel().itemAt(row).prompt);
        ids.append(view.itemModel().itemAt(row).id);
    }
    QCOMPARE(prompts, (QStringList{ "third ocean waves", "second desert dunes", "first neon skyline" }));
    // The newest image, generated last, must fill row 0.
    QCOMPARE(ids, (QStringList{ generated[2], generated[1], generated[0] }));
    // The tiles' thumbnails load from the files the backend wrote.
    QTRY_VERIFY_WITH_TIMEOUT(
        !cache.cachedThumbnail(view.itemModel().itemAt(0).imagePath, 256).isNull(), 10000);
    // Stops the backend before the view and the cache are destroyed.
    backend.stop();
}

QTEST_MAIN(GalleryEndToEndTest)
#include "tst_gallery_endtoend.moc"
