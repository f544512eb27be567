#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTcpServer>
#include <QUrl>

// A small HTTP/1.1 server on 127.0.0.1 for tests: each path gets a scripted answer, or none at
// all (the connection stays open and silent). Every request line is recorded.
class LoopbackHttpServer : public QTcpServer {
    Q_OBJECT
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
        bool silent = false; // never answers
    };

    LoopbackHttpServer();

    void answer(const QByteArray &path, Answer answer) { m_answers.insert(path, std::move(answer)); }
    void answer(const QByteArray &path, int status, const QByteArray &body = {})
    {
        answer(path, Answer{ status, body, {}, false });
    }
    void redirect(const QByteArray &path, int status, const QByteArray &location);
    void silence(const QByteArray &path) { answer(path, Answer{ 0, {}, {}, true }); }

    QUrl url(const QByteArray &path = {}) const;
    const QList<QByteArray> &requestLines() const { return m_requestLines; }

private:
    void serve(class QTcpSocket *socket);

    QHash<QByteArray, Answer> m_answers;
    QList<QByteArray> m_requestLines;
};
