/*
 * Tests of `JSONRPCClient` against `FakeBackend`, a scripted child process. Each test registers
 * rules that map a method name to a list of actions, such as raw text, a reply, a sleep, split
 * chunks, exit, stderr output or closing stdout. It then starts a client on the fake, sends
 * through the `sendAndWait` or `sendCapturing` helpers, and checks the `SendOutcome` response or
 * error kind, along with the log lines collected by `LogCapture`. In action text, "{id}" stands
 * for the id of the request being answered and "{prev}" for the one before it. This lets one chunk
 * answer two requests and lets the tests check how replies are matched to requests.
 */
#include "backend/RPCClient.h"
#include "support/FakeBackend.h"
#include "support/SendOutcome.h"

#include <QtTest>

#include <QCoro/QCoroTimer>

using Kind = RPCClientError::Kind;

namespace {

// Builds a reply action whose result is the given JSON value.
JSONObject reply(const JSONValue &result)
{
    return JSONObject{ { "reply", JSONObject{ { "result", result } } } };
}
// Builds an action that writes the given text exactly as it is.
JSONObject raw(const QString &text)
{
    return JSONObject{ { "raw", text } };
}
JSONObject sleepFor(double seconds)
{
    return JSONObject{ { "sleep", seconds } };
}
// The result is spliced in unquoted, so it must already be JSON text. A string result has to carry
// its own quotes, as in R"("small")".
QString replyLine(const QString &id, const QString &result)
{
    return QStringLiteral(R"({"jsonrpc":"2.0","id":"%1","result":%2})").arg(id, result) + u'\n';
}

// Extra entries replace environment entries with the same key. The client is started before it is
// returned, so callers can send at once.
std::unique_ptr<JSONRPCClient> startedClient(FakeBackend &fake, QMap<QString, QString> extra = {})
{
    QMap<QString, QString> environment = fake.environment();
    environment.insert(extra);
    auto client = std::make_unique<JSONRPCClient>(fake.pythonPath(), "artwork.rpc_server", environment);
    client->start();
    return client;
}

} // namespace

class RPCClientTest : public QObject {
    Q_OBJECT

private slots:
    void answersRequestsAcrossChunkShapes_data();
    void answersRequestsAcrossChunkShapes();
    void deliversTwoRepliesInOneChunkInOrder();
    void logsUndecodableLinesAndKeepsWaiting_data();
    void logsUndecodableLinesAndKeepsWaiting();
    void replyWithErrorFailsWithServerError();
    void timesOutAndDropsTheLateReply();
    void endOfOutputFailsWaitingRequests_data();
    void endOfOutputFailsWaitingRequests();
    void writeToExitedChildIsAnErrorNotACrash();
    void stopFailsWaitingRequestsAndLaterSends();
    void startTwiceLaunchesOneChild();
    void requestsCarryFreshUuidsAndExactParams();
    void environmentMergesWithBytecodeOff();
    void forwardsStandardErrorPerChunk();
    void routesProgressBeforeTheReply();
    void ignoresProgressWithoutParamsOrHandler();
    void decodesLargeRepliesInOrderOffTheMainThread();
    void destroyingTheClientFailsWaitingRequests();
};

void RPCClientTest::answersRequestsAcrossChunkShapes_data()
{
    QTest::addColumn<JSONArray>("actions");
    // Each row delivers the same reply line in a different shape. Every shape must give the same
    // result and leave the log empty.
    const QString line = replyLine("{id}", R"({"ok":true})");
    QTest::newRow("one line") << JSONArray{ raw(line) };
    // The line is cut into pieces at characters 10 and 30, with 0.05 s between chunks, so the
    // client has to buffer a partial line.
    QTest::newRow("split over three chunks") << JSONArray{ JSONObject{
        { "chunks", JSONArray{ line.left(10), line.mid(10, 20), line.mid(30) } }, { "delay", 0.05 } } };
    QTest::newRow("blank lines around") << JSONArray{ raw("\n\n" + line + "\n") };
    QTest::newRow("carriage return before line feed") << JSONArray{ raw(line.chopped(1) + "\r\n") };
    // A reply whose id matches no request, and a reply with no id at all, must both be dropped
    // without a log entry before the real reply arrives.
    QTest::newRow("reply for an unknown id first") << JSONArray{ raw(
        replyLine("NOT-A-REQUEST", "1") + R"({"jsonrpc":"2.0","result":2})" + "\n" + line) };
    QTest::newRow("other notification first")
        << JSONArray{ raw(R"({"jsonrpc":"2.0","method":"log","params":{"x":1}})"
                          "\n"
               + line) };
}

void RPCClientTest::answersRequestsAcrossChunkShapes()
{
    QFETCH(JSONArray, actions);
    FakeBackend fake;
    fake.addRule("ping", actions);
    LogCapture log;
    auto client = startedClient(fake);
    const SendOutcome outcome = sendAndWait(*client, "ping");
    // On failure, the message shows the error description when there is one.
    QVERIFY2(outcome.response, outcome.error ? qPrintable(outcome.error->description()) : "no response");
    QVERIFY(*outcome.response->result == JSONValue(JSONObject{ { "ok", true } }));
    QCOMPARE(log.entries(), QStringList());
}

void RPCClientTest::deliversTwoRepliesInOneChunkInOrder()
{
    FakeBackend fake;
    // "first" has no actions, so its answer arrives through "{prev}" in the same chunk as the
    // answer to "second".
    fake.addRule("first", {});
    fake.addRule("second", { raw(replyLine("{prev}", "1") + replyLine("{id}", "2")) });
    auto client = startedClient(fake);
    std::vector<int> order;
    // Each wrapper appends its tag when its task resumes, so the vector records the order in which
    // the replies were delivered.
    auto record = [&order](QCoro::Task<SendOutcome> task, int tag) -> QCoro::Task<SendOutcome> {
        SendOutcome outcome = co_await task;
        order.push_back(tag);
        co_return outcome;
    };
    auto first = record(sendCapturing(client.get(), "first", std::nullopt, 10), 1);
    auto second = record(sendCapturing(client.get(), "second", std::nullopt, 10), 2);
    const SendOutcome a = QCoro::waitFor(first);
    const SendOutcome b = QCoro::waitFor(second);
    QVERIFY(a.response && b.response);
    QVERIFY(*a.response->result == JSONValue(1.0));
    QVERIFY(*b.response->result == JSONValue(2.0));
    QCOMPARE(order, (std::vector<int>{ 1, 2 }));
}

// A line that cannot be read as a response produces two log entries: a decode failure, then the
// raw line. Bytes that are not valid UTF-8 are shown as a placeholder.
void RPCClientTest::logsUndecodableLinesAndKeepsWaiting_data()
{
    QTest::addColumn<JSONValue>("stray");
    QTest::addColumn<QString>("rawEntry");
    QTest::newRow("diagnostic text") << JSONValue(raw("Loading model...\n"))
                                     << "[RPCClient] Raw line: Loading model...";
    QTest::newRow("numeric id") << JSONValue(raw(R"({"jsonrpc":"2.0","id":7,"result":1})"
                                                 "\n"))
                                << R"([RPCClient] Raw line: {"jsonrpc":"2.0","id":7,"result":1})";
    QTest::newRow("invalid UTF-8") << JSONValue(JSONObject{ { "raw_hex", "ff fe 0a" } })
                                   << "[RPCClient] Raw line: <non-utf8 data>";
}

void RPCClientTest::logsUndecodableLinesAndKeepsWaiting()
{
    QFETCH(JSONValue, stray);
    QFETCH(QString, rawEntry);
    FakeBackend fake;
    fake.addRule("ping", { stray, reply("pong") });
    LogCapture log;
    auto client = startedClient(fake);
    const SendOutcome outcome = sendAndWait(*client, "ping");
    QVERIFY(outcome.response);
    const QStringList entries = log.entries();
    // Exactly two entries are expected. The stray line is logged, not delivered, and the following
    // "pong" reply still completes the request.
    QCOMPARE(entries.size(), 2);
    QVERIFY(entries[0].startsWith("[RPCClient] Failed to decode response: "));
    QCOMPARE(entries[1], rawEntry);
}

void RPCClientTest::replyWithErrorFailsWithServerError()
{
    FakeBackend fake;
    // When a reply has both a result and an error, the error wins, and its data supplies the
    // Detail and Suggested fix lines.
    fake.addRule("generate_image",
        { raw(R"({"jsonrpc":"2.0","id":"{id}","result":{"a":1},"error":{"code":-32000,"message":"boom",)"
              R"("data":{"detail":"no weights","fix":"install them"}}})"
              "\n") });
    auto client = startedClient(fake);
    const SendOutcome outcome = sendAndWait(*client, "generate_image");
    QVERIFY(outcome.failedWith(Kind::ServerError));
    QCOMPARE(outcome.error->description(),
        "Server error (-32000): boom\nDetail: no weights\nSuggested fix: install them");
}

void RPCClientTest::timesOutAndDropsTheLateReply()
{
    FakeBackend fake;
    // The fake waits 0.4 s before replying, while the request below allows only 0.1 s, so the
    // timeout fires first.
    fake.addRule("slow", { sleepFor(0.4), reply("late") });
    LogCapture log;
    auto client = startedClient(fake);
    QVERIFY(sendAndWait(*client, "slow", std::nullopt, 0.1).failedWith(Kind::Timeout));
    // The late reply arrives while this one waits; it must not be taken for this one's answer.
    const SendOutcome next = sendAndWait(*client, "ping");
    QVERIFY(next.response);
    // Without a rule, the fake's answer to ping carries the method name, so "ping" here proves the
    // late "slow" reply was not handed to this request.
    QCOMPARE(next.response->result->object()->find("method")->string()->toStdString(), "ping");
    // The late reply, now matching no waiting request, is dropped without a log entry.
    QCOMPARE(log.entries(), QStringList());
}

void RPCClientTest::endOfOutputFailsWaitingRequests_data()
{
    QTest::addColumn<JSONArray>("actions");
    // Three ways for stdout to end while a request waits. A final line without a newline is never
    // delivered as a reply.
    QTest::newRow("partial line then end of output")
        << JSONArray{ raw(R"({"jsonrpc":"2.0","id":"{id}","result":1})"), JSONObject{ { "exit", 0 } } };
    QTest::newRow("exit mid-request") << JSONArray{ JSONObject{ { "exit", 3 } } };
    QTest::newRow("output closed, child still running") << JSONArray{ raw(R"({"jsonrpc":"2.0","id":"{id}")"),
        JSONObject{ { "close_stdout", true } }, sleepFor(5) };
}

void RPCClientTest::endOfOutputFailsWaitingRequests()
{
    QFETCH(JSONArray, actions);
    FakeBackend fake;
    fake.addRule("generate_image", actions);
    LogCapture log;
    auto client = startedClient(fake);
    // The 30 s timeout is longer than the fake's 5 s sleep, so the failure must come from end of
    // output and not from a timeout.
    const SendOutcome outcome = sendAndWait(*client, "generate_image", std::nullopt, 30);
    QVERIFY(outcome.failedWith(Kind::ProcessNotRunning));
    QCOMPARE(outcome.error->description(), "Python backend is not running.");
    QVERIFY(log.contains("[RPCClient] Backend stdout closed (EOF)."));
    QVERIFY(client->isRunning()); // end of output alone does not stop the client
}

void RPCClientTest::writeToExitedChildIsAnErrorNotACrash()
{
    FakeBackend fake;
    fake.addRule("quit", { JSONObject{ { "exit", 0 } } });
    auto client = startedClient(fake);
    QVERIFY(sendAndWait(*client, "quit").failedWith(Kind::ProcessNotRunning));
    // QTRY_VERIFY retries until the client notices the child has exited. From then on, a send
    // fails with PipeWriteFailure and does not crash.
    QTRY_VERIFY(sendAndWait(*client, "ping", std::nullopt, 0.5).failedWith(Kind::PipeWriteFailure));
}

void RPCClientTest::stopFailsWaitingRequestsAndLaterSends()
{
    FakeBackend fake;
    // The 30 s sleep keeps the request pending, and the 600 s timeout rules out a timeout as the
    // cause of failure.
    fake.addRule("generate_image", { sleepFor(30) });
    auto client = startedClient(fake);
    auto waiting = sendCapturing(client.get(), "generate_image", std::nullopt, 600);
    // Waits until the fake has received the request, so stop() acts on a request that is really in
    // flight.
    QTRY_COMPARE(fake.receivedMethods(), QStringList{ "generate_image" });
    client->stop();
    QVERIFY(QCoro::waitFor(waiting).failedWith(Kind::ProcessNotRunning));
    QVERIFY(!client->isRunning());
    QVERIFY(sendAndWait(*client, "ping").failedWith(Kind::ProcessNotRunning));
    // The send made after stop() must fail without writing anything, so the fake still holds only
    // the first method.
    QCOMPARE(fake.receivedMethods(), QStringList{ "generate_image" });
}

void RPCClientTest::startTwiceLaunchesOneChild()
{
    FakeBackend fake;
    auto client = startedClient(fake);
    // A second start() must not launch another child. The start count stays 1 and pings still
    // work.
    client->start();
    QVERIFY(sendAndWait(*client, "ping").response);
    QCOMPARE(fake.startCount(), 1);
}

void RPCClientTest::requestsCarryFreshUuidsAndExactParams()
{
    FakeBackend fake;
    auto client = startedClient(fake);
    QVERIFY(sendAndWait(*client, "ping").response);
    QVERIFY(sendAndWait(*client, "get_gallery", JSONObject{ { "offset", 0.0 }, { "limit", 50.0 } }).response);
    const QByteArray received = fake.receivedBytes();
    // The params on the wire are written compactly with keys in order, so limit comes before
    // offset.
    QVERIFY(received.contains(R"("params":{"limit":50,"offset":0})"));
    const QList<JSONValue> requests = fake.receivedRequests();
    QCOMPARE(requests.size(), 2);
    QVERIFY(!requests[0].object()->contains("params"));
    // Request ids must be uppercase hyphenated UUIDs, and each request gets a new one.
    const QRegularExpression uuid("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");
    const QString first = *requests[0].object()->find("id")->string();
    const QString second = *requests[1].object()->find("id")->string();
    QVERIFY(uuid.match(first).hasMatch());
    QVERIFY(uuid.match(second).hasMatch());
    QVERIFY(first != second);
    QCOMPARE(*requests[0].object()->find("jsonrpc")->string(), "2.0");
}

void RPCClientTest::environmentMergesWithBytecodeOff()
{
    // These parent variables check that the child inherits the parent environment, and that
    // entries passed to the client take precedence.
    qputenv("PICTAVIA_TEST_INHERITED", "parent");
    qputenv("PICTAVIA_TEST_OVERRIDDEN", "parent");
    FakeBackend fake;
    auto client = startedClient(
        fake, { { "PICTAVIA_TEST_OVERRIDDEN", "given" }, { "PYTHONDONTWRITEBYTECODE", "0" } });
    QVERIFY(sendAndWait(*client, "ping").response);
    const JSONObject environment = fake.childEnvironment();
    QCOMPARE(*environment.find("PICTAVIA_TEST_INHERITED")->string(), "parent");
    QCOMPARE(*environment.find("PICTAVIA_TEST_OVERRIDDEN")->string(), "given");
    // The client forces PYTHONDONTWRITEBYTECODE to "1" even though the caller passed "0".
    QCOMPARE(*environment.find("PYTHONDONTWRITEBYTECODE")->string(), "1");
}

void RPCClientTest::forwardsStandardErrorPerChunk()
{
    FakeBackend fake;
    // Both stderr lines arrive as one log entry, because forwarding is per chunk and not per line.
    // QTRY_COMPARE allows the entry to land after the reply has completed.
    fake.addRule("ping", { JSONObject{ { "stderr", "one\ntwo\n" } }, sleepFor(0.2), reply(true) });
    LogCapture log;
    auto client = startedClient(fake);
    QVERIFY(sendAndWait(*client, "ping").response);
    QTRY_COMPARE(log.entries(), QStringList{ "[Backend stderr] one\ntwo\n" });
}

void RPCClientTest::routesProgressBeforeTheReply()
{
    FakeBackend fake;
    const QString progress
        = R"({"jsonrpc":"2.0","method":"progress","params":{"id":"j","stage":"denoise","percent":%1,"message":"Step %1"}})";
    fake.addRule("generate_image",
        { raw(progress.arg(25) + "\n" + progress.arg(75) + "\n" + replyLine("{id}", "{}")) });
    QMap<QString, QString> environment = fake.environment();
    // The client is built here instead of through startedClient so that the progress handler is
    // set before start().
    JSONRPCClient client(fake.pythonPath(), "artwork.rpc_server", environment);
    QStringList events;
    client.setProgressHandler(
        [&events](const ArtworkProgress &p) { events << QString::number(p.percent) + " " + p.message; });
    client.start();
    // The client and the list are passed as coroutine parameters instead of lambda captures.
    // Parameters are copied into the coroutine frame, while captures would dangle once the
    // temporary lambda is gone.
    auto task = [](JSONRPCClient *c, QStringList *events) -> QCoro::Task<> {
        co_await c->send("generate_image", std::nullopt, 30);
        events->append("reply");
    }(&client, &events);
    QCoro::waitFor(task);
    // The handler runs once for each progress line, in order, and both calls happen before the
    // awaiting request resumes with its reply.
    QCOMPARE(events, (QStringList{ "25 Step 25", "75 Step 75", "reply" }));
}

void RPCClientTest::ignoresProgressWithoutParamsOrHandler()
{
    FakeBackend fake;
    // One progress line has no params and the other lacks a message, so neither is a valid
    // progress notification and the handler must never be called.
    fake.addRule("generate_image",
        { raw(R"({"jsonrpc":"2.0","method":"progress"})"
              "\n"
              R"({"jsonrpc":"2.0","method":"progress","params":{"stage":"s","percent":1}})"
              "\n"),
            reply(1) });
    LogCapture log;
    auto client = startedClient(fake);
    int calls = 0;
    client->setProgressHandler([&calls](const ArtworkProgress &) { ++calls; });
    QVERIFY(sendAndWait(*client, "generate_image").response);
    // Runs any queued events, so a handler call that was posted rather than made directly would be
    // counted before the check.
    QCoreApplication::processEvents();
    QCOMPARE(calls, 0);
    QCOMPARE(log.entries(), QStringList()); // both fall through as responses without id
}

void RPCClientTest::decodesLargeRepliesInOrderOffTheMainThread()
{
    // A string twice the off-thread threshold forces the large-reply decode path, and the small
    // reply that follows in the same chunk must still be matched correctly.
    const QString big
        = QString(R"({"items":["%1"]})").arg(QString(JSONRPCClient::offThreadDecodeThreshold * 2, u'x'));
    FakeBackend fake;
    // get_gallery has no actions, so its large answer arrives through "{prev}" together with the
    // ping reply.
    fake.addRule("get_gallery", {});
    fake.addRule("ping", { raw(replyLine("{prev}", big) + replyLine("{id}", R"("small")")) });
    auto client = startedClient(fake);
    auto large = sendCapturing(client.get(), "get_gallery", std::nullopt, 30);
    auto small = sendCapturing(client.get(), "ping", std::nullopt, 30);
    const SendOutcome a = QCoro::waitFor(large);
    const SendOutcome b = QCoro::waitFor(small);
    QVERIFY(a.response && b.response);
    QCOMPARE(a.response->result->object()->find("items")->array()->at(0).string()->size(),
        JSONRPCClient::offThreadDecodeThreshold * 2);
    QVERIFY(*b.response->result == JSONValue("small"));
}

void RPCClientTest::destroyingTheClientFailsWaitingRequests()
{
    FakeBackend fake;
    fake.addRule("generate_image", { sleepFor(30) });
    auto client = startedClient(fake);
    auto waiting = sendCapturing(client.get(), "generate_image", std::nullopt, 600);
    QTRY_COMPARE(fake.receivedMethods(), QStringList{ "generate_image" });
    // Destroying the client with a request still waiting must resume that request with
    // ProcessNotRunning instead of leaving it suspended.
    client.reset();
    QVERIFY(QCoro::waitFor(waiting).failedWith(Kind::ProcessNotRunning));
}

QTEST_GUILESS_MAIN(RPCClientTest)
#include "tst_rpcclient.moc"
