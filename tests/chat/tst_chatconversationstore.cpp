/*
 * Tests ChatConversationStore, which keeps chat sessions newest first, tracks which one is
 * current, and saves them as a pretty-printed JSON list in a file. The load finishes only once the
 * event loop runs, so tests wait on isLoaded; loadedStore also installs a clock that moves one
 * second per reading. Tests call finishPendingSaves before reading the file back. Each test gets a
 * fresh temporary directory from init, and LogCapture redirects the app log so save failures and
 * dropped messages can be checked. An unreadable file is kept aside under a corrupt- name and
 * reported through unreadableFileFound.
 */
#include "backend/JSONValue.h"
#include "backend/Log.h"
#include "chat/ChatConversationFile.h"
#include "chat/ChatConversationStore.h"
#include "chat/ChatTestSupport.h"

#include <QDir>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace ChatTest;
using Role = ChatMessage::Role;

namespace {

// Uppercase ids written straight into fixture files, in the same form the store writes ids.
const QString idA = QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301");
const QString idB = QStringLiteral("7C9E6679-7425-40DE-944B-E07FC1F90AE7");

// Lists titles in store order, newest first, so whole lists can be compared in one check.
QStringList titles(const ChatConversationStore &store)
{
    QStringList list;
    for (const ChatConversation &conversation : store.conversations())
        list.append(conversation.title);
    return list;
}

// The message is stamped with store.now(), so its time comes from the store's clock.
void addUserMessage(ChatConversationStore &store, const QString &text)
{
    store.addMessage(ChatMessage::make(Role::User, text, std::nullopt, store.now()));
}

// The log lines written while it lives.
struct LogCapture {
    // Every append and read holds mutex, so a sink call on another thread cannot race taken().
    QStringList lines;
    QMutex mutex;
    LogCapture()
    {
        // The sink is global: a second LogCapture replaces it, and either destructor clears it for
        // both.
        setAppLogSink([this](const QString &line) {
            QMutexLocker lock(&mutex);
            lines.append(line);
        });
    }
    ~LogCapture() { setAppLogSink({}); }
    // Returns a copy taken under the lock, so later log lines do not change what the caller holds.
    QStringList taken()
    {
        QMutexLocker lock(&mutex);
        return lines;
    }
};

} // namespace

class ChatConversationStoreTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void createNewPutsTheSessionInFrontAndSaves();
    void addingAMessageMovesTheSessionToTheTop();
    void currentApiMessagesAreTheLastTwentyWithoutSystemMessages();
    void deleteConversation_data();
    void deleteConversation();
    void theFileHoldsTheDocumentedFormat();
    void sessionsSurviveASaveAndReload();
    void storedSessionsLoadNewestFirstWithTheirDefaults();
    void anUnreadableFileIsKeptAside_data();
    void anUnreadableFileIsKeptAside();
    void aSessionCreatedBeforeTheLoadJoinsTheStoredOnes();
    void savesLandInTheOrderAskedFor();
    void aFailedSaveIsLoggedAndKeepsTheList();
    void aMessageForADeletedSessionIsDropped();

private:
    // Recreated in init so each test starts with no file; the Pictavia subfolder does not exist
    // until a store makes it.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString path() const { return m_dir->filePath(QStringLiteral("Pictavia/conversations.json")); }
};

void ChatConversationStoreTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
}

void ChatConversationStoreTest::createNewPutsTheSessionInFrontAndSaves()
{
    auto store = loadedStore(path());
    QVERIFY(QFileInfo(path()).dir().exists()); // made when the store was created
    QVERIFY(store->conversations().isEmpty());
    QVERIFY(!store->currentConversation());

    QSignalSpy saved(store.get(), &ChatConversationStore::saved);
    store->createNew();
    addUserMessage(*store, "Older session");
    store->createNew();
    // A session's title becomes its first user message, so the earlier session reads "Older
    // session" while the new one keeps the default title.
    QCOMPARE(titles(*store), (QStringList{ "New Art Session", "Older session" }));
    QCOMPARE(store->currentConversation()->id, store->conversations().first().id);
    QCOMPARE(store->currentConversation()->agentId, QStringLiteral("palettor"));
    // The stepping clock gives a new time on every reading, so equal times show that createNew
    // reads the clock only once for both fields.
    QCOMPARE(store->currentConversation()->createdAt, store->currentConversation()->updatedAt);
    // Waits for the first save, then finishes the rest so the file matches the final list.
    QTRY_VERIFY(!saved.isEmpty());
    store->finishPendingSaves();
    QCOMPARE(ChatConversationFile::decode(readFile(path())), store->conversations());
}

void ChatConversationStoreTest::addingAMessageMovesTheSessionToTheTop()
{
    auto store = loadedStore(path());
    store->createNew();
    addUserMessage(*store, "First");
    store->createNew();
    addUserMessage(*store, "Second");
    store->createNew();
    QCOMPARE(titles(*store), (QStringList{ "New Art Session", "Second", "First" }));

    // The last entry is the oldest session, "First"; adding a message to it moves it to the front.
    store->setCurrentConversation(store->conversations().last().id);
    addUserMessage(*store, "More about the first");
    QCOMPARE(titles(*store), (QStringList{ "First", "New Art Session", "Second" }));
    // A later message does not rename the session, because only the first user message sets the
    // title.
    QCOMPARE(store->currentConversation()->title, QStringLiteral("First"));
    QCOMPARE(store->currentConversation()->messages.size(), 2);
}

void ChatConversationStoreTest::currentApiMessagesAreTheLastTwentyWithoutSystemMessages()
{
    auto store = loadedStore(path());
    QVERIFY(store->currentApiMessages().isEmpty()); // no current session
    store->createNew();
    // Gives 25 numbered messages plus system ones at i = 0, 5, 10, 15 and 20, 30 in all; even i
    // are user messages and odd i assistant messages.
    for (int i = 0; i < 25; ++i) {
        if (i % 5 == 0)
            store->addMessage(ChatMessage::make(Role::System, QStringLiteral("system %1").arg(i)));
        store->addMessage(ChatMessage::make(i % 2 ? Role::Assistant : Role::User, QString::number(i)));
    }
    const QList<QMap<QString, QString>> history = store->currentApiMessages();
    // System messages are removed before the last twenty are taken: of the 25 numbered messages,
    // "5" through "24" remain.
    QCOMPARE(history.size(), 20);
    QCOMPARE(history.first().value("content"), QStringLiteral("5"));
    QCOMPARE(history.last(), (QMap<QString, QString>{ { "role", "user" }, { "content", "24" } }));
    for (const auto &entry : history)
        QVERIFY(entry.value("role") != QStringLiteral("system"));
}

void ChatConversationStoreTest::deleteConversation_data()
{
    QTest::addColumn<QStringList>("deleted");
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<QString>("current");

    // The store holds C (current, newest), B, A.
    QTest::newRow("the current one: the newest remaining")
        << QStringList{ "C" } << QStringList{ "B", "A" } << "B";
    QTest::newRow("another one: the current stays") << QStringList{ "A" } << QStringList{ "C", "B" } << "C";
    // Deleting every session leaves none current and an empty list in the file.
    QTest::newRow("the last one: none current") << QStringList{ "C", "B", "A" } << QStringList{} << QString();
}

void ChatConversationStoreTest::deleteConversation()
{
    QFETCH(QStringList, deleted);
    QFETCH(QStringList, remaining);
    QFETCH(QString, current);
    auto store = loadedStore(path());
    // Creating in this order makes C the newest and the current session.
    for (const char *title : { "A", "B", "C" }) {
        store->createNew();
        addUserMessage(*store, QString::fromLatin1(title));
    }
    for (const QString &title : deleted)
        store->deleteConversation(store->conversations().at(titles(*store).indexOf(title)).id);
    QCOMPARE(titles(*store), remaining);
    QCOMPARE(store->currentConversation() ? store->currentConversation()->title : QString(), current);
    store->finishPendingSaves();
    QTRY_COMPARE(ChatConversationFile::decode(readFile(path())).size(), remaining.size());
}

void ChatConversationStoreTest::theFileHoldsTheDocumentedFormat()
{
    auto store = loadedStore(path());
    store->createNew();
    addUserMessage(*store, "Jazz cover");
    // An assistant message with an image path, to check that imagePath is written only when
    // present.
    store->addMessage(ChatMessage::make(Role::Assistant, "Here it is", QStringLiteral("/art/cover.png")));
    QTRY_VERIFY(QFileInfo::exists(path()));
    store->finishPendingSaves();
    QTRY_COMPARE(ChatConversationFile::decode(readFile(path())).first().messages.size(), 2);

    const QByteArray text = readFile(path());
    QVERIFY(text.contains('\n')); // pretty-printed
    const JSONValue root = JSONValue::decode(text);
    const JSONObject &session = *root.array()->front().object();
    QStringList keys;
    // The expected list below requires the keys in alphabetical order.
    for (const auto &[key, value] : session)
        keys.append(key);
    QCOMPARE(keys, (QStringList{ "agentId", "createdAt", "id", "messages", "title", "updatedAt" }));
    QCOMPARE(*session.find("agentId")->string(), QStringLiteral("palettor"));
    // The stepping clock's first reading is the epoch, and createNew is the first thing to read
    // it.
    QCOMPARE(*session.find("createdAt")->string(), QStringLiteral("2025-03-14T09:00:00Z"));
    // Ids are written without braces and in uppercase.
    QCOMPARE(*session.find("id")->string(),
        store->conversations().first().id.toString(QUuid::WithoutBraces).toUpper());
    const JSONArray &messages = *session.find("messages")->array();
    const JSONObject &user = *messages[0].object();
    QVERIFY(!user.contains("imagePath"));
    QCOMPARE(*user.find("role")->string(), QStringLiteral("user"));
    // Timestamps are whole seconds in UTC with a Z, which is why the stepping clock moves by whole
    // seconds.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"))
                .match(*user.find("timestamp")->string())
                .hasMatch());
    QCOMPARE(*messages[1].object()->find("imagePath")->string(), QStringLiteral("/art/cover.png"));
}

void ChatConversationStoreTest::sessionsSurviveASaveAndReload()
{
    QList<ChatConversation> written;
    {
        auto store = loadedStore(path());
        store->createNew();
        store->addMessage(ChatMessage::make(Role::System, "Be bold", std::nullopt, store->now()));
        // Non-ASCII text, quotes, a newline and a character outside the BMP all have to survive
        // encoding and decoding.
        addUserMessage(*store, QStringLiteral("Ümlauts, \"quotes\", a\nnew line and \U0001F3B7"));
        store->addMessage(
            ChatMessage::make(Role::Assistant, "Done", QStringLiteral("/a b/c.png"), store->now()));
        store->createNew();
        addUserMessage(*store, "Second session");
        written = store->conversations();
    } // the store's end finishes its saves

    auto reloaded = loadedStore(path());
    // The whole list compares equal, including times, image paths and the system message.
    QCOMPARE(reloaded->conversations(), written);
    // After a reload the newest session becomes the current one.
    QCOMPARE(reloaded->currentConversation()->id, written.first().id);
}

void ChatConversationStoreTest::storedSessionsLoadNewestFirstWithTheirDefaults()
{
    // The folder is made by hand because the file is written before any store exists.
    QDir().mkpath(QFileInfo(path()).absolutePath());
    // Dates in other ISO 8601 forms (an offset, a fraction) read as the same instants.
    writeFile(path(),
        "[" + sessionJSON(idA, "Older", "2025-03-14T09:00:00Z", "[]", "") + ",\n"
            + sessionJSON(idB, "Newer", "2025-03-15T10:00:00.250+01:00") + "]");
    auto store = loadedStore(path());
    QCOMPARE(titles(*store), (QStringList{ "Newer", "Older" })); // newest first
    // 10:00:00.250+01:00 is 09:00:00.250 UTC, so the fraction is kept and Newer sorts a day after
    // Older.
    QCOMPARE(store->conversations().first().updatedAt,
        QDateTime::fromString(QStringLiteral("2025-03-15T09:00:00.250Z"), Qt::ISODate));
    QCOMPARE(store->conversations().last().updatedAt,
        QDateTime::fromString(QStringLiteral("2025-03-14T09:00:00Z"), Qt::ISODate));
    // Older was written with no agentId at all and reads back with the default one.
    QCOMPARE(store->conversations().last().agentId, QStringLiteral("palettor"));
    QCOMPARE(store->currentConversation()->title, QStringLiteral("Newer"));
}

void ChatConversationStoreTest::anUnreadableFileIsKeptAside_data()
{
    QTest::addColumn<QByteArray>("contents");
    // %1 marks where the role goes; each row fills it in.
    const QByteArray message = R"({"id": "A5E0A4B2-64C1-4F3A-9D55-0F7F1B0C9E11", "role": "%1",
        "content": "hi", "timestamp": "2025-03-14T09:00:00Z"})";
    const QByteArray good = "["
        + sessionJSON(
            idA, "Stored", "2025-03-14T09:00:00Z", "[" + QByteArray(message).replace("%1", "user") + "]")
        + "]";
    QTest::newRow("a message with a bad role") << "["
            + sessionJSON(idA, "Stored", "2025-03-14T09:00:00Z",
                "[" + QByteArray(message).replace("%1", "narrator") + "]")
            + "]";
    // Cutting the bytes in half leaves JSON that cannot be parsed.
    QTest::newRow("truncated") << good.left(good.size() / 2);
    QTest::newRow("a session without a title") << QByteArray(R"([{"id": ")" + idA.toUtf8()
        + R"(", "messages": [], "createdAt": "2025-03-14T09:00:00Z", "updatedAt": "2025-03-14T09:00:00Z"}])");
    // An object at the top level instead of a list.
    QTest::newRow("not a list") << QByteArray(R"({"sessions": []})");
    // Replaces the createdAt that sessionJSON always writes with a value that is not a date.
    QTest::newRow("a bad date") << QByteArray(good).replace("2025-03-14T08:00:00Z", "yesterday");
}

void ChatConversationStoreTest::anUnreadableFileIsKeptAside()
{
    QFETCH(QByteArray, contents);
    QDir().mkpath(QFileInfo(path()).absolutePath());
    writeFile(path(), contents);
    // Created before the store so that log lines from the load are caught.
    LogCapture log;

    // Built directly rather than with loadedStore so the spy exists before the load reports its
    // result.
    auto store = std::make_unique<ChatConversationStore>(path());
    QSignalSpy found(store.get(), &ChatConversationStore::unreadableFileFound);
    QTRY_VERIFY(store->isLoaded());
    QVERIFY(store->conversations().isEmpty());
    QCOMPARE(found.size(), 1);
    const QString kept = found.first().first().toString();
    QCOMPARE(store->keptUnreadablePath(), kept);
    // The kept copy sits beside the original and its name starts with the original name plus a
    // corrupt- suffix.
    QVERIFY(QFileInfo(kept).fileName().startsWith(QStringLiteral("conversations.json.corrupt-")));
    QCOMPARE(QFileInfo(kept).absolutePath(), QFileInfo(path()).absolutePath());
    QCOMPARE(readFile(kept), contents);
    QVERIFY(log.taken().join('\n').contains(QStringLiteral("[ChatStore] Could not read conversations")));
    QVERIFY(log.taken().join('\n').contains(kept));

    // New sessions are saved as usual; the kept copy is never touched again.
    store->createNew();
    addUserMessage(*store, "A fresh start");
    store->finishPendingSaves();
    QTRY_COMPARE(ChatConversationFile::decode(readFile(path())).size(), 1);
    QCOMPARE(readFile(kept), contents);
    // Exactly two files remain: the newly saved list and the kept copy.
    QCOMPARE(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files).size(), 2);
}

void ChatConversationStoreTest::aSessionCreatedBeforeTheLoadJoinsTheStoredOnes()
{
    QDir().mkpath(QFileInfo(path()).absolutePath());
    const QByteArray stored = "[" + sessionJSON(idA, "Stored one", "2025-03-14T09:00:00Z") + ",\n"
        + sessionJSON(idB, "Stored two", "2025-03-13T09:00:00Z") + "]";
    writeFile(path(), stored);

    ChatConversationStore store(path());
    QVERIFY(!store.isLoaded()); // the load has not delivered before the event loop runs
    store.createNew();
    QCOMPARE(readFile(path()), stored); // the save waits for the load
    QTRY_VERIFY(store.isLoaded());
    // The two stored sessions plus the one created before the load finished.
    QCOMPARE(store.conversations().size(), 3);
    QCOMPARE(store.currentConversation()->title, QStringLiteral("New Art Session"));
    store.finishPendingSaves();
    QTRY_COMPARE(ChatConversationFile::decode(readFile(path())).size(), 3);
}

void ChatConversationStoreTest::savesLandInTheOrderAskedFor()
{
    auto store = loadedStore(path());
    store->createNew();
    // Each message asks for a save; after 200 of them the file must still match the final state.
    for (int i = 0; i < 200; ++i)
        addUserMessage(*store, QString::number(i));
    store->finishPendingSaves();
    QTRY_COMPARE(ChatConversationFile::decode(readFile(path())), store->conversations());
}

void ChatConversationStoreTest::aFailedSaveIsLoggedAndKeepsTheList()
{
    // A plain file where the folder should be, so the store cannot make its directory and every
    // save fails.
    const QString blocker = m_dir->filePath(QStringLiteral("not-a-folder"));
    writeFile(blocker, "x");
    LogCapture log;
    auto store = loadedStore(blocker + QStringLiteral("/conversations.json"));
    store->createNew();
    addUserMessage(*store, "Kept in memory");
    store->finishPendingSaves();
    QTRY_VERIFY(
        log.taken().join('\n').contains(QStringLiteral("[ChatStore] Failed to save conversations: ")));
    // The failed save leaves the list in memory as it was.
    QCOMPARE(titles(*store), QStringList{ "Kept in memory" });
}

void ChatConversationStoreTest::aMessageForADeletedSessionIsDropped()
{
    auto store = loadedStore(path());
    store->createNew();
    const QUuid gone = store->currentConversation()->id;
    store->createNew();
    store->deleteConversation(gone);
    LogCapture log;
    // With an explicit session id that no longer exists, addMessage returns false and does not
    // fall back to the current session.
    QVERIFY(!store->addMessage(ChatMessage::make(Role::Assistant, "Late reply"), gone));
    QVERIFY(store->currentConversation()->messages.isEmpty());
    QVERIFY(log.taken().join('\n').contains(QStringLiteral("[ChatStore] Dropped a message")));
}

QTEST_GUILESS_MAIN(ChatConversationStoreTest)
#include "tst_chatconversationstore.moc"
