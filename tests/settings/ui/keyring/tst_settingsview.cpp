/*
 * Drives SettingsView end to end. Each case builds a Screen holding a scripted backend, a toast
 * manager, a loopback update feed and an UpdateChecker. The Screen starts the backend and waits
 * for it to connect before constructing the view. Cases script backend replies before make, click
 * segments and buttons by object name, and poll with QTRY_ for panes filled by asynchronous
 * backend, keyring or feed replies. init wipes settings and deletes both stored API keys.
 * KeyringTest::PausedKeyring holds keyring replies back, showing what the screen does while they
 * are outstanding. The last cases build AboutBlock and UpdateNotificationView alone around the
 * Screen's checker.
 */
#include "gallery/GalleryTestSupport.h"
#include "settings/LLMProviderSettings.h"
#include "settings/UpdateChecker.h"
#include "settings/keyring/KeyringTestSupport.h"
#include "settings/ui/AboutBlock.h"
#include "settings/ui/SettingsView.h"
#include "settings/ui/UpdateNotificationView.h"
#include "shell/IsolatedSettings.h"
#include "shell/Preferences.h"
#include "shell/ToastManager.h"
#include "support/AccessibleNames.h"
#include "support/LoopbackHttpServer.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCoro/QCoroTask>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace std::chrono_literals;
using Section = SettingsView::Section;

namespace {

const JSONObject linuxInfo{ { "architecture", "x86_64" }, { "os", "Linux 6.1.0" },
    { "chip", "Intel(R) Core(TM) i7" }, { "ram_gb", 16.0 }, { "disk_free_gb", 1.5 },
    { "disk_total_gb", 500.0 }, { "gpu_present", true }, { "cpu_count", 8.0 } };

// The settings screen over the scripted backend, the test's own keyring (scripts/with-keyring)
// and a loopback update feed.
struct Screen {
    GalleryTest::ScriptedBackend link;
    ToastManager toasts;
    QNetworkAccessManager network;
    LoopbackHttpServer feed;
    // Declared after network and feed, so both already exist when the constructor's initializer
    // hands them to the checker, since members are built in declaration order.
    UpdateChecker checker;
    // Created only by make, once the backend has connected, and null until then.
    std::unique_ptr<SettingsView> view;

    Screen() : checker(network, checkerOptions(feed)) { }

    // Static so the member initializer can call it before the object is complete. It points the
    // checker at this Screen's feed with local version 1.0 and a writeLog that drops every line.
    static UpdateChecker::Options checkerOptions(const LoopbackHttpServer &feed)
    {
        UpdateChecker::Options options;
        options.feedURL = feed.url("/api/pictavia-version.json");
        options.currentVersion = "1.0";
        options.writeLog = [](const QString &) {};
        return options;
    }

    // Attaches the scripted fake and starts the backend with no launch-check delay. It then waits
    // up to five seconds for a connection and aborts the whole run if none comes. With show false
    // the view is built hidden, so a case can act before the screen first appears.
    SettingsView &make(bool show = true)
    {
        link.fake.attach(link.backend);
        link.backend.setLaunchCheckDelay(0ms);
        link.backend.start();
        if (!QTest::qWaitFor([this] { return link.backend.isConnected(); }, 5000))
            qFatal("the scripted backend never connected");
        view = std::make_unique<SettingsView>(link.backend, checker, LLMProviderSettings::shared(), toasts,
            network, SettingsViewModel::Timings{ 300ms, 50ms, 50ms });
        view->resize(900, 650);
        if (show) {
            view->show();
            if (!QTest::qWaitForWindowExposed(view.get()))
                qFatal("settings never exposed");
        }
        return *view;
    }

    // Searches the whole view tree by object name and returns null when nothing matches, which
    // several cases check directly.
    template <typename T> T *find(const char *name) const
    {
        return view->findChild<T *>(QLatin1String(name));
    }
    // Dereferences without a check, so the label must exist.
    QString text(const char *name) const { return find<QLabel>(name)->text(); }
};

// Lists a segmented picker's options in child order by stripping the "segment-" prefix from each
// tool button's object name. For example, "segment-diffusers" yields "diffusers".
QStringList segments(QWidget *picker)
{
    QStringList names;
    for (QToolButton *button : picker->findChildren<QToolButton *>())
        names << button->objectName().mid(QStringLiteral("segment-").size());
    return names;
}

// Returns the first checked segment's name, or an empty string when none is checked. That happens
// when the stored choice is not among the offered segments.
QString checkedSegment(QWidget *picker)
{
    for (QToolButton *button : picker->findChildren<QToolButton *>()) {
        if (button->isChecked())
            return button->objectName().mid(QStringLiteral("segment-").size());
    }
    return {};
}

} // namespace

class SettingsViewTest : public QObject {
    Q_OBJECT
    IsolatedSettings settings;

private slots:
    // Both keys live in the keyring rather than the isolated settings, so they are deleted here.
    // Each deletion is awaited before the case begins.
    void init()
    {
        IsolatedSettings::clear();
        QCoro::waitFor(LLMProviderSettings::shared().deleteAPIKey(LLMProviderSettings::openRouterAccount));
        QCoro::waitFor(LLMProviderSettings::shared().deleteAPIKey(LLMProviderSettings::bflAccount));
    }

    // Expects six rows in fixed order, each with a title, tooltip and icon. One Down key press
    // from the first row selects the LLM section and swaps which pane is visible.
    void theSidebarListsTheSixSections()
    {
        Screen screen;
        SettingsView &view = screen.make();
        auto *sidebar = screen.find<QListWidget>("settingsSidebar");
        QCOMPARE(sidebar->width(), 180);
        const QStringList titles{ "Image Generation", "Chat LLM", "API Keys", "MCP Server", "Updates",
            "System" };
        const QStringList tips{ "Image generation engine and model settings",
            "Configure the AI chat assistant", "Manage API keys for cloud services",
            "MCP server for AI agent integration", "Check for app updates",
            "System info, backend actions, and about" };
        QCOMPARE(sidebar->count(), 6);
        for (int row = 0; row < sidebar->count(); ++row) {
            QCOMPARE(sidebar->item(row)->text(), titles[row]);
            QCOMPARE(sidebar->item(row)->toolTip(), tips[row]);
            QVERIFY(!sidebar->item(row)->icon().isNull());
        }
        QCOMPARE(view.selectedSection(), Section::Generation);
        QTest::keyClick(sidebar, Qt::Key_Down); // reachable by keyboard
        QCOMPARE(view.selectedSection(), Section::LLM);
        QVERIFY(view.pane(Section::LLM)->isVisible());
        QVERIFY(!view.pane(Section::Generation)->isVisible());
    }

    // Visits every section, giving panes that ask the backend 50 ms to fill in. It fails with the
    // section title and each interactive element that lacks an accessible name.
    void everyControlOfEverySectionHasAName()
    {
        Screen screen;
        screen.link.fake.addRule("mcp_status",
            { JSONObject{ { "reply",
                JSONObject{ { "result",
                    JSONObject{
                        { "available", true }, { "binary_path", "/venv/bin/zorbel-pictavia-mcp" } } } } } } },
            true);
        screen.link.fake.addRule(
            "get_system_info", { JSONObject{ { "reply", JSONObject{ { "result", linuxInfo } } } } }, true);
        SettingsView &view = screen.make();
        for (int section = 0; section < SettingsView::sectionCount; ++section) {
            view.setSelectedSection(Section(section));
            QTest::qWait(50); // the panes that ask the backend fill in
            const QStringList unnamed = unnamedInteractiveElements(&view);
            QVERIFY2(unnamed.isEmpty(),
                qPrintable(SettingsView::title(Section(section)) + ": " + unnamed.join(", ")));
        }
    }

    // The stored mflux engine is not among the four offered on this Linux host, so no segment is
    // checked and no description shows. Choosing remote reveals the server address field, but
    // nothing is stored or sent to the backend before Apply.
    void theEnginePickerOffersWhatRunsHere()
    {
        Preferences::shared().set(Preference::ImageBackend, "mflux"); // carried over from a Mac
        Screen screen;
        screen.link.fake.addReply("get_system_info", linuxInfo);
        SettingsView &view = screen.make();
        auto *picker = screen.find<QWidget>("imageBackendPicker");
        QCOMPARE(segments(picker), (QStringList{ "procedural", "diffusers", "remote", "bfl_api" }));
        QCOMPARE(checkedSegment(picker), QString()); // a stored engine not offered selects nothing
        QVERIFY(!screen.find<QWidget>("imageBackendDescription"));
        QVERIFY(!screen.find<QWidget>("remoteServerBlock")->isVisible());

        screen.find<QToolButton>("segment-procedural")->click();
        QCOMPARE(checkedSegment(picker), "procedural");
        QVERIFY(screen.find<QWidget>("imageBackendDescription")
                    ->findChild<QLabel *>("caption")
                    ->text()
                    .contains("offline"));
        screen.find<QToolButton>("segment-remote")->click();
        auto *address = screen.find<QLineEdit>("remoteServerURL");
        QVERIFY(address->isVisible());
        QCOMPARE(address->placeholderText(), "Remote Server URL");
        QCOMPARE(address->toolTip(), "URL of a remote server running the Artwork HTTP API");
        QCOMPARE(Preferences::shared().text(Preference::ImageBackend), "mflux"); // nothing saved before Apply
        QVERIFY(screen.link.requests("set_image_backend").isEmpty());
        Q_UNUSED(view);
    }

    // An arm64 Darwin reply must put MLX first in both pickers. QTRY_ waits for the system-info
    // reply to reach the image picker.
    void onAppleSiliconMLXIsOffered()
    {
        Screen screen;
        screen.link.fake.addReply(
            "get_system_info", JSONObject{ { "os", "Darwin 23.1.0" }, { "architecture", "arm64" } });
        screen.make();
        QTRY_COMPARE(segments(screen.find<QWidget>("imageBackendPicker")).value(0), "mflux");
        QCOMPARE(segments(screen.find<QWidget>("llmProviderPicker")).value(0), "mlx_local");
    }

    // The refused row scripts error -32003 and expects the backend's message quoted in the status.
    void applyReportsInTheStatusLine_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("status");
        QTest::newRow("applied") << false << "Image backend set to bfl_api";
        QTest::newRow("refused")
            << true << "Failed to apply image backend: Server error (-32003): engine unavailable";
    }
    void applyReportsInTheStatusLine()
    {
        QFETCH(bool, refused);
        QFETCH(QString, status);
        Screen screen;
        if (refused)
            screen.link.fake.addError("set_image_backend", -32003, "engine unavailable");
        SettingsView &view = screen.make();
        // The status line starts hidden. Only the API Keys pane shows it, which is why the case
        // switches there below.
        QVERIFY(!screen.find<QWidget>("statusLine")->isVisibleTo(&view));
        screen.find<QToolButton>("segment-bfl_api")->click();
        screen.find<QPushButton>("applyImageBackend")->click();
        QTRY_COMPARE(screen.text("statusMessage"), status);
        view.setSelectedSection(Section::APIKeys); // the one place the status line shows
        QVERIFY(screen.find<QWidget>("statusLine")->isVisible());
        const QColor colour = screen.find<QLabel>("statusMessage")->palette().color(QPalette::WindowText);
        // Colour is judged by which channel dominates: green over red for success, and red over
        // green for a refusal.
        QVERIFY(refused ? colour.red() > colour.green() : colour.green() > colour.red());
        QCOMPARE(screen.toasts.currentToast()->message, status);
    }

    // The first list_models reply is empty, which brings up the download banner. Reload then takes
    // the second reply of three entries. Names fall back to the id and then to "Unknown". License
    // and steps labels appear only for entries that have them, hence one license and two step
    // labels.
    void theModelListShowsWhatTheEngineOffers()
    {
        Screen screen;
        screen.link.fake.addReply("list_models", JSONArray{});
        screen.link.fake.addReply("list_models",
            JSONArray{ JSONObject{ { "id", "schnell" }, { "name", "FLUX.1 [schnell]" },
                           { "default_steps", "4" }, { "license", "Apache-2.0" } },
                JSONObject{ { "id", "dev" } }, JSONObject{ { "default_steps", "20" } } });
        screen.make();
        QTRY_VERIFY(screen.find<QWidget>("modelsDownloadBanner"));
        screen.find<QToolButton>("reloadModels")->click();
        QTRY_COMPARE(screen.view->findChildren<QWidget *>("modelRow").size(), 3);
        QStringList names, licenses, steps;
        for (QLabel *label : screen.view->findChildren<QLabel *>("modelName"))
            names << label->text();
        for (QLabel *label : screen.view->findChildren<QLabel *>("modelLicense"))
            licenses << label->text();
        for (QLabel *label : screen.view->findChildren<QLabel *>("modelSteps"))
            steps << label->text();
        QCOMPARE(names, (QStringList{ "FLUX.1 [schnell]", "dev", "Unknown" }));
        QCOMPARE(licenses, QStringList{ "Apache-2.0" });
        QCOMPARE(steps, (QStringList{ "4 steps", "20 steps" }));
        QVERIFY(!screen.find<QWidget>("modelsDownloadBanner"));
    }

    void eachChatProviderShowsItsFields_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<bool>("caption");
        QTest::newRow("openrouter") << "openrouter" << QStringList{ "openrouterModelField" } << true;
        QTest::newRow("ollama") << "ollama" << QStringList{ "ollamaURLField", "ollamaModelField" } << true;
        QTest::newRow("lmstudio") << "lmstudio" << QStringList{} << false;
    }
    void eachChatProviderShowsItsFields()
    {
        QFETCH(QString, provider);
        QFETCH(QStringList, fields);
        QFETCH(bool, caption);
        Screen screen;
        SettingsView &view = screen.make();
        view.setSelectedSection(Section::LLM);
        QCOMPARE(segments(screen.find<QWidget>("llmProviderPicker")),
            (QStringList{ "openrouter", "ollama", "lmstudio" }));
        // ollama is checked before any click, as the provider default here.
        QCOMPARE(checkedSegment(screen.find<QWidget>("llmProviderPicker")), "ollama"); // the default here
        screen.view->findChild<QToolButton *>("segment-" + provider)->click();
        // Lets the event loop run so the chosen provider's fields are shown before they are
        // counted.
        QCoreApplication::processEvents(); // new fields are shown from the event loop
        QStringList shown;
        // isVisibleTo is taken relative to the pane, so a field counts only if it is shown within
        // that pane.
        for (QLineEdit *edit : view.pane(Section::LLM)->findChildren<QLineEdit *>()) {
            if (edit->isVisibleTo(view.pane(Section::LLM)))
                shown << edit->objectName();
        }
        QCOMPARE(shown, fields);
        QCOMPARE(bool(view.pane(Section::LLM)->findChild<QLabel *>("providerCaption")), caption);
        QVERIFY(screen.find<QWidget>("offlinePalettorNote")->isVisible());
        if (provider == "ollama")
            QCOMPARE(screen.find<QLineEdit>("ollamaModelField")->toolTip(),
                "Ollama model name (e.g. llama3, mistral)");
    }

    // A key stored before the Screen exists must not be read while the view is hidden, and after
    // show it must arrive masked. Saving a new value writes the keyring. Saving an empty value
    // deletes the entry, so a later read reports NotFound, and neither save sends set_config.
    void storedKeysArriveWhenTheScreenAppearsAndSaveReplacesThem()
    {
        QCoro::waitFor(
            LLMProviderSettings::shared().setAPIKey(LLMProviderSettings::openRouterAccount, "sk-or-stored"));
        Screen screen;
        SettingsView &view = screen.make(false);
        auto *openRouter = screen.find<QLineEdit>("openrouterKey");
        QVERIFY(openRouter->text().isEmpty()); // nothing is read before the screen appears
        view.show();
        view.setSelectedSection(Section::APIKeys);
        QTRY_COMPARE(openRouter->text(), "sk-or-stored");
        QCOMPARE(openRouter->echoMode(), QLineEdit::Password);
        QVERIFY(screen.find<QLineEdit>("bflKey")->text().isEmpty());
        QCOMPARE(screen.find<QToolButton>("openrouterKeyLink")->text(), "Get a key at openrouter.ai");

        openRouter->selectAll();
        QTest::keyClicks(openRouter, "sk-or-new");
        screen.find<QPushButton>("openrouterKeySave")->click();
        QTRY_COMPARE(screen.text("statusMessage"), "OpenRouter key saved");
        QCOMPARE(
            QCoro::waitFor(LLMProviderSettings::shared().getAPIKey(LLMProviderSettings::openRouterAccount))
                .value,
            "sk-or-new");

        openRouter->clear();
        // The model is also told of the empty key directly, not only through the cleared field.
        screen.view->model().editOpenRouterKey(QString());
        screen.find<QPushButton>("openrouterKeySave")->click();
        // A fixed wait, because the status text does not change and so gives nothing to poll for.
        QTest::qWait(100);
        QCOMPARE(
            QCoro::waitFor(LLMProviderSettings::shared().getAPIKey(LLMProviderSettings::openRouterAccount))
                .status,
            LLMProviderSettings::Reply::Status::NotFound);
        QCOMPARE(screen.text("statusMessage"), "OpenRouter key saved");
        QVERIFY(screen.link.requests("set_config").isEmpty()); // saving a key sends nothing
    }

    void aKeyStoredElsewhereReachesTheField()
    {
        Screen screen;
        SettingsView &view = screen.make();
        view.setSelectedSection(Section::APIKeys);
        auto *bfl = screen.find<QLineEdit>("bflKey");
        // Waits until the first keyring read has finished, shown by the placeholder, so the later
        // write is not mistaken for that read.
        QTRY_COMPARE(bfl->placeholderText(), "API Key");
        // As the first-run walkthrough does.
        QCoro::waitFor(
            LLMProviderSettings::shared().setAPIKey(LLMProviderSettings::bflAccount, "bfl-from-elsewhere"));
        QTRY_COMPARE(bfl->text(), "bfl-from-elsewhere");
        QCoro::waitFor(LLMProviderSettings::shared().setAPIKey(LLMProviderSettings::bflAccount, ""));
        QTRY_COMPARE(bfl->text(), QString());
    }

    // With the keyring paused, Apply for OpenRouter must hold back set_config until the stored key
    // is read. Resuming sends exactly one request carrying that key.
    void applyingOpenRouterSendsTheKeyStillOnItsWay()
    {
        QCoro::waitFor(
            LLMProviderSettings::shared().setAPIKey(LLMProviderSettings::openRouterAccount, "sk-or-stored"));
        Screen screen;
        SettingsView &view = screen.make(false);
        KeyringTest::PausedKeyring paused;
        view.show();
        view.setSelectedSection(Section::LLM);
        screen.find<QToolButton>("segment-openrouter")->click();
        screen.find<QPushButton>("applyLLMSettings")->click();
        QTest::qWait(50);
        QVERIFY(screen.link.requests("set_config").isEmpty()); // waits for the key
        paused.resume();
        QTRY_COMPARE(screen.link.requests("set_config").size(), 1);
        // The key travels inside set_config's params object as openrouter_api_key.
        const JSONObject *params = screen.link.requests("set_config")[0].find("params")->object();
        QCOMPARE(*params->find("openrouter_api_key")->string(), "sk-or-stored");
    }

    void theSettingsAppearAndWorkWhileTheKeyringDoesNotAnswer()
    {
        Screen screen;
        screen.link.fake.addRule(
            "get_system_info", { JSONObject{ { "reply", JSONObject{ { "result", linuxInfo } } } } }, true);
        QCoro::waitFor(
            LLMProviderSettings::shared().setAPIKey(LLMProviderSettings::bflAccount, "bfl-stored"));
        // Paused before make, so the view's first keyring read is already outstanding.
        KeyringTest::PausedKeyring paused;
        QVERIFY(paused.isPaused());
        SettingsView &view = screen.make();
        for (int section = 0; section < SettingsView::sectionCount; ++section) {
            view.setSelectedSection(Section(section));
            QVERIFY(view.pane(Section(section))->isVisible());
        }
        // Every pane is up and the backend answered while the keyring still has not.
        QTRY_VERIFY(screen.find<QWidget>("memoryRow"));
        auto *bfl = screen.find<QLineEdit>("bflKey");
        QCOMPARE(bfl->placeholderText(), "Reading the keyring…");
        QVERIFY(bfl->text().isEmpty());
        paused.resume();
        QTRY_COMPARE(bfl->text(), "bfl-stored");
        QCOMPARE(bfl->placeholderText(), "API Key");
    }

    // The first mcp_status reply reports the server as not installed. Returning to the pane asks
    // again and gets the second reply. The binary path holds a quote and a backslash, so parsing
    // the snippet back as JSON proves both were escaped. The copy button reads "Copied!" and then
    // resets without further input.
    void theMCPPaneShowsTheServerAndCopiesItsConfiguration()
    {
        Screen screen;
        screen.link.fake.addReply("mcp_status", JSONObject{ { "available", false } });
        screen.link.fake.addReply("mcp_status",
            JSONObject{ { "available", true }, { "binary_path", "/home/o\"neil\\bin/zorbel-pictavia-mcp" } });
        SettingsView &view = screen.make();
        view.setSelectedSection(Section::MCP);
        QTRY_COMPARE(screen.text("mcpStatus"), "MCP Not Installed");
        QVERIFY(screen.find<QWidget>("mcpInstallHint")->isVisible());
        QStringList hint;
        for (QLabel *label : screen.find<QWidget>("mcpInstallHint")->findChildren<QLabel *>())
            hint << label->text();
        QVERIFY2(hint.contains("scripts/setup"), qPrintable(hint.join(" | ")));
        QVERIFY(!hint.join(' ').contains("pip install"));
        QVERIFY(!screen.find<QWidget>("mcpConfiguration")->isVisible());
        view.setSelectedSection(Section::System);
        view.setSelectedSection(Section::MCP); // asked again on each appearance
        QTRY_COMPARE(screen.text("mcpStatus"), "MCP Available");
        const QString snippet = screen.find<QPlainTextEdit>("mcpConfigSnippet")->toPlainText();
        QCOMPARE(QJsonDocument::fromJson(snippet.toUtf8())["mcpServers"]["artwork"]["command"].toString(),
            "/home/o\"neil\\bin/zorbel-pictavia-mcp");
        QCOMPARE(screen.find<QLineEdit>("mcpBinaryPath")->text(),
            "Binary: /home/o\"neil\\bin/zorbel-pictavia-mcp");
        auto *copy = screen.find<QPushButton>("copyMCPConfig");
        QCOMPARE(copy->text(), "Copy to Clipboard");
        copy->click();
        QCOMPARE(copy->text(), "Copied!");
        QCOMPARE(QGuiApplication::clipboard()->text(), snippet);
        QTRY_COMPARE(copy->text(), "Copy to Clipboard");
    }

    // gpu_present true is shown as "---", and 16.0 GB of RAM as 16. The disk description truncates
    // 99.7 percent used and 1.5 GB free to 99 and 1.
    void theSystemPaneShowsEveryKeyTheDiskAndTheMemory()
    {
        Screen screen;
        screen.link.fake.addRule(
            "get_system_info", { JSONObject{ { "reply", JSONObject{ { "result", linuxInfo } } } } }, true);
        SettingsView &view = screen.make();
        view.setSelectedSection(Section::System);
        QTRY_VERIFY(screen.find<QWidget>("memoryRow"));
        QCOMPARE(screen.text("value-gpu_present"), "---");
        QCOMPARE(screen.text("value-ram_gb"), "16");
        QCOMPARE(screen.find<QLabel>("value-cpu_count")->accessibleName(), "Cpu Count: 8");
        QCOMPARE(screen.text("diskFigures"), "1.5 GB free of 500 GB");
        auto *disk = screen.find<QProgressBar>("diskUsageBar");
        QCOMPARE(disk->accessibleName(), "Disk usage");
        QCOMPARE(disk->accessibleDescription(), "99 percent used, 1 gigabytes free");
        QCOMPARE(disk->property("tint").value<QColor>(), QColor(0xD9, 0x3A, 0x32));
        QVERIFY(screen.find<QWidget>("lowDiskWarning"));
        QCOMPARE(screen.find<QWidget>("memoryRow")->accessibleName(), "System memory: 16 gigabytes");
        // The labels run in key order.
        QStringList labels;
        // Key labels are told apart from values by a trailing colon and right alignment. The first
        // and last labels show alphabetical key order, from Architecture to Ram Gb.
        for (QLabel *label : view.pane(Section::System)->findChildren<QLabel *>()) {
            if (label->text().endsWith(':') && label->alignment() & Qt::AlignRight)
                labels << label->text();
        }
        QCOMPARE(labels.first(), "Architecture:");
        QCOMPARE(labels.last(), "Ram Gb:");

        screen.link.backend.stop(); // the next refresh fails: Load System Info is offered
        QTRY_VERIFY(screen.find<QPushButton>("loadSystemInfo"));
        QVERIFY(!screen.find<QWidget>("memoryRow"));
    }

    // The pane shows the checker's version 1.0 and no previous check. Unticking auto-check writes
    // the preference at once. Check Now fetches the feed's 1.1, which reveals the offer and
    // updates the last-checked text.
    void theUpdatesPaneOffersWhatTheFeedHas()
    {
        Screen screen;
        screen.feed.answer("/api/pictavia-version.json", 200,
            "{\"version\": \"1.1\", \"build\": \"2\", \"releaseNotes\": \"New.\", \"downloadURL\": "
            "\"https://example.org/d\", \"releaseDate\": \"2025-01-01\"}");
        SettingsView &view = screen.make();
        view.setSelectedSection(Section::Updates);
        QCOMPARE(screen.text("currentVersion"), "Current Version: 1.0");
        QCOMPARE(screen.text("lastChecked"), "Never checked for updates");
        QVERIFY(!screen.find<QWidget>("updateOffer")->isVisible());
        QVERIFY(!screen.find<QLabel>("noUpdateFeed")->isVisible());
        auto *autoCheck = screen.find<QCheckBox>("autoCheckOnStartup");
        QVERIFY(autoCheck->isChecked());
        autoCheck->click();
        QCOMPARE(Preferences::shared().value(Preference::UpdateAutoCheckOnStartup), QVariant(false));
        screen.find<QPushButton>("checkNow")->click();
        QTRY_VERIFY(screen.find<QWidget>("updateOffer")->isVisible());
        QCOMPARE(screen.text("updateOfferText"), "Version 1.1 is available!");
        QCOMPARE(screen.text("lastChecked"), "Last checked: less than a minute ago");
    }

    // A checker without a feedURL is given to a second SettingsView built with the constructor's
    // default timings. make(false) is still needed so the backend is connected. The pane must show
    // the no-feed label and disable Check Now.
    void withoutAFeedTheUpdatesPaneSaysSo()
    {
        QNetworkAccessManager network;
        UpdateChecker::Options options;
        options.currentVersion = "1.0";
        UpdateChecker checker(network, options);
        Screen screen;
        screen.make(false);
        SettingsView view(
            screen.link.backend, checker, LLMProviderSettings::shared(), screen.toasts, network);
        view.setSelectedSection(Section::Updates);
        view.show();
        QVERIFY(view.findChild<QLabel *>("noUpdateFeed")->isVisible());
        QVERIFY(!view.findChild<QPushButton *>("checkNow")->isEnabled());
    }

    // With no links, only the version and studio line appear and there are no buttons. Given
    // links, an empty one adds no button, the studio line gains a separator, and the site button
    // shows the address's host.
    void theAboutBlockShowsOnlyTheLinksItHas()
    {
        Screen screen;
        screen.make(false);
        AboutBlock bare(screen.checker, nullptr, {});
        QCOMPARE(bare.findChild<QLabel *>("aboutVersion")->text(), "v1.0");
        QCOMPARE(bare.findChild<QLabel *>("partOfStudio")->text(), "Part of Zorbel's Studio");
        QVERIFY(bare.findChildren<QToolButton *>().isEmpty());
        AboutBlock linked(
            screen.checker, nullptr, { "https://studio.example.org", "https://coffee.example.org/z", "" });
        QCOMPARE(linked.findChild<QLabel *>("partOfStudio")->text(), "Part of Zorbel's Studio  •");
        QCOMPARE(linked.findChild<QToolButton *>("studioSiteLink")->text(), "studio.example.org");
        QCOMPARE(linked.findChild<QToolButton *>("buyMeACoffee")->text(), "Buy Me a Coffee");
        QVERIFY(!linked.findChild<QToolButton *>("gitHubSponsors"));
    }

    void theUpdateNoticeOffersWhatTheOfferAllows_data()
    {
        QTest::addColumn<bool>("mandatory");
        QTest::newRow("optional") << false;
        QTest::newRow("mandatory") << true;
    }
    // A minimumVersion equal to the offer makes it mandatory for local 1.0. The notice then offers
    // quit instead of skip and remind later, and stays open after download. Otherwise, download
    // finishes the notice, and skip stores 1.1 and clears the offer.
    void theUpdateNoticeOffersWhatTheOfferAllows()
    {
        QFETCH(bool, mandatory);
        Screen screen;
        screen.feed.answer("/api/pictavia-version.json", 200,
            QByteArray(
                "{\"version\": \"1.1\", \"build\": \"2\", \"releaseNotes\": \"Faster.\", \"downloadURL\": "
                "\"https://example.org/d\", \"releaseDate\": \"2025-01-01\"")
                + (mandatory ? ", \"minimumVersion\": \"1.1\"}" : "}"));
        QCoro::waitFor(screen.checker.checkForUpdates());
        UpdateNotificationView notice(screen.checker);
        QSignalSpy finished(&notice, &UpdateNotificationView::finished);
        QCOMPARE(notice.width(), 450);
        QCOMPARE(notice.findChild<QLabel *>("offeredVersion")->text(), "Version 1.1");
        QCOMPARE(notice.findChild<QPlainTextEdit *>("releaseNotes")->toPlainText(), "Faster.");
        QCOMPARE(bool(notice.findChild<QLabel *>("mandatoryNotice")), mandatory);
        QCOMPARE(bool(notice.findChild<QPushButton *>("quitApp")), mandatory);
        QCOMPARE(bool(notice.findChild<QPushButton *>("skipVersion")), !mandatory);
        QCOMPARE(bool(notice.findChild<QPushButton *>("remindLater")), !mandatory);
        auto *download = notice.findChild<QPushButton *>("downloadUpdate");
        QCOMPARE(download->text(), mandatory ? "Download Required Update" : "Download Update");
        notice.show();
        QVERIFY(QTest::qWaitForWindowExposed(&notice));
        QVERIFY(unnamedInteractiveElements(&notice).isEmpty());
        // https goes to the opened slot only around the click, so no real browser starts and later
        // cases see the normal handler.
        QDesktopServices::setUrlHandler("https", this, "opened");
        download->click();
        QDesktopServices::unsetUrlHandler("https");
        QCOMPARE(m_opened, QUrl("https://example.org/d"));
        QCOMPARE(finished.size(), mandatory ? 0 : 1); // a mandatory notice stays up
        if (!mandatory) {
            notice.findChild<QPushButton *>("skipVersion")->click();
            QCOMPARE(Preferences::shared().text(Preference::UpdateSkipVersion), "1.1");
            QVERIFY(!screen.checker.updateAvailable());
        }
    }

public slots:
    // Receives the URL the notice asked the desktop to open, through the handler set around the
    // download click.
    void opened(const QUrl &url) { m_opened = url; }

private:
    QUrl m_opened;
};

// Runs each private slot as a test under an application object, which the widgets, clipboard and
// window exposure need.
QTEST_MAIN(SettingsViewTest)
#include "tst_settingsview.moc"
