// The "generate_image" params the form turns into, and the Generate button's state.

#include "generate/GenerateButtonState.h"
#include "generate/GenerationForm.h"
#include "generate/GenerationRequestBuilder.h"
#include "imaging/ImageCache.h"
#include "shell/IsolatedSettings.h"

#include <QTest>

#include <functional>

using FormChange = std::function<void(GenerationForm &)>;
// Registers the type so each params row can carry a function that edits a fresh form before the
// request is built.
Q_DECLARE_METATYPE(FormChange)

class GenerationRequestTest : public QObject {
    Q_OBJECT

private slots:
    void params_data();
    void params();
    void buttonState_data();
    void buttonState();
    void aspectRatioTable();

private:
    IsolatedSettings m_settings;
};

// Expected bytes are compact JSON with keys in alphabetical order. Unset settings are left out,
// while width and height (1024 by default) are always sent.
void GenerationRequestTest::params_data()
{
    QTest::addColumn<FormChange>("change");
    QTest::addColumn<QByteArray>("expected");

    const auto prompt
        = [](const QString &text) { return [text](GenerationForm &form) { form.setPrompt(text); }; };
    // Spaces, newlines and tabs around the prompt are trimmed.
    QTest::newRow("trimmed prompt") << FormChange(prompt(QStringLiteral(" \n neon city\t\n")))
                                    << QByteArray(R"({"height":1024,"prompt":"neon city","width":1024})");
    QTest::newRow("negative prompt of spaces omitted") << FormChange([](GenerationForm &form) {
        form.setPrompt(QStringLiteral("neon city"));
        form.setNegativePrompt(QStringLiteral("   "));
    }) << QByteArray(R"({"height":1024,"prompt":"neon city","width":1024})");
    QTest::newRow("negative prompt trimmed") << FormChange([](GenerationForm &form) {
        form.setPrompt(QStringLiteral("neon city"));
        form.setNegativePrompt(QStringLiteral(" people\n"));
    }) << QByteArray(R"({"height":1024,"negative_prompt":"people","prompt":"neon city","width":1024})");

    // Each pair is the typed seed and the number sent, where nullptr means no seed key. "+5" sends
    // 5 and "-7" stays negative. Surrounding spaces, an empty string and a lone "+" are refused.
    // 4294967295 is sent, but 9223372036854775808 (one more than the largest qint64) and anything
    // larger are dropped.
    const QList<std::pair<const char *, const char *>> seeds{ { "abc", nullptr }, { " 42", nullptr },
        { "42 ", nullptr }, { "-7", "-7" }, { "+5", "5" }, { "", nullptr }, { "+", nullptr },
        { "4294967295", "4294967295" }, { "9223372036854775808", nullptr },
        { "99999999999999999999", nullptr } };
    for (const auto &[typed, sent] : seeds) {
        const QByteArray expected = sent
            ? QByteArray(R"({"height":1024,"prompt":"p","seed":)") + sent + R"(,"width":1024})"
            : QByteArray(R"({"height":1024,"prompt":"p","width":1024})");
        // Each row is named after the typed text. The lambda captures that text as a QString by
        // value because it runs later, inside params().
        QTest::addRow("seed \"%s\"", typed) << FormChange(
            [typed = QString::fromLatin1(typed)](GenerationForm &form) {
                form.setPrompt(QStringLiteral("p"));
                form.setSeed(typed);
            }) << expected;
    }

    // A preset other than Custom sends its ratio string; Photo gives 3:2 at 1152x768. The Custom
    // rows send no aspect_ratio.
    QTest::newRow("aspect ratio 3:2 Photo") << FormChange([](GenerationForm &form) {
        form.setPrompt(QStringLiteral("p"));
        form.setAspectRatio(AspectRatioPreset::Photo);
    }) << QByteArray(R"({"aspect_ratio":"3:2","height":768,"prompt":"p","width":1152})");
    // One scale is sent for each LoRA path, with the single 0.8 repeated.
    QTest::newRow("two LoRA files at 0.8")
        << FormChange([](GenerationForm &form) {
               form.setPrompt(QStringLiteral("p"));
               form.addLoRAFiles({ QStringLiteral("/l/a.safetensors"), QStringLiteral("/l/b.safetensors") });
               form.setLoRAScale(0.8);
           })
        << QByteArray(R"({"height":1024,"lora_paths":["/l/a.safetensors","/l/b.safetensors"],)"
                      R"("lora_scales":[0.8,0.8],"prompt":"p","width":1024})");
    // The source path is sent even though no file exists there.
    QTest::newRow("source image with strength")
        << FormChange([](GenerationForm &form) {
               form.setPrompt(QStringLiteral("p"));
               form.setSourceImage(QStringLiteral("/missing/source.png"));
               form.setImageStrength(0.55);
           })
        << QByteArray(R"({"height":1024,"image_path":"/missing/source.png","image_strength":0.55,)"
                      R"("prompt":"p","width":1024})");
    // Typed sizes of 0 and -5 are sent as typed, with no clamping.
    QTest::newRow("model, steps and typed size") << FormChange([](GenerationForm &form) {
        form.setPrompt(QStringLiteral("p"));
        form.setModel(QStringLiteral("flux-dev"));
        form.setSteps(30);
        form.setWidth(0);
        form.setHeight(-5);
    }) << QByteArray(R"({"height":-5,"model":"flux-dev","prompt":"p","steps":30,"width":0})");
    // Removing the source takes image_path out of the request.
    QTest::newRow("source removed") << FormChange([](GenerationForm &form) {
        form.setPrompt(QStringLiteral("p"));
        form.setSourceImage(QStringLiteral("/missing/source.png"));
        form.removeSourceImage();
    }) << QByteArray(R"({"height":1024,"prompt":"p","width":1024})");
}

void GenerationRequestTest::params()
{
    QFETCH(FormChange, change);
    QFETCH(QByteArray, expected);
    ImageCache cache;
    GenerationForm form(cache, QStringLiteral("params"));
    change(form);
    const GenerationSettings &settings = form.settings();
    // The seed goes through parseSeed before the request is built. The encoded bytes are compared
    // exactly, so key order and number formatting matter.
    const JSONValue params = buildGenerateRequest(settings, parseSeed(settings.seed)).toParams();
    QCOMPARE(params.encode(), expected);
}

void GenerationRequestTest::buttonState_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("hasPrompt");
    QTest::addColumn<bool>("generating");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("tooltip");
    // Rows show the order of checks: not connected comes before a missing prompt, and either one
    // disables the button. Generating with a prompt leaves the button enabled with its own
    // tooltip.
    QTest::newRow("not connected wins")
        << false << false << true << false << QStringLiteral("Backend not connected — check Settings");
    QTest::newRow("no prompt") << true << false << true << false
                               << QStringLiteral("Enter a prompt to generate an image");
    QTest::newRow("generating") << true << true << true << true
                                << QStringLiteral("Generation in progress...");
    QTest::newRow("ready") << true << true << false << true
                           << QStringLiteral("Generate image from your prompt (Ctrl+Return)");
}

void GenerationRequestTest::buttonState()
{
    QFETCH(bool, connected);
    QFETCH(bool, hasPrompt);
    QFETCH(bool, generating);
    QFETCH(bool, enabled);
    QFETCH(QString, tooltip);
    // A count of 4 with batch mode off still gives the single title. With batch mode on, the count
    // of 6 appears in the title and the accessible name.
    const GenerateButtonState single = GenerateButtonState::of(connected, hasPrompt, generating, false, 4);
    QCOMPARE(single.enabled, enabled);
    QCOMPARE(single.tooltip, tooltip);
    QCOMPARE(single.title, QStringLiteral("Generate Image"));
    QCOMPARE(single.accessibleName, QStringLiteral("Generate image"));
    const GenerateButtonState batch = GenerateButtonState::of(connected, hasPrompt, generating, true, 6);
    QCOMPARE(batch.title, QStringLiteral("Generate 6 Images"));
    QCOMPARE(batch.accessibleName, QStringLiteral("Generate 6 images"));
}

void GenerationRequestTest::aspectRatioTable()
{
    // All eight presets survive a round trip through rawValue. The text "16:9" is not a raw value,
    // and Custom has no ratio string.
    QCOMPARE(allAspectRatioPresets.size(), 8);
    for (AspectRatioPreset preset : allAspectRatioPresets)
        QCOMPARE(aspectRatioPresetFromRaw(rawValue(preset)), preset);
    QCOMPARE(aspectRatioPresetFromRaw(QStringLiteral("16:9")), std::nullopt);
    QCOMPARE(ratioString(AspectRatioPreset::Custom), std::nullopt);
    QCOMPARE(presetSize(AspectRatioPreset::Tall), QSize(720, 1280));
    QCOMPARE(sizePresetHelp(QStringLiteral("Album Cover (1400x1400)")),
        QStringLiteral("Album Cover — high-res for music platforms"));
    QCOMPARE(sizePresetAccessibilityLabel(QStringLiteral("Wide Banner (1920x1080)")),
        QStringLiteral("wide banner"));
    // A name not found in the table comes back unchanged from both the help text and the
    // accessibility label.
    QCOMPARE(sizePresetHelp(QStringLiteral("Huge")), QStringLiteral("Huge"));
    QCOMPARE(sizePresetAccessibilityLabel(QStringLiteral("Huge")), QStringLiteral("Huge"));
}

QTEST_GUILESS_MAIN(GenerationRequestTest)
#include "tst_generationrequest.moc"
