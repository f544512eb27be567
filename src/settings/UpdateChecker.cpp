/*
 * Finds the update feed address, fetches and decodes the feed, and turns the result into offer and
 * mandatory flags that the UI reads through properties and signals. checkForUpdatesIfNeeded
 * applies the user's preference and the 12-hour cooldown, then calls checkForUpdates, which sets
 * the checking flag and runs fetchAndDecide. The last check time, the auto-check flag and the
 * skipped version are kept in Preferences, so they carry over to later runs.
 */
#include "settings/UpdateChecker.h"

#include "backend/JSONValue.h"
#include "settings/Versions.h"
#include "shell/Preferences.h"

#include <QDesktopServices>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QProcessEnvironment>
#include <QScopeGuard>

#include <QCoro/QCoroSignal>

#include <cstdio>
#include <memory>

#include "BuildConfig.h"

namespace {

bool isLoopback(const QUrl &url)
{
    if (url.host() == QLatin1String("localhost"))
        return true;
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

// Addresses a browser may be sent to: a web page, nothing that runs code or opens a local file.
bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // The host test also refuses forms such as "http:page" that have a scheme but no host.
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

} // namespace

QUrl UpdateChecker::configuredFeedURL(const QString &compiledIn, const QProcessEnvironment &environment)
{
    const QString override = environment.value(QLatin1String(feedOverrideVariable)).trimmed();
    if (!override.isEmpty()) {
        const QUrl url(override, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (url.isValid() && !url.host().isEmpty()
            && (scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopback(url))))
            return url;
    }
    // An empty compiled-in address leaves the feed URL empty, which hasFeed reports as no feed.
    return compiledIn.isEmpty() ? QUrl() : QUrl(compiledIn);
}

UpdateChecker::Options UpdateChecker::applicationOptions()
{
    Options options;
    options.feedURL = configuredFeedURL(
        QString::fromUtf8(BuildConfig::updateFeedURL), QProcessEnvironment::systemEnvironment());
    options.currentVersion = QString::fromLatin1(BuildConfig::version);
    return options;
}

UpdateChecker::UpdateChecker(QNetworkAccessManager &network, Options options, QObject *parent)
    : QObject(parent), m_network(network), m_feedURL(std::move(options.feedURL)),
      m_currentVersion(options.currentVersion.isEmpty() ? QStringLiteral("0.0.0") : options.currentVersion),
      m_now(std::move(options.now)), m_writeLog(std::move(options.writeLog)), m_fetchLimit(options.fetchLimit)
{
    const Preferences &preferences = Preferences::shared();
    // A stored time that is not valid is ignored, so no cooldown applies until the next good
    // check.
    if (preferences.contains(Preference::UpdateLastCheck)) {
        const QDateTime stored = preferences.value(Preference::UpdateLastCheck).toDateTime();
        if (stored.isValid())
            m_lastChecked = stored;
    }
    m_autoCheckOnStartup = preferences.flag(Preference::UpdateAutoCheckOnStartup);
}

void UpdateChecker::writeLine(const QString &line) const
{
    if (m_writeLog)
        m_writeLog(line);
    else
        std::fprintf(stderr, "%s\n", qUtf8Printable(line));
}

void UpdateChecker::log(const QString &message) const
{
    writeLine(QStringLiteral("[UpdateChecker] ") + message);
}

void UpdateChecker::logError(const QString &message) const
{
    writeLine(QStringLiteral("[UpdateChecker ERROR] ") + message);
}

void UpdateChecker::setAutoCheckOnStartup(bool enabled)
{
    // Written even when unchanged; the signal fires only on a change.
    Preferences::shared().set(Preference::UpdateAutoCheckOnStartup, enabled);
    if (m_autoCheckOnStartup == enabled)
        return;
    m_autoCheckOnStartup = enabled;
    emit autoCheckOnStartupChanged(enabled);
}

void UpdateChecker::setChecking(bool checking)
{
    if (m_isChecking == checking)
        return;
    m_isChecking = checking;
    emit isCheckingChanged(checking);
}

void UpdateChecker::setOffer(std::optional<VersionInfo> version, bool available)
{
    // Offer and availability are compared and signalled separately, so listeners hear only what
    // changed.
    if (m_latestVersion != version) {
        m_latestVersion = std::move(version);
        emit latestVersionChanged();
    }
    if (m_updateAvailable != available) {
        m_updateAvailable = available;
        emit updateAvailableChanged(available);
    }
}

void UpdateChecker::setMandatory(bool mandatory)
{
    if (m_requiresMandatoryUpdate == mandatory)
        return;
    m_requiresMandatoryUpdate = mandatory;
    emit requiresMandatoryUpdateChanged(mandatory);
}

void UpdateChecker::checkForUpdatesIfNeeded()
{
    if (!m_autoCheckOnStartup) {
        log(QStringLiteral("Auto-check disabled by user preference"));
        return;
    }
    if (m_lastChecked) {
        // Example: a check 5 hours ago gives 18000 seconds, under 43200, so the log says 5.0h and
        // nothing is fetched. A stored time later than now gives a negative span and is skipped as
        // well.
        const double elapsed = double(m_lastChecked->msecsTo(m_now())) / 1000.0;
        if (elapsed < double(checkCooldownSeconds)) {
            log(QStringLiteral("Skipping -- last checked %1h ago (12h cooldown)")
                    .arg(QString::asprintf("%.1f", elapsed / 3600.0)));
            return;
        }
    }
    log(QStringLiteral("Starting automatic update check"));
    checkForUpdates();
}

QCoro::Task<> UpdateChecker::checkForUpdates()
{
    if (m_isChecking) {
        log(QStringLiteral("Check already in progress, skipping duplicate request"));
        co_return;
    }
    if (!hasFeed()) {
        log(QStringLiteral("No update feed address in this build; not checking"));
        co_return;
    }
    setChecking(true);
    // The guard runs on every exit from the coroutine; the QPointer keeps it from touching a
    // checker destroyed during the fetch.
    auto done = qScopeGuard([self = QPointer(this)] {
        if (self)
            self->setChecking(false);
    });
    co_await fetchAndDecide();
}

QCoro::Task<> UpdateChecker::fetchAndDecide()
{
    log(QStringLiteral("Fetching ") + m_feedURL.toString());
    QNetworkRequest request(m_feedURL);
    request.setTransferTimeout(int(m_fetchLimit.count()));
    QPointer self(this);
    // The reply is handed to deleteLater on every path out of this coroutine.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        m_network.get(request), [](QNetworkReply *r) { r->deleteLater(); });
    // A reply that has already finished emitted its signal before the await could catch it.
    if (!reply->isFinished())
        co_await qCoro(reply.get(), &QNetworkReply::finished);
    if (!self)
        co_return;

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status plus an error means no answer came back. A reply with neither is logged as code -1
    // below.
    if (!status.isValid() && reply->error() != QNetworkReply::NoError) {
        logError(QStringLiteral("Failed: ") + reply->errorString());
        co_return;
    }
    const int code = status.isValid() ? status.toInt() : -1;
    // Any code but 200 ends the check without touching the offer or the last check time.
    if (code != 200) {
        logError(QStringLiteral("Server returned HTTP %1").arg(code));
        co_return;
    }
    VersionInfo info;
    try {
        info = VersionInfo::decode(reply->readAll());
    } catch (const JSONError &error) {
        logError(QStringLiteral("Failed: ") + error.description());
        co_return;
    }

    log(QStringLiteral("Remote version: %1, local: %2").arg(info.version, m_currentVersion));
    // Only reached after the feed was read and decoded, so a failed check leaves the last check
    // time as it was.
    m_lastChecked = m_now();
    Preferences::shared().set(Preference::UpdateLastCheck, *m_lastChecked);
    emit lastCheckedChanged();

    // Example: running 1.2 with minimum 1.3 compares Ascending, so the update is mandatory and is
    // offered even when the user skipped that version.
    if (info.hasMinimumVersion()
        && Versions::compare(m_currentVersion, *info.minimumVersion) == Versions::Order::Ascending) {
        // Copied before info is moved into the offer.
        const QString minimum = *info.minimumVersion;
        setMandatory(true);
        setOffer(std::move(info), true);
        log(QStringLiteral("Mandatory update required (minimum: %1)").arg(minimum));
        co_return;
    }
    // Reaching here means no minimum applies, so any earlier mandatory flag is cleared.
    setMandatory(false);
    if (Versions::compare(m_currentVersion, info.version) == Versions::Order::Ascending) {
        const Preferences &preferences = Preferences::shared();
        if (preferences.contains(Preference::UpdateSkipVersion)
            && preferences.text(Preference::UpdateSkipVersion) == info.version) {
            log(QStringLiteral("Version %1 skipped by user").arg(info.version));
            // A skipped version leaves the offer as it stood before this check.
            co_return;
        }
        const QString version = info.version;
        setOffer(std::move(info), true);
        log(QStringLiteral("Update available: ") + version);
    } else {
        setOffer(std::nullopt, false);
        log(QStringLiteral("App is up to date"));
    }
}

void UpdateChecker::skipVersion()
{
    if (m_requiresMandatoryUpdate) {
        logError(QStringLiteral("Cannot skip a mandatory update"));
        return;
    }
    if (m_latestVersion) {
        Preferences::shared().set(Preference::UpdateSkipVersion, m_latestVersion->version);
        log(QStringLiteral("User skipped version ") + m_latestVersion->version);
    }
    // Cleared even when nothing was on offer.
    setOffer(std::nullopt, false);
}

void UpdateChecker::downloadUpdate()
{
    if (!m_latestVersion) {
        logError(QStringLiteral("Download failed: no latest version or download URL available"));
        return;
    }
    const QString address = m_latestVersion->downloadURL;
    // Strict parsing refuses malformed addresses instead of correcting them; isWebAddress then
    // keeps only http and https addresses with a host.
    const QUrl url(address, QUrl::StrictMode);
    if (!isWebAddress(url)) {
        logError(QStringLiteral("Download failed: invalid URL '%1'").arg(address));
        return;
    }
    if (!QDesktopServices::openUrl(url))
        logError(QStringLiteral("Download failed: no browser opened '%1'").arg(address));
}
