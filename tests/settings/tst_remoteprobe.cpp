/*
 * Checks the two parts of RemoteProbe: healthURL, which turns a typed address into its /health URL
 * or into nothing, and probe, which fetches that URL through a QNetworkAccessManager within a time
 * limit and returns an Outcome holding a reachable flag and a message. A LoopbackHttpServer
 * scripts the reply for each path. QCoro::waitFor runs the probe coroutine to completion, so each
 * slot reads a finished Outcome.
 */
#include "settings/RemoteProbe.h"
#include "support/LoopbackHttpServer.h"

#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTest>

using namespace std::chrono_literals;

// The remote image server's probe against servers on loopback; the 5-second limit is shortened.
class RemoteProbeTest : public QObject {
    Q_OBJECT
private slots:
    // An empty expected string means healthURL must return nothing. The rows show that surrounding
    // whitespace, including a newline, is trimmed, that a trailing slash is not doubled, and that
    // an address without a scheme, with a non-web scheme or with no host is rejected.
    void appendsHealthToTheTypedAddress_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("health");
        QTest::newRow("scheme, host and port") << "http://gpu.local:7860"
                                               << "http://gpu.local:7860/health";
        QTest::newRow("trailing slash") << "http://gpu.local:7860/"
                                        << "http://gpu.local:7860/health";
        QTest::newRow("with a path") << "https://example.org/sd/api"
                                     << "https://example.org/sd/api/health";
        QTest::newRow("spaces and a newline around it") << "  http://10.0.0.5:7860 \n"
                                                        << "http://10.0.0.5:7860/health";
        QTest::newRow("empty") << "" << QString();
        QTest::newRow("only spaces") << "   " << QString();
        QTest::newRow("no scheme") << "gpu.local:7860" << QString();
        QTest::newRow("not a web address") << "file:///etc/passwd" << QString();
        QTest::newRow("no host") << "http://" << QString();
    }
    void appendsHealthToTheTypedAddress()
    {
        QFETCH(QString, typed);
        QFETCH(QString, health);
        const std::optional<QUrl> url = RemoteProbe::healthURL(typed);
        // Nothing becomes an empty QString, so the rows that expect no URL can be compared with
        // the same QCOMPARE.
        QCOMPARE(url ? url->toString() : QString(), health);
    }

    // The scenario names how the server behaves, and the body sets the server up for that name.
    // The 300 ms limit passed to probe makes the timeout row finish quickly.
    void reportsEachOutcome_data()
    {
        QTest::addColumn<QByteArray>("scenario");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("message");
        QTest::newRow("200") << QByteArray("200") << true << "Remote backend reachable";
        QTest::newRow("301 then 200") << QByteArray("301") << true << "Remote backend reachable";
        QTest::newRow("404") << QByteArray("404") << false << "Remote backend responded with HTTP 404";
        QTest::newRow("no answer within the limit")
            << QByteArray("silent") << false << "Remote backend unreachable: The request timed out.";
        QTest::newRow("nobody listening")
            << QByteArray("closed") << false << "Remote backend unreachable: Connection refused";
    }
    void reportsEachOutcome()
    {
        QFETCH(QByteArray, scenario);
        QFETCH(bool, reachable);
        QFETCH(QString, message);
        LoopbackHttpServer server;
        // The trailing spaces check that probe trims before building the URL. The /sd path means
        // the request must go to /sd/health.
        QString typed = server.url("/sd").toString() + "  ";
        if (scenario == "200") {
            server.answer("/sd/health", 200, "{\"status\":\"ok\"}");
        } else if (scenario == "301") {
            // The redirect points to another path on the same server. A reachable outcome here
            // means the 301 was followed rather than reported as a failure.
            server.redirect("/sd/health", 301, server.url("/moved/health").toEncoded());
            server.answer("/moved/health", 200, "ok");
        } else if (scenario == "404") {
            server.answer("/sd/health", 404, "missing");
        } else if (scenario == "silent") {
            // The server takes the connection but never answers, so only the time limit ends the
            // probe.
            server.silence("/sd/health");
        } else {
            // A port is bound and then freed so that the address points at a port with no
            // listener, which gives "Connection refused".
            QTcpServer vacant;
            vacant.listen(QHostAddress::LocalHost);
            typed = QStringLiteral("http://127.0.0.1:%1").arg(vacant.serverPort());
            vacant.close();
        }
        QNetworkAccessManager network;
        const RemoteProbe::Outcome outcome = QCoro::waitFor(RemoteProbe::probe(network, typed, 300ms));
        QCOMPARE(outcome.message, message);
        QCOMPARE(outcome.reachable, reachable);
        // Both request lines, in order, prove that the second fetch really happened.
        if (scenario == "301")
            QCOMPARE(server.requestLines(),
                (QList<QByteArray>{ "GET /sd/health HTTP/1.1", "GET /moved/health HTTP/1.1" }));
    }

    // Whitespace alone fails before any request is made, so no server is needed.
    void anInvalidAddressIsNeverFetched()
    {
        QNetworkAccessManager network;
        const RemoteProbe::Outcome outcome = QCoro::waitFor(RemoteProbe::probe(network, "  ", 300ms));
        QVERIFY(!outcome.reachable);
        QCOMPARE(outcome.message, "Remote URL is empty or invalid");
    }
};

QTEST_GUILESS_MAIN(RemoteProbeTest)
#include "tst_remoteprobe.moc"
