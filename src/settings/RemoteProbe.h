#pragma once

#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

class QNetworkAccessManager;

// One GET of a remote image server's "health" path after the remote backend was applied. Every
// outcome ends in exactly one message for a toast.
namespace RemoteProbe {

inline constexpr std::chrono::milliseconds defaultLimit{ 5000 };

struct Outcome {
    bool reachable = false;
    QString message;
};

// The typed address, trimmed, with "health" appended to its path; nothing when it is empty or
// not an http(s) address with a host.
std::optional<QUrl> healthURL(const QString &typedURL);

// Redirects are followed; any final status from 200 to 399 counts as reachable. A server that
// has not answered within the limit is unreachable.
QCoro::Task<Outcome> probe(QNetworkAccessManager &network, QString typedURL, std::chrono::milliseconds limit);

} // namespace RemoteProbe
