/*
 * Exercises LLMProviderSettings, the shared key store, against a real Secret Service running on a
 * temporary home folder. Keys are saved, read back, replaced and deleted through coroutine jobs
 * that get and set block on with QCoro::waitFor. KeyringTest helpers count keyring items and
 * search files for text. init deletes both accounts' keys before each test so every test starts
 * empty, and the last test starts a fake backend to check that both keys reach its environment
 * while no file under the home folder holds them.
 */
#include "settings/keyring/KeyringTestSupport.h"

#include "backend/BackendViewModel.h"
#include "settings/LLMProviderSettings.h"
#include "shell/Preferences.h"
#include "support/FakeBackend.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace std::chrono_literals;
using Status = LLMProviderSettings::Reply::Status;

// The key store against a real Secret Service: the fresh GNOME Keyring of scripts/with-keyring.
class KeyStoreTest : public QObject {
    Q_OBJECT
    const QString openRouter = LLMProviderSettings::openRouterAccount;
    const QString bfl = LLMProviderSettings::bflAccount;

    // All tests share this one instance, so keys carry over from test to test unless init deletes
    // them.
    LLMProviderSettings &store() { return LLMProviderSettings::shared(); }
    LLMProviderSettings::Reply get(const QString &account)
    {
        // waitFor runs the event loop until the job's task completes and returns its reply.
        return QCoro::waitFor(store().getAPIKey(account));
    }
    LLMProviderSettings::Reply set(const QString &account, const QString &value)
    {
        return QCoro::waitFor(store().setAPIKey(account, value));
    }

private slots:
    void initTestCase()
    {
        // The home folder must be under the temp folder, so nothing outside the throwaway home is
        // read or written.
        QVERIFY2(QDir::homePath().startsWith(QDir::tempPath()), "run under scripts/with-keyring");
        // Preferences live in the home folder too, so the last test can look there for keys.
        QCoreApplication::setOrganizationName("Pictavia");
        QCoreApplication::setApplicationName("Pictavia");
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QDir::home().filePath(".config"));
    }

    void init()
    {
        QCOMPARE(QCoro::waitFor(store().deleteAPIKey(openRouter)).status, Status::Done);
        QCOMPARE(QCoro::waitFor(store().deleteAPIKey(bfl)).status, Status::Done);
    }

    void aSavedKeyReadsBack_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("ASCII") << "sk-or-v1-0123456789abcdef";
        // Non-ASCII text and an emoji must come back unchanged.
        QTest::newRow("non-ASCII") << "clé-ключ-鍵-🔑";
        // Leading and trailing spaces are kept, not trimmed.
        QTest::newRow("spaces kept") << "  spaced key  ";
    }
    void aSavedKeyReadsBack()
    {
        QFETCH(QString, key);
        QCOMPARE(store().service(), "com.zorbel.Pictavia");
        QCOMPARE(set(openRouter, key).status, Status::Done);
        const LLMProviderSettings::Reply read = get(openRouter);
        QCOMPARE(read.status, Status::Done);
        QCOMPARE(read.value, key);
    }

    void savingTwiceLeavesOneItemHoldingTheSecondKey()
    {
        QCOMPARE(set(openRouter, "first").status, Status::Done);
        QCOMPARE(set(openRouter, "second").status, Status::Done);
        QCOMPARE(get(openRouter).value, "second");
        // The keyring is searched by its user and server attributes; one item means the second
        // save replaced the first, and -1 would mean the search call failed.
        QCOMPARE(KeyringTest::storedItemCount(store().service(), openRouter), 1);
    }

    void anEmptyKeyDeletesOnlyItsOwnAccount()
    {
        QCOMPARE(set(openRouter, "sk-or").status, Status::Done);
        QCOMPARE(set(bfl, "bfl-key").status, Status::Done);
        QSignalSpy changed(&store(), &LLMProviderSettings::keyChanged);
        // Saving an empty value deletes only this account's key and emits keyChanged once.
        QCOMPARE(set(openRouter, "").status, Status::Done);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(get(openRouter).status, Status::NotFound);
        QCOMPARE(KeyringTest::storedItemCount(store().service(), openRouter), 0);
        QCOMPARE(get(bfl).value, "bfl-key");
        QCOMPARE(set(openRouter, "").status, Status::Done); // deleting what is not there is fine
    }

    void aNeverWrittenKeyIsNotFound()
    {
        const LLMProviderSettings::Reply read = get("never_written_api_key");
        QCOMPARE(read.status, Status::NotFound);
        QVERIFY(read.value.isEmpty());
        // NotFound still counts as a successful reply.
        QVERIFY(read.succeeded());
    }

    void aKeyringThatDoesNotAnswerHoldsNothingUpBeyondTheLimit()
    {
        QCOMPARE(set(bfl, "bfl-key").status, Status::Done);
        // The keyring daemon is stopped with SIGSTOP; isPaused is false if its process id could
        // not be found.
        KeyringTest::PausedKeyring paused;
        QVERIFY(paused.isPaused());
        // With a 100 ms limit and no answer from the keyring, the environment comes back empty
        // instead of waiting.
        const QMap<QString, QString> environment = QCoro::waitFor(store().backendEnvironment(100ms));
        QVERIFY(environment.isEmpty());
        paused.resume();
        // After SIGCONT the jobs that timed out complete, and a fresh read must still return the
        // stored key.
        QCOMPARE(get(bfl).value, "bfl-key"); // the jobs left behind finish, and the next one works
    }

    void theBackendChildGetsTheStoredKeysAndNoFileOfOursHoldsThem()
    {
        // The timestamp makes the keys unique to this run, so a match in any file can only come
        // from this run.
        const QString openRouterKey
            = "sk-or-v1-secret-" + QString::number(QDateTime::currentMSecsSinceEpoch());
        const QString bflKey = "bfl-secret-" + QString::number(QDateTime::currentMSecsSinceEpoch());
        QCOMPARE(set(openRouter, openRouterKey).status, Status::Done);
        QCOMPARE(set(bfl, bflKey).status, Status::Done);
        Preferences::shared().set(Preference::LLMProvider, "openrouter");

        FakeBackend fake;
        fake.exportEnvironment();
        BackendViewModel backend;
        backend.setSearchPaths({ QString(), QString(), fake.projectRoot() });
        backend.setLaunchCheckDelay(0ms);
        // The backend asks for its launch environment through this provider, which reads the keys
        // with a 5 s limit.
        backend.setLaunchEnvironmentProvider([this] { return store().backendEnvironment(5s); });
        backend.start();
        QTRY_VERIFY(backend.isConnected());
        const JSONObject environment = fake.childEnvironment();
        QCOMPARE(*environment.find("OPENROUTER_API_KEY")->string(), openRouterKey);
        QCOMPARE(*environment.find("BFL_API_KEY")->string(), bflKey);
        backend.stop();
        QSettings().sync();

        // The preference must be found, which shows the search can see our settings files and
        // makes the empty results below meaningful.
        QCOMPARE(KeyringTest::filesHolding(QDir::homePath(), "llmProvider=openrouter").size(),
            1); // the search works
        // The keyring keeps its own files under the home folder too, so the searches below cover
        // them as well.
        QVERIFY(QDir(QDir::home().filePath(".local/share/keyrings")).exists()); // the keyring's own file
        QCOMPARE(KeyringTest::filesHolding(QDir::homePath(), openRouterKey.toUtf8()), QStringList());
        QCOMPARE(KeyringTest::filesHolding(QDir::homePath(), bflKey.toUtf8()), QStringList());
    }
};

QTEST_GUILESS_MAIN(KeyStoreTest)
#include "tst_keystore.moc"
