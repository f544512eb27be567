/*
 * Checks that one process owns the application's bus name and that a later launch hands its files
 * and actions to that process. ApplicationService objects on two separate connections to the same
 * session bus play the first and the second launch. CommandLine::parse turns arguments into the
 * LaunchRequest that forward sends. The last test starts the real program as the second launch,
 * against a primary held in this process, and checks what arrives.
 */
#include "platform/ApplicationService.h"
#include "platform/CommandLine.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Runs on a private session bus (dbus-run-session).
class SingleInstanceTest : public QObject {
    Q_OBJECT

    static QDBusConnection secondConnection()
    {
        // A differently named connection is a separate bus client, so the name can be owned by one
        // side and refused to the other; connectToBus with the same name again would return the
        // existing connection instead.
        return QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("second-launch"));
    }

    // Waits on the calls one after another, running this process's event loop through
    // QSignalSpy::wait so the primary's handlers can answer; a failed QVERIFY here only leaves the
    // helper, but the failure is still recorded.
    static void waitForAll(const QList<QDBusPendingCall> &calls)
    {
        for (const QDBusPendingCall &call : calls) {
            QDBusPendingCallWatcher watcher(call);
            // A call that has already finished will not emit finished again, so waiting on it
            // would only run into the 5 s timeout.
            if (!watcher.isFinished()) {
                QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
                QVERIFY(finished.wait(5000));
            }
            QVERIFY2(!watcher.isError(), qPrintable(watcher.error().message()));
        }
    }

private slots:
    void initTestCase()
    {
        // Stops the whole run early with a hint when no session bus is reachable.
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run this test under dbus-run-session");
    }

    void onlyTheFirstInstanceOwnsTheName()
    {
        ApplicationService first(QDBusConnection::sessionBus());
        QVERIFY(first.registerPrimary());
        ApplicationService second(secondConnection());
        // The name is already held by the first connection, so registering from the second
        // connection must fail.
        QVERIFY(!second.registerPrimary());
    }

    void aSecondLaunchHandsItsRequestOver_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        // The expected strings match what the lambdas below append, joined by "; " in the order
        // the signals arrive.
        QTest::newRow("plain launch") << QStringList{} << "activate";
        QTest::newRow("files") << QStringList{ "/a/one.png", "/b/two.jpg" }
                               << "open file:///a/one.png file:///b/two.jpg";
        QTest::newRow("action") << QStringList{ "--action", "new-generation" } << "action new-generation";
        // The action is given before the file, yet the open request is expected to arrive before
        // the action request.
        QTest::newRow("file and action") << QStringList{ "--action", "open-gallery", "/c.png" }
                                         << "open file:///c.png; action open-gallery";
    }
    void aSecondLaunchHandsItsRequestOver()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        ApplicationService first(QDBusConnection::sessionBus());
        QVERIFY(first.registerPrimary());
        QStringList received;
        connect(&first, &ApplicationService::activateRequested, this, [&] { received << "activate"; });
        connect(&first, &ApplicationService::openRequested, this, [&](const QList<QUrl> &files) {
            QStringList uris;
            for (const QUrl &url : files)
                uris << url.toString();
            received << "open " + uris.join(' ');
        });
        connect(&first, &ApplicationService::actionRequested, this,
            [&](const QString &name) { received << "action " + name; });

        // The working directory "/" is passed along, and std::get throws if parse produced
        // something other than a launch request.
        const auto parsed = CommandLine::parse(QStringList{ "pictavia" } + arguments, "/");
        waitForAll(ApplicationService::forward(secondConnection(), std::get<LaunchRequest>(parsed)));
        QCOMPARE(received.join("; "), expected);
    }

    void theProgramItselfForwardsAndExits()
    {
        ApplicationService first(QDBusConnection::sessionBus());
        QVERIFY(first.registerPrimary());
        QSignalSpy opened(&first, &ApplicationService::openRequested);
        QSignalSpy actions(&first, &ApplicationService::actionRequested);

        QTemporaryDir workingDirectory;
        QProcess second;
        second.setWorkingDirectory(workingDirectory.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the child start without a display.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        second.setProcessEnvironment(environment);
        second.start(PICTAVIA_EXECUTABLE, { "--action", "open-gallery", "covers/new.png" });
        QVERIFY(second.waitForStarted());
        // The reply has to come from this process's event loop, so wait without blocking it.
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 20000);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        // Exit code 0 together with the two signals below shows the child forwarded its request
        // and then quit.
        QCOMPARE(second.exitCode(), 0);

        QCOMPARE(actions.count(), 1);
        QCOMPARE(actions.first().first().toString(), QString("open-gallery"));
        QCOMPARE(opened.count(), 1);
        const auto files = opened.first().first().value<QList<QUrl>>();
        QCOMPARE(files, QList<QUrl>{ QUrl::fromLocalFile(workingDirectory.filePath("covers/new.png")) });
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_single_instance.moc"
