/*
 * Drives UpdateChecker and the Versions helpers through Qt Test. Version parsing and ordering are
 * checked as pure functions. Every other case builds a Fixture that serves a JSON feed from a
 * loopback HTTP server, pins the checker's clock and collects its log lines. Those cases then call
 * checkForUpdates or checkForUpdatesIfNeeded and wait on the returned coroutine with
 * QCoro::waitFor. Afterwards they compare the checker's state, the stored preferences, the log and
 * the number of requests the server saw. init clears the isolated settings before every case, so a
 * last-check time, skipped version or startup toggle from one case cannot reach the next.
 */
#include "settings/UpdateChecker.h"
#include "settings/Versions.h"
#include "shell/IsolatedSettings.h"
#include "shell/Preferences.h"
#include "support/LoopbackHttpServer.h"

#include <QCoro/QCoroTask>
#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Catches what the checker asks the desktop to open.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    // Every URL handed to the open slot, in the order the desktop services delivered them.
    QList<QUrl> urls;
    // Registers this object as the handler for the web, script and file schemes, so a URL the
    // checker opens is recorded here instead of reaching a real browser or file opener. The slot
    // is looked up by the name "open", so it must stay a slot with that name.
    OpenedUrls()
    {
        for (const char *scheme : { "https", "http", "javascript", "file" })
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }
    // Removes the same four handlers, so URLs opened after this object is gone go to the normal
    // handlers again.
    ~OpenedUrls() override
    {
        for (const char *scheme : { "https", "http", "javascript", "file" })
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
public slots:
    void open(const QUrl &url) { urls << url; }
};

// Builds a feed body that has every required key. version fills %1, and extra is spliced in just
// before the closing brace, so it must begin with a comma. For example, feed("1.1", ",
// \"minimumVersion\": null") yields an object with six keys.
QByteArray feed(const QString &version, const QString &extra = {})
{
    return QStringLiteral("{\"version\": \"%1\", \"build\": \"42\", \"releaseNotes\": \"Faster painting.\", "
                          "\"downloadURL\": \"https://example.org/pictavia/download\", "
                          "\"releaseDate\": \"2025-03-01\"%2}")
        .arg(version, extra)
        .toUtf8();
}

// A checker against the loopback feed server, with its clock and log in the test's hands.
struct Fixture {
    LoopbackHttpServer server;
    QNetworkAccessManager network;
    QStringList log;
    // The clock the checker reads through options.now. Cases move it forward so that one check's
    // timestamp can be told apart from the next.
    QDateTime now = QDateTime::fromString("2025-06-01T12:00:00Z", Qt::ISODate);
    // Read by make, so a case must change it before building the checker. The silent-server case
    // shortens it this way.
    std::chrono::milliseconds fetchLimit = 2000ms;

    // Points the checker at the loopback feed unless a feedURL is given. options.now and writeLog
    // capture this, so the Fixture must outlive the checker. Declaring the checker after the
    // Fixture guarantees that, because locals are destroyed in reverse order.
    std::unique_ptr<UpdateChecker> make(const QString &currentVersion, QUrl feedURL = {})
    {
        UpdateChecker::Options options;
        options.feedURL = feedURL.isEmpty() ? server.url("/api/pictavia-version.json") : feedURL;
        options.currentVersion = currentVersion;
        options.now = [this] { return now; };
        options.writeLog = [this](const QString &line) { log << line; };
        options.fetchLimit = fetchLimit;
        return std::make_unique<UpdateChecker>(network, options);
    }
    // Sets the status and body the server returns for the feed path. Cases call it again mid-test
    // to change what the next check sees.
    void serve(const QByteArray &body, int status = 200)
    {
        server.answer("/api/pictavia-version.json", status, body);
    }
    // Counts the request lines the server recorded, showing whether a check actually reached the
    // network.
    int requests() const { return int(server.requestLines().size()); }
};

} // namespace

// Qt Test cases for UpdateChecker. The IsolatedSettings member lives for the whole run, while init
// clears it before each case.
class UpdateCheckerTest : public QObject {
    Q_OBJECT
    IsolatedSettings settings;

private slots:
    // Runs before every data row as well, so each row starts with no last-check time, skipped
    // version or startup preference.
    void init() { IsolatedSettings::clear(); }

    // Each row gives the integers Versions::components must yield. The text is split at dots, and
    // pieces that are empty or not a whole signed number are dropped. So "1.2-beta" keeps only 1,
    // "ver3.1" keeps only 1, and "2..1" keeps 2 and 1.
    void readsVersionComponents_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QList<qint64>>("components");
        QTest::newRow("three") << "1.10.0" << QList<qint64>{ 1, 10, 0 };
        QTest::newRow("empty piece") << "2..1" << QList<qint64>{ 2, 1 };
        QTest::newRow("suffix spoils its piece") << "1.2-beta" << QList<qint64>{ 1 };
        QTest::newRow("leading letter spoils its piece") << "ver3.1" << QList<qint64>{ 1 };
        QTest::newRow("signs") << "+1.-2" << QList<qint64>{ 1, -2 };
        QTest::newRow("nothing") << "" << QList<qint64>{};
    }
    void readsVersionComponents()
    {
        QFETCH(QString, version);
        QFETCH(QList<qint64>, components);
        QCOMPARE(Versions::components(version), components);
    }

    // Order is carried as an int because the data column needs a plain type. Shorter lists compare
    // as if padded with zeros, so 1.2 equals 1.2.0. Dropped pieces explain why "ver3.1" and
    // "1.2-beta" both equal a plain 1.
    void comparesVersions_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        // Ascending, Same and Descending mean that a is older than, equal to, or newer than b.
        const int older = int(Versions::Order::Ascending), same = int(Versions::Order::Same),
                  newer = int(Versions::Order::Descending);
        QTest::newRow("1.2 equals 1.2.0") << "1.2"
                                          << "1.2.0" << same;
        QTest::newRow("1.2 before 1.2.1") << "1.2"
                                          << "1.2.1" << older;
        QTest::newRow("numeric, not lexical") << "1.9.0"
                                              << "1.10.0" << older;
        QTest::newRow("1.10 after 1.9") << "1.10"
                                        << "1.9" << newer;
        QTest::newRow("2..1 is 2.1") << "2..1"
                                     << "2.1" << same;
        QTest::newRow("ver3.1 is 1") << "ver3.1"
                                     << "1" << same;
        QTest::newRow("1.2-beta is 1") << "1.2-beta"
                                       << "1.0.0" << same;
        // 0.0.0 is also what the checker logs for an empty local version, as decidesFromTheFeed
        // expects.
        QTest::newRow("no version before any") << "0.0.0"
                                               << "1.0" << older;
    }
    void comparesVersions()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        QCOMPARE(int(Versions::compare(a, b)), order);
    }

    // Hours since the stored last check decide whether the automatic check runs. 11.9 is under the
    // 12-hour cooldown, and 12.0 exactly meets it. -1.0 places the stored time an hour after now,
    // which the checker also skips rather than treating as expired.
    void theAutomaticCheckKeepsTwelveHoursBetweenChecks_data()
    {
        QTest::addColumn<double>("hoursSince");
        QTest::addColumn<bool>("checks");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("11.9 h") << 11.9 << false
                                << "[UpdateChecker] Skipping -- last checked 11.9h ago (12h cooldown)";
        QTest::newRow("12.0 h") << 12.0 << true << "[UpdateChecker] Starting automatic update check";
        QTest::newRow("in the future")
            << -1.0 << false << "[UpdateChecker] Skipping -- last checked -1.0h ago (12h cooldown)";
    }
    void theAutomaticCheckKeepsTwelveHoursBetweenChecks()
    {
        QFETCH(double, hoursSince);
        QFETCH(bool, checks);
        QFETCH(QString, logLine);
        Fixture f;
        f.serve(feed("0.1.0"));
        // Turns the row's hours into seconds before the pinned clock. For example, 11.9 h gives
        // -42840 s, and -1.0 h gives +3600 s.
        Preferences::shared().set(Preference::UpdateLastCheck, f.now.addSecs(qint64(-hoursSince * 3600)));
        auto checker = f.make("0.1.0");
        checker->checkForUpdatesIfNeeded();
        // The first log line alone shows which branch checkForUpdatesIfNeeded took.
        QCOMPARE(f.log.value(0), logLine);
        if (checks)
            QTRY_COMPARE(f.log.last(), "[UpdateChecker] App is up to date");
        QCOMPARE(f.requests(), checks ? 1 : 0);
        // A manual check runs regardless.
        QCoro::waitFor(checker->checkForUpdates());
        QCOMPARE(f.requests(), checks ? 2 : 1);
    }

    // The first checker is a temporary destroyed at the end of its statement. The second checker
    // can therefore learn the toggle only from the stored preference, as it would on a later
    // launch.
    void theStartupToggleIsRememberedAndObeyed()
    {
        Fixture f;
        f.serve(feed("9.0"));
        f.make("0.1.0")->setAutoCheckOnStartup(false);
        QCOMPARE(Preferences::shared().value(Preference::UpdateAutoCheckOnStartup), QVariant(false));
        auto checker = f.make("0.1.0"); // the next launch
        QVERIFY(!checker->autoCheckOnStartup());
        checker->checkForUpdatesIfNeeded();
        // The log holds exactly one line, so a disabled auto-check neither consults the cooldown
        // log path nor fetches.
        QCOMPARE(f.log, QStringList{ "[UpdateChecker] Auto-check disabled by user preference" });
        QCOMPARE(f.requests(), 0);
    }

    // available and mandatory are the expected checker flags. The mandatory rows show that a
    // minimumVersion above the local version forces an offer, even when the feed's version is not
    // newer. An empty or null minimum is ignored.
    void decidesFromTheFeed_data()
    {
        QTest::addColumn<QString>("local");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("mandatory");
        QTest::addColumn<QString>("lastLine");
        const QString upToDate = "[UpdateChecker] App is up to date";
        QTest::newRow("1.2 against 1.2.0") << "1.2" << feed("1.2.0") << false << false << upToDate;
        QTest::newRow("1.2 against 1.2.1")
            << "1.2" << feed("1.2.1") << true << false << "[UpdateChecker] Update available: 1.2.1";
        QTest::newRow("1.9.0 against 1.10.0")
            << "1.9.0" << feed("1.10.0") << true << false << "[UpdateChecker] Update available: 1.10.0";
        QTest::newRow("newer here") << "2.0" << feed("1.10.0") << false << false << upToDate;
        QTest::newRow("empty minimum") << "1.0" << feed("1.1", ", \"minimumVersion\": \"\"") << true << false
                                       << "[UpdateChecker] Update available: 1.1";
        QTest::newRow("null minimum") << "1.0" << feed("1.1", ", \"minimumVersion\": null") << true << false
                                      << "[UpdateChecker] Update available: 1.1";
        QTest::newRow("minimum met") << "1.0" << feed("1.1", ", \"minimumVersion\": \"1.0\"") << true << false
                                     << "[UpdateChecker] Update available: 1.1";
        // An empty local version counts as 0.0.0, which is below the 1.0 minimum.
        QTest::newRow("no bundle version below the minimum")
            << "" << feed("1.0", ", \"minimumVersion\": \"1.0\"") << true << true
            << "[UpdateChecker] Mandatory update required (minimum: 1.0)";
        QTest::newRow("mandatory even when not newer")
            << "1.5" << feed("1.5", ", \"minimumVersion\": \"2.0\"") << true << true
            << "[UpdateChecker] Mandatory update required (minimum: 2.0)";
    }
    void decidesFromTheFeed()
    {
        QFETCH(QString, local);
        QFETCH(QByteArray, body);
        QFETCH(bool, available);
        QFETCH(bool, mandatory);
        QFETCH(QString, lastLine);
        Fixture f;
        f.serve(body);
        auto checker = f.make(local);
        // A finished check toggles isCheckingChanged on and then off, which is why two emissions
        // are expected below.
        QSignalSpy checking(checker.get(), &UpdateChecker::isCheckingChanged);
        QCoro::waitFor(checker->checkForUpdates());
        QCOMPARE(checker->updateAvailable(), available);
        QCOMPARE(checker->requiresMandatoryUpdate(), mandatory);
        QCOMPARE(checker->latestVersion().has_value(), available);
        QCOMPARE(f.log.value(0),
            "[UpdateChecker] Fetching " + f.server.url("/api/pictavia-version.json").toString());
        QCOMPARE(f.log.value(1),
            QString("[UpdateChecker] Remote version: %1, local: %2")
                .arg(VersionInfo::decode(body).version, local.isEmpty() ? "0.0.0" : local));
        QCOMPARE(f.log.last(), lastLine);
        // A successful check stamps the pinned clock both on the checker and in the stored
        // preferences.
        QCOMPARE(checker->lastChecked(), std::optional(f.now));
        QCOMPARE(Preferences::shared().value(Preference::UpdateLastCheck).toDateTime(), f.now);
        QCOMPARE(checking.size(), 2);
        QVERIFY(!checker->isChecking());
    }

    // Each row is a response the checker must refuse: non-200 statuses including 204 and 304, a
    // truncated body, a missing required key, and a key of the wrong JSON type. For the malformed
    // row only the prefix is fixed, and the parser's message follows it.
    void aFailedCheckChangesNothing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("errorLine");
        QTest::newRow("204") << 204 << QByteArray() << "[UpdateChecker ERROR] Server returned HTTP 204";
        QTest::newRow("304") << 304 << QByteArray() << "[UpdateChecker ERROR] Server returned HTTP 304";
        QTest::newRow("404") << 404 << QByteArray("gone") << "[UpdateChecker ERROR] Server returned HTTP 404";
        QTest::newRow("malformed") << 200 << QByteArray("{\"version\": ") << "[UpdateChecker ERROR] Failed: ";
        QTest::newRow("missing key") << 200
                                     << QByteArray("{\"version\": \"9.0\", \"releaseNotes\": \"\", "
                                                   "\"downloadURL\": \"\", \"releaseDate\": \"\"}")
                                     << "[UpdateChecker ERROR] Failed: Missing required key \"build\"";
        QTest::newRow("wrong type")
            << 200
            << QByteArray("{\"version\": 9, \"build\": \"1\", \"releaseNotes\": \"\", \"downloadURL\": \"\", "
                          "\"releaseDate\": \"\"}")
            << "[UpdateChecker ERROR] Failed: Wrong type for key \"version\": expected text";
    }
    // A first good check sets up an offer of 1.5 and a last-check time. The clock then moves a
    // day, so any stamp written by the failing check would differ from the saved one.
    void aFailedCheckChangesNothing()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, errorLine);
        Fixture f;
        f.serve(feed("1.5"));
        auto checker = f.make("1.0");
        QCoro::waitFor(checker->checkForUpdates());
        QVERIFY(checker->updateAvailable());
        const std::optional<QDateTime> before = checker->lastChecked();
        f.now = f.now.addDays(1);
        f.serve(body, status);
        QCoro::waitFor(checker->checkForUpdates());
        QVERIFY(f.log.last().startsWith(errorLine));
        // Requires a reason after the prefix, not just the bare "Failed: ".
        QVERIFY(f.log.last().size() > QString("[UpdateChecker ERROR] Failed: ").size());
        QCOMPARE(checker->lastChecked(), before);
        QCOMPARE(Preferences::shared().value(Preference::UpdateLastCheck).toDateTime(), *before);
        QVERIFY(checker->updateAvailable()); // the earlier offer stays
        QCOMPARE(checker->latestVersion()->version, "1.5");
        QVERIFY(!checker->isChecking());
    }

    // Skipping stores the offered version and clears the offer. A repeat check against the same
    // version logs the skip and leaves the offer off. A newer feed version is offered again.
    void aSkippedVersionIsNotOfferedAgainButTheNextOneIs()
    {
        Fixture f;
        f.serve(feed("1.5"));
        auto checker = f.make("1.0");
        QCoro::waitFor(checker->checkForUpdates());
        QVERIFY(checker->updateAvailable());
        checker->skipVersion();
        QCOMPARE(f.log.last(), "[UpdateChecker] User skipped version 1.5");
        QCOMPARE(Preferences::shared().text(Preference::UpdateSkipVersion), "1.5");
        QVERIFY(!checker->updateAvailable());
        QVERIFY(!checker->latestVersion());

        // Created after skipVersion, so only emissions from the repeat check are counted.
        QSignalSpy offers(checker.get(), &UpdateChecker::updateAvailableChanged);
        QCoro::waitFor(checker->checkForUpdates());
        QCOMPARE(f.log.last(), "[UpdateChecker] Version 1.5 skipped by user");
        QVERIFY(!checker->updateAvailable());
        QCOMPARE(offers.size(), 0);

        f.serve(feed("1.6"));
        QCoro::waitFor(checker->checkForUpdates());
        QVERIFY(checker->updateAvailable());
        QCOMPARE(checker->latestVersion()->version, "1.6");
    }

    // The skipped-version preference is stored before the check, so the test shows minimumVersion
    // overriding it. skipVersion is then refused, and the offer stays.
    void aMandatoryUpdateCannotBeSkipped()
    {
        Fixture f;
        Preferences::shared().set(Preference::UpdateSkipVersion, "2.0");
        f.serve(feed("2.0", ", \"minimumVersion\": \"1.5\""));
        auto checker = f.make("1.0");
        QCoro::waitFor(checker->checkForUpdates());
        QVERIFY(checker->requiresMandatoryUpdate()); // a skipped version is not consulted
        checker->skipVersion();
        QCOMPARE(f.log.last(), "[UpdateChecker ERROR] Cannot skip a mandatory update");
        QVERIFY(checker->updateAvailable());
        QCOMPARE(checker->latestVersion()->version, "2.0");
    }

    // Only the http and https rows may reach the desktop. The script, file, unparsable and empty
    // rows must be logged as invalid and open nothing. Because OpenedUrls also handles the script
    // and file schemes, a wrongly opened URL would be recorded here instead of launched.
    void downloadsOnlyFromAWebAddress_data()
    {
        QTest::addColumn<QString>("downloadURL");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://example.org/download" << true;
        QTest::newRow("http") << "http://example.org/download" << true;
        QTest::newRow("javascript") << "javascript:alert(document.cookie)" << false;
        QTest::newRow("local file") << "file:///home/user/.bashrc" << false;
        QTest::newRow("not an address") << "not a url" << false;
        QTest::newRow("empty") << "" << false;
    }
    void downloadsOnlyFromAWebAddress()
    {
        QFETCH(QString, downloadURL);
        QFETCH(bool, opened);
        Fixture f;
        OpenedUrls desktop;
        QByteArray body = feed("2.0");
        // Swaps only the download address inside the serialized body, so the rest of the feed
        // stays as feed built it.
        body.replace("https://example.org/pictavia/download", downloadURL.toUtf8());
        f.serve(body);
        auto checker = f.make("1.0");
        QCoro::waitFor(checker->checkForUpdates());
        QVERIFY(checker->updateAvailable());
        checker->downloadUpdate();
        QCOMPARE(desktop.urls, opened ? QList<QUrl>{ QUrl(downloadURL) } : QList<QUrl>{});
        if (!opened)
            QCOMPARE(f.log.last(),
                QString("[UpdateChecker ERROR] Download failed: invalid URL '%1'").arg(downloadURL));
        QVERIFY(checker->updateAvailable()); // downloading changes no state
    }

    // With no check made there is no offer, so downloadUpdate only logs. A log of exactly one line
    // shows the constructor logged nothing either.
    void downloadWithoutAnOfferIsLogged()
    {
        Fixture f;
        OpenedUrls desktop;
        f.make("1.0")->downloadUpdate();
        QCOMPARE(f.log,
            QStringList{
                "[UpdateChecker ERROR] Download failed: no latest version or download URL available" });
        QVERIFY(desktop.urls.isEmpty());
    }

    // The server is silenced so the first fetch stays pending, and fetchLimit is lowered before
    // make so that fetch ends after 200 ms. The second call must return without waiting and log
    // the duplicate. The timed-out first check must leave no last-check time.
    void aSecondCheckDuringOneReturnsAtOnce()
    {
        Fixture f;
        f.server.silence("/api/pictavia-version.json");
        f.fetchLimit = 200ms;
        auto checker = f.make("1.0");
        // Not awaited yet, so the check is still in progress when the duplicate call below
        // arrives.
        auto first = checker->checkForUpdates();
        QVERIFY(checker->isChecking());
        QCoro::waitFor(checker->checkForUpdates());
        QCOMPARE(f.log.last(), "[UpdateChecker] Check already in progress, skipping duplicate request");
        QCoro::waitFor(first); // the feed never answers: the fetch limit ends it
        QVERIFY(f.log.last().startsWith("[UpdateChecker ERROR] Failed: "));
        QVERIFY(!checker->isChecking());
        QVERIFY(!checker->lastChecked());
    }

    // The checker is built directly with no feedURL, so hasFeed is false. The automatic check
    // still logs its start, then stops before any request.
    void withoutAFeedAddressNothingIsFetched()
    {
        Fixture f;
        UpdateChecker::Options options;
        options.currentVersion = "1.0";
        options.writeLog = [&f](const QString &line) { f.log << line; };
        UpdateChecker checker(f.network, options);
        QVERIFY(!checker.hasFeed());
        checker.checkForUpdatesIfNeeded();
        QCOMPARE(f.log,
            (QStringList{ "[UpdateChecker] Starting automatic update check",
                "[UpdateChecker] No update feed address in this build; not checking" }));
        QVERIFY(!checker.isChecking());
        QCOMPARE(f.requests(), 0);
    }

    void theFeedAddressCanBeOverriddenOnlyWithASafeAddress_data()
    {
        QTest::addColumn<QString>("compiledIn");
        QTest::addColumn<QString>("override");
        QTest::addColumn<QString>("used");
        const QString site = "https://zorbel.example/api/pictavia-version.json";
        QTest::newRow("compiled in") << site << "" << site;
        QTest::newRow("none at all") << ""
                                     << ""
                                     << "";
        QTest::newRow("https override") << site << "https://mirror.example/feed.json"
                                        << "https://mirror.example/feed.json";
        QTest::newRow("local test server") << ""
                                           << "http://127.0.0.1:8123/feed.json"
                                           << "http://127.0.0.1:8123/feed.json";
        QTest::newRow("localhost") << ""
                                   << "http://localhost:8123/feed.json"
                                   << "http://localhost:8123/feed.json";
        QTest::newRow("plain http elsewhere is ignored") << site << "http://evil.example/feed.json" << site;
        QTest::newRow("not a web address is ignored") << site << "file:///tmp/feed.json" << site;
    }
    void theFeedAddressCanBeOverriddenOnlyWithASafeAddress()
    {
        QFETCH(QString, compiledIn);
        QFETCH(QString, override);
        QFETCH(QString, used);
        // A fresh QProcessEnvironment is empty, so only the row's override is seen, never the real
        // environment.
        QProcessEnvironment environment;
        if (!override.isEmpty())
            environment.insert(UpdateChecker::feedOverrideVariable, override);
        QCOMPARE(UpdateChecker::configuredFeedURL(compiledIn, environment).toString(), used);
    }
};

// Creates the application object that networking, signal spies and desktop services need, then
// runs each private slot as a test.
QTEST_MAIN(UpdateCheckerTest)
#include "tst_updatechecker.moc"
