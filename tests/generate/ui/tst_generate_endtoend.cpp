// The Generate screen against the reference backend: a typed prompt becomes an image in the
// preview and then an item of the gallery, whose settings fill a fresh form again.

#include "backend/BackendViewModel.h"
#include "gallery/ui/GalleryView.h"
#include "generate/GenerationParameters.h"
#include "generate/ui/GenerateView.h"
#include "generate/ui/GrowingTextEdit.h"
#include "generate/ui/PromptSection.h"
#include "imaging/ImageCache.h"
#include "shell/IsolatedSettings.h"
#include "shell/ToastManager.h"
#include "support/ReferenceBackend.h"

#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

class GenerateEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void promptToPreviewToGalleryAndBack();

private:
    IsolatedSettings m_settings;
};

void GenerateEndToEndTest::promptToPreviewToGalleryAndBack()
{
    // Skips the whole test, giving the reason, when the reference backend is not present.
    if (!ReferenceBackend::isAvailable())
        QSKIP(ReferenceBackend::missing);
    qputenv("ARTWORK_HTTP_PORT", "off");
    ReferenceBackend reference;
    BackendViewModel backend;
    reference.start(backend);
    // The form can only generate once the backend is connected and has listed its models, so both
    // are awaited with a long timeout.
    QTRY_VERIFY_WITH_TIMEOUT(backend.isConnected() && !backend.availableModels().isEmpty(), 20000);

    ImageCache cache;
    ToastManager toasts;
    GenerateView view(backend, cache, toasts, QStringLiteral("e2e-first"));
    view.resize(1000, 700);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QString prompt = QStringLiteral("teal jazz saxophone under city rain");
    QTest::keyClicks(view.promptSection()->promptEditor(), prompt);
    // The preview is later required to come back at exactly these dimensions.
    view.findChild<QSpinBox *>(QStringLiteral("widthField"))->setValue(256);
    view.findChild<QSpinBox *>(QStringLiteral("heightField"))->setValue(192);
    auto *generate = view.findChild<QPushButton *>(QStringLiteral("generateButton"));
    QVERIFY(generate->isEnabled());
    generate->click();
    // The image can appear before the run is reported finished, so the test waits for both, then
    // expects no error text.
    QTRY_VERIFY_WITH_TIMEOUT(view.session().preview().hasImage(), 30000);
    QTRY_VERIFY(!view.session().run().isRunning());
    QCOMPARE(view.session().error().text(), QString());
    const QString path = view.session().preview().path();
    // The result file lives under the reference backend's data folder.
    QVERIFY(path.startsWith(reference.data.path()));
    QCOMPARE(view.session().preview().image().size(), QSize(256, 192));

    // The gallery shows it at its next refresh.
    GalleryView gallery(backend, cache, QStringLiteral("e2e-gallery"));
    // The spy is attached before the gallery is shown, so a refresh that showing triggers is also
    // caught.
    QSignalSpy refreshed(&gallery.store(), &GalleryStore::galleryDidRefresh);
    gallery.resize(1000, 700);
    gallery.show();
    QTRY_COMPARE_WITH_TIMEOUT(gallery.itemModel().rowCount(), 1, 20000);
    // The gallery item points at the same file the preview showed and carries the typed prompt.
    QCOMPARE(gallery.itemModel().itemAt(0).imagePath, path);
    QCOMPARE(gallery.itemModel().itemAt(0).prompt, prompt);
    QTRY_VERIFY(!refreshed.isEmpty());

    // A fresh form takes the image's settings back.
    GenerateView fresh(backend, cache, toasts, QStringLiteral("e2e-second"));
    fresh.show();
    QSignalSpy tab(&fresh, &GenerateView::switchTabRequested);
    fresh.reuseSettings(path);
    // A successful reuse requests exactly one tab switch.
    QTRY_COMPARE(tab.size(), 1);
    // The seed, steps and model are never set in the form, so the expected values are read from
    // the parameters text the backend wrote into the file.
    const std::optional<GenerationParameters> written
        = parseGenerationParameters(*parametersTextOfFile(path));
    QVERIFY(written);
    const GenerationSettings &settings = fresh.session().form().settings();
    QCOMPARE(settings.prompt, prompt);
    QCOMPARE(settings.seed, written->seed);
    QVERIFY(!settings.seed.isEmpty());
    QCOMPARE(settings.steps, written->steps);
    QCOMPARE(settings.width, 256);
    QCOMPARE(settings.height, 192);
    QCOMPARE(settings.model, written->model); // the backend lists it under that id
    QCOMPARE(toasts.currentToast()->message,
        QStringLiteral("Settings reused from %1").arg(QFileInfo(path).fileName()));
    // Stops the backend explicitly before the objects built on it are destroyed.
    backend.stop();
}

QTEST_MAIN(GenerateEndToEndTest)
#include "tst_generate_endtoend.moc"
