/*
 * Exercises the share menu that createShareMenu builds for one image file: its three entries,
 * opening through QDesktopServices, copying to the clipboard, and an error toast when the mail
 * composer fails. File URLs are routed to openFile so no application is started, and each test
 * begins with no toast shown.
 */
#include "kit/ShareMenu.h"
#include "platform/DesktopFiles.h"
#include "shell/ToastManager.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

// On a private session bus with no mail portal, so "Email…" goes to the stand-in program.
class ShareMenuTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // An empty file whose name contains a space, and every expected URL is built from it with
    // QUrl::fromLocalFile.
    QString m_image;
    // Every URL handed to openFile, in order.
    QList<QUrl> m_opened;

    // Returns the first action whose text matches exactly, or nullptr.
    QAction *entry(QMenu *menu, const QString &text)
    {
        for (QAction *action : menu->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }

public slots:
    // This has to be a slot, because setUrlHandler invokes it by name.
    void openFile(const QUrl &url) { m_opened << url; }

private slots:
    void initTestCase()
    {
        // From here on, opening a file URL through QDesktopServices calls openFile instead of
        // launching an application.
        QDesktopServices::setUrlHandler("file", this, "openFile");
        m_image = m_dir.filePath("cover art.png");
        QFile file(m_image);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler("file"); }
    // Clears any toast left by an earlier test, so currentToast() shows only this test's toast.
    void init() { ToastManager::shared().dismiss(); }

    void theMenuOffersTheThreeWaysToShare()
    {
        QWidget window;
        std::unique_ptr<QMenu> menu(createShareMenu(m_image, &window));
        QStringList titles;
        for (QAction *action : menu->actions())
            titles << action->text();
        QCOMPARE(titles, (QStringList{ "Open With Default App", "Email…", "Copy File" }));
    }

    void openWithHandsTheFileToTheDesktop()
    {
        QWidget window;
        std::unique_ptr<QMenu> menu(createShareMenu(m_image, &window));
        entry(menu.get(), "Open With Default App")->trigger();
        QCOMPARE(m_opened, QList<QUrl>{ QUrl::fromLocalFile(m_image) });
    }

    void copyFilePutsTheFileOnTheClipboard()
    {
        QWidget window;
        std::unique_ptr<QMenu> menu(createShareMenu(m_image, &window));
        entry(menu.get(), "Copy File")->trigger();
        const QMimeData *data = QApplication::clipboard()->mimeData();
        QVERIFY(data);
        QCOMPARE(data->urls(), QList<QUrl>{ QUrl::fromLocalFile(m_image) });
        // Besides the plain URL list, the data also carries a file-manager copy format.
        QVERIFY(data->hasFormat("x-special/gnome-copied-files"));
        QCOMPARE(ToastManager::shared().currentToast()->message, QString("Copied to clipboard"));
        QCOMPARE(ToastManager::shared().currentToast()->style, ToastStyle::Success);
    }

    void aFailedEmailShowsAnErrorToast()
    {
        const QString script = m_dir.filePath("no-mail-client.sh");
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The script exits with status 3, so launching the composer fails.
        file.write("#!/bin/sh\nexit 3\n");
        file.close();
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setMailComposerProgram(script);

        QWidget window;
        std::unique_ptr<QMenu> menu(createShareMenu(m_image, &window));
        entry(menu.get(), "Email…")->trigger();
        // The composer is launched asynchronously, so the test waits for the toast.
        QTRY_VERIFY(ToastManager::shared().currentToast());
        QCOMPARE(ToastManager::shared().currentToast()->style, ToastStyle::Error);
        QVERIFY(
            ToastManager::shared().currentToast()->message.startsWith("No e-mail application is set up."));
    }
};

QTEST_MAIN(ShareMenuTest)
#include "tst_sharemenu.moc"
