/*
 * Drives SettingsViewModel and SavedConfigurationRestorer against a ScriptedBackend, whose fake
 * records each request and answers from queued replies, errors or rules. Every test starts from
 * cleared settings. A Fixture builds the model with shortened timings and records each toast as it
 * appears. Apply and refresh coroutines are awaited with QCoro::waitFor, and periodic or deferred
 * effects are awaited with QTRY_ macros. The tests check what is read from and written to
 * Preferences, which requests each Apply sends and in what order, the resulting status and toasts,
 * and what the restorer replays on each new connection.
 */
#include "gallery/GalleryTestSupport.h"
#include "settings/LLMProviderSettings.h"
#include "settings/SavedConfigurationRestorer.h"
#include "settings/SettingsViewModel.h"
#include "shell/IsolatedSettings.h"
#include "shell/Preferences.h"
#include "shell/ToastManager.h"
#include "support/LoopbackHttpServer.h"

#include <QClipboard>
#include <QCoro/QCoroTask>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using GalleryTest::ScriptedBackend;

// Registering JSONObject lets it be a data column type.
Q_DECLARE_METATYPE(JSONObject)

namespace {

// The screen's model over the scripted backend, with short timings. The keyring is never
// touched here: the keys are typed into the fields (tests/settings/keyring/ read them back).
struct Fixture {
    ScriptedBackend link;
    ToastManager toasts;
    QNetworkAccessManager network;
    LLMProviderSettings keys{ QStringLiteral("com.zorbel.Pictavia.unused") };
    std::unique_ptr<SettingsViewModel> model;
    // Holds, in order, every toast that became current, filled by the connection made in the
    // constructor.
    QList<ToastMessage> shown;

    Fixture()
    {
        // When the current toast is cleared it is null, and those changes are skipped so only
        // displayed toasts are kept.
        QObject::connect(&toasts, &ToastManager::currentToastChanged, &toasts, [this] {
            if (toasts.currentToast())
                shown << *toasts.currentToast();
        });
    }
    // The link is started before the model is built. The short timings keep the periodic refresh
    // (50 ms apart) and the copied-flag reset within a test's waits.
    SettingsViewModel &make()
    {
        link.start();
        model = std::make_unique<SettingsViewModel>(
            link.backend, keys, toasts, network, SettingsViewModel::Timings{ 300ms, 50ms, 50ms });
        return *model;
    }
    QStringList toastTexts() const
    {
        QStringList texts;
        for (const ToastMessage &toast : shown)
            texts << toast.message;
        return texts;
    }
    // Returns the params object of the method's index-th request. It returns an empty object when
    // there is no such request or when params is missing or not an object, so a comparison fails
    // instead of indexing out of range.
    JSONObject params(const QString &method, int index = 0) const
    {
        const QList<JSONObject> requests = link.requests(method);
        if (index >= requests.size())
            return {};
        const JSONValue *params = requests[index].find("params");
        return params && params->object() ? *params->object() : JSONObject{};
    }
};

} // namespace

class SettingsViewModelTest : public QObject {
    Q_OBJECT
    IsolatedSettings settings;

private slots:
    // QTest runs init before every test function and data row, so each one sees empty Preferences.
    void init() { IsolatedSettings::clear(); }

    // The model copies Preferences once, when it is constructed. Later writes do not reach it,
    // unset fields fall back to defaults such as "qwen3:8b", and no status is shown until an
    // Apply.
    void readsThePreferencesOnceWhenCreated()
    {
        Preferences::shared().set(Preference::ImageBackend, "remote");
        Preferences::shared().set(Preference::RemoteServerURL, " http://gpu:7860 ");
        Preferences::shared().set(Preference::LLMProvider, "lmstudio");
        Fixture f;
        SettingsViewModel &model = f.make();
        QCOMPARE(model.imageBackend(), "remote");
        QCOMPARE(model.remoteServerURL(), " http://gpu:7860 ");
        QCOMPARE(model.chatProvider().provider, "lmstudio");
        QCOMPARE(model.chatProvider().ollamaModel, "qwen3:8b");
        Preferences::shared().set(Preference::ImageBackend, "bfl_api");
        QCOMPARE(model.imageBackend(), "remote"); // not live-bound
        QVERIFY(!model.statusMessage());
    }

    // With nothing stored and no system info yet, the defaults are procedural and ollama, and
    // procedural heads the image choices.
    void onThisDesktopTheDefaultsAreWhatRunsHere()
    {
        Fixture f;
        SettingsViewModel &model = f.make();
        QCOMPARE(model.imageBackend(), "procedural");
        QCOMPARE(model.chatProvider().provider, "ollama");
        QCOMPARE(model.imageBackendChoices().first().identifier, "procedural");
    }

    // {server} is replaced by the loopback server's address at run time. An empty address must
    // fail the probe without reaching the server, and a padded one is trimmed before it is sent.
    void applyingRemoteSendsTheTrimmedAddressAndProbesIt_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("probeToast");
        QTest::addColumn<int>("probeStyle");
        QTest::newRow("empty") << ""
                               << ""
                               << "Remote URL is empty or invalid" << int(ToastStyle::Error);
        QTest::newRow("with spaces") << "  {server}  \n"
                                     << "{server}"
                                     << "Remote backend reachable" << int(ToastStyle::Success);
    }
    void applyingRemoteSendsTheTrimmedAddressAndProbesIt()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QFETCH(QString, probeToast);
        QFETCH(int, probeStyle);
        LoopbackHttpServer server;
        server.answer("/health", 200, "ok");
        const QString address = server.url().toString();
        typed.replace("{server}", address);
        sent.replace("{server}", address);
        Fixture f;
        SettingsViewModel &model = f.make();
        model.setImageBackend("remote");
        model.setRemoteServerURL(typed);
        // The expected order is: the preference is saved as typed, set_config carries the trimmed
        // URL, then set_image_backend is sent, then a success toast lasting 2.0 shows, and then
        // the probe's toast.
        QCoro::waitFor(model.applyImageBackend());

        QCOMPARE(Preferences::shared().text(Preference::ImageBackend), "remote");
        QCOMPARE(Preferences::shared().text(Preference::RemoteServerURL), typed); // as typed
        QCOMPARE(f.link.fake.receivedMethods().mid(0, 2), (QStringList{ "set_config", "set_image_backend" }));
        QCOMPARE(f.params("set_config"), (JSONObject{ { "remote_server_url", sent } }));
        QCOMPARE(f.params("set_image_backend"), (JSONObject{ { "backend", "remote" } }));
        QCOMPARE(model.statusMessage()->text, "Image backend set to remote");
        QVERIFY(!model.statusMessage()->failure);
        QCOMPARE(f.toastTexts(), (QStringList{ "Image backend set to remote", probeToast }));
        QCOMPARE(f.shown[0].style, ToastStyle::Success);
        QCOMPARE(f.shown[0].duration, 2.0);
        QCOMPARE(int(f.shown[1].style), probeStyle);
        // The server sees a health request only when an address was actually sent.
        QCOMPARE(server.requestLines().size(), sent.isEmpty() ? 0 : 1);
    }

    // A non-remote engine sends no set_config even when an address is typed, and it shows no probe
    // toast. The list_models request follows asynchronously, hence QTRY_VERIFY.
    void applyingALocalEngineSendsNoAddressAndRunsNoProbe()
    {
        Fixture f;
        SettingsViewModel &model = f.make();
        model.setImageBackend("bfl_api");
        model.setRemoteServerURL("http://127.0.0.1:9/");
        QCoro::waitFor(model.applyImageBackend());
        QCOMPARE(f.link.requests("set_config").size(), 0);
        QCOMPARE(f.params("set_image_backend"), (JSONObject{ { "backend", "bfl_api" } }));
        QCOMPARE(f.toastTexts(), QStringList{ "Image backend set to bfl_api" });
        // The new engine's model list replaces the old one's.
        QTRY_VERIFY(f.link.fake.receivedMethods().contains("list_models"));
    }

    // A set_config error stops the sequence before set_image_backend. The error becomes a failure
    // status and an Error toast, and the preference written beforehand stays.
    void aRefusedBackendChoiceIsReportedAndStaysSaved()
    {
        Fixture f;
        f.link.fake.addError("set_config", -32602, "remote_server_url must be a string");
        SettingsViewModel &model = f.make();
        model.setImageBackend("remote");
        model.setRemoteServerURL("http://gpu:7860");
        QCoro::waitFor(model.applyImageBackend());
        const QString text
            = "Failed to apply image backend: Server error (-32602): remote_server_url must be a string";
        QCOMPARE(model.statusMessage()->text, text);
        QVERIFY(model.statusMessage()->failure);
        QCOMPARE(f.toastTexts(), QStringList{ text });
        QCOMPARE(f.shown[0].style, ToastStyle::Error);
        QCOMPARE(f.link.requests("set_image_backend").size(), 0);
        QCOMPARE(Preferences::shared().text(Preference::ImageBackend), "remote");
    }

    // The rows expect the default mlx_model, an openrouter_model sent with its spaces, and
    // Ollama's default URL and model.
    void applyingTheChatProviderSendsItsEntries_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("key");
        QTest::addColumn<JSONObject>("entries");
        QTest::newRow("openrouter, no key")
            << "openrouter"
            << ""
            << JSONObject{ { "provider", "openrouter" }, { "mlx_model", "mlx-community/Qwen3.5-9B-4bit" },
                   { "openrouter_model", " vendor/model " } };
        QTest::newRow("openrouter with key")
            << "openrouter"
            << "sk-or-1"
            << JSONObject{ { "provider", "openrouter" }, { "mlx_model", "mlx-community/Qwen3.5-9B-4bit" },
                   { "openrouter_model", " vendor/model " }, { "openrouter_api_key", "sk-or-1" } };
        QTest::newRow("ollama") << "ollama"
                                << "sk-or-1"
                                << JSONObject{ { "provider", "ollama" },
                                       { "mlx_model", "mlx-community/Qwen3.5-9B-4bit" },
                                       { "ollama_url", "http://localhost:11434/v1/chat/completions" },
                                       { "ollama_model", "qwen3:8b" } };
        QTest::newRow("lmstudio") << "lmstudio"
                                  << "sk-or-1"
                                  << JSONObject{ { "provider", "lmstudio" },
                                         { "mlx_model", "mlx-community/Qwen3.5-9B-4bit" } };
    }
    void applyingTheChatProviderSendsItsEntries()
    {
        QFETCH(QString, provider);
        QFETCH(QString, key);
        QFETCH(JSONObject, entries);
        Fixture f;
        SettingsViewModel &model = f.make();
        // Edits stay local until applyLLMSettings: no set_config is sent and no preference is
        // written before it.
        model.setLLMProvider(provider);
        model.editChatProvider().openrouterModel = " vendor/model ";
        model.editOpenRouterKey(key);
        QCOMPARE(f.link.fake.receivedMethods().count("set_config"), 0); // not before Apply
        QVERIFY(!Preferences::shared().contains(Preference::LLMProvider));
        QCoro::waitFor(model.applyLLMSettings());
        QCOMPARE(f.params("set_config"), entries);
        QCOMPARE(model.statusMessage()->text, "LLM settings applied");
        QVERIFY(!model.statusMessage()->failure);
        // A successful chat Apply sets only the status line and raises no toast.
        QVERIFY(f.shown.isEmpty());
        const Preferences &preferences = Preferences::shared();
        QCOMPARE(preferences.text(Preference::LLMProvider), provider);
        QCOMPARE(preferences.text(Preference::OpenRouterModel), " vendor/model ");
        // Apply stores every field, including those the chosen provider does not send.
        for (Preference written : { Preference::MLXModel, Preference::OllamaURL, Preference::OllamaModel })
            QVERIFY(preferences.contains(written));
    }

    void aFailedChatApplyIsNotReportedAsApplied_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("status");
        QTest::newRow("refused") << true
                                 << "Failed to apply LLM settings: Server error (-32602): provider must be "
                                    "one of mlx_local, openrouter, ollama, lmstudio";
        QTest::newRow("backend stopped")
            << false << "Failed to apply LLM settings: Python backend is not running.";
    }
    // The server refusal is queued for both rows. In the stopped row no request reaches the
    // server, so the status reports the stopped backend instead.
    void aFailedChatApplyIsNotReportedAsApplied()
    {
        QFETCH(bool, connected);
        QFETCH(QString, status);
        Fixture f;
        f.link.fake.addError(
            "set_config", -32602, "provider must be one of mlx_local, openrouter, ollama, lmstudio");
        SettingsViewModel &model = f.make();
        if (!connected)
            f.link.backend.stop();
        model.setLLMProvider("Ollama");
        QCoro::waitFor(model.applyLLMSettings());
        QCOMPARE(model.statusMessage()->text, status);
        QVERIFY(model.statusMessage()->failure);
        // The provider is stored before the request, so even a failed Apply leaves it saved.
        QCOMPARE(Preferences::shared().text(Preference::LLMProvider), "Ollama"); // written before the call
    }

    void thePickersFollowTheBackendsMachine()
    {
        Fixture f;
        // The first fetch reports Apple Silicon and the second fails.
        f.link.fake.addReply(
            "get_system_info", JSONObject{ { "os", "Darwin 23.1.0" }, { "architecture", "arm64" } });
        f.link.fake.addError("get_system_info", -32603, "boom");
        SettingsViewModel &model = f.make();
        QSignalSpy choices(&model, &SettingsViewModel::choicesChanged);
        QCoro::waitFor(model.system().refresh());
        // choicesChanged fires once, when the platform first becomes known.
        QCOMPARE(choices.size(), 1);
        QCOMPARE(model.imageBackendChoices().first().identifier, "mflux");
        QCOMPARE(model.chatProviderChoices().first().identifier, "mlx_local");
        // The failed fetch clears systemInfo but keeps the platform, so the choices stay as they
        // were.
        QCoro::waitFor(model.system().refresh()); // a failed fetch forgets nothing about the machine
        QVERIFY(!model.system().systemInfo());
        QCOMPARE(model.imageBackendChoices().first().identifier, "mflux");
    }

    void systemInformationRefreshesOnlyWhileThePaneIsShown()
    {
        Fixture f;
        // The rule answers each of the repeated fetches with the same info.
        f.link.fake.addRule("get_system_info",
            { JSONObject{ { "reply", JSONObject{ { "result", JSONObject{ { "ram_gb", 16.0 } } } } } } },
            true);
        SettingsViewModel &model = f.make();
        SystemInfoModel &system = model.system();
        QVERIFY(!system.systemInfo());
        system.paneShown();
        QTRY_VERIFY(system.systemInfo());
        // While the pane is shown, fetches repeat; at least three are awaited.
        QTRY_VERIFY(f.link.requests("get_system_info").size() >= 3); // 50 ms apart
        system.paneHidden();
        QVERIFY(!system.isRefreshingPeriodically());
        const qsizetype fetched = f.link.requests("get_system_info").size();
        QTest::qWait(200);
        // Hiding stops the timer, but one request may already be in flight, which allows one more.
        QVERIFY(f.link.requests("get_system_info").size() <= fetched + 1); // at most one already on its way

        system.paneShown();
        // With the backend gone, the periodic fetch fails and empties the information. After the
        // restart, a manual refresh loads it again.
        f.link.backend.stop(); // the backend goes away while the pane is open
        QTRY_VERIFY(!system.systemInfo());
        system.paneHidden();
        f.link.backend.start();
        QCoro::waitFor(system.refresh()); // Load System Info
        QCOMPARE(*system.systemInfo(), (JSONObject{ { "ram_gb", 16.0 } }));
    }

    // The first reply is an object and fills the info. The array reply that follows empties it.
    void aReplyThatIsNoObjectEmptiesTheInformation()
    {
        Fixture f;
        f.link.fake.addReply("get_system_info", JSONObject{ { "cpu_count", 8.0 } });
        f.link.fake.addReply("get_system_info", JSONArray{ 1, 2 });
        SettingsViewModel &model = f.make();
        QCoro::waitFor(model.system().refresh());
        QVERIFY(model.system().systemInfo());
        QCoro::waitFor(model.system().refresh());
        QVERIFY(!model.system().systemInfo());
    }

    void theMCPStatusAndItsConfiguration()
    {
        Fixture f;
        // Three load results are queued: available with a path, an error, and available without a
        // path.
        f.link.fake.addReply("mcp_status",
            JSONObject{ { "available", true }, { "binary_path", "/opt/venv/bin/zorbel-pictavia-mcp" } });
        f.link.fake.addError("mcp_status", -32603, "boom");
        f.link.fake.addReply("mcp_status", JSONObject{ { "available", true } });
        SettingsViewModel &model = f.make();
        MCPStatusModel &mcp = model.mcp();
        // Before any load, availability is unknown and the snippet carries the placeholder path.
        QVERIFY(!mcp.available());
        QVERIFY(mcp.configSnippet().contains(MCPConfigSnippetPlaceholder()));
        QCoro::waitFor(mcp.load());
        QCOMPARE(mcp.available(), std::optional(true));
        QCOMPARE(mcp.binaryPath(), std::optional<QString>("/opt/venv/bin/zorbel-pictavia-mcp"));
        QCoro::waitFor(mcp.load()); // an error reads as not installed and keeps the path
        QCOMPARE(mcp.available(), std::optional(false));
        QCOMPARE(mcp.binaryPath(), std::optional<QString>("/opt/venv/bin/zorbel-pictavia-mcp"));
        QCoro::waitFor(mcp.load()); // available without a path: the placeholder
        QCOMPARE(mcp.available(), std::optional(true));
        QVERIFY(!mcp.binaryPath());
        QVERIFY(mcp.configSnippet().contains(MCPConfigSnippetPlaceholder()));
    }

    // Copying puts the snippet on the clipboard and raises configCopied. A second copy 25 ms later
    // does not push back the first reset.
    void copyingTheConfigurationShowsCopiedForAWhile()
    {
        Fixture f;
        SettingsViewModel &model = f.make();
        MCPStatusModel &mcp = model.mcp();
        QSignalSpy copied(&mcp, &MCPStatusModel::configCopiedChanged);
        mcp.copyConfiguration();
        QCOMPARE(QGuiApplication::clipboard()->text(), mcp.configSnippet());
        QVERIFY(mcp.configCopied());
        QTest::qWait(25);
        mcp.copyConfiguration(); // again within the time: the first reset still comes at its time
        QTRY_VERIFY(!mcp.configCopied());
        // Two changes mean true then false: the second copy emits nothing, and no later reset
        // toggles the flag again.
        QCOMPARE(copied.size(), 2);
        QTest::qWait(60);
        QVERIFY(!mcp.configCopied());
    }

    // A failing unload shows no toast. reconnectBackend must leave a client in place that differs
    // from the one before.
    void unloadErrorsAreQuietAndReconnectRestarts()
    {
        Fixture f;
        f.link.fake.addError("unload_model", -32603, "boom");
        SettingsViewModel &model = f.make();
        QCoro::waitFor(model.system().unloadModel());
        QCOMPARE(f.link.requests("unload_model").size(), 1);
        QVERIFY(f.shown.isEmpty());
        RPCTransport *before = f.link.backend.client();
        model.system().reconnectBackend();
        QVERIFY(f.link.backend.client() && f.link.backend.client() != before);
    }

    // Saved settings are replayed on connect. Expected order: ping, the chat set_config, the
    // remote URL set_config (trimmed), set_image_backend, with list_models once at launch and
    // again after the engine is set.
    void theSavedConfigurationReachesEachNewBackend()
    {
        Preferences &preferences = Preferences::shared();
        preferences.set(Preference::LLMProvider, "openrouter");
        preferences.set(Preference::OpenRouterModel, "vendor/model");
        preferences.set(Preference::ImageBackend, "remote");
        preferences.set(Preference::RemoteServerURL, " http://gpu:7860 ");
        ScriptedBackend link;
        SavedConfigurationRestorer restorer(link.backend);
        link.fake.attach(link.backend);
        // A zero launch check delay lets the connection, and so the restore, begin at once.
        link.backend.setLaunchCheckDelay(0ms);
        link.backend.start();
        QTRY_COMPARE(link.requests("list_models").size(), 2); // the launch's, then the restored engine's
        QStringList configuring = link.fake.receivedMethods();
        configuring.removeAll("list_models");
        QCOMPARE(configuring, (QStringList{ "ping", "set_config", "set_config", "set_image_backend" }));
        QCOMPARE(link.fake.receivedMethods().last(), "list_models");
        const JSONObject chat{ { "provider", "openrouter" }, { "mlx_model", "mlx-community/Qwen3.5-9B-4bit" },
            { "openrouter_model", "vendor/model" } }; // the key goes in the environment, not here
        QCOMPARE(*link.requests("set_config")[0].find("params")->object(), chat);
        QCOMPARE(*link.requests("set_config")[1].find("params")->object(),
            (JSONObject{ { "remote_server_url", "http://gpu:7860" } }));
        // Reconnect
        link.backend.stop();
        link.backend.start();
        // A new connection replays the configuration, so set_image_backend arrives a second time.
        QTRY_COMPARE(link.requests("set_image_backend").size(), 2);
    }

    // With nothing saved, only the launch's ping and list_models are sent. The 50 ms wait gives
    // any late restore time to show up.
    void nothingIsRestoredThatWasNeverApplied()
    {
        ScriptedBackend link;
        SavedConfigurationRestorer restorer(link.backend);
        link.fake.attach(link.backend);
        link.backend.setLaunchCheckDelay(0ms);
        link.backend.start();
        QTRY_VERIFY(link.backend.isConnected());
        QTest::qWait(50);
        QCOMPARE(link.fake.receivedMethods(), (QStringList{ "ping", "list_models" }));
    }

private:
    // Snippets built without a known binary path are expected to contain this placeholder.
    static QString MCPConfigSnippetPlaceholder()
    {
        return QStringLiteral("/path/to/.venv/bin/zorbel-pictavia-mcp");
    }
};

QTEST_MAIN(SettingsViewModelTest)
#include "tst_settingsviewmodel.moc"
