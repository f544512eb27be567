/*
 * Serves scripted HTTP answers on loopback, keyed by the exact request path including any query
 * string. Each accepted socket is served on readyRead. Partial request heads wait in a socket
 * property until a blank line ends the head; then the request line is recorded, the answer for its
 * path is written with Connection: close, and the socket disconnects. An unknown path gets 404,
 * while a silent path gets nothing and its socket stays open.
 */
#include "support/LoopbackHttpServer.h"

#include <QTcpSocket>

namespace {

QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 304:
        return "Not Modified";
    case 404:
        return "Not Found";
    default:
        // An unlisted status code still gets a placeholder reason phrase, so the status line stays
        // well formed.
        return "Status";
    }
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer()
{
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    // No port is given, so the system picks a free one, which url() reads back through
    // serverPort().
    listen(QHostAddress::LocalHost);
}

void LoopbackHttpServer::redirect(const QByteArray &path, int status, const QByteArray &location)
{
    answer(path, Answer{ status, {}, { { "Location", location } }, false });
}

QUrl LoopbackHttpServer::url(const QByteArray &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(serverPort()) + QString::fromLatin1(path));
}

void LoopbackHttpServer::serve(QTcpSocket *socket)
{
    // The bytes of a request that came in pieces wait on the socket until its head is complete.
    const QByteArray received = socket->property("request").toByteArray() + socket->readAll();
    // The head has no blank line yet, so the bytes are kept and the server waits for the next
    // readyRead.
    if (!received.contains("\r\n\r\n")) {
        socket->setProperty("request", received);
        return;
    }
    // Cleared so that a later request on the same socket starts fresh. Any bytes after the head
    // are not kept.
    socket->setProperty("request", QByteArray());
    const QByteArray requestLine = received.left(received.indexOf("\r\n"));
    m_requestLines << requestLine;
    const QList<QByteArray> parts = requestLine.split(' ');
    // For "GET /a?b=1 HTTP/1.1" the path is "/a?b=1". A request line without spaces gives an empty
    // path.
    const QByteArray path = parts.value(1);
    const auto found = m_answers.constFind(path);
    const Answer answer = found != m_answers.cend() ? *found : Answer{ 404, "not found", {}, false };
    if (answer.silent)
        return;
    QByteArray response
        = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reason(answer.status) + "\r\n";
    for (const auto &[name, value] : answer.headers)
        response += name + ": " + value + "\r\n";
    // HTTP forbids a body on 204 and 304, so these responses get neither a Content-Length nor a
    // body.
    const bool bodyless = answer.status == 204 || answer.status == 304;
    if (!bodyless)
        response += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    response += "Connection: close\r\n\r\n";
    if (!bodyless)
        response += answer.body;
    socket->write(response);
    socket->disconnectFromHost();
}
