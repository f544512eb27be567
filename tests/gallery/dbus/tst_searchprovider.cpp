/*
 * Tests the gallery's desktop search integration from end to end. SpotlightIndexer keeps artwork
 * records in an SQLite file, answers lookups and searches as futures run on a worker, and logs
 * failures. SearchProviderService serves the GNOME Shell and KRunner D-Bus interfaces from that
 * index and turns activation calls into Qt signals. The D-Bus tests register the service on the
 * session bus and call it over a second, private connection, running the event loop until each
 * reply arrives so this same process can answer its own request. Each test uses its own database
 * file inside one temporary directory.
 */
#include "../GalleryTestSupport.h"

#include "gallery/SearchProviderService.h"
#include "gallery/SpotlightIndexer.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace GalleryTest;

namespace {

// Every record gets the 2048×1024 size of the test image and the current UTC time, so only the id,
// prompt, model, tags and image path differ between records.
ArtworkItem artwork(const QString &id, const QString &prompt, const QString &model, QStringList tags,
    const QString &imagePath)
{
    ArtworkItem item;
    item.id = id;
    item.prompt = prompt;
    item.model = model;
    item.tags = tags;
    item.imagePath = imagePath;
    item.width = 2048;
    item.height = 1024;
    item.createdAt = QDateTime::currentDateTimeUtc();
    return item;
}

// Waiting on a future directly may run its task at once on this thread, ahead of queued
// writes; the worker finishes everything in order first.
template <typename T> T resultOf(SpotlightIndexer &indexer, QFuture<T> future)
{
    indexer.waitForIdle();
    return future.result();
}

// A caller on a connection of its own, as the desktop shell is. (QDBusInterface would introspect
// synchronously, which this process could not answer while blocked.)
struct RemoteCaller {
    QDBusConnection connection;
    QString interface;

    // Each argument is wrapped as its own C++ type, and that type sets its D-Bus type on the wire,
    // which is why callers pass QString, QStringList and 0u rather than bare literals. The call is
    // sent without waiting, so a caller can drop the pending call for fire-and-forget methods or
    // hand it to finished().
    template <typename... Args> QDBusPendingCall operator()(const QString &method, Args &&...args)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(
            SearchProviderService::serviceName, SearchProviderService::objectPath, interface, method);
        message.setArguments({ QVariant::fromValue(args)... });
        return connection.asyncCall(message);
    }
};

// Polls a copy of the pending call while QTest::qWaitFor runs the event loop, so the service
// living in this process gets the chance to answer. The caller's own pending reply sees the same
// completion because pending calls share their state. If no reply comes within 10 seconds, the
// whole run aborts.
QDBusMessage finished(const QDBusPendingCall &call)
{
    QDBusPendingCall waiting = call;
    if (!QTest::qWaitFor([&] { return waiting.isFinished(); }, 10000))
        qFatal("no reply over D-Bus");
    return waiting.reply();
}

} // namespace

class SearchProviderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void indexesItemsWithTheirAttributes();
    void reindexingAnIdUpdatesIt();
    void emptyListSubmitsNothing();
    void indexErrorIsLogged();
    void gnomeShellRoundTrip();
    void kRunnerRoundTrip();

private:
    QTemporaryDir m_dir;
    QString m_image;
};

void SearchProviderTest::initTestCase()
{
    // Test mode redirects the standard locations to test folders, so nothing written here touches
    // the user's own data.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(QDBusConnection::sessionBus().isConnected());
    // One 2048×1024 image serves every test, and its 2:1 shape is what the 128×64 thumbnail checks
    // rely on.
    m_image = writeImage(m_dir.filePath("wide.png"), 2048, 1024);
}

void SearchProviderTest::indexesItemsWithTheirAttributes()
{
    SpotlightIndexer indexer(m_dir.filePath("attributes.sqlite"));
    QSignalSpy indexed(&indexer, &SpotlightIndexer::itemsIndexed);
    // Item b points at a file that was never written, so it is indexed without a thumbnail rather
    // than failing the batch.
    indexer.indexItems({ artwork("a", "Neon skyline at dusk", "flux-schnell", { "neon", "city" }, m_image),
        artwork("b", "Quiet forest", "sdxl", {}, m_dir.filePath("missing.png")) });
    // A single itemsIndexed emission covers the whole two-item batch.
    QTRY_COMPARE(indexed.count(), 1);
    // Results come back in the order of the requested ids and the unknown id is dropped, so two
    // items return with b before a.
    const QList<SearchableItem> items = resultOf(indexer, indexer.items({ "b", "a", "unknown" }));
    QCOMPARE(items.size(), 2);
    const SearchableItem &b = items[0], &a = items[1];
    QCOMPARE(a.domain, QStringLiteral("com.zorbel.pictavia.gallery"));
    QCOMPARE(a.contentType, QStringLiteral("image"));
    QCOMPARE(a.title, QStringLiteral("Neon skyline at dusk"));
    QCOMPARE(a.description, QStringLiteral("neon, city"));
    QCOMPARE(a.creator, QStringLiteral("flux-schnell"));
    // 2048×1024 is scaled down to 128×64, keeping the 2:1 ratio.
    QCOMPARE(QImage::fromData(a.thumbnail).size(), QSize(128, 64));
    QCOMPARE(b.description, QString()); // no tags
    QVERIFY(b.thumbnail.isEmpty()); // indexed without a thumbnail
    // "cit" is only the start of the tag "city", so tags match by prefix; "SDXL" finds b through
    // its lowercase model, so matching ignores case.
    QCOMPARE(resultOf(indexer, indexer.search({ "cit" })), QStringList{ "a" });
    QCOMPARE(resultOf(indexer, indexer.search({ "SDXL" })), QStringList{ "b" });
}

void SearchProviderTest::reindexingAnIdUpdatesIt()
{
    const QString path = m_dir.filePath("update.sqlite");
    {
        // The inner scope destroys this indexer after its queue drains, so the second indexer must
        // read what was written to the same file.
        SpotlightIndexer indexer(path);
        indexer.indexItems({ artwork("a", "Neon skyline", "flux", {}, m_image) });
        indexer.waitForIdle();
    }
    SpotlightIndexer indexer(path); // the index persists
    QCOMPARE(resultOf(indexer, indexer.search({ "neon" })), QStringList{ "a" });
    // Indexing an existing id replaces its record: the old prompt word stops matching and the new
    // tag becomes the description.
    indexer.indexItems({ artwork("a", "Desert dunes", "flux", { "sand" }, m_image) });
    QCOMPARE(resultOf(indexer, indexer.search({ "neon" })), QStringList());
    QCOMPARE(resultOf(indexer, indexer.search({ "dunes" })), QStringList{ "a" });
    QCOMPARE(resultOf(indexer, indexer.items({ "a" })).first().description, QStringLiteral("sand"));
}

void SearchProviderTest::emptyListSubmitsNothing()
{
    const QString path = m_dir.filePath("empty.sqlite");
    SpotlightIndexer indexer(path);
    indexer.indexItems({});
    indexer.waitForIdle();
    // An empty submission must not even create the database file.
    QVERIFY(!QFile::exists(path));
}

void SearchProviderTest::indexErrorIsLogged()
{
    // A regular file sits where the database folder should be, so the index path cannot be
    // created.
    QFile blocker(m_dir.filePath("not-a-folder"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SpotlightIndexer indexer(blocker.fileName() + QStringLiteral("/index.sqlite"));
    // The capture starts after construction, so the single expected entry comes from the failed
    // indexing run.
    LogCapture log;
    indexer.indexItems({ artwork("a", "p", "m", {}, m_image) });
    indexer.waitForIdle();
    QCOMPARE(log.entries().size(), 1);
    QVERIFY2(log.entries().first().startsWith("[SpotlightIndexer] Index error: "),
        qPrintable(log.entries().first()));
}

void SearchProviderTest::gnomeShellRoundTrip()
{
    SpotlightIndexer indexer(m_dir.filePath("gnome.sqlite"));
    // The term "neo" below matches a and b through "Neon", and c has no such word.
    indexer.indexItems({ artwork("a", "Neon skyline", "flux", { "city" }, m_image),
        artwork("b", "Neon forest", "sdxl", { "trees" }, m_image),
        artwork("c", "Desert", "flux", {}, m_image) });
    SearchProviderService service(indexer);
    // Registration claims the well-known name and object path; the test releases both at its end
    // so the KRunner test can register again.
    QVERIFY(service.registerOn(QDBusConnection::sessionBus()));
    QSignalSpy open(&service, &SearchProviderService::openItemRequested);
    QSignalSpy launch(&service, &SearchProviderService::searchRequested);

    // A connection of its own, as the desktop shell would be.
    QDBusConnection shell = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "shell");
    RemoteCaller provider{ shell, "org.gnome.Shell.SearchProvider2" };

    QDBusPendingReply<QStringList> initial = provider("GetInitialResultSet", QStringList{ "neo" });
    finished(initial);
    QVERIFY2(initial.isValid(), qPrintable(initial.error().message()));
    const QStringList initialIds = initial.value();
    // The results are compared as sets because their order is not part of the check.
    QCOMPARE(QSet<QString>(initialIds.begin(), initialIds.end()), (QSet<QString>{ "a", "b" }));

    // The subsearch narrows the previous ids a and c: b also contains "neon" but is left out
    // because it was not among them, and c fails the term.
    QDBusPendingReply<QStringList> narrowed
        = provider("GetSubsearchResultSet", QStringList{ "a", "c" }, QStringList{ "neon" });
    finished(narrowed);
    QCOMPARE(narrowed.value(), QStringList{ "a" });

    QDBusMessage metasReply = finished(provider("GetResultMetas", QStringList{ "a" }));
    QCOMPARE(metasReply.type(), QDBusMessage::ReplyMessage);
    // The reply must carry an array of string-to-variant maps, which is the signature the shell
    // expects.
    QCOMPARE(metasReply.signature(), QStringLiteral("aa{sv}"));
    const ResultMetas metas = qdbus_cast<ResultMetas>(metasReply.arguments().first());
    QCOMPARE(metas.size(), 1);
    QCOMPARE(metas[0]["id"].toString(), QStringLiteral("a"));
    QCOMPARE(metas[0]["name"].toString(), QStringLiteral("Neon skyline"));
    QVERIFY(metas[0]["description"].toString().contains("city"));
    QCOMPARE(metasReply.arguments().size(), 1);
    // Icon data arrives as a nested D-Bus structure and has to be demarshalled from its
    // QDBusArgument. Its byte count equals the row stride times the height, which is 64 rows for
    // this thumbnail.
    const DBusIconData icon = qdbus_cast<DBusIconData>(metas[0]["icon-data"].value<QDBusArgument>());
    QCOMPARE(QSize(icon.width, icon.height), QSize(128, 64));
    QCOMPARE(icon.data.size(), icon.rowStride * icon.height);

    // Neither call is awaited; QTRY_COMPARE spins the event loop until the service handles the
    // call and emits.
    provider("ActivateResult", QString("b"), QStringList{ "neon" }, 0u);
    QTRY_COMPARE(open.count(), 1);
    QCOMPARE(open.first().first().toString(), QStringLiteral("b"));
    provider("LaunchSearch", QStringList{ "neon", "city" }, 0u);
    QTRY_COMPARE(launch.count(), 1);
    // The search terms are joined with single spaces into one query.
    QCOMPARE(launch.first().first().toString(), QStringLiteral("neon city"));

    // Releases the name and path and drops the named connection so that later tests start with the
    // name free.
    QDBusConnection::sessionBus().unregisterService(SearchProviderService::serviceName);
    QDBusConnection::sessionBus().unregisterObject(SearchProviderService::objectPath);
    QDBusConnection::disconnectFromBus("shell");
}

void SearchProviderTest::kRunnerRoundTrip()
{
    SpotlightIndexer indexer(m_dir.filePath("krunner.sqlite"));
    indexer.indexItems({ artwork("a", "Neon skyline", "flux", { "city" }, m_image),
        artwork("b", "Desert", "flux", {}, m_image) });
    SearchProviderService service(indexer);
    QVERIFY(service.registerOn(QDBusConnection::sessionBus()));
    QSignalSpy open(&service, &SearchProviderService::openItemRequested);
    QDBusConnection runner = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "krunner");
    RemoteCaller provider{ runner, "org.kde.krunner1" };

    // "skyl" is part of "Neon skyline" only, so b's "Desert" does not match.
    QDBusMessage reply = finished(provider("Match", QString("skyl")));
    // Each match carries an id, text, icon name, category number, relevance double and a property
    // map.
    QCOMPARE(reply.signature(), QStringLiteral("a(sssida{sv})"));
    const KRunnerMatches matches = qdbus_cast<KRunnerMatches>(reply.arguments().first());
    QCOMPARE(matches.size(), 1);
    QCOMPARE(matches[0].id, QStringLiteral("a"));
    QCOMPARE(matches[0].text, QStringLiteral("Neon skyline"));
    // The item's model is carried in the subtext property.
    QCOMPARE(matches[0].properties["subtext"].toString(), QStringLiteral("flux"));
    QVERIFY(matches[0].relevance > 0);

    QDBusMessage none = finished(provider("Match", QString("volcano")));
    QVERIFY(qdbus_cast<KRunnerMatches>(none.arguments().first()).isEmpty());
    // Actions takes no arguments, and only the signature of its reply is checked.
    QCOMPARE(finished(provider("Actions")).signature(), QStringLiteral("a(sss)"));

    // An empty action id asks for the default run, which opens the item.
    provider("Run", QString("a"), QString());
    QTRY_COMPARE(open.count(), 1);
    QCOMPARE(open.first().first().toString(), QStringLiteral("a"));
    QDBusConnection::disconnectFromBus("krunner");
}

QTEST_GUILESS_MAIN(SearchProviderTest)
#include "tst_searchprovider.moc"
