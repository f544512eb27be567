/*
 * Checks writeExportedImage and writeExportedImageInBackground, which encode an image as PNG or
 * JPEG at a given quality and write it to a path. They return an empty optional on success, or an
 * ExportFailure carrying a stage and a message. The tests decode what was written by its content
 * rather than its suffix. They also check that a failure at either stage reports its message, and
 * that an encoding failure leaves no file behind.
 */
#include "imaging/ImageExport.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// Lets ExportFormat be stored in QTest data columns and read back with QFETCH.
Q_DECLARE_METATYPE(ExportFormat)

namespace {

// A 64 × 48 ramp whose channels peak at 63 × 4 = 252, 47 × 5 = 235 and 110 × 2 = 220, all below
// 256. Red and green together identify each pixel, so a lossy round trip would show.
QImage gradient()
{
    QImage image(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 5, (x + y) * 2));
    return image;
}

// Reports the format detected from the bytes, so JPEG data under a .png name reads as jpeg.
QByteArray formatOfFile(const QString &path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.format();
}

} // namespace

class ImageExportTest : public QObject {
    Q_OBJECT

private slots:
    void writesTheChosenFormatUnderTheChosenName_data()
    {
        QTest::addColumn<ExportFormat>("format");
        QTest::addColumn<int>("quality");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("contentFormat");
        QTest::newRow("png") << ExportFormat::png << 95 << "artwork.png" << QByteArray("png");
        // The name is the user's: JPEG data stays under a .png name.
        QTest::newRow("jpeg named .png") << ExportFormat::jpeg << 60 << "artwork.png" << QByteArray("jpeg");
        QTest::newRow("jpeg at lowest quality") << ExportFormat::jpeg << 1 << "low.jpg" << QByteArray("jpeg");
        QTest::newRow("no extension") << ExportFormat::png << 95 << "artwork" << QByteArray("png");
    }
    void writesTheChosenFormatUnderTheChosenName()
    {
        QFETCH(ExportFormat, format);
        QFETCH(int, quality);
        QFETCH(QString, fileName);
        QFETCH(QByteArray, contentFormat);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        const QImage image = gradient();

        const auto failure = writeExportedImage(image, path, format, quality);
        QVERIFY2(!failure, failure ? qPrintable(failure->text) : "");
        // The folder holds only the chosen name: no suffix is added and no other file is left
        // beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{ fileName });
        QCOMPARE(formatOfFile(path), contentFormat);
        const QImage written(path, contentFormat.constData());
        QCOMPARE(written.size(), image.size());
        // The loaded PNG may use another pixel format, so it is converted before the pixel-exact
        // comparison.
        if (format == ExportFormat::png)
            QCOMPARE(written.convertToFormat(image.format()), image); // lossless
    }

    void qualityChangesTheJpeg()
    {
        QTemporaryDir dir;
        const QImage image = gradient();
        QVERIFY(!writeExportedImage(image, dir.filePath("low.jpg"), ExportFormat::jpeg, 1));
        QVERIFY(!writeExportedImage(image, dir.filePath("high.jpg"), ExportFormat::jpeg, 100));
        // Quality 1 has to give a smaller file than quality 100 for the same image.
        QVERIFY(QFileInfo(dir.filePath("low.jpg")).size() < QFileInfo(dir.filePath("high.jpg")).size());
    }

    void aNullImageIsAnEncodingFailureAndWritesNothing_data()
    {
        QTest::addColumn<ExportFormat>("format");
        QTest::newRow("png") << ExportFormat::png;
        QTest::newRow("jpeg") << ExportFormat::jpeg;
    }
    void aNullImageIsAnEncodingFailureAndWritesNothing()
    {
        QFETCH(ExportFormat, format);
        QTemporaryDir dir;
        const auto failure = writeExportedImage(QImage(), dir.filePath("artwork.png"), format, 95);
        QVERIFY(failure);
        QCOMPARE(failure->stage, ExportFailure::Stage::encoding);
        QCOMPARE(failure->text, QString("Failed to encode image"));
        // Encoding fails before anything is written, so not even an empty file exists.
        QVERIFY(!QFile::exists(dir.filePath("artwork.png")));
    }

    void anUnwritableTargetIsAWriteFailure_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("needsUnprivileged");
        // Only this row depends on permissions, so it is the only one skipped when running as
        // root.
        QTest::newRow("read-only folder") << "readonly/artwork.png" << true;
        QTest::newRow("folder is a file") << "plain-file/artwork.png" << false;
        // The target path is the read-only folder itself.
        QTest::newRow("target is a folder") << "readonly" << false;
        QTest::newRow("missing folder") << "missing/artwork.png" << false;
    }
    void anUnwritableTargetIsAWriteFailure()
    {
        QFETCH(QString, target);
        QFETCH(bool, needsUnprivileged);
        if (needsUnprivileged && ::geteuid() == 0)
            QSKIP("root writes into read-only folders");
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("readonly"));
        // The owner may list and enter the folder but not create files in it.
        QVERIFY(QFile::setPermissions(dir.filePath("readonly"), QFile::ReadOwner | QFile::ExeOwner));
        QFile plain(dir.filePath("plain-file"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();

        const auto failure = writeExportedImage(gradient(), dir.filePath(target), ExportFormat::png, 95);
        // Restored before any check, so a failing QVERIFY, which returns at once, still leaves
        // QTemporaryDir able to delete the folder.
        QFile::setPermissions(
            dir.filePath("readonly"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(failure);
        QCOMPARE(failure->stage, ExportFailure::Stage::writing);
        QVERIFY2(failure->text.startsWith("Export failed: "), qPrintable(failure->text));
        QVERIFY2(failure->text.size() > QString("Export failed: ").size(), "the reason is missing");
    }

    void theBackgroundWriteGivesTheSameOutcome()
    {
        QTemporaryDir dir;
        // Both calls return futures whose result is the same optional failure the direct call
        // would give.
        auto ok = writeExportedImageInBackground(gradient(), dir.filePath("a.png"), ExportFormat::png, 95);
        auto bad = writeExportedImageInBackground(QImage(), dir.filePath("b.png"), ExportFormat::jpeg, 95);
        ok.waitForFinished();
        bad.waitForFinished();
        QVERIFY(!ok.result());
        QVERIFY(QFile::exists(dir.filePath("a.png")));
        QCOMPARE(bad.result()->text, QString("Failed to encode image"));
    }
};

QTEST_GUILESS_MAIN(ImageExportTest)
#include "tst_imageexport.moc"
