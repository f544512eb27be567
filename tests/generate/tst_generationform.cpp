// The form's rules: aspect ratios and sizes, batch count, which files are taken as a source or a
// LoRA style, the source thumbnail, the window's memory and filling the form from an image.

#include "generate/GenerateTestSupport.h"
#include "generate/GenerationForm.h"
#include "generate/SourceFiles.h"
#include "imaging/ImageCache.h"
#include "shell/IsolatedSettings.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class GenerationFormTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs init before every test function, so each test starts only after
    // IsolatedSettings::clear. windowRemembersModelAndSize expects no model and a width of 1024 on
    // its first restore, and it depends on nothing being left over from an earlier test.
    void init() { IsolatedSettings::clear(); }
    void aspectRatioSetsSizeAndCustomKeepsIt();
    void batchCountStaysWithinTwoToTen();
    void sourceExtensions_data();
    void sourceExtensions();
    void loraFiles();
    void sourceThumbnailLoadsOffTheMainThread();
    void unreadableSourceKeepsItsPath();
    void windowRemembersModelAndSize();
    void parametersFillTheForm();

private:
    // Member objects live as long as the test object, so they outlast every form built inside the
    // test functions.
    IsolatedSettings m_settings;
    // One cache is handed to every form's constructor in these tests.
    ImageCache m_cache;
};

// Wide gives 1280x720. Switching to Custom afterwards changes only the preset and keeps that size,
// so Custom never resets the width or height.
void GenerationFormTest::aspectRatioSetsSizeAndCustomKeepsIt()
{
    GenerationForm form(m_cache, QStringLiteral("w"));
    form.setAspectRatio(AspectRatioPreset::Wide);
    QCOMPARE(form.settings().width, 1280);
    QCOMPARE(form.settings().height, 720);
    form.setAspectRatio(AspectRatioPreset::Custom);
    QCOMPARE(form.settings().width, 1280);
    QCOMPARE(form.settings().height, 720);
    QCOMPARE(form.settings().aspectRatio, AspectRatioPreset::Custom);
}

// Out-of-range counts are clamped rather than refused: 1 becomes 2 and 11 becomes 10. An in-range
// 7 is kept as typed.
void GenerationFormTest::batchCountStaysWithinTwoToTen()
{
    GenerationForm form(m_cache, QStringLiteral("w"));
    form.setBatchCount(1);
    QCOMPARE(form.settings().batchCount, 2);
    form.setBatchCount(11);
    QCOMPARE(form.settings().batchCount, 10);
    form.setBatchCount(7);
    QCOMPARE(form.settings().batchCount, 7);
}

// Extension checks ignore case (PNG, JPG), and only the last suffix counts, so a.png.zip is
// refused. tiff is taken but tif is not, and a file named png with no dot is refused.
void GenerationFormTest::sourceExtensions_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("upper-case PNG") << QStringLiteral("/p/Photo.PNG") << true;
    QTest::newRow("jpeg") << QStringLiteral("/p/a.jpeg") << true;
    QTest::newRow("JPG") << QStringLiteral("/p/a.JPG") << true;
    QTest::newRow("tiff") << QStringLiteral("/p/a.tiff") << true;
    QTest::newRow("heic") << QStringLiteral("/p/a.heic") << true;
    // Dropping a webp file is accepted even though sourceExtensions checks that the dialog filter
    // never lists webp.
    QTest::newRow("webp, dropped though not offered") << QStringLiteral("/p/a.webp") << true;
    QTest::newRow("gif") << QStringLiteral("/p/a.gif") << false;
    QTest::newRow("tif") << QStringLiteral("/p/a.tif") << false;
    QTest::newRow("no extension") << QStringLiteral("/p/png") << false;
    QTest::newRow("image inside an archive name") << QStringLiteral("/p/a.png.zip") << false;
}

void GenerationFormTest::sourceExtensions()
{
    QFETCH(QString, path);
    QFETCH(bool, accepted);
    QCOMPARE(isAcceptedSourceImage(path), accepted);
    // This check runs once for every data row, but it does not depend on the row.
    QVERIFY(!sourceImageDialogFilter().contains(QLatin1String("webp")));
}

void GenerationFormTest::loraFiles()
{
    GenerationForm form(m_cache, QStringLiteral("w"));
    const QString a = QStringLiteral("/l/a.safetensors"), b = QStringLiteral("/l/b.safetensors"),
                  c = QStringLiteral("/l/c.safetensors");
    // From the first call only a and b are kept: style.SAFETENSORS (upper-case extension) and
    // notes.txt are refused, and the second a is dropped as a duplicate. The second call adds only
    // c, because b is already present. Order of first appearance is kept.
    form.addLoRAFiles({ a, QStringLiteral("/l/style.SAFETENSORS"), QStringLiteral("/l/notes.txt"), a, b });
    form.addLoRAFiles({ b, c });
    QCOMPARE(form.settings().loraPaths, (QStringList{ a, b, c }));
    // Index 1 removes b. Index 5 is past the end and leaves the list unchanged.
    form.removeLoRA(1);
    QCOMPARE(form.settings().loraPaths, (QStringList{ a, c }));
    form.removeLoRA(5);
    QCOMPARE(form.settings().loraPaths, (QStringList{ a, c }));
}

void GenerationFormTest::sourceThumbnailLoadsOffTheMainThread()
{
    QTemporaryDir folder;
    const QString path
        = GenerateTest::writePng(folder.filePath(QStringLiteral("source.png")), QSize(800, 600));
    GenerationForm form(m_cache, QStringLiteral("w"));
    // The path is stored at once and the state reads Loading until the thumbnail arrives.
    // QTRY_COMPARE keeps the event loop running while it polls for Ready. The 800x600 source comes
    // back as 480x360, scaled by 0.6 with its aspect ratio kept.
    form.setSourceImage(path);
    QCOMPARE(form.settings().sourceImagePath, path);
    QCOMPARE(form.sourceState(), GenerationForm::SourceState::Loading);
    QTRY_COMPARE(form.sourceState(), GenerationForm::SourceState::Ready);
    QCOMPARE(form.sourceImage().size(), QSize(480, 360));
}

void GenerationFormTest::unreadableSourceKeepsItsPath()
{
    QTemporaryDir folder;
    QFile broken(folder.filePath(QStringLiteral("broken.png")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not an image");
    broken.close();
    GenerationForm form(m_cache, QStringLiteral("w"));
    // Bytes that are not an image end in Unreadable, but the path stays in the settings.
    form.setSourceImage(broken.fileName());
    QTRY_COMPARE(form.sourceState(), GenerationForm::SourceState::Unreadable);
    QCOMPARE(form.settings().sourceImagePath, broken.fileName());

    // Mended and dropped again, the same file loads.
    GenerateTest::writePng(broken.fileName(), QSize(64, 64));
    // Setting the same path again starts a fresh load instead of keeping the earlier Unreadable
    // result.
    form.setSourceImage(broken.fileName());
    QTRY_COMPARE(form.sourceState(), GenerationForm::SourceState::Ready);
}

void GenerationFormTest::windowRemembersModelAndSize()
{
    {
        // The first two blocks use the same window name, "window-a". What the first form sets is
        // what the second form gets back from restoreWindowMemory. Poster comes back as 768x1152.
        GenerationForm form(m_cache, QStringLiteral("window-a"));
        form.restoreWindowMemory();
        QCOMPARE(form.settings().model, std::nullopt);
        QCOMPARE(form.settings().width, 1024);
        form.setModel(QStringLiteral("flux-dev"));
        form.setAspectRatio(AspectRatioPreset::Poster);
    }
    {
        GenerationForm form(m_cache, QStringLiteral("window-a"));
        form.restoreWindowMemory();
        QCOMPARE(form.settings().model, QStringLiteral("flux-dev"));
        QCOMPARE(form.settings().width, 768);
        QCOMPARE(form.settings().height, 1152);
        // A new screen starts at Custom whatever the size.
        QCOMPARE(form.settings().aspectRatio, AspectRatioPreset::Custom);
        // The stored model is cleared here. Form again then picks a model before restoring, and
        // the restore leaves that choice in place. window-b shares nothing with window-a, so it
        // gets the default width of 1024.
        form.setModel(std::nullopt);
    }
    GenerationForm again(m_cache, QStringLiteral("window-a"));
    again.setModel(QStringLiteral("kept-until-restored"));
    again.restoreWindowMemory();
    // The default model is not restored over a chosen one.
    QCOMPARE(again.settings().model, QStringLiteral("kept-until-restored"));
    GenerationForm other(m_cache, QStringLiteral("window-b"));
    other.restoreWindowMemory();
    QCOMPARE(other.settings().width, 1024);
}

void GenerationFormTest::parametersFillTheForm()
{
    // There is one model, with id flux-schnell and name FLUX.1 Schnell. The parameters name the
    // model, and the form stores the matching id.
    const QList<ModelEntry> models{ { { QStringLiteral("id"), QStringLiteral("flux-schnell") },
        { QStringLiteral("name"), QStringLiteral("FLUX.1 Schnell") } } };
    GenerationForm form(m_cache, QStringLiteral("w"));
    // These values are set before applying so the checks show what is replaced. Steps 50 becomes
    // nullopt because the parameters carry none, seed 9 becomes 42, and Wide becomes Custom at
    // 832x1216.
    form.setAspectRatio(AspectRatioPreset::Wide);
    form.setSteps(50);
    form.setSeed(QStringLiteral("9"));
    form.setBatchMode(true);

    GenerationParameters parameters;
    parameters.prompt = QStringLiteral("neon city");
    parameters.seed = QStringLiteral("42");
    parameters.size = QSize(832, 1216);
    parameters.model = QStringLiteral("FLUX.1 Schnell");
    GenerationForm::Reuse reuse = form.applyParameters(parameters, models);
    QCOMPARE(reuse.unavailableModel, std::nullopt);
    QCOMPARE(form.settings().prompt, QStringLiteral("neon city"));
    QCOMPARE(form.settings().negativePrompt, QString());
    QCOMPARE(form.settings().seed, QStringLiteral("42"));
    QCOMPARE(form.settings().steps, std::nullopt);
    QCOMPARE(form.settings().model, QStringLiteral("flux-schnell"));
    QCOMPARE(form.settings().aspectRatio, AspectRatioPreset::Custom);
    QCOMPARE(form.settings().width, 832);
    QCOMPARE(form.settings().height, 1216);
    QVERIFY(form.settings().batchMode); // not a generation setting of the image

    // A model name with no match in the list is reported in unavailableModel, and the form keeps
    // flux-schnell. A size with no value leaves the width at 832.
    parameters.model = QStringLiteral("sd_xl_base_1.0");
    parameters.size.reset();
    reuse = form.applyParameters(parameters, models);
    QCOMPARE(reuse.unavailableModel, QStringLiteral("sd_xl_base_1.0"));
    QCOMPARE(form.settings().model, QStringLiteral("flux-schnell"));
    QCOMPARE(form.settings().width, 832);
}

QTEST_MAIN(GenerationFormTest)
#include "tst_generationform.moc"
