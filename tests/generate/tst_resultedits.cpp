// The previewed result lettered with the overlay or upscaled, each rewritten file decoded afresh;
// and settings reused from an image file.

#include "generate/ErrorLine.h"
#include "generate/GenerateTestSupport.h"
#include "generate/GenerationForm.h"
#include "generate/ResultEdits.h"
#include "generate/ResultPreview.h"
#include "generate/SettingsReuse.h"
#include "imaging/ImageCache.h"
#include "shell/IsolatedSettings.h"
#include "shell/ToastManager.h"
#include "shell/UserFriendlyError.h"

#include <QTemporaryDir>
#include <QTest>

// Registers OverlaySettings so it can serve as a column type in the data-driven overlay test.
Q_DECLARE_METATYPE(OverlaySettings)

class ResultEditsTest : public QObject {
    Q_OBJECT

private slots:
    void overlayParams_data();
    void overlayParams();
    void rewrittenFileIsDecodedAgain_data();
    void rewrittenFileIsDecodedAgain();
    void failuresReachTheErrorLine();
    void reuseFillsTheFormOrSaysWhyNot();
    void sourceWithSettingsOffersThem();

private:
    IsolatedSettings m_settings;
};

void ResultEditsTest::overlayParams_data()
{
    QTest::addColumn<OverlaySettings>("overlay");
    QTest::addColumn<QByteArray>("params");
    // Each row pairs overlay settings with the exact params bytes expected for composite_image.
    // The expected bytes list keys alphabetically and leave out fields that were never set. The
    // title-only row has no album or artist key, and its layout reads "track" without being set.
    OverlaySettings titleOnly;
    titleOnly.title = QStringLiteral("Midnight Drive");
    QTest::newRow("title only")
        << titleOnly
        << QByteArray(R"({"image_path":"/r/shown.png","layout":"track","title":"Midnight Drive"})");
    // The album typed earlier is kept after the layout switches to artist, so a field typed for
    // one layout is still sent under another.
    OverlaySettings albumKept = titleOnly;
    albumKept.album = QStringLiteral("Night Tapes");
    albumKept.layout = QStringLiteral("artist"); // typed on the track layout, then switched
    albumKept.artist = QStringLiteral("Neon Tides");
    QTest::newRow("album typed for a track, sent for an artist")
        << albumKept
        << QByteArray(
               R"({"album":"Night Tapes","artist":"Neon Tides","image_path":"/r/shown.png","layout":"artist",)"
               R"("title":"Midnight Drive"})");
}

void ResultEditsTest::overlayParams()
{
    QFETCH(OverlaySettings, overlay);
    QFETCH(QByteArray, params);
    GenerateTest::ScriptedBackend scripted;
    scripted.start();
    ImageCache cache;
    ResultPreview preview;
    ErrorLine error;
    ResultEdits edits(scripted.backend, cache, preview, error);
    edits.applyOverlay(overlay); // nothing previewed: nothing to letter
    preview.show(QImage(4, 4, QImage::Format_RGB32), QStringLiteral("/r/shown.png"));
    edits.applyOverlay(overlay);
    // Waits until the asynchronous composite request has finished. Exactly one request must be
    // recorded, which proves the first call, made before anything was previewed, sent nothing.
    QTRY_VERIFY(!edits.isApplyingOverlay());
    const QList<JSONObject> sent = scripted.requests(QStringLiteral("composite_image"));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].find("params")->encode(), params);
}

void ResultEditsTest::rewrittenFileIsDecodedAgain_data()
{
    QTest::addColumn<bool>("overlay");
    QTest::newRow("overlay") << true;
    QTest::newRow("upscale") << false;
}

void ResultEditsTest::rewrittenFileIsDecodedAgain()
{
    QFETCH(bool, overlay);
    // The backend rewrites a file that the cache has already decoded under the same path. The
    // preview must show the new 48x48 content, not the cached 16x16 image, for both an overlay and
    // an upscale.
    QTemporaryDir folder;
    const QString shown = GenerateTest::writePng(folder.filePath(QStringLiteral("shown.png")), QSize(32, 32));
    const QString result
        = GenerateTest::writePng(folder.filePath(QStringLiteral("result.png")), QSize(16, 16));
    ImageCache cache;
    QCOMPARE(cache.image(result).size(), QSize(16, 16)); // shown once before, under the same name
    GenerateTest::writePng(result, QSize(48, 48), Qt::red); // the backend writes it anew

    GenerateTest::ScriptedBackend scripted;
    if (overlay)
        scripted.fake.addReply(QStringLiteral("composite_image"), JSONObject{ { "image_path", result } });
    else
        scripted.fake.addReply(QStringLiteral("upscale_image"),
            JSONObject{ { "image_path", result }, { "width", 48 }, { "height", 48 } });
    scripted.start();
    ResultPreview preview;
    ErrorLine error;
    // An old error is set first, to check that starting an edit clears it.
    error.set(QStringLiteral("an old error"));
    ResultEdits edits(scripted.backend, cache, preview, error);
    preview.show(QImage(shown), shown);
    OverlaySettings lettering;
    lettering.title = QStringLiteral("Title");
    overlay ? edits.applyOverlay(lettering) : edits.upscale();
    // The error is already cleared right after the edit starts, before the asynchronous reply
    // arrives.
    QVERIFY(!error.isSet());
    QTRY_COMPARE(preview.path(), result);
    // 48x48 proves the file was decoded afresh; the cached entry for this path is 16x16.
    QCOMPARE(preview.image().size(), QSize(48, 48));
    if (!overlay) {
        const JSONObject request = scripted.requests(QStringLiteral("upscale_image")).first();
        // An upscale asks for a fixed 3000 by 3000 target with the "auto" method, on the path
        // currently previewed.
        const JSONValue expected(JSONObject{ { "image_path", shown }, { "method", "auto" },
            { "target_height", 3000 }, { "target_width", 3000 } });
        QCOMPARE(*request.find("params"), expected);
    }
}

void ResultEditsTest::failuresReachTheErrorLine()
{
    GenerateTest::ScriptedBackend scripted;
    // The upscale error carries a code and a message. Below, the error line must show exactly
    // userFriendlyError of the text built from both.
    scripted.fake.addError(QStringLiteral("upscale_image"), -32000, QStringLiteral("Not enough disk space"));
    // This composite reply has no "image_path", so it must count as an invalid response.
    scripted.fake.addReply(QStringLiteral("composite_image"), JSONObject{ { "layout", "track" } });
    scripted.start();
    ImageCache cache;
    ResultPreview preview;
    ErrorLine error;
    ResultEdits edits(scripted.backend, cache, preview, error);
    edits.upscale(); // nothing previewed
    // With nothing previewed, upscale does not contact the backend at all.
    QVERIFY(scripted.requests(QStringLiteral("upscale_image")).isEmpty());
    preview.show(QImage(4, 4, QImage::Format_RGB32), QStringLiteral("/r/shown.png"));
    edits.upscale();
    QTRY_COMPARE(
        error.text(), userFriendlyError(QStringLiteral("Server error (-32000): Not enough disk space")));
    OverlaySettings lettering;
    lettering.title = QStringLiteral("Title");
    edits.applyOverlay(lettering);
    QTRY_COMPARE(error.text(), userFriendlyError(QStringLiteral("Invalid response from backend.")));
    // After both failures, the previewed file is still the original one.
    QCOMPARE(preview.path(), QStringLiteral("/r/shown.png"));
}

namespace {

// A form with settings reuse over a scripted backend, and image files to reuse.
struct ReuseFixture {
    // Members are built in declaration order. The form needs the cache, and the reuse object needs
    // the form, the backend and the toasts, so this order must not change.
    QTemporaryDir folder;
    GenerateTest::ScriptedBackend scripted;
    ImageCache cache;
    ToastManager toasts;
    GenerationForm form{ cache, QStringLiteral("w") };
    SettingsReuse reuse{ form, scripted.backend, toasts };

    ReuseFixture() { scripted.start(); }
    // Writes an 8x8 blue PNG into the fixture's folder, carrying the given parameters text if
    // there is any.
    QString png(const QString &name, const QString &parameters = QString())
    {
        return GenerateTest::writePng(folder.filePath(name), QSize(8, 8), Qt::blue, parameters);
    }
};

} // namespace

// A file without parameters text leaves the form untouched, and a toast says why. A file with such
// text fills prompt, negative prompt, steps, seed and width. Its toast names the model, which this
// scripted backend never lists.
void ResultEditsTest::reuseFillsTheFormOrSaysWhyNot()
{
    ReuseFixture f;
    const QString made = f.png(QStringLiteral("made.png"),
        QStringLiteral(
            "neon city\nNegative prompt: people\nSteps: 12, Seed: 42, Size: 1152x768, Model: painter"));
    const QString bare = f.png(QStringLiteral("bare.png"));

    // reuseFrom reports through its awaited bool whether any settings were applied.
    QVERIFY(!QCoro::waitFor(f.reuse.reuseFrom(bare)));
    QCOMPARE(f.toasts.currentToast()->message, QStringLiteral("No generation settings found in bare.png"));
    QCOMPARE(f.form.settings().prompt, QString());

    QVERIFY(QCoro::waitFor(f.reuse.reuseFrom(made)));
    QCOMPARE(f.form.settings().prompt, QStringLiteral("neon city"));
    QCOMPARE(f.form.settings().negativePrompt, QStringLiteral("people"));
    QCOMPARE(f.form.settings().steps, 12);
    // The seed is kept as text, "42", not as a number.
    QCOMPARE(f.form.settings().seed, QStringLiteral("42"));
    QCOMPARE(f.form.settings().width, 1152);
    QCOMPARE(f.toasts.currentToast()->message,
        QStringLiteral("Settings reused from made.png; its model \u201cpainter\u201d is not available here"));
}

// Choosing a source image whose file carries settings offers them. Switching to a bare file
// withdraws the offer at once. The wait that follows checks that a late answer for the earlier
// file does not bring the offer back.
void ResultEditsTest::sourceWithSettingsOffersThem()
{
    ReuseFixture f;
    const QString made = f.png(
        QStringLiteral("made.png"), QStringLiteral("neon city\nSteps: 12, Size: 8x8, Model: painter"));
    const QString bare = f.png(QStringLiteral("bare.png"));

    f.form.setSourceImage(made);
    QTRY_VERIFY(f.reuse.sourceOffer().has_value());
    f.form.setSourceImage(bare);
    // The offer disappears synchronously on the switch, before any new reading could finish.
    QVERIFY(!f.reuse.sourceOffer().has_value());
    QTest::qWait(50);
    QVERIFY(!f.reuse.sourceOffer().has_value());
    f.form.setSourceImage(made);
    QTRY_VERIFY(f.reuse.sourceOffer().has_value());
    // Accepting applies the offer to the form and then clears it.
    f.reuse.acceptSourceOffer();
    QVERIFY(!f.reuse.sourceOffer().has_value());
    QCOMPARE(f.form.settings().prompt, QStringLiteral("neon city"));
    QCOMPARE(f.form.settings().sourceImagePath, made); // the source stays
}

QTEST_MAIN(ResultEditsTest)
#include "tst_resultedits.moc"
