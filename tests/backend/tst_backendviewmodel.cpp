/*
 * Tests BackendViewModel against two fakes. One is the in-process ScriptedChannel. The other is
 * FakeBackend, launched as a real child process from a temporary project that FakeProject builds.
 * The operations() map gives each model call a name and reduces its result to a string. describe()
 * and run() turn any thrown exception into "error: ..." text, so the data tables can compare every
 * outcome, success or failure, as plain strings. Each case wires a fake in, calls start(), waits
 * for isConnected() before sending requests, and calls stop() at the end.
 */
#include "backend/BackendViewModel.h"
#include "support/FakeBackend.h"
#include "support/ScriptedChannel.h"

#include <QtTest>

#include <QCoro/QCoroTimer>

#include <functional>

using namespace std::chrono_literals;

namespace {

// Runs an operation and describes its outcome: the result as text, or "error: {description}".
using Operation = std::function<QCoro::Task<QString>(BackendViewModel &)>;

// The model is passed by pointer rather than by reference because a reference parameter lives on
// in the coroutine frame across suspensions, and the pointer makes that plain. The operation is
// taken by value, so the frame holds its own copy of the std::function for the whole time the task
// is suspended.
QCoro::Task<QString> describe(BackendViewModel *model, Operation operation)
{
    // Only std::exception and its subclasses are caught. Anything else thrown would escape through
    // QCoro::waitFor and abort the case instead of becoming an "error: " string.
    try {
        QString result = co_await operation(*model);
        co_return result;
    } catch (const std::exception &error) {
        // The description text decides the expected strings in the tables, such as "Python backend
        // is not running." or "Invalid response from backend.".
        co_return QStringLiteral("error: ") + errorDescription(error);
    }
}

// QCoro::waitFor runs an event loop until the task finishes. The test blocks here, yet the model's
// signals, timers and the fake's replies still get delivered.
QString run(BackendViewModel &model, const Operation &operation)
{
    return QCoro::waitFor(describe(&model, operation));
}

// Adapts calls whose result is not worth describing. The co_await rethrows any failure, which
// describe() then catches, and success is reported as the fixed text "ok".
template <typename T> QCoro::Task<QString> ignoring(QCoro::Task<T> task)
{
    co_await task;
    co_return QStringLiteral("ok");
}

// The tables hold compact JSON with sorted keys, so comparisons rely on encode() producing exactly
// that form. For example, the disk status row expects "critical" before "free_gb".
QString text(const JSONValue &value)
{
    return QString::fromUtf8(value.encode());
}

// Builds a fresh map on every call. The keys must match the tables' operation column exactly,
// because operator[] on a missing key inserts an empty std::function instead of failing the
// lookup.
QMap<QString, Operation> operations()
{
    QMap<QString, Operation> ops;
    // Only prompt and size are set. The expected params hold just height, prompt and width, so
    // optional fields left unset must not be sent at all.
    ops["generateImage minimal"] = [](BackendViewModel &m) -> QCoro::Task<QString> {
        GenerateImageRequest request;
        request.prompt = QStringLiteral("neon skyline");
        request.width = 512;
        request.height = 768;
        const GenerationResultData result = co_await m.generateImage(request);
        co_return text(result.toJSON());
    };
    // Aggregate initialisation follows GenerateImageRequest's member order. The expected params
    // show where each value lands: 20 is steps, 42 is seed, 0.6 is image_strength and "1:1" is
    // aspect_ratio.
    ops["generateImage full"] = [](BackendViewModel &m) -> QCoro::Task<QString> {
        GenerateImageRequest r{ QStringLiteral("p"), 1024, 1024, QStringLiteral("blurry"),
            QStringLiteral("flux-dev"), 20, 42, QStringLiteral("1:1"), QStringLiteral("/src.png"), 0.6,
            QStringList{ QStringLiteral("/a.safetensors") }, QList<double>{ 0.8 } };
        const GenerationResultData result = co_await m.generateImage(r);
        co_return text(result.toJSON());
    };
    // The lists are set explicitly to empty rather than left unset. The expected params keep
    // "lora_paths":[] and "lora_scales":[], and they also show that the default width and height
    // are both 1024.
    ops["generateImage empty loras"] = [](BackendViewModel &m) -> QCoro::Task<QString> {
        GenerateImageRequest r;
        r.prompt = QStringLiteral("p");
        r.loraPaths = QStringList();
        r.loraScales = QList<double>();
        const GenerationResultData result = co_await m.generateImage(r);
        co_return text(result.toJSON());
    };
    ops["upscaleImage"] = [](BackendViewModel &m) -> QCoro::Task<QString> {
        const UpscaleResultData result
            = co_await m.upscaleImage(QStringLiteral("/a.png"), 3000, 3000, QStringLiteral("lanczos"));
        co_return text(result.toJSON());
    };
    ops["refinePrompt"] = [](BackendViewModel &m) -> QCoro::Task<QString> {
        const QString refined = co_await m.refinePrompt(QStringLiteral("a sad robot"));
        co_return refined;
    };
    // Joins text, image path and model with "|", writing "-" for an absent optional. A reply
    // holding only an image path therefore reads "No response.|/i.png|-".
    ops["askArtist"] = [](BackendViewModel &m) -> QCoro::Task<QString> {
        QMap<QString, QString> entry;
        entry.insert(QStringLiteral("role"), QStringLiteral("user"));
        entry.insert(QStringLiteral("content"), QStringLiteral("earlier"));
        const QList<QMap<QString, QString>> history{ entry };
        const ArtistResponse response = co_await m.askArtist(QStringLiteral("hi"), history, true);
        co_return response.text + QStringLiteral("|") + response.imagePath.value_or(QStringLiteral("-"))
            + QStringLiteral("|") + response.model.value_or(QStringLiteral("-"));
    };
    // No explicit return type is given: the lambda returns whatever ignoring() returns, a
    // Task<QString>, which still fits the Operation signature.
    ops["setConfig"] = [](BackendViewModel &m) {
        return ignoring(
            m.setConfig(JSONObject{ { QStringLiteral("llm_provider"), QStringLiteral("ollama") } }));
    };
    ops["getSystemInfo"] = [](BackendViewModel &m) -> QCoro::Task<QString> {
        const JSONObject info = co_await m.getSystemInfo();
        co_return text(info);
    };
    ops["unloadModel"] = [](BackendViewModel &m) { return ignoring(m.unloadModel()); };
    ops["getMCPStatus"] = [](BackendViewModel &m) -> QCoro::Task<QString> {
        const MCPStatus status = co_await m.getMCPStatus();
        // The bool is formatted as a digit. The expected strings are "1|/bin/mcp" when available
        // and "0|-" otherwise.
        co_return QString(QStringLiteral("%1|%2"))
            .arg(status.available)
            .arg(status.binaryPath.value_or(QStringLiteral("-")));
    };
    ops["getGallery"] = [](BackendViewModel &m) -> QCoro::Task<QString> {
        const QList<GalleryItemData> items = co_await m.getGallery();
        co_return QString::number(items.size());
    };
    // Asks for the first page of 50 items. The same backend method as getGallery is used, and only
    // the presence of offset and limit tells the two calls apart.
    ops["getGalleryPage"] = [](BackendViewModel &m) -> QCoro::Task<QString> {
        const GalleryPageResponse page = co_await m.getGalleryPage(0, 50);
        co_return QString(QStringLiteral("%1 items, total %2, offset %3, limit %4"))
            .arg(page.items.size())
            .arg(page.totalCount)
            .arg(page.offset)
            .arg(page.limit);
    };
    ops["deleteArtwork"] = [](BackendViewModel &m) { return ignoring(m.deleteArtwork(QStringLiteral("x"))); };
    // The object also carries "id":"y", but the expected params hold "id":"x". The id argument
    // must overwrite any id inside the update object.
    ops["updateArtwork"] = [](BackendViewModel &m) {
        return ignoring(m.updateArtwork(QStringLiteral("x"),
            JSONObject{
                { QStringLiteral("id"), QStringLiteral("y") }, { QStringLiteral("favorite"), true } }));
    };
    ops["setImageBackend"]
        = [](BackendViewModel &m) { return ignoring(m.setImageBackend(QStringLiteral("procedural"))); };
    ops["getCollections"] = [](BackendViewModel &m) -> QCoro::Task<QString> {
        const QList<Collection> collections = co_await m.getCollections();
        QStringList names;
        // Each collection becomes "name=count", for example "Album Covers=2", and the entries are
        // joined with commas.
        for (const Collection &c : collections)
            names << QString(QStringLiteral("%1=%2")).arg(c.name).arg(c.count);
        co_return names.join(QStringLiteral(","));
    };
    ops["addToCollection"] = [](BackendViewModel &m) {
        return ignoring(m.addToCollection(QStringLiteral("x"), QStringLiteral("Album Covers")));
    };
    ops["removeFromCollection"] = [](BackendViewModel &m) {
        return ignoring(m.removeFromCollection(QStringLiteral("x"), QStringLiteral("Album Covers")));
    };
    ops["checkDiskSpace"] = [](BackendViewModel &m) -> QCoro::Task<QString> {
        const DiskStatus status = co_await m.checkDiskSpace();
        co_return text(status.toJSON());
    };
    ops["cancelGeneration"] = [](BackendViewModel &m) { return ignoring(m.cancelGeneration()); };
    // Supplying an id adds "request_id" to the params. Without one, no params are sent.
    ops["cancelGeneration with id"]
        = [](BackendViewModel &m) { return ignoring(m.cancelGeneration(QStringLiteral("R1"))); };
    // The ids are given as "b" then "a" on purpose: the expected params keep that order instead of
    // sorting it.
    ops["batchDeleteArtwork"] = [](BackendViewModel &m) {
        return ignoring(m.batchDeleteArtwork({ QStringLiteral("b"), QStringLiteral("a") }));
    };
    ops["batchTagArtwork"] = [](BackendViewModel &m) {
        return ignoring(
            m.batchTagArtwork({ QStringLiteral("a") }, { QStringLiteral("moody") }, QStringLiteral("add")));
    };
    ops["batchRateArtwork"] = [](BackendViewModel &m) {
        return ignoring(m.batchRateArtwork({ QStringLiteral("a"), QStringLiteral("b") }, 4));
    };
    ops["batchExportArtwork"] = [](BackendViewModel &m) {
        return ignoring(
            m.batchExportArtwork({ QStringLiteral("a") }, QStringLiteral("/out"), QStringLiteral("png")));
    };
    ops["listTemplates"] = [](BackendViewModel &m) -> QCoro::Task<QString> {
        const QList<JSONObject> templates = co_await m.listTemplates();
        co_return QString::number(templates.size());
    };
    ops["listTemplates album"] = [](BackendViewModel &m) -> QCoro::Task<QString> {
        const QList<JSONObject> templates = co_await m.listTemplates(QStringLiteral("album"));
        co_return QString::number(templates.size());
    };
    ops["applyTemplate"] = [](BackendViewModel &m) -> QCoro::Task<QString> {
        QMap<QString, QString> values;
        values.insert(QStringLiteral("genre"), QStringLiteral("synthwave"));
        const QString prompt = co_await m.applyTemplate(QStringLiteral("t1"), values);
        co_return prompt;
    };
    // Only path and layout are set. The expected params still contain "title":"", so the title is
    // always sent, while artist, album and genre are left out when empty.
    ops["compositeImage bare"] = [](BackendViewModel &m) -> QCoro::Task<QString> {
        CompositeImageRequest request;
        request.imagePath = QStringLiteral("/a.png");
        request.layout = QStringLiteral("track");
        const QString path = co_await m.compositeImage(request);
        co_return path;
    };
    ops["compositeImage full"] = [](BackendViewModel &m) -> QCoro::Task<QString> {
        // Positional order is image path, layout, title, artist, album, genre. The expected JSON
        // maps Night to title, Ava to artist, Drive to album and Synth to genre.
        const CompositeImageRequest request{ QStringLiteral("/a.png"), QStringLiteral("album"),
            QStringLiteral("Night"), QStringLiteral("Ava"), QStringLiteral("Drive"),
            QStringLiteral("Synth") };
        const QString path = co_await m.compositeImage(request);
        co_return path;
    };
    return ops;
}

// A backend project in a temporary directory whose code and interpreter are the scripted
// fake's, so that the model's own project lookup and .env handling are exercised.
struct FakeProject {
    // Provides the scripted backend's source tree and interpreter, which the constructor symlinks
    // into the temporary root.
    FakeBackend fake;
    // The temporary directory stands in for the project root. It holds the two links and an
    // optional .env, and it is deleted when the FakeProject is destroyed.
    QTemporaryDir root;

    // With the default empty contents, no .env file is written at all. Otherwise the bytes are
    // written verbatim, so parsing goes through the model's own .env reader.
    explicit FakeProject(const QByteArray &dotEnv = {})
    {
        QFile::link(fake.projectRoot() + "/src", root.filePath("src"));
        QFile::link(fake.projectRoot() + "/.venv", root.filePath(".venv"));
        if (!dotEnv.isEmpty()) {
            QFile file(root.filePath(".env"));
            file.open(QIODevice::WriteOnly);
            file.write(dotEnv);
        }
    }

    // The child inherits the test's environment, which carries the script's location.
    void attach(BackendViewModel &model)
    {
        fake.exportEnvironment();
        // The first two search entries are empty, so only the third, the development fallback, can
        // resolve to the temporary root.
        model.setSearchPaths({ QString(), QString(), root.path() });
        // A zero delay means the post-launch check does not slow the cases down. The connection is
        // still awaited with QTRY_VERIFY.
        model.setLaunchCheckDelay(0ms);
    }
};

// The cases about the operations themselves talk to the in-process scripted channel.
void linkTo(ScriptedChannel &channel, BackendViewModel &model)
{
    // The channel is hooked in before start(). Every case that uses it then starts the model
    // itself and waits for the connection.
    channel.attach(model);
    model.setLaunchCheckDelay(0ms);
}

} // namespace

// QtTest runs each private slot as a test. A slot ending in _data fills a table, and the slot with
// the same name runs once for each row.
class BackendViewModelTest : public QObject {
    Q_OBJECT

private slots:
    void resolvesProjectRoot_data();
    void resolvesProjectRoot();
    void parsesDotEnv_data();
    void parsesDotEnv();
    void missingInterpreterLogsAndLeavesNoClient();
    void launchConnectsAndListsModels();
    void dotEnvReachesTheChild();
    void launchEnvironmentGoesOverTheDotEnv();
    void aStopWhileTheLaunchEnvironmentIsAwaitedLaunchesNothing();
    void nullPingResultLeavesConnectionUnchanged();
    void badModelListIsLoggedAndKept();
    void interruptedGenerationFailsAndReconnectWorks_data();
    void interruptedGenerationFailsAndReconnectWorks();
    void sendsCatalogueParams_data();
    void sendsCatalogueParams();
    void readsCatalogueResults_data();
    void readsCatalogueResults();
    void busyFlagsClearOnEveryWayOut_data();
    void busyFlagsClearOnEveryWayOut();
};

void BackendViewModelTest::resolvesProjectRoot_data()
{
    // Each row places the marker project in one spot, and resolveBackendProjectRoot must choose
    // between it and the development fallback.
    QTest::addColumn<QString>("backendAt"); // where a project with the marker lives, relative to the tree
    QTest::addColumn<bool>("withVenv");
    // In the check below, both "resources" and a relative directory resolve to the project
    // directory; only "dev" means the fallback path.
    QTest::addColumn<QString>("expected"); // "resources", a relative directory, or "dev"
    QTest::newRow("installed backend with its venv")
        << "share/pictavia/artwork-backend" << true << "resources";
    // The installed location counts only when its .venv interpreter exists. Without it, resolution
    // falls through to the development path.
    QTest::newRow("installed backend without venv is passed over")
        << "share/pictavia/artwork-backend" << false << "dev";
    QTest::newRow("beside the executable") << "bin" << false << "bin";
    // An empty value places the project at the tree's top. That is exactly five levels above the
    // executable's directory: bin, d, c, b, a, then top.
    QTest::newRow("five levels above the executable's directory") << "" << false << "";
    // The "../x" text is never used as a path. Any value not matched earlier maps to tree.path(),
    // one level above top and so six levels up, which must be ignored.
    QTest::newRow("six levels above is too far") << "../x" << false << "dev";
}

void BackendViewModelTest::resolvesProjectRoot()
{
    QFETCH(QString, backendAt);
    QFETCH(bool, withVenv);
    QFETCH(QString, expected);
    QTemporaryDir tree;
    // The executable sits five levels below the tree's top: <tree>/a/b/c/d/bin/pictavia.
    const QString top = tree.filePath("t");
    const QString exeDir = top + "/a/b/c/d/bin";
    QDir().mkpath(exeDir);
    QDir().mkpath(top + "/a/b/c/d/share/pictavia");
    // Maps backendAt to a concrete directory. A "share" prefix is appended under d, "bin" is the
    // executable's directory, empty is top, and anything else is the tree root.
    QString projectDir = backendAt.startsWith("share") ? top + "/a/b/c/d/" + backendAt
        : backendAt == "bin"                           ? exeDir
        : backendAt.isEmpty()                          ? top
                                                       : tree.path();
    QDir().mkpath(projectDir + "/src/artwork");
    // Opening the temporary QFile for writing creates the marker file empty. It is closed when the
    // temporary is destroyed at the end of the statement.
    QFile(projectDir + "/src/artwork/rpc_server.py").open(QIODevice::WriteOnly);
    // Only rows that ask for it get a .venv interpreter. The table expects it to matter for the
    // installed location but not for the directories above the executable.
    if (withVenv) {
        QDir().mkpath(projectDir + "/.venv/bin");
        QFile(projectDir + "/.venv/bin/python").open(QIODevice::WriteOnly);
    }
    // The three entries are the installed data directory, the executable's own path under bin, and
    // a development checkout that never exists on disk.
    const BackendSearchPaths paths{ top + "/a/b/c/d/share/pictavia", exeDir + "/pictavia", "/dev/checkout" };
    const QString resolved = resolveBackendProjectRoot(paths);
    const QString want = expected == "resources" ? projectDir
        : expected == "dev"                      ? "/dev/checkout"
                                                 : projectDir;
    // cleanPath normalises both sides, so redundant separators or ".." segments in the resolved
    // path do not fail an otherwise matching comparison.
    QCOMPARE(QDir::cleanPath(resolved), QDir::cleanPath(want));
}

void BackendViewModelTest::parsesDotEnv_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QStringList>("entries"); // "KEY=value" in order
    // Keys and values are trimmed. Comment lines, blank or whitespace-only lines, and lines
    // without "=" are all dropped.
    QTest::newRow("spaces, comment, blank, no equals")
        << QByteArray("KEY = v\n# comment\n\n   \nno equals here\n") << QStringList{ "KEY=v" };
    // Only the first "=" splits key from value, so "A=b=c" gives key "A" and value "b=c".
    QTest::newRow("split at the first equals") << QByteArray("A=b=c") << QStringList{ "A=b=c" };
    QTest::newRow("quotes and export kept")
        << QByteArray("Q=\"quoted\"\nexport E=1\n") << QStringList{ "Q=\"quoted\"", "export E=1" };
    // Tabs are trimmed like spaces, and a trailing carriage return is removed with the line
    // ending.
    QTest::newRow("tabs trimmed, CRLF accepted")
        << QByteArray("\tT\t=\tx \r\nU=y\r\n") << QStringList{ "T=x", "U=y" };
    // Input that is not valid UTF-8 yields no entries at all, not just a skipped line.
    QTest::newRow("not UTF-8 is skipped whole") << QByteArray("A=\xff\xfe\n") << QStringList{};
}

void BackendViewModelTest::parsesDotEnv()
{
    QFETCH(QByteArray, contents);
    QFETCH(QStringList, entries);
    QStringList parsed;
    // Entries are compared as an ordered list, so parseDotEnv must keep the file's line order.
    for (const auto &[key, value] : parseDotEnv(contents))
        parsed << key + "=" + value;
    QCOMPARE(parsed, entries);
}

void BackendViewModelTest::missingInterpreterLogsAndLeavesNoClient()
{
    // An empty directory as the only search path means no interpreter can be found.
    QTemporaryDir empty;
    BackendViewModel model;
    model.setSearchPaths({ QString(), QString(), empty.path() });
    // The capture must exist before start(). Because the log is checked without QTRY, the failed
    // lookup is logged synchronously inside start().
    LogCapture log;
    model.start();
    QCOMPARE(log.entries(),
        QStringList{ "[Backend] Python venv not found at " + empty.path() + "/.venv/bin/python" });
    QVERIFY(!model.client());
    // With no client, every operation fails with the not-running error rather than hanging.
    QCOMPARE(run(model, operations()["unloadModel"]), "error: Python backend is not running.");
}

void BackendViewModelTest::launchConnectsAndListsModels()
{
    FakeProject project;
    project.fake.addReply(
        "list_models", JSONArray{ JSONObject{ { "id", "procedural" }, { "name", "Procedural" } } });
    BackendViewModel model;
    project.attach(model);
    LogCapture log;
    model.start();
    // The launch is asynchronous, so the connection and the model list are polled with QTRY rather
    // than checked once.
    QTRY_VERIFY(model.isConnected());
    QTRY_COMPARE(model.availableModels().size(), 1);
    QCOMPARE(model.availableModels()[0].value("name"), "Procedural");
    // Connecting sends exactly a ping followed by list_models, in that order, and nothing else.
    QCOMPARE(project.fake.receivedMethods(), (QStringList{ "ping", "list_models" }));
    QVERIFY(log.contains("[Backend] Started"));
    // The connection flag drops synchronously inside stop(), so the following check needs no QTRY.
    model.stop();
    QVERIFY(!model.isConnected());
}

void BackendViewModelTest::dotEnvReachesTheChild()
{
    // PICTAVIA_FAKE_BACKEND_DIR is a compile-time macro. The second line has spaces around "=" to
    // check that trimming also applies to what the child receives.
    FakeProject project("PYTHONPATH=" + QByteArray(PICTAVIA_FAKE_BACKEND_DIR) + "/src\nARTWORK_FLAG = on\n");
    BackendViewModel model;
    project.attach(model);
    model.start();
    QTRY_VERIFY(model.isConnected());
    // Reports the environment the child process actually saw.
    const JSONObject environment = project.fake.childEnvironment();
    QCOMPARE(*environment.find("ARTWORK_FLAG")->string(), "on");
    QCOMPARE(*environment.find("PYTHONPATH")->string(), QString(PICTAVIA_FAKE_BACKEND_DIR) + "/src");
    // The .env never sets this variable, so the model adds it to the child's environment by
    // itself.
    QCOMPARE(*environment.find("PYTHONDONTWRITEBYTECODE")->string(), "1");
    model.stop();
}

void BackendViewModelTest::launchEnvironmentGoesOverTheDotEnv()
{
    // The .env's BFL_API_KEY must be overridden by the provider's value, while ARTWORK_FLAG, which
    // the provider lacks, survives.
    FakeProject project("BFL_API_KEY=from-dotenv\nARTWORK_FLAG=on\n");
    BackendViewModel model;
    project.attach(model);
    int asked = 0;
    // The provider is asynchronous and counts its calls, so the test can show that each start()
    // asks it again.
    model.setLaunchEnvironmentProvider([&asked]() -> QCoro::Task<QMap<QString, QString>> {
        ++asked;
        co_await QCoro::sleepFor(10ms); // the keyring answers later
        co_return QMap<QString, QString>{ { "BFL_API_KEY", "from-keyring" },
            { "OPENROUTER_API_KEY", "sk-or" } };
    });
    model.start();
    // With a provider set, start() only begins waiting for the environment. The client exists only
    // after the provider answers.
    QVERIFY(!model.client()); // launched once the environment is there
    QTRY_VERIFY(model.isConnected());
    const JSONObject environment = project.fake.childEnvironment();
    QCOMPARE(*environment.find("BFL_API_KEY")->string(), "from-keyring");
    // A key found only in the provider is added too, not just keys that override the .env.
    QCOMPARE(*environment.find("OPENROUTER_API_KEY")->string(), "sk-or");
    QCOMPARE(*environment.find("ARTWORK_FLAG")->string(), "on");
    model.stop();
    model.start(); // Reconnect asks again
    QTRY_VERIFY(model.isConnected());
    QCOMPARE(asked, 2);
    model.stop();
}

void BackendViewModelTest::aStopWhileTheLaunchEnvironmentIsAwaitedLaunchesNothing()
{
    FakeProject project;
    BackendViewModel model;
    project.attach(model);
    // The 50 ms delay keeps the environment pending while the stop and the restarts below happen.
    model.setLaunchEnvironmentProvider([]() -> QCoro::Task<QMap<QString, QString>> {
        co_await QCoro::sleepFor(50ms);
        co_return QMap<QString, QString>{};
    });
    model.start();
    // Stopping while the provider is still pending must cancel that launch.
    model.stop();
    model.start();
    model.start(); // only the latest start launches
    QTRY_VERIFY(model.isConnected());
    // Waiting 100 ms, longer than the provider's delay, lets any stale provider tasks finish
    // before the launches are counted.
    QTest::qWait(100);
    QCOMPARE(project.fake.startCount(), 1);
    model.stop();
}

void BackendViewModelTest::nullPingResultLeavesConnectionUnchanged()
{
    ScriptedChannel fake;
    // Replies for a method are used in order. The first ping answers the connect, and the null one
    // answers the explicit ping below.
    fake.addReply("ping", true);
    fake.addReply("ping", JSONValue());
    BackendViewModel model;
    linkTo(fake, model);
    model.start();
    QTRY_VERIFY(model.isConnected());
    // A null ping result is treated as no news: the connection flag stays as it was.
    QCoro::waitFor(model.ping());
    QVERIFY(model.isConnected());
    // Two pings prove the explicit call really reached the channel instead of being answered from
    // state.
    QCOMPARE(fake.receivedMethods().count("ping"), 2);
    model.stop();
}

void BackendViewModelTest::badModelListIsLoggedAndKept()
{
    ScriptedChannel fake;
    fake.addReply("list_models", JSONArray{ JSONObject{ { "id", "a" }, { "name", "A" } } });
    // The second reply, whose entry has no name, must be rejected rather than replacing the first
    // list.
    fake.addReply("list_models", JSONArray{ JSONObject{ { "id", "b" }, { "default_steps", 4.0 } } });
    BackendViewModel model;
    linkTo(fake, model);
    model.start();
    QTRY_COMPARE(model.availableModels().size(), 1);
    // The capture starts after connecting, so only the failing explicit listModels call is logged.
    LogCapture log;
    QCoro::waitFor(model.listModels());
    QCOMPARE(model.availableModels()[0].value("id"), "a");
    QCOMPARE(log.entries().size(), 1);
    QVERIFY(log.entries()[0].startsWith("[Backend] listModels failed: "));
    model.stop();
}

void BackendViewModelTest::interruptedGenerationFailsAndReconnectWorks_data()
{
    QTest::addColumn<bool>("backendDies");
    QTest::newRow("stopped by the user") << false;
    QTest::newRow("backend dies mid-request") << true;
}

void BackendViewModelTest::interruptedGenerationFailsAndReconnectWorks()
{
    QFETCH(bool, backendDies);
    FakeProject project;
    // The rule either makes the backend exit with code 9, or makes it sleep 30 s, long enough that
    // only a stop can end the request.
    project.fake.addRule(
        "generate_image", { backendDies ? JSONObject{ { "exit", 9 } } : JSONObject{ { "sleep", 30.0 } } });
    BackendViewModel model;
    project.attach(model);
    model.start();
    QTRY_VERIFY(model.isConnected());
    // The QPointer goes null once the old transport object is destroyed, which the reconnect check
    // relies on.
    QPointer<RPCTransport> first = model.client();
    // The task is not awaited yet. QCoro tasks run until their first suspension, so the request is
    // already in flight and the generating flag is already raised.
    auto generation = describe(&model, operations()["generateImage minimal"]);
    QVERIFY(model.isGenerating());
    if (!backendDies) {
        // Waiting until the fake has received the request makes sure the stop interrupts a request
        // that is truly in flight.
        QTRY_VERIFY(project.fake.receivedMethods().contains("generate_image"));
        model.stop();
    }
    // Both ways out, a user stop and the child dying, surface the same not-running error and clear
    // the busy flag.
    QCOMPARE(QCoro::waitFor(generation), "error: Python backend is not running.");
    QVERIFY(!model.isGenerating());
    // Reconnect
    model.stop();
    model.start();
    // Without a launch environment provider, start() creates the new client synchronously, and it
    // must not be the old one.
    QVERIFY(model.client() && model.client() != first);
    QTRY_VERIFY(model.isConnected());
    // The old client may be released after the new one connects, so this is polled.
    QTRY_VERIFY(!first); // the old client is released
    // Two launches show the restart started a fresh child process.
    QCOMPARE(project.fake.startCount(), 2);
    QCOMPARE(run(model, operations()["unloadModel"]), "ok");
    model.stop();
}

void BackendViewModelTest::sendsCatalogueParams_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("method");
    // "none" means the request must carry no params key at all.
    QTest::addColumn<QString>("params"); // compact JSON with sorted keys, or "none"
    QTest::newRow("generate minimal") << "generateImage minimal"
                                      << "generate_image"
                                      << R"({"height":768,"prompt":"neon skyline","width":512})";
    QTest::newRow("generate full")
        << "generateImage full"
        << "generate_image"
        << R"({"aspect_ratio":"1:1","height":1024,"image_path":"/src.png","image_strength":0.6,)"
           R"("lora_paths":["/a.safetensors"],"lora_scales":[0.8],"model":"flux-dev",)"
           R"("negative_prompt":"blurry","prompt":"p","seed":42,"steps":20,"width":1024})";
    QTest::newRow("generate empty loras")
        << "generateImage empty loras"
        << "generate_image"
        << R"({"height":1024,"lora_paths":[],"lora_scales":[],"prompt":"p","width":1024})";
    QTest::newRow("upscale")
        << "upscaleImage"
        << "upscale_image"
        << R"({"image_path":"/a.png","method":"lanczos","target_height":3000,"target_width":3000})";
    QTest::newRow("refine") << "refinePrompt"
                            << "refine_prompt"
                            << R"({"rough_idea":"a sad robot"})";
    QTest::newRow("ask")
        << "askArtist"
        << "ask_artist"
        << R"({"auto_generate":true,"history":[{"content":"earlier","role":"user"}],"message":"hi"})";
    QTest::newRow("config") << "setConfig"
                            << "set_config"
                            << R"({"llm_provider":"ollama"})";
    QTest::newRow("system info") << "getSystemInfo"
                                 << "get_system_info"
                                 << "none";
    QTest::newRow("unload") << "unloadModel"
                            << "unload_model"
                            << "none";
    QTest::newRow("mcp") << "getMCPStatus"
                         << "mcp_status"
                         << "none";
    QTest::newRow("gallery") << "getGallery"
                             << "get_gallery"
                             << "none";
    // The paginated call reuses get_gallery and differs only by sending limit and offset.
    QTest::newRow("gallery page") << "getGalleryPage"
                                  << "get_gallery"
                                  << R"({"limit":50,"offset":0})";
    QTest::newRow("delete") << "deleteArtwork"
                            << "delete_artwork"
                            << R"({"id":"x"})";
    // The id inside the update object is replaced by the id argument.
    QTest::newRow("update replaces id") << "updateArtwork"
                                        << "update_artwork"
                                        << R"({"favorite":true,"id":"x"})";
    QTest::newRow("image backend") << "setImageBackend"
                                   << "set_image_backend"
                                   << R"({"backend":"procedural"})";
    QTest::newRow("collections") << "getCollections"
                                 << "list_collections"
                                 << "none";
    QTest::newRow("add to collection") << "addToCollection"
                                       << "add_to_collection"
                                       << R"({"collection":"Album Covers","item_id":"x"})";
    QTest::newRow("remove from collection") << "removeFromCollection"
                                            << "remove_from_collection"
                                            << R"({"collection":"Album Covers","item_id":"x"})";
    QTest::newRow("disk") << "checkDiskSpace"
                          << "check_disk_space"
                          << "none";
    QTest::newRow("cancel") << "cancelGeneration"
                            << "cancel_generation"
                            << "none";
    QTest::newRow("cancel with id") << "cancelGeneration with id"
                                    << "cancel_generation"
                                    << R"({"request_id":"R1"})";
    QTest::newRow("batch delete keeps order") << "batchDeleteArtwork"
                                              << "gallery.batch_delete"
                                              << R"({"item_ids":["b","a"]})";
    QTest::newRow("batch tag") << "batchTagArtwork"
                               << "gallery.batch_tag"
                               << R"({"action":"add","item_ids":["a"],"tags":["moody"]})";
    QTest::newRow("batch rate") << "batchRateArtwork"
                                << "gallery.batch_rate"
                                << R"({"item_ids":["a","b"],"rating":4})";
    QTest::newRow("batch export") << "batchExportArtwork"
                                  << "gallery.batch_export"
                                  << R"({"format":"png","item_ids":["a"],"target_dir":"/out"})";
    QTest::newRow("templates") << "listTemplates"
                               << "list_templates"
                               << "none";
    QTest::newRow("templates by category") << "listTemplates album"
                                           << "list_templates"
                                           << R"({"category":"album"})";
    QTest::newRow("apply template") << "applyTemplate"
                                    << "apply_template"
                                    << R"({"template_id":"t1","values":{"genre":"synthwave"}})";
    QTest::newRow("composite without extras") << "compositeImage bare"
                                              << "composite_image"
                                              << R"({"image_path":"/a.png","layout":"track","title":""})";
    QTest::newRow("composite full")
        << "compositeImage full"
        << "composite_image"
        << R"({"album":"Drive","artist":"Ava","genre":"Synth","image_path":"/a.png","layout":"album","title":"Night"})";
}

void BackendViewModelTest::sendsCatalogueParams()
{
    QFETCH(QString, operation);
    QFETCH(QString, method);
    QFETCH(QString, params);
    ScriptedChannel fake;
    BackendViewModel model;
    linkTo(fake, model);
    model.start();
    QTRY_VERIFY(model.isConnected());
    run(model, operations()[operation]); // the echo reply may not fit the result; only the request matters
    const QList<JSONValue> requests = fake.receivedRequests();
    // The last request is the operation's own, because the connect's ping and list_models come
    // before it.
    const JSONObject &request = *requests.last().object();
    QCOMPARE(*request.find("method")->string(), method);
    const JSONValue *sent = request.find("params");
    // A missing params key is shown as "none", matching the table's convention.
    QCOMPARE(sent ? text(*sent) : QString("none"), params);
    model.stop();
}

void BackendViewModelTest::readsCatalogueResults_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("method");
    QTest::addColumn<JSONValue>("result");
    QTest::addColumn<QString>("expected");
    // A gallery item with every key the reader needs, so rows can focus on the page fields.
    const JSONValue item = JSONObject{ { "id", "1" }, { "image_path", "/1.png" }, { "prompt", "p" },
        { "model", "m" }, { "width", 1.0 }, { "height", 1.0 }, { "created_at", "2025-03-14T09:26:53Z" } };
    QTest::newRow("page without total")
        << "getGalleryPage"
        << "get_gallery" << JSONValue(JSONObject{ { "items", JSONArray{ item } } })
        << "1 items, total 0, offset 0, limit 50";
    // 120.9 is read as 120: fractional counts are truncated, not rounded.
    QTest::newRow("page counts truncated")
        << "getGalleryPage"
        << "get_gallery"
        << JSONValue(JSONObject{ { "items", JSONArray{} }, { "total_count", 120.9 }, { "offset", 50.0 } })
        << "0 items, total 120, offset 50, limit 50";
    // A page with no items array is rejected as a whole, even though it has a total count.
    QTest::newRow("page without items") << "getGalleryPage"
                                        << "get_gallery" << JSONValue(JSONObject{ { "total_count", 3.0 } })
                                        << "error: Invalid response from backend.";
    // One incomplete item makes the whole page fail with the reader's missing-key message.
    QTest::newRow("page with a broken item")
        << "getGalleryPage"
        << "get_gallery" << JSONValue(JSONObject{ { "items", JSONArray{ JSONObject{ { "id", "1" } } } } })
        << "error: Missing required key \"image_path\"";
    // A missing text falls back to "No response.", while the image path is still read.
    QTest::newRow("ask without text")
        << "askArtist"
        << "ask_artist" << JSONValue(JSONObject{ { "image_path", "/i.png" } }) << "No response.|/i.png|-";
    QTest::newRow("ask not an object")
        << "askArtist"
        << "ask_artist" << JSONValue("hello") << "error: Invalid response from backend.";
    // A refined prompt given as a number is rejected rather than converted to text.
    QTest::newRow("refine number") << "refinePrompt"
                                   << "refine_prompt" << JSONValue(JSONObject{ { "refined_prompt", 3.0 } })
                                   << "error: Invalid response from backend.";
    QTest::newRow("generate without image_path")
        << "generateImage minimal"
        << "generate_image"
        << JSONValue(JSONObject{ { "prompt", "p" }, { "model", "m" }, { "width", 1.0 }, { "height", 1.0 } })
        << "error: Missing required key \"image_path\"";
    QTest::newRow("generate null result")
        << "generateImage minimal"
        << "generate_image" << JSONValue() << "error: Invalid response from backend.";
    // A template list given as an object reads as zero templates rather than as an error.
    QTest::newRow("templates as object") << "listTemplates"
                                         << "list_templates" << JSONValue(JSONObject{ { "a", 1.0 } }) << "0";
    // Array entries that are not objects are skipped, so of three entries only one counts.
    QTest::newRow("templates skip non-objects")
        << "listTemplates"
        << "list_templates" << JSONValue(JSONArray{ JSONObject{ { "id", "t" } }, "x", 3.0 }) << "1";
    // A non-boolean "available" reads as false, and a missing binary path reads as absent.
    QTest::newRow("mcp defaults") << "getMCPStatus"
                                  << "mcp_status" << JSONValue(JSONObject{ { "available", "yes" } }) << "0|-";
    QTest::newRow("mcp values") << "getMCPStatus"
                                << "mcp_status"
                                << JSONValue(
                                       JSONObject{ { "available", true }, { "binary_path", "/bin/mcp" } })
                                << "1|/bin/mcp";
    QTest::newRow("collections") << "getCollections"
                                 << "list_collections"
                                 << JSONValue(JSONArray{
                                        JSONObject{ { "name", "Album Covers" }, { "count", 2.0 } } })
                                 << "Album Covers=2";
    QTest::newRow("disk status") << "checkDiskSpace"
                                 << "check_disk_space"
                                 << JSONValue(JSONObject{ { "free_gb", 12.5 }, { "total_gb", 500.0 },
                                        { "warning", true }, { "critical", false } })
                                 << R"({"critical":false,"free_gb":12.5,"total_gb":500,"warning":true})";
    // A null result is fine for calls whose result is ignored.
    QTest::newRow("ignored result") << "unloadModel"
                                    << "unload_model" << JSONValue() << "ok";
    QTest::newRow("composite path") << "compositeImage bare"
                                    << "composite_image"
                                    << JSONValue(JSONObject{ { "image_path", "/c.png" } }) << "/c.png";
    QTest::newRow("apply template prompt")
        << "applyTemplate"
        << "apply_template" << JSONValue(JSONObject{ { "prompt", "filled" } }) << "filled";
}

void BackendViewModelTest::readsCatalogueResults()
{
    QFETCH(QString, operation);
    QFETCH(QString, method);
    QFETCH(JSONValue, result);
    QFETCH(QString, expected);
    ScriptedChannel fake;
    // Only the method under test gets a scripted reply. The connect's ping and list_models are
    // answered by the channel's defaults.
    fake.addReply(method, result);
    BackendViewModel model;
    linkTo(fake, model);
    model.start();
    QTRY_VERIFY(model.isConnected());
    QCOMPARE(run(model, operations()[operation]), expected);
    model.stop();
}

void BackendViewModelTest::busyFlagsClearOnEveryWayOut_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("fails");
    QTest::newRow("generate succeeds") << "generateImage minimal"
                                       << "generate_image" << false;
    QTest::newRow("generate fails") << "generateImage minimal"
                                    << "generate_image" << true;
    QTest::newRow("upscale fails") << "upscaleImage"
                                   << "upscale_image" << true;
    QTest::newRow("ask fails") << "askArtist"
                               << "ask_artist" << true;
    QTest::newRow("refine fails") << "refinePrompt"
                                  << "refine_prompt" << true;
}

void BackendViewModelTest::busyFlagsClearOnEveryWayOut()
{
    QFETCH(QString, operation);
    QFETCH(QString, method);
    QFETCH(bool, fails);
    ScriptedChannel fake;
    // The progress notification's message, "Halfway", is what progressMessage must show for every
    // operation except refine.
    const JSONObject progress{ { "stage", "s" }, { "percent", 50 }, { "message", "Halfway" } };
    // A failing run ends with an error reply of code -1, which must surface as "Server error (-1):
    // no". A passing run returns a full generation result.
    const JSONValue ending = fails
        ? JSONValue(JSONObject{
            { "reply", JSONObject{ { "error", JSONObject{ { "code", -1.0 }, { "message", "no" } } } } } })
        : JSONValue(JSONObject{ { "reply",
            JSONObject{ { "result",
                JSONObject{ { "image_path", "/a.png" }, { "prompt", "p" }, { "model", "m" }, { "width", 1.0 },
                    { "height", 1.0 } } } } } });
    // The steps run in order: the progress notification, a 0.2 s pause that keeps the request open
    // so the flags can be watched, then the ending reply.
    fake.addRule(method, { JSONObject{ { "progress", progress } }, JSONObject{ { "sleep", 0.2 } }, ending });
    BackendViewModel model;
    linkTo(fake, model);
    model.start();
    QTRY_VERIFY(model.isConnected());
    // The spies are created after connecting, so they count only this operation's flag changes.
    QSignalSpy generating(&model, &BackendViewModel::isGeneratingChanged);
    QSignalSpy thinking(&model, &BackendViewModel::isThinkingChanged);
    auto task = describe(&model, operations()[operation]);
    QVERIFY(model.isGenerating() || model.isThinking());
    // refinePrompt ignores progress notifications and leaves the message empty, while the other
    // operations show it.
    QTRY_COMPARE(model.progressMessage(), operation.startsWith("refine") ? QString() : QString("Halfway"));
    const QString outcome = QCoro::waitFor(task);
    QCOMPARE(outcome.startsWith("error: Server error (-1): no"), fails);
    QVERIFY(!model.isGenerating());
    QVERIFY(!model.isThinking());
    // Exactly one flag is raised and lowered, giving two signals in total, whether the call
    // succeeds or fails.
    QCOMPARE(generating.size() + thinking.size(), 2);
    model.stop();
}

// Runs the tests under a QCoreApplication without GUI. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(BackendViewModelTest)
#include "tst_backendviewmodel.moc"
