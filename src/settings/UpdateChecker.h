#pragma once

#include "settings/VersionInfo.h"

#include <QDateTime>
#include <QObject>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QProcessEnvironment;

// Learns from the maker's JSON feed whether a newer version exists, and whether this one is below
// a required minimum. Downloading opens the download page in the browser; nothing is installed.
// Main thread only; the fetch is awaited. Without a feed address the checker says so in its log
// and never reaches the network.
class UpdateChecker : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool updateAvailable READ updateAvailable NOTIFY updateAvailableChanged)
    Q_PROPERTY(bool isChecking READ isChecking NOTIFY isCheckingChanged)
    Q_PROPERTY(
        bool requiresMandatoryUpdate READ requiresMandatoryUpdate NOTIFY requiresMandatoryUpdateChanged)
    Q_PROPERTY(bool autoCheckOnStartup READ autoCheckOnStartup WRITE setAutoCheckOnStartup NOTIFY
            autoCheckOnStartupChanged)

public:
    static constexpr qint64 checkCooldownSeconds = 43200; // 12 hours
    static constexpr const char *feedOverrideVariable = "PICTAVIA_UPDATE_FEED_URL";

    struct Options {
        QUrl feedURL; // empty: no update checks
        QString currentVersion; // "0.0.0" when empty
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
        // One finished line; standard error when empty.
        std::function<void(const QString &)> writeLog;
        std::chrono::milliseconds fetchLimit{ 60000 };
    };

    // The compiled-in feed address, or the one in PICTAVIA_UPDATE_FEED_URL: an https address, or
    // an http one on this machine (a local test server). Anything else is ignored.
    static QUrl configuredFeedURL(const QString &compiledIn, const QProcessEnvironment &environment);
    // This build's version and feed address.
    static Options applicationOptions();

    UpdateChecker(QNetworkAccessManager &network, Options options, QObject *parent = nullptr);

    bool updateAvailable() const { return m_updateAvailable; }
    const std::optional<VersionInfo> &latestVersion() const { return m_latestVersion; }
    const std::optional<QDateTime> &lastChecked() const { return m_lastChecked; }
    bool isChecking() const { return m_isChecking; }
    bool requiresMandatoryUpdate() const { return m_requiresMandatoryUpdate; }
    bool autoCheckOnStartup() const { return m_autoCheckOnStartup; }
    // Also written to the preferences at once.
    void setAutoCheckOnStartup(bool enabled);
    QString currentVersion() const { return m_currentVersion; }
    bool hasFeed() const { return !m_feedURL.isEmpty(); }
    QDateTime now() const { return m_now(); }

    // The automatic check: skipped when turned off or within 12 hours of the last good check.
    void checkForUpdatesIfNeeded();
    // The full check; a second one while one runs returns at once.
    QCoro::Task<> checkForUpdates();
    // Remembers the offered version as skipped and clears the offer (not a mandatory one).
    void skipVersion();
    // Opens the offered version's download page, when it is an http(s) address.
    void downloadUpdate();

signals:
    void updateAvailableChanged(bool available);
    void latestVersionChanged();
    void lastCheckedChanged();
    void isCheckingChanged(bool checking);
    void requiresMandatoryUpdateChanged(bool mandatory);
    void autoCheckOnStartupChanged(bool enabled);

private:
    void writeLine(const QString &line) const;
    void log(const QString &message) const;
    void logError(const QString &message) const;
    void setChecking(bool checking);
    void setOffer(std::optional<VersionInfo> version, bool available);
    void setMandatory(bool mandatory);
    QCoro::Task<> fetchAndDecide();

    QNetworkAccessManager &m_network;
    QUrl m_feedURL;
    QString m_currentVersion;
    std::function<QDateTime()> m_now;
    std::function<void(const QString &)> m_writeLog;
    std::chrono::milliseconds m_fetchLimit;

    bool m_updateAvailable = false;
    std::optional<VersionInfo> m_latestVersion;
    std::optional<QDateTime> m_lastChecked;
    bool m_isChecking = false;
    bool m_requiresMandatoryUpdate = false;
    bool m_autoCheckOnStartup = true;
};
