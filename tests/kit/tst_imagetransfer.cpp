/*
 * Checks how an image leaves the app for other programs. A drag holds a PngCopyMimeData built from
 * a source path and a copies directory. It reports that it has URLs, but it writes a PNG copy only
 * when urls() is first called. It then returns that same copy on every later call. A missing
 * source gives an empty URL list. copyImageAndFile puts both the pixels and the file's URL on the
 * system clipboard, which is why this test needs a GUI application (QTEST_MAIN).
 */
#include "kit/ImageTransfer.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

class ImageTransferTest : public QObject {
    Q_OBJECT

private slots:
    // Each row saves the same 40×30 picture in a different format, so the JPEG row shows that a
    // non-PNG source still comes out as a PNG copy.
    void dragCarriesAPngCopyNeverTheSource_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("png") << "cover.png" << QByteArray("PNG");
        QTest::newRow("jpeg") << "photo.jpg" << QByteArray("JPEG");
    }
    void dragCarriesAPngCopyNeverTheSource()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QTemporaryDir dir;
        const QString source = dir.filePath(name);
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(source, format.constData()));

        // The second argument is the directory that copies go into. Nothing has to exist there
        // beforehand, because the test creates no "copies" folder itself.
        PngCopyMimeData data(source, dir.filePath("copies"));
        QVERIFY(data.hasUrls());
        QVERIFY(data.copyPath().isEmpty()); // nothing is written until a drop target asks
        const QList<QUrl> urls = data.urls();
        QCOMPARE(urls.size(), 1);
        const QString copy = urls.first().toLocalFile();
        QCOMPARE(copy, data.copyPath());
        // The copy must be a new file inside the copies directory, so a drop target that changes
        // or deletes it never touches the source.
        QVERIFY(copy != source);
        QVERIFY(copy.startsWith(dir.filePath("copies") + u'/'));
        QCOMPARE(QFileInfo(copy).suffix(), QStringLiteral("png"));
        // The check reads the file's content rather than its name, so a JPEG that was only renamed
        // to .png would fail here.
        QCOMPARE(QImageReader(copy).format(), QByteArray("png"));
        QCOMPARE(QImage(copy).size(), QSize(40, 30));
        // Only owner permissions may be set on the copies directory. The 0x0077 mask picks out the
        // group and other bits of QFile::Permissions, and all of them must be clear.
        QCOMPARE(QFileInfo(dir.filePath("copies")).permissions() & QFile::Permissions(0x0077),
            QFile::Permissions()); // 0700
        // A second urls() call must return the first copy and not write another file.
        QCOMPARE(data.urls(), urls); // asked again: the same copy
    }

    void missingSourceGivesNoUrl()
    {
        QTemporaryDir dir;
        // Neither the source nor the copies directory exists here. The URL list must come back
        // empty instead of pointing at a copy that could not be made.
        PngCopyMimeData data(dir.filePath("gone.png"), dir.filePath("copies"));
        QVERIFY(data.urls().isEmpty());
    }

    void clipboardHoldsTheImageAndTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("cover.png");
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(path);
        // The image is passed in directly and also saved to path, so the clipboard offers the
        // pixels and the file's URL together.
        copyImageAndFile(image, path);
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data->hasImage());
        QCOMPARE(data->urls(), QList<QUrl>{ QUrl::fromLocalFile(path) });
    }
};

QTEST_MAIN(ImageTransferTest)
#include "tst_imagetransfer.moc"
