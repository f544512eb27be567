/*
 * Drives the export panel that exportImageWithFormatPanel opens over a window: a save dialog with
 * a PNG/JPEG picker and a JPEG quality slider. The Export helper opens one panel and records every
 * call of its completion. Tests find the panel's widgets by object name, pick a format and confirm
 * a path, then check the completion value, the toast and the file written. Success completes with
 * an empty optional. An encoding failure gives its text and no toast, and a write failure gives a
 * toast plus the user-friendly form of that text.
 */
#include "kit/ImageExportPanel.h"
#include "shell/ToastManager.h"
#include "shell/UserFriendlyError.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

class ImageExportPanelTest : public QObject {
    Q_OBJECT

    // One open panel over a window, and every call of its completion.
    struct Export {
        // The panel's parent, shown so the panel can appear over it.
        QWidget window;
        // One entry per completion call: empty on success, otherwise the error text.
        QList<std::optional<QString>> completions;
        // Becomes null once the panel deletes itself.
        QPointer<QFileDialog> panel;

        explicit Export(const QImage &image, const QString &defaultName = "artwork")
        {
            window.resize(900, 700);
            window.show();
            // The completion captures this, so an Export must stay where it was built for as long
            // as the panel lives.
            exportImageWithFormatPanel(&window, image, defaultName,
                [this](const std::optional<QString> &error) { completions << error; });
            // Found by object name among the window's children. This is null if no such child
            // exists.
            panel = window.findChild<QFileDialog *>("exportSavePanel");
        }
        QLineEdit *nameField() const { return panel->findChild<QLineEdit *>("fileNameEdit"); }
        QComboBox *formatPicker() const { return panel->findChild<QComboBox *>("exportFormatPicker"); }
        QWidget *qualityRow() const { return panel->findChild<QWidget *>("exportQualityRow"); }
        QSlider *qualitySlider() const { return panel->findChild<QSlider *>("exportQualitySlider"); }
        QString qualityText() const { return panel->findChild<QLabel *>("exportQualityText")->text(); }
        void choose(const QString &format) const
        {
            formatPicker()->setCurrentIndex(formatPicker()->findText(format));
        }
        void confirm(const QString &path) const
        {
            nameField()->setText(path);
            static_cast<QDialog *>(panel.data())->accept(); // QFileDialog hides the override
        }
    };

    static QImage artwork()
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(QColor(120, 40, 200));
        return image;
    }

    // Empty when no toast is showing.
    static QString toastText()
    {
        const auto &toast = ToastManager::shared().currentToast();
        return toast ? toast->message : QString();
    }

private slots:
    void init() { ToastManager::shared().dismiss(); }

    void thePanelProposesThePngNameAndStartsAtPng()
    {
        Export run(artwork(), "artwork-abc");
        QVERIFY(run.panel);
        QVERIFY(run.panel->isVisible());
        QCOMPARE(run.panel->acceptMode(), QFileDialog::AcceptSave);
        // The proposed name is the default name plus .png, matching the initial PNG format.
        QCOMPARE(run.nameField()->text(), QString("artwork-abc.png"));
        QCOMPARE(run.panel->nameFilters().size(), 2);
        QVERIFY(run.panel->nameFilters().at(0).contains("*.png"));
        QVERIFY(run.panel->nameFilters().at(1).contains("*.jpg"));
        QCOMPARE(run.formatPicker()->currentText(), QString("PNG"));
        QCOMPARE(run.formatPicker()->count(), 2);
        QCOMPARE(run.formatPicker()->itemText(1), QString("JPEG"));
    }

    void theQualityRowShowsOnlyForJpeg()
    {
        Export run(artwork());
        QVERIFY(!run.qualityRow()->isVisible());
        run.choose("JPEG");
        QVERIFY(run.qualityRow()->isVisible());
        QCOMPARE(run.qualitySlider()->minimum(), 1);
        QCOMPARE(run.qualitySlider()->maximum(), 100);
        // JPEG starts at quality 95, shown as a percentage.
        QCOMPARE(run.qualitySlider()->value(), 95);
        QCOMPARE(run.qualityText(), QString("95%"));
        run.qualitySlider()->setValue(1);
        QCOMPARE(run.qualityText(), QString("1%"));
        run.choose("PNG");
        QVERIFY(!run.qualityRow()->isVisible());
    }

    void cancelDoesNothing()
    {
        QTemporaryDir dir;
        Export run(artwork());
        run.nameField()->setText(dir.filePath("artwork.png"));
        run.panel->reject();
        QTRY_VERIFY(!run.panel); // the panel deletes itself
        // Gives a late completion or write time to happen before checking that none did.
        QTest::qWait(50);
        QVERIFY(run.completions.isEmpty());
        QVERIFY(!ToastManager::shared().currentToast());
        QVERIFY(!QFile::exists(dir.filePath("artwork.png")));
    }

    void confirmingWritesAndReportsOnce_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("contentFormat");
        QTest::addColumn<QString>("toast");
        QTest::newRow("png") << "PNG"
                             << "artwork.png" << QByteArray("png") << "Exported as PNG";
        QTest::newRow("jpeg keeps the .png name")
            << "JPEG"
            << "artwork.png" << QByteArray("jpeg") << "Exported as JPEG";
    }
    void confirmingWritesAndReportsOnce()
    {
        QFETCH(QString, format);
        QFETCH(QString, fileName);
        QFETCH(QByteArray, contentFormat);
        QFETCH(QString, toast);
        QTemporaryDir dir;
        Export run(artwork());
        run.choose(format);
        // The quality is set for the PNG row too, where its row is hidden.
        run.qualitySlider()->setValue(60);
        run.confirm(dir.filePath(fileName));

        QTRY_COMPARE(run.completions.size(), 1);
        // An empty optional means success.
        QCOMPARE(run.completions.first(), std::optional<QString>());
        QCOMPARE(toastText(), toast);
        QCOMPARE(ToastManager::shared().currentToast()->style, ToastStyle::Success);
        QImageReader reader(dir.filePath(fileName));
        reader.setDecideFormatFromContent(true);
        QCOMPARE(reader.format(), contentFormat);
        // A second completion after the first would show up within this wait.
        QTest::qWait(50);
        QCOMPARE(run.completions.size(), 1);
    }

    void aWriteFailureShowsAToastAndGivesTheAdvisedText()
    {
        QTemporaryDir dir;
        // A regular file used as a folder, so writing beneath it fails at the write stage.
        QFile plain(dir.filePath("plain-file"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        Export run(artwork());
        run.confirm(dir.filePath("plain-file/artwork.png"));

        QTRY_COMPARE(run.completions.size(), 1);
        const QString shown = toastText();
        QVERIFY2(shown.startsWith("Export failed: "), qPrintable(shown));
        QCOMPARE(ToastManager::shared().currentToast()->style, ToastStyle::Error);
        // The toast shows the raw failure text, while the completion gets userFriendlyError of
        // that same text, which adds the suggestion.
        QCOMPARE(run.completions.first(), std::optional<QString>(userFriendlyError(shown)));
        QVERIFY(run.completions.first()->endsWith("\n\nSuggestion: Check disk space and file permissions."));
    }

    void anEncodingFailureGivesItsTextWithoutAToast()
    {
        QTemporaryDir dir;
        // Braces are needed because Export run(QImage()) would declare a function rather than an
        // object.
        Export run{ QImage() };
        run.confirm(dir.filePath("artwork.png"));
        QTRY_COMPARE(run.completions.size(), 1);
        QCOMPARE(run.completions.first(), std::optional<QString>("Failed to encode image"));
        // An encoding failure is handed back for the caller to show, and no toast is posted.
        QVERIFY(!ToastManager::shared().currentToast());
        QVERIFY(!QFile::exists(dir.filePath("artwork.png")));
    }
};

QTEST_MAIN(ImageExportPanelTest)
#include "tst_imageexportpanel.moc"
