/*
 * Checks the desktop helpers against fakes on a private session bus. Revealing a file asks
 * org.freedesktop.FileManager1 to show it. If that call fails or no file manager exists, the
 * containing folder is opened through QDesktopServices, which the test catches with a file URL
 * handler. Emailing a file first tries the portal's Email interface, passing the file as a
 * descriptor. It falls back to the program set with setMailComposerProgram when no portal exists
 * or the portal reports a failure. Each fake is registered on its own named bus connection and
 * removed when its test ends. The opened-URL list and the argument file are reset before each
 * test.
 */
#include "platform/DesktopFiles.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Stands in for a file manager on the private bus; it can also refuse, as a broken one would.
class FakeFileManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    // One entry per ShowItems call, recorded even when the call then fails, so the refusing case
    // can check what was requested.
    QList<QStringList> shown;
    // When set, the call is recorded and then answered with a D-Bus error, which makes the caller
    // fall back to opening the folder.
    bool fails = false;

public slots:
    Q_SCRIPTABLE void ShowItems(const QStringList &uris, const QString &startupId)
    {
        shown << uris;
        if (fails)
            sendErrorReply(QDBusError::Failed, "cannot show that");
    }
};

// Stands in for xdg-desktop-portal's Email portal: records the attachment's content and
// answers on the Request handle the caller asked for.
class FakeMailPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Email")

public:
    // Keeps the connection the fake is registered on, so the Response signal comes from the same
    // bus peer that owns the portal name.
    explicit FakeMailPortal(QDBusConnection connection) : m_connection(connection) { }
    QList<QByteArray> attachments;
    // The code carried by the Response signal. The test rows use 0 for composer opened, 1 for user
    // cancelled and 2 for portal failed.
    uint response = 0;

public slots:
    Q_SCRIPTABLE QDBusObjectPath ComposeEmail(const QString &parentWindow, const QVariantMap &options)
    {
        // Reads each passed descriptor to the end, so the test compares the bytes the portal
        // actually received rather than a path.
        for (const QDBusUnixFileDescriptor &fd :
            qdbus_cast<QList<QDBusUnixFileDescriptor>>(options.value("attachment_fds"))) {
            QFile file;
            file.open(fd.fileDescriptor(), QIODevice::ReadOnly);
            attachments << file.readAll();
        }
        // Builds the Request object path from the caller's unique name with its leading colon
        // dropped and dots replaced. For example, ":1.42" becomes "1_42", followed by the caller's
        // handle_token.
        QString sender = message().service().mid(1).replace('.', '_');
        const QString handle = QString("/org/freedesktop/portal/desktop/request/%1/%2")
                                   .arg(sender, options.value("handle_token").toString());
        // Deferred to the event loop so the method reply carrying the handle goes out before the
        // Response signal is emitted.
        QTimer::singleShot(0, this, [this, handle] {
            QDBusMessage signal
                = QDBusMessage::createSignal(handle, "org.freedesktop.portal.Request", "Response");
            signal << response << QVariantMap();
            m_connection.send(signal);
        });
        return QDBusObjectPath(handle);
    }

private:
    QDBusConnection m_connection;
};

// Runs on a private session bus (dbus-run-session), where no file manager or portal runs
// unless a test registers its fake.
class DesktopFilesTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QList<QUrl> m_opened;

    // Returns the full path of the new file. The tests pass that path to the code under test and
    // compare against it.
    QString writeFile(const QString &name, const QByteArray &content)
    {
        QFile file(m_dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return file.fileName();
    }

    // A stand-in for xdg-email that records its arguments and ends with the given code.
    QString mailScript(int exitCode)
    {
        // The script prints each argument on its own line into mail-args, so mailArguments can
        // read back exactly what the composer was called with. It then exits with the given code.
        const QString path = writeFile(QString("mail-%1.sh").arg(exitCode),
            QString("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\nexit %2\n")
                .arg(m_dir.filePath("mail-args"))
                .arg(exitCode)
                .toUtf8());
        // The owner needs execute permission, or running the script would fail the way a missing
        // program does.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // Empty when the script never ran, because init deletes mail-args. Callers use that to tell
    // whether the fallback program was started.
    QStringList mailArguments() const
    {
        QFile file(m_dir.filePath("mail-args"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    // A separate named connection makes the fake a different bus peer from the code under test.
    // The same name is later passed to disconnectFromBus.
    static QDBusConnection fakeConnection(const QString &name)
    {
        return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    }

public slots:
    // Registered by name in initTestCase as the handler for file URLs, so it must stay a public
    // slot called openFile.
    void openFile(const QUrl &url) { m_opened << url; }

private slots:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run this test under dbus-run-session");
        QVERIFY(m_dir.isValid());
        // Lets qdbus_cast turn the attachment_fds option into a list of descriptors inside
        // FakeMailPortal.
        qDBusRegisterMetaType<QList<QDBusUnixFileDescriptor>>();
        // Catches what would otherwise open a real file manager or viewer.
        QDesktopServices::setUrlHandler("file", this, "openFile");
    }
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler("file"); }
    void init()
    {
        m_opened.clear();
        QFile::remove(m_dir.filePath("mail-args"));
    }

    void revealSelectsTheFileOrOpensItsFolder_data()
    {
        QTest::addColumn<bool>("fileManagerRuns");
        QTest::addColumn<bool>("fileManagerFails");
        QTest::addColumn<bool>("folderOpened");
        QTest::newRow("file manager shows it") << true << false << false;
        QTest::newRow("file manager refuses") << true << true << true;
        QTest::newRow("no file manager") << false << false << true;
    }
    // The file name contains spaces and a '#', so the URI given to ShowItems must be
    // percent-encoded. "my art #1.png" must arrive as "my%20art%20%231.png".
    void revealSelectsTheFileOrOpensItsFolder()
    {
        QFETCH(bool, fileManagerRuns);
        QFETCH(bool, fileManagerFails);
        QFETCH(bool, folderOpened);
        const QString path = writeFile("my art #1.png", "png");
        const QString folderUrl = QUrl::fromLocalFile(m_dir.path()).toString();

        FakeFileManager fake;
        fake.fails = fileManagerFails;
        QDBusConnection bus = fakeConnection("file-manager");
        if (fileManagerRuns) {
            QVERIFY(bus.registerService("org.freedesktop.FileManager1"));
            QVERIFY(bus.registerObject(
                "/org/freedesktop/FileManager1", &fake, QDBusConnection::ExportScriptableSlots));
        }

        revealInFileManager(path);
        if (folderOpened) {
            QTRY_COMPARE(m_opened.size(), 1);
            QCOMPARE(m_opened.first().toString(), folderUrl);
        } else {
            QTRY_COMPARE(fake.shown.size(), 1);
            // Gives a fallback time to fire, so the empty check that follows means the folder was
            // really never opened.
            QTest::qWait(50);
            QVERIFY(m_opened.isEmpty());
        }
        if (fileManagerRuns)
            QCOMPARE(fake.shown, QList<QStringList>{ { "file://" + m_dir.path() + "/my%20art%20%231.png" } });
        // Unregistering and disconnecting lets the next data row register the service name again
        // from scratch.
        bus.unregisterObject("/org/freedesktop/FileManager1");
        bus.unregisterService("org.freedesktop.FileManager1");
        QDBusConnection::disconnectFromBus("file-manager");
    }

    void withoutAPortalXdgEmailGetsTheFile_data()
    {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("error");
        QTest::newRow("mail client opened") << 0 << "";
        QTest::newRow("no mail client") << 3
                                        << "No e-mail application is set up. Choose a default mail "
                                           "application in your desktop settings and try again.";
        QTest::newRow("other failure") << 4 << "ended with code 4";
    }
    // No portal is registered here, so the file always goes to the fallback program. Exit code 0
    // gives no error. Code 3 gives the set-up advice. Any other code is reported with its number.
    void withoutAPortalXdgEmailGetsTheFile()
    {
        QFETCH(int, exitCode);
        QFETCH(QString, error);
        const QString path = writeFile("cover.png", "png");
        setMailComposerProgram(mailScript(exitCode));
        QList<std::optional<QString>> results;
        composeEmailWithAttachment(path, [&](std::optional<QString> result) { results << result; });
        // The callback must not run before composeEmailWithAttachment returns. It must then run
        // exactly once.
        QVERIFY(results.isEmpty()); // asynchronous
        QTRY_COMPARE(results.size(), 1);
        if (error.isEmpty())
            QCOMPARE(results.first(), std::optional<QString>());
        else
            QVERIFY2(results.first() && results.first()->contains(error),
                qPrintable(results.first().value_or("none")));
        QCOMPARE(mailArguments(), (QStringList{ "--attach", path }));
    }

    void aMissingMailProgramIsReported()
    {
        // The path names no existing file, so starting the program fails. That must be reported as
        // "not installed" rather than as an exit code.
        setMailComposerProgram(m_dir.filePath("no-such-program"));
        QList<std::optional<QString>> results;
        composeEmailWithAttachment(
            writeFile("cover.png", "png"), [&](std::optional<QString> r) { results << r; });
        QTRY_COMPARE(results.size(), 1);
        QVERIFY(results.first() && results.first()->contains("not installed"));
    }

    void thePortalGetsTheFileAsADescriptor_data()
    {
        QTest::addColumn<uint>("response");
        QTest::addColumn<bool>("fallsBack");
        QTest::newRow("composer opened") << 0u << false;
        QTest::newRow("user cancelled") << 1u << false;
        QTest::newRow("portal failed") << 2u << true;
    }
    // Every response gives the callback no error. A cancel counts as handled, and a failure falls
    // back to the script, which exits with 0. Only response 2 may start the script, which
    // mailArguments shows.
    void thePortalGetsTheFileAsADescriptor()
    {
        QFETCH(uint, response);
        QFETCH(bool, fallsBack);
        const QString path = writeFile("cover.png", "the picture's bytes");
        setMailComposerProgram(mailScript(0));
        QDBusConnection bus = fakeConnection("portal");
        FakeMailPortal portal(bus);
        portal.response = response;
        QVERIFY(bus.registerService("org.freedesktop.portal.Desktop"));
        QVERIFY(bus.registerObject(
            "/org/freedesktop/portal/desktop", &portal, QDBusConnection::ExportScriptableSlots));

        QList<std::optional<QString>> results;
        composeEmailWithAttachment(path, [&](std::optional<QString> r) { results << r; });
        QTRY_COMPARE(results.size(), 1);
        QCOMPARE(results.first(), std::optional<QString>());
        QCOMPARE(portal.attachments, QList<QByteArray>{ "the picture's bytes" });
        QCOMPARE(mailArguments().isEmpty(), !fallsBack);

        bus.unregisterObject("/org/freedesktop/portal/desktop");
        bus.unregisterService("org.freedesktop.portal.Desktop");
        QDBusConnection::disconnectFromBus("portal");
    }

    // The space in the name must be percent-encoded in both URI formats. The GNOME-specific entry
    // needs the "copy" verb on the line before the URI. The plain-text form is the local path.
    void copyingAFileOffersItToFileManagers()
    {
        const QString path = writeFile("a b.png", "png");
        // The caller owns the returned QMimeData, so it is held in a unique_ptr here.
        std::unique_ptr<QMimeData> data(copiedFileMimeData(path));
        const QByteArray uri = QUrl::fromLocalFile(path).toEncoded();
        QCOMPARE(data->urls(), QList<QUrl>{ QUrl::fromLocalFile(path) });
        QCOMPARE(data->data("text/uri-list").trimmed(), uri);
        QCOMPARE(data->data("x-special/gnome-copied-files"), "copy\n" + uri);
        QCOMPARE(data->text(), path);
    }
};

QTEST_MAIN(DesktopFilesTest)
#include "tst_desktopfiles.moc"
