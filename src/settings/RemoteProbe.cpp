/*
 * Checks a typed remote address by building its health URL and sending one GET under a deadline.
 * The reply's outcome (timeout, network error or HTTP status) becomes exactly one message.
 */
#include "settings/RemoteProbe.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <QCoro/QCoroSignal>

#include <memory>

namespace RemoteProbe {

std::optional<QUrl> healthURL(const QString &typedURL)
{
    const QString trimmed = typedURL.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    QString path = url.path();
    if (!path.endsWith(u'/'))
        path += u'/';
    url.setPath(path + QStringLiteral("health"));
    return url;
}

QCoro::Task<Outcome> probe(QNetworkAccessManager &network, QString typedURL, std::chrono::milliseconds limit)
{
    const std::optional<QUrl> url = healthURL(typedURL);
    if (!url)
        co_return Outcome{ false, QStringLiteral("Remote URL is empty or invalid") };

    QNetworkRequest request(*url);
    // Qt follows redirects under this policy but refuses one that goes from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // The reply is scheduled for deletion on every exit of the coroutine, including the early
    // returns.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        network.get(request), [](QNetworkReply *r) { r->deleteLater(); });
    bool timedOut = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    // Aborting makes the reply emit finished, which lets the await below resume when the limit
    // passes.
    QObject::connect(&deadline, &QTimer::timeout, reply.get(), [&timedOut, r = reply.get()] {
        timedOut = true;
        r->abort();
    });
    deadline.start(limit);
    // If finished was already emitted, awaiting it would never resume.
    if (!reply->isFinished())
        co_await qCoro(reply.get(), &QNetworkReply::finished);
    deadline.stop();

    // An abort also sets a network error, so the timeout is checked first to give the clearer
    // message.
    if (timedOut)
        co_return Outcome{ false, QStringLiteral("Remote backend unreachable: The request timed out.") };
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An HTTP error status still sets the status attribute and falls through to the code check.
    // For example, 404 becomes "responded with HTTP 404".
    if (!status.isValid() && reply->error() != QNetworkReply::NoError)
        co_return Outcome{ false, QStringLiteral("Remote backend unreachable: ") + reply->errorString() };
    const int code = status.isValid() ? status.toInt() : 0;
    if (code >= 200 && code <= 399)
        co_return Outcome{ true, QStringLiteral("Remote backend reachable") };
    co_return Outcome{ false, QStringLiteral("Remote backend responded with HTTP %1").arg(code) };
}

} // namespace RemoteProbe
