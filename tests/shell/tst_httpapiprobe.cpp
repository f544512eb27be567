/*
 * Checks HttpApiProbe against a local TCP server that speaks just enough HTTP. A probe sends GET
 * to the health URL, emits probeFinished with whether the answer counted as available, and keeps
 * that result in isAvailable. The cases cover which status codes count, a dropped connection, a
 * server that stops listening between probes, and a second probe started before the first has
 * answered.
 */
#include "shell/HttpApiProbe.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

// Answers every request with the given status line, or closes the connection without a word.
class TinyHttpServer : public QTcpServer {
public:
    QByteArray statusLine = "HTTP/1.1 200 OK";
    // When set, the server resets the connection on receiving a request instead of replying, so
    // the client gets no status at all.
    bool hangUp = false;
    QList<QByteArray> requestLines;

    TinyHttpServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->readAll();
                    // Keeps only the first line, up to the CRLF, of whatever each read delivered,
                    // so tests can check the method and path the probe sent.
                    requestLines << request.left(request.indexOf("\r\n"));
                    if (hangUp) {
                        socket->abort();
                        return;
                    }
                    // Content-Length and Connection: close tell the client where the body ends and
                    // that the socket will not be reused.
                    socket->write(statusLine + "\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
                    socket->disconnectFromHost();
                });
            }
        });
        listen(QHostAddress::LocalHost);
    }

    QUrl healthUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/health").arg(serverPort())); }
};

} // namespace

class HttpApiProbeTest : public QObject {
    Q_OBJECT
private slots:
    void theDefaultAddressIsTheLocalHealthPath()
    {
        QCOMPARE(HttpApiProbe::defaultUrl(), QUrl("http://localhost:8420/health"));
    }

    void availableOnlyForStatus200_data()
    {
        QTest::addColumn<QByteArray>("statusLine");
        QTest::addColumn<bool>("hangUp");
        QTest::addColumn<bool>("available");
        QTest::newRow("200") << QByteArray("HTTP/1.1 200 OK") << false << true;
        QTest::newRow("204") << QByteArray("HTTP/1.1 204 No Content") << false << false;
        QTest::newRow("503") << QByteArray("HTTP/1.1 503 Service Unavailable") << false << false;
        QTest::newRow("no answer") << QByteArray() << true << false;
    }
    void availableOnlyForStatus200()
    {
        QFETCH(QByteArray, statusLine);
        QFETCH(bool, hangUp);
        QFETCH(bool, available);
        TinyHttpServer server;
        server.statusLine = statusLine;
        server.hangUp = hangUp;
        QNetworkAccessManager network;
        HttpApiProbe probe(network, server.healthUrl());
        QSignalSpy finished(&probe, &HttpApiProbe::probeFinished);
        probe.probe();
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.first().first().toBool(), available);
        QCOMPARE(probe.isAvailable(), available);
        // value(0) yields an empty array if nothing arrived, so this also requires that the
        // request reached the server, even in the hang-up row.
        QCOMPARE(server.requestLines.value(0), QByteArray("GET /health HTTP/1.1"));
    }

    void eachProbeAsksAgainAndTheLatestAnswerCounts()
    {
        TinyHttpServer server;
        QNetworkAccessManager network;
        HttpApiProbe probe(network, server.healthUrl());
        QSignalSpy finished(&probe, &HttpApiProbe::probeFinished);
        probe.probe();
        QVERIFY(finished.wait(5000));
        QVERIFY(probe.isAvailable());

        // After close the port no longer accepts connections, so the second probe fails without
        // reaching the server, as the request count of 1 confirms.
        server.close(); // the backend's HTTP server went away
        probe.probe();
        QVERIFY(finished.wait(5000));
        QVERIFY(!probe.isAvailable());
        QCOMPARE(server.requestLines.size(), 1);
    }

    void aProbeStartedWhileOneIsPendingReplacesIt()
    {
        TinyHttpServer server;
        QNetworkAccessManager network;
        HttpApiProbe probe(network, server.healthUrl());
        QSignalSpy finished(&probe, &HttpApiProbe::probeFinished);
        probe.probe();
        probe.probe();
        QVERIFY(finished.wait(5000));
        // Gives any late signal from the aborted first probe time to arrive before the count is
        // checked.
        QTest::qWait(100);
        QCOMPARE(finished.count(), 1); // the aborted first probe reports nothing
        QVERIFY(probe.isAvailable());
    }
};

QTEST_GUILESS_MAIN(HttpApiProbeTest)
#include "tst_httpapiprobe.moc"
