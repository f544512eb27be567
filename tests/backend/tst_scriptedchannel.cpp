/*
 * Exercises ScriptedChannel, a fake backend where each method can be given a list of steps (sleep,
 * progress, reply, error) that it plays back when that method is requested. A test adds rules,
 * opens a link, starts it, and sends through sendCapturing or sendAndWait. Replies arrive only
 * while the event loop runs, and in the order the requests were sent. The channel records every
 * request it receives, so tests can check methods and JSON-RPC fields afterwards. setTimeoutScale
 * shrinks timeouts, and attach lets a BackendViewModel's own start and stop open links through the
 * channel.
 */
#include "backend/BackendViewModel.h"
#include "support/FakeBackend.h"
#include "support/ScriptedChannel.h"
#include "support/SendOutcome.h"

#include <QtTest>

using namespace std::chrono_literals;
using Kind = RPCClientError::Kind;

namespace {

// A rule step that makes the channel answer with the given value as the JSON-RPC result.
JSONObject reply(const JSONValue &result)
{
    return JSONObject{ { "reply", JSONObject{ { "result", result } } } };
}
// A rule step that makes the channel wait the given number of seconds; requests queued behind it
// wait too.
JSONObject sleepFor(double seconds)
{
    return JSONObject{ { "sleep", seconds } };
}
// A rule step that sends a progress update with a fixed stage and percent, so only the message
// tells updates apart.
JSONObject progress(const QString &message)
{
    return JSONObject{ { "progress",
        JSONObject{ { "stage", "s" }, { "percent", 50 }, { "message", message } } } };
}

// A link that was opened but not started fails every send with ProcessNotRunning, so most tests
// use this helper to open and start in one call.
std::unique_ptr<RPCTransport> openedLink(const ScriptedChannel &channel)
{
    std::unique_ptr<RPCTransport> link = channel.open();
    link->start();
    return link;
}

// Notes in `events` when the request's outcome reaches its caller.
QCoro::Task<SendOutcome> noting(QStringList *events, QString name, QCoro::Task<SendOutcome> task)
{
    // The name is appended only after the outcome arrives, so the order of events is the order in
    // which the requests completed.
    SendOutcome outcome = co_await task;
    events->append(name);
    co_return outcome;
}

} // namespace

class ScriptedChannelTest : public QObject {
    Q_OBJECT

private slots:
    void answersFromTheEventLoopInOrder();
    void aSleepHoldsTheRequestsBehindIt();
    void progressReachesTheHandlerBeforeTheReply();
    void errorsReadAsTheClientReadsThem();
    void unansweredRequests_data();
    void unansweredRequests();
    void aModelConnectsThroughItAndReconnects();
};

void ScriptedChannelTest::answersFromTheEventLoopInOrder()
{
    ScriptedChannel channel;
    channel.addReply("first", 1);
    std::unique_ptr<RPCTransport> link = channel.open();
    QVERIFY(sendAndWait(*link, "first").failedWith(Kind::ProcessNotRunning)); // not started yet
    link->start();

    QStringList events;
    // Both coroutines start here but cannot finish until waitFor spins the event loop, which the
    // isReady check below relies on.
    auto first = noting(&events, "first", sendCapturing(link.get(), "first", std::nullopt, 10));
    auto second = noting(&events, "second",
        sendCapturing(link.get(), "second", JSONObject{ { "x", 1 } }, 10)); // unscripted: echoed
    QVERIFY(!first.isReady() && !second.isReady());
    const SendOutcome a = QCoro::waitFor(first);
    const SendOutcome b = QCoro::waitFor(second);
    // The unscripted echo still completes after the scripted reply, in send order.
    QCOMPARE(events, (QStringList{ "first", "second" }));
    QCOMPARE(*a.response->result, JSONValue(1));
    QCOMPARE(*b.response->result,
        JSONValue(JSONObject{ { "method", "second" }, { "params", JSONObject{ { "x", 1 } } } }));
    // list_models has no rule, yet it answers with an empty array rather than an echo of the
    // request.
    QCOMPARE(*sendAndWait(*link, "list_models").response->result, JSONValue(JSONArray{}));

    // Unscripted requests are recorded too, alongside the scripted one.
    QCOMPARE(channel.receivedMethods(), (QStringList{ "first", "second", "list_models" }));
    const JSONObject &sent = *channel.receivedRequests().at(1).object();
    QCOMPARE(*sent.find("jsonrpc"), JSONValue("2.0"));
    QCOMPARE(*sent.find("params"), JSONValue(JSONObject{ { "x", 1 } }));
    // Sending with nullopt params leaves the params key out of the request instead of writing
    // null.
    QVERIFY(!channel.receivedRequests().at(0).object()->contains("params"));
    // The reply carries the same id string that the link put on the request.
    QCOMPARE(*a.response->id, *channel.receivedRequests().at(0).object()->find("id")->string());
}

void ScriptedChannelTest::aSleepHoldsTheRequestsBehindIt()
{
    ScriptedChannel channel;
    channel.addRule("slow", { sleepFor(0.05), reply(1) });
    channel.addReply("fast", 2);
    auto link = openedLink(channel);
    QStringList events;
    auto slow = noting(&events, "slow", sendCapturing(link.get(), "slow", std::nullopt, 10));
    auto fast = noting(&events, "fast", sendCapturing(link.get(), "fast", std::nullopt, 10));
    // Waiting for fast alone is enough, because the channel works through requests one at a time
    // and slow's 50 ms sleep finishes first.
    QCoro::waitFor(fast);
    QVERIFY(slow.isReady());
    QCOMPARE(events, (QStringList{ "slow", "fast" }));
}

void ScriptedChannelTest::progressReachesTheHandlerBeforeTheReply()
{
    ScriptedChannel channel;
    channel.addRule("generate_image", { progress("Loading"), progress("Halfway"), reply("done") });
    auto link = openedLink(channel);
    QStringList events;
    // The handler receives each progress step's message, so events show the progress updates
    // interleaved with the reply note.
    link->setProgressHandler([&events](const ArtworkProgress &update) { events.append(update.message); });
    const SendOutcome outcome = QCoro::waitFor(
        noting(&events, "reply", sendCapturing(link.get(), "generate_image", std::nullopt, 10)));
    QVERIFY(outcome.response);
    QCOMPARE(events, (QStringList{ "Loading", "Halfway", "reply" }));
}

void ScriptedChannelTest::errorsReadAsTheClientReadsThem()
{
    ScriptedChannel channel;
    // Two rules for one method are used one per request, in the order they were added.
    channel.addError(
        "generate_image", -32000, "refused", JSONObject{ { "detail", "no weights" }, { "fix", "download" } });
    channel.addError("generate_image", -32602, "bad params");
    auto link = openedLink(channel);
    const SendOutcome detailed = sendAndWait(*link, "generate_image");
    QVERIFY(detailed.failedWith(Kind::ServerError));
    // The description holds the code and message, then the data's detail and fix, each on its own
    // line.
    QCOMPARE(detailed.error->description(),
        QStringLiteral("Server error (-32000): refused\nDetail: no weights\nSuggested fix: download"));
    const SendOutcome plain = sendAndWait(*link, "generate_image");
    QCOMPARE(plain.error->description(), QStringLiteral("Server error (-32602): bad params"));
    // An error added without data has nullopt as the payload's third field.
    QCOMPARE(plain.error->payload(), (RPCErrorPayload{ -32602, "bad params", std::nullopt }));
}

void ScriptedChannelTest::unansweredRequests_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<Kind>("failure");
    QTest::newRow("times out") << "timeout" << Kind::Timeout;
    QTest::newRow("link stops") << "stop" << Kind::ProcessNotRunning;
    QTest::newRow("link dropped") << "drop" << Kind::ProcessNotRunning;
}

void ScriptedChannelTest::unansweredRequests()
{
    QFETCH(QString, ending);
    QFETCH(Kind, failure);
    ScriptedChannel channel;
    // An empty step list leaves the request pending until it times out or the link ends.
    channel.addRule("generate_image", {}); // never answers
    channel.addRule("slow", { sleepFor(0.05), reply(1) });
    // Each send's timeout is multiplied by this scale: a timeout of 1000 allows one second, while
    // a timeout of 10 is shorter than the 50 ms sleep.
    channel.setTimeoutScale(0.001);
    auto link = openedLink(channel);
    auto waiting = sendCapturing(link.get(), "generate_image", std::nullopt, 10); // 10 ms with the scale
    // Stopping the link and destroying it both end the pending request before its timeout, and
    // both cases fail as ProcessNotRunning.
    if (ending == "stop")
        link->stop();
    else if (ending == "drop")
        link.reset();
    QVERIFY(QCoro::waitFor(waiting).failedWith(failure));

    if (ending == "timeout") {
        // A reply that comes after its request timed out is dropped; the link goes on.
        QVERIFY(sendAndWait(*link, "slow", std::nullopt, 10).failedWith(Kind::Timeout));
        const SendOutcome next = sendAndWait(*link, "ping", std::nullopt, 1000); // waits out the sleep
        QVERIFY(next.response);
        // ping gets its own echo, not the late result of 1, so the stale reply was discarded.
        QCOMPARE(
            *next.response->result, JSONValue(JSONObject{ { "method", "ping" }, { "params", JSONValue() } }));
    } else if (ending == "stop") {
        QVERIFY(!link->isRunning());
        QVERIFY(sendAndWait(*link, "ping").failedWith(Kind::ProcessNotRunning));
    }
}

void ScriptedChannelTest::aModelConnectsThroughItAndReconnects()
{
    ScriptedChannel channel;
    channel.addReply(
        "list_models", JSONArray{ JSONObject{ { "id", "procedural" }, { "name", "Procedural" } } });
    BackendViewModel model;
    channel.attach(model);
    // A zero delay lets the model go straight to connecting after start.
    model.setLaunchCheckDelay(0ms);
    LogCapture log;
    model.start();
    QVERIFY(log.contains("[Backend] Started"));
    QTRY_VERIFY(model.isConnected());
    QTRY_COMPARE(model.availableModels().size(), 1);
    // Connecting sends a ping first and then asks for the models.
    QCOMPARE(channel.receivedMethods(), (QStringList{ "ping", "list_models" }));

    // QPointer clears itself when the link object is deleted, which the last check waits for.
    QPointer<RPCTransport> first = model.client();
    model.stop();
    QVERIFY(!model.isConnected());
    model.start();
    // Each start creates a new link object instead of reusing the stopped one.
    QVERIFY(model.client() && model.client() != first);
    QTRY_VERIFY(model.isConnected());
    QTRY_VERIFY(!first); // the old link is released
    model.stop();
}

QTEST_GUILESS_MAIN(ScriptedChannelTest)
#include "tst_scriptedchannel.moc"
