/*
 * Runs with no Secret Service on the session bus. It checks that the shared key store answers set,
 * get and delete with NoKeyring and an error, and gives the backend an empty environment. It then
 * drives SettingsViewModel against a scripted backend. The status line must report the failed read
 * and the failed save, the typed key must stay in its field, nothing may be sent to the backend
 * with set_config, and no file in the isolated settings folder may contain the key.
 */
#include "backend/BackendViewModel.h"
#include "gallery/GalleryTestSupport.h"
#include "settings/LLMProviderSettings.h"
#include "settings/SettingsViewModel.h"
#include "shell/IsolatedSettings.h"
#include "shell/ToastManager.h"

#include <QCoro/QCoroTask>
#include <QDirIterator>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using Status = LLMProviderSettings::Reply::Status;

// No keyring answers on this session bus: keys are neither read nor stored anywhere, and the
// user is told so.
class UnreachableKeyStoreTest : public QObject {
    Q_OBJECT
    IsolatedSettings settings;

private slots:
    void everyJobSaysThereIsNoKeyring()
    {
        LLMProviderSettings &store = LLMProviderSettings::shared();
        // Each of the three jobs is awaited in turn, and all three replies go through the same
        // checks.
        for (const LLMProviderSettings::Reply &reply :
            { QCoro::waitFor(store.setAPIKey(LLMProviderSettings::openRouterAccount, "sk-or-secret")),
                QCoro::waitFor(store.getAPIKey(LLMProviderSettings::openRouterAccount)),
                QCoro::waitFor(store.deleteAPIKey(LLMProviderSettings::bflAccount)) }) {
            QCOMPARE(reply.status, Status::NoKeyring);
            QVERIFY(!reply.succeeded());
            QVERIFY(!reply.error.isEmpty());
        }
        QVERIFY(QCoro::waitFor(store.backendEnvironment(5s)).isEmpty());
    }

    void theStatusLineSaysTheKeyWasNotSaved()
    {
        GalleryTest::ScriptedBackend link;
        link.start();
        ToastManager toasts;
        QNetworkAccessManager network;
        SettingsViewModel model(link.backend, LLMProviderSettings::shared(), toasts, network, {});
        QSignalSpy keys(&model, &SettingsViewModel::keysChanged);
        // activate starts reading both keys, and the test waits until neither field is still
        // loading.
        model.activate();
        QTRY_VERIFY(!model.openrouterKey().loading && !model.bflKey().loading);
        QVERIFY(model.statusMessage()->failure);
        QVERIFY2(model.statusMessage()->text.startsWith("Could not read the stored "),
            qPrintable(model.statusMessage()->text));
        // The reason follows in parentheses after the fixed wording.
        QVERIFY(model.statusMessage()->text.contains("no system keyring is available ("));

        model.editOpenRouterKey("sk-or-secret-key");
        // The save is awaited so that the status below is the save's and not the earlier read's.
        QCoro::waitFor(model.saveOpenRouterKey());
        QVERIFY(model.statusMessage()->failure);
        QVERIFY2(model.statusMessage()->text.startsWith(
                     "OpenRouter key not saved: no system keyring is available ("),
            qPrintable(model.statusMessage()->text));
        QCOMPARE(model.openrouterKey().value, "sk-or-secret-key"); // still in the field to try again
        // A save that failed must not push any configuration to the backend.
        QVERIFY(link.fake.receivedMethods().filter("set_config").isEmpty());
        // Flushes settings to disk before the folder is searched for the key.
        QSettings().sync();
        QDirIterator files(settings.directory.path(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(!file.readAll().contains("sk-or-secret-key"));
        }
    }
};

QTEST_GUILESS_MAIN(UnreachableKeyStoreTest)
#include "tst_keystore_unreachable.moc"
