// Reading the generation settings image files carry in their PNG "parameters" text, as our
// backend and other generation tools write them.

#include "generate/GenerateTestSupport.h"
#include "generate/GenerationParameters.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

// Registers the type so std::optional<GenerationParameters> can be a QTest data column and be read
// back with QFETCH.
Q_DECLARE_METATYPE(std::optional<GenerationParameters>)

namespace {

// The aggregate initialiser fills the fields in declaration order: prompt, negative prompt, steps,
// seed, size, model. The argument order has to match that field order.
GenerationParameters expected(QString prompt, QString negative, std::optional<qint64> steps, QString seed,
    std::optional<QSize> size, std::optional<QString> model)
{
    return { std::move(prompt), std::move(negative), steps, std::move(seed), size, std::move(model) };
}

// Computes the chunk CRC that PNG requires, one bit at a time. 0u - (crc & 1u) is all ones only
// when the low bit is set, so the constant is XORed in only on those shifts. The register starts
// at all ones and is inverted at the end.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose "parameters" tEXt chunk holds these bytes and comes after the image data, as
// some tools write it.
QByteArray pngWithTrailingText(const QByteArray &text)
{
    // Qt encodes an 8x8 red image into memory. Its chunks then end with IEND.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // tEXt data is the keyword, a NUL separator, then the raw text bytes with no encoding marker.
    const QByteArray data = QByteArray("parameters") + '\0' + text;
    QByteArray chunk(4, Qt::Uninitialized);
    // The big-endian length counts only the data bytes, not the type or the CRC.
    qToBigEndian(quint32(data.size()), chunk.data());
    const QByteArray typed = QByteArray("tEXt") + data;
    chunk += typed;
    QByteArray crc(4, Qt::Uninitialized);
    // The CRC covers the type and the data, not the length field.
    qToBigEndian(crc32(typed), crc.data());
    chunk += crc;
    // Each chunk's 4-byte length sits just before its type, so stepping back 4 from IEND gives the
    // start of the end chunk. Inserting there puts the text after the image data but still before
    // IEND.
    const qsizetype end = png.lastIndexOf("IEND") - 4;
    png.insert(end, chunk);
    return png;
}

} // namespace

class GenerationParametersTest : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void readFromFiles();
};

// Each row pairs a text with its expected parse. An empty optional means the text is not accepted
// as parameters at all.
void GenerationParametersTest::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<GenerationParameters>>("parameters");

    // The last line holds comma-separated key: value settings. A line starting "Negative prompt:"
    // begins the negative prompt, and everything before that is the prompt. Sampler is not among
    // the fields compared.
    QTest::newRow("our backend") << QStringLiteral(
        "synthwave sunset over a neon city\nNegative prompt: people\n"
        "Steps: 12, Sampler: procedural, Seed: 42, Size: 1024x1024, Model: procedural-painter")
                                 << std::optional(
                                        expected(QStringLiteral("synthwave sunset over a neon city"),
                                            QStringLiteral("people"), 12, QStringLiteral("42"),
                                            QSize(1024, 1024), QStringLiteral("procedural-painter")));
    // Only the final line is read as settings, so commas and colons in the prompt line stay in the
    // prompt.
    QTest::newRow("commas and colons in the prompt")
        << QStringLiteral(
               "portrait: moody, dark, 35mm: f/1.8, style: noir\nSteps: 20, Seed: 1, Size: 512x768, "
               "Model: sdxl")
        << std::optional(expected(QStringLiteral("portrait: moody, dark, 35mm: f/1.8, style: noir"),
               QString(), 20, QStringLiteral("1"), QSize(512, 768), QStringLiteral("sdxl")));
    // The blank line before the negative prompt is dropped, while the newline inside the prompt is
    // kept.
    QTest::newRow("prompt of several lines")
        << QStringLiteral("line one\nline two, with a comma\n\nNegative prompt: blur\nSteps: 30, Seed: 7, "
                          "Size: 832x1216, Model: x")
        << std::optional(expected(QStringLiteral("line one\nline two, with a comma"), QStringLiteral("blur"),
               30, QStringLiteral("7"), QSize(832, 1216), QStringLiteral("x")));
    QTest::newRow("no negative prompt")
        << QStringLiteral("a cat\nSteps: 20, Seed: 5, Size: 512x512, Model: m")
        << std::optional(expected(QStringLiteral("a cat"), QString(), 20, QStringLiteral("5"),
               QSize(512, 512), QStringLiteral("m")));
    // Unknown keys are skipped, "Model hash" is not taken for Model, and the quoted Lora hashes
    // value, with its own commas and colons, does not break the split.
    QTest::newRow("another tool's extra keys")
        << QStringLiteral(
               "masterpiece, night city\nNegative prompt: lowres, bad anatomy\nSteps: 28, Sampler: DPM++ "
               "2M Karras, CFG scale: 7, Seed: 3948211, Size: 832x1216, Model hash: 31e35c80fc, "
               "Model: sd_xl_base_1.0, Lora hashes: \"detail: 1a2b, style: 3c4d\", Version: v1.6.0")
        << std::optional(
               expected(QStringLiteral("masterpiece, night city"), QStringLiteral("lowres, bad anatomy"), 28,
                   QStringLiteral("3948211"), QSize(832, 1216), QStringLiteral("sd_xl_base_1.0")));
    QTest::newRow("non-ASCII") << QStringLiteral(
        "Café au lait, 東京の夜\nNegative prompt: ぼかし\nSteps: 10, Seed: 3, Size: 1024x1024, "
        "Model: procedural-painter")
                               << std::optional(expected(QStringLiteral("Café au lait, 東京の夜"),
                                      QStringLiteral("ぼかし"), 10, QStringLiteral("3"), QSize(1024, 1024),
                                      QStringLiteral("procedural-painter")));
    // CRLF endings come back as plain newlines. The negative prompt runs across lines until the
    // settings line, and with no Seed key the seed stays empty.
    QTest::newRow("negative prompt of several lines")
        << QStringLiteral("p\r\nNegative prompt: a,\r\nb\r\nSteps: 1, Size: 64x64")
        << std::optional(expected(
               QStringLiteral("p"), QStringLiteral("a,\nb"), 1, QString(), QSize(64, 64), std::nullopt));
    // The size inside the Sampler value is ignored, and only the Size key gives 3000x3000. With no
    // Steps or Seed, steps is nullopt and the seed is an empty string.
    QTest::newRow("upscaled: no steps, no seed")
        << QStringLiteral(
               "x\nSampler: Lanczos upscale from 1024x1024, Size: 3000x3000, Model: procedural-painter")
        << std::optional(expected(QStringLiteral("x"), QString(), std::nullopt, QString(), QSize(3000, 3000),
               QStringLiteral("procedural-painter")));
    // A single line is a prompt even when it has a colon and a comma.
    QTest::newRow("a prompt alone") << QStringLiteral("just a prompt: with a colon, and a comma")
                                    << std::optional(expected(
                                           QStringLiteral("just a prompt: with a colon, and a comma"),
                                           QString(), std::nullopt, QString(), std::nullopt, std::nullopt));
    // A last line that looks like key: value pairs is not taken as settings here, and it stays
    // part of the prompt.
    QTest::newRow("last line is prose")
        << QStringLiteral("first\nmood: dark, tone: cold")
        << std::optional(expected(QStringLiteral("first\nmood: dark, tone: cold"), QString(), std::nullopt,
               QString(), std::nullopt, std::nullopt));
    // Each unreadable value ("many", "-", "big", an empty model) becomes absent, yet the line is
    // still consumed as settings, leaving the prompt as just "p".
    QTest::newRow("unreadable values are left out")
        << QStringLiteral("p\nSteps: many, Seed: -, Size: big, Model: ")
        << std::optional(
               expected(QStringLiteral("p"), QString(), std::nullopt, QString(), std::nullopt, std::nullopt));
    // Whitespace alone, a settings line with no prompt, and JSON all give no result.
    QTest::newRow("empty") << QStringLiteral(" \n ") << std::optional<GenerationParameters>();
    QTest::newRow("settings without a prompt")
        << QStringLiteral("Steps: 20, Seed: 1, Size: 64x64") << std::optional<GenerationParameters>();
    QTest::newRow("another tool's JSON")
        << QStringLiteral(R"({"prompt": "x", "steps": 20})") << std::optional<GenerationParameters>();
}

void GenerationParametersTest::parse()
{
    QFETCH(QString, text);
    QFETCH(std::optional<GenerationParameters>, parameters);
    const std::optional<GenerationParameters> parsed = parseGenerationParameters(text);
    // Rows expecting no result stop at this check. Otherwise each field is compared on its own, so
    // a failure names the field that differs.
    QCOMPARE(parsed.has_value(), parameters.has_value());
    if (!parsed)
        return;
    QCOMPARE(parsed->prompt, parameters->prompt);
    QCOMPARE(parsed->negativePrompt, parameters->negativePrompt);
    QCOMPARE(parsed->steps, parameters->steps);
    QCOMPARE(parsed->seed, parameters->seed);
    QCOMPARE(parsed->size, parameters->size);
    QCOMPARE(parsed->model, parameters->model);
}

void GenerationParametersTest::readFromFiles()
{
    QTemporaryDir folder;
    const QString text
        = QStringLiteral("Café, 東京\nNegative prompt: blur\nSteps: 4, Seed: 9, Size: 8x8, Model: m");
    // Qt writes non-Latin-1 text as an international (UTF-8) chunk.
    const QString international
        = GenerateTest::writePng(folder.filePath(QStringLiteral("itxt.png")), QSize(8, 8), Qt::blue, text);
    // Qt's international chunk is read back with the text unchanged.
    QCOMPARE(parametersTextOfFile(international), text);

    // UTF-8 bytes in a Latin-1 chunk, written after the image data.
    QFile trailing(folder.filePath(QStringLiteral("trailing.png")));
    QVERIFY(trailing.open(QIODevice::WriteOnly));
    trailing.write(pngWithTrailingText(text.toUtf8()));
    trailing.close();
    // UTF-8 bytes inside a Latin-1 tEXt chunk are decoded as UTF-8 when they form valid UTF-8.
    QCOMPARE(parametersTextOfFile(trailing.fileName()), text);
    // The same file is read and parsed here, and result() gives the parsed value.
    const std::optional<GenerationParameters> read = readGenerationParameters(trailing.fileName()).result();
    QVERIFY(read);
    QCOMPARE(read->prompt, QStringLiteral("Café, 東京"));
    QCOMPARE(read->seed, QStringLiteral("9"));

    // Latin-1 text that is not UTF-8 stays as written.
    QVERIFY(trailing.open(QIODevice::WriteOnly | QIODevice::Truncate));
    trailing.write(pngWithTrailingText(QByteArray("caf\xe9 noir")));
    trailing.close();
    // The single byte after "caf" is not valid UTF-8, so the text is read as Latin-1.
    QCOMPARE(parametersTextOfFile(trailing.fileName()), QStringLiteral("café noir"));

    // Long Latin-1 text Qt compresses (zTXt).
    const QString longText
        = QStringLiteral("a long prompt ").repeated(40) + QStringLiteral("\nSteps: 4, Size: 8x8");
    const QString compressed = GenerateTest::writePng(
        folder.filePath(QStringLiteral("ztxt.png")), QSize(8, 8), Qt::blue, longText);
    QCOMPARE(parametersTextOfFile(compressed), longText);

    const QString plain = GenerateTest::writePng(folder.filePath(QStringLiteral("plain.png")), QSize(8, 8));
    // A PNG with no text chunk and a missing file both give nullopt, and parsing the plain file
    // also gives no value.
    QCOMPARE(parametersTextOfFile(plain), std::nullopt);
    QCOMPARE(parametersTextOfFile(folder.filePath(QStringLiteral("missing.png"))), std::nullopt);
    QCOMPARE(readGenerationParameters(plain).result().has_value(), false);
}

QTEST_GUILESS_MAIN(GenerationParametersTest)
#include "tst_generationparameters.moc"
