/*
 * Checks ChatSendFlow, which takes the typed text, adds it as a user message to the store's
 * current conversation, asks the backend's ask_artist method and adds the reply. Chat wires a
 * store in a temporary folder and a flow to a ScriptedBackend whose replies, errors or timed rules
 * have to be scripted before start(). Replies arrive asynchronously, so the tests wait with QTRY
 * and then read the requests the fake recorded. The tests also cover the pending state that blocks
 * a second send, the error field, and replies whose session has changed or been deleted.
 */
#include "backend/Log.h"
#include "chat/ChatSendFlow.h"
#include "chat/ChatTestSupport.h"
#include "gallery/GalleryTestSupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace ChatTest;
using GalleryTest::ScriptedBackend;
using Role = ChatMessage::Role;

namespace {

// Builds an ask_artist result as the flow reads it: text and provider, and image_path only when a
// path is given.
JSONObject artistReply(const QString &text, const QString &imagePath = {})
{
    JSONObject result{ { "text", text }, { "provider", "offline" } };
    // An empty path leaves out the key entirely, so the flow sees a reply without an image.
    if (!imagePath.isEmpty())
        result.insert("image_path", imagePath);
    return result;
}

// A chat turn's parts wired to a scripted backend; script replies before start().
struct Chat {
    // Declared first so the folder outlives the store that saves into it.
    QTemporaryDir dir;
    ScriptedBackend backend;
    // The store is declared before the flow, so the flow, which holds a reference to the store, is
    // destroyed first.
    std::unique_ptr<ChatConversationStore> store;
    std::unique_ptr<ChatSendFlow> flow;

    Chat()
    {
        // A loaded store over conversations.json in the temporary folder; createNew then gives the
        // flow a current conversation to send into.
        store = loadedStore(dir.filePath(QStringLiteral("conversations.json")));
        store->createNew();
        // The flow works on backend.backend and on the store created just above.
        flow = std::make_unique<ChatSendFlow>(backend.backend, *store);
    }
    void start() { backend.start(); }
    void send(const QString &text)
    {
        flow->setInputText(text);
        flow->sendMessage();
    }
    // Every ask_artist request the fake has received so far, in order.
    QList<JSONObject> asked() const { return backend.requests(QStringLiteral("ask_artist")); }
    QList<ChatMessage> messagesOf(const QUuid &id) const
    {
        // Looks a conversation up by id rather than using the current one, because some tests
        // switch sessions while a reply is pending.
        return store->conversations().at(store->indexOf(id)).messages;
    }
};

JSONObject paramsOf(const JSONObject &request)
{
    // Reads the params object of a recorded request; every ask_artist request carries one.
    return *request.find("params")->object();
}

} // namespace

class ChatSendFlowTest : public QObject {
    Q_OBJECT

private slots:
    void trimsAndSkipsBlankText_data();
    void trimsAndSkipsBlankText();
    void sendsTheLastTwentyMessagesWithTheNewOne();
    void aReplyWithAnImageIsAdded();
    void aFailureShowsItsDescriptionAndKeepsTheQuestion();
    void withoutABackendTheFieldStillReportsIt();
    void aReplyGoesToTheSessionThatAsked();
    void aReplyForADeletedSessionIsDropped();
    void nothingIsSentWhileAReplyIsPending();
    void canSendFollowsTextConnectionAndThinking();
    void aChipFillsTheInputWithoutSending();
};

void ChatSendFlowTest::trimsAndSkipsBlankText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent"); // empty: nothing is sent
    // Whitespace only: nothing is sent and the field keeps what was typed.
    QTest::newRow("spaces only") << "   \n\t " << QString();
    QTest::newRow("a word with spaces around it") << "  neon  \n"
                                                  << "neon";
}

void ChatSendFlowTest::trimsAndSkipsBlankText()
{
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    Chat chat;
    chat.backend.fake.addReply("ask_artist", artistReply("Lovely"));
    chat.start();
    chat.send(typed);
    // Blank input: the text stays, no message is added, and a short wait leaves room for any stray
    // request to show up before checking that none came.
    if (sent.isEmpty()) {
        QCOMPARE(chat.flow->inputText(), typed);
        QVERIFY(chat.store->currentConversation()->messages.isEmpty());
        QTest::qWait(20);
        QVERIFY(chat.asked().isEmpty());
        return;
    }
    // On a real send the field is cleared and the user's message is added at once, before the
    // reply arrives.
    QCOMPARE(chat.flow->inputText(), QString());
    QCOMPARE(chat.store->currentConversation()->messages.first().content, sent);
    QTRY_COMPARE(chat.store->currentConversation()->messages.size(), 2);
    // The backend receives the trimmed text, neon, not the padded input.
    QCOMPARE(*paramsOf(chat.asked().first()).find("message"), JSONValue(sent));
}

void ChatSendFlowTest::sendsTheLastTwentyMessagesWithTheNewOne()
{
    Chat chat;
    chat.backend.fake.addReply("ask_artist", artistReply("Reply 21"));
    chat.start();
    // The system message comes first, then 20 numbered messages.
    chat.store->addMessage(ChatMessage::make(Role::System, "Stay on brief"));
    // Even i is a user message, odd i an assistant message: 0 is user, 1 is assistant, and so on.
    for (int i = 0; i < 20; ++i)
        chat.store->addMessage(ChatMessage::make(i % 2 ? Role::Assistant : Role::User, QString::number(i)));
    chat.send("twenty-first");
    QTRY_COMPARE(chat.asked().size(), 1);
    const JSONObject params = paramsOf(chat.asked().first());
    QCOMPARE(*params.find("message"), JSONValue("twenty-first"));
    // Every request asks the backend to generate images on its own.
    QCOMPARE(*params.find("auto_generate"), JSONValue(true));
    const JSONArray &history = *params.find("history")->array();
    // History is 20 entries: the system message is dropped, the oldest of the 20 numbered messages
    // (0) falls off, 1 to 19 remain, and the new message makes 20.
    QCOMPARE(history.size(), size_t(20));
    // So the history starts at message 1, an assistant turn.
    QCOMPARE(history.front(), JSONValue(JSONObject{ { "role", "assistant" }, { "content", "1" } }));
    QCOMPARE(history.back(), JSONValue(JSONObject{ { "role", "user" }, { "content", "twenty-first" } }));
}

void ChatSendFlowTest::aReplyWithAnImageIsAdded()
{
    Chat chat;
    chat.backend.fake.addReply("ask_artist", artistReply("Here is a cover", "/art/cover.png"));
    // The second reply has neither text nor image_path.
    chat.backend.fake.addReply("ask_artist", JSONObject{ { "provider", "offline" } });
    chat.start();
    QSignalSpy pending(chat.flow.get(), &ChatSendFlow::replyPendingChanged);
    chat.send("Album cover for a jazz record");
    // Pending is set as soon as the message is sent, before any reply.
    QVERIFY(chat.flow->isReplyPending());
    QTRY_COMPARE(chat.store->currentConversation()->messages.size(), 2);
    QVERIFY(!chat.flow->isReplyPending());
    // Two changes: pending on at the send, off when the reply arrives.
    QCOMPARE(pending.size(), 2);
    const ChatMessage reply = chat.store->currentConversation()->messages.last();
    QCOMPARE(reply.role, Role::Assistant);
    QCOMPARE(reply.content, QStringLiteral("Here is a cover"));
    QCOMPARE(reply.imagePath, std::optional<QString>(QStringLiteral("/art/cover.png")));

    chat.send("And without words?");
    QTRY_COMPARE(chat.store->currentConversation()->messages.size(), 4);
    // A reply without text is stored as No response., with no image.
    QCOMPARE(chat.store->currentConversation()->messages.last().content, QStringLiteral("No response."));
    QCOMPARE(chat.store->currentConversation()->messages.last().imagePath, std::nullopt);
}

void ChatSendFlowTest::aFailureShowsItsDescriptionAndKeepsTheQuestion()
{
    Chat chat;
    // The first ask fails with a server error code and message; the second ask succeeds.
    chat.backend.fake.addError("ask_artist", -32603, "The persona stumbled");
    chat.backend.fake.addReply("ask_artist", artistReply("Better now"));
    chat.start();
    QSignalSpy errors(chat.flow.get(), &ChatSendFlow::errorChanged);
    chat.send("Try this");
    QTRY_VERIFY(chat.flow->error());
    // The error text begins with the code and the backend's message.
    QVERIFY(chat.flow->error()->startsWith(QStringLiteral("Server error (-32603): The persona stumbled")));
    // Only the user's question stays; a failed ask adds no assistant message.
    QCOMPARE(chat.store->currentConversation()->messages.size(), 1);
    QCOMPARE(chat.store->currentConversation()->messages.first().content, QStringLiteral("Try this"));

    chat.send("Again"); // the next send clears the error
    QCOMPARE(chat.flow->error(), std::nullopt);
    QTRY_COMPARE(chat.store->currentConversation()->messages.size(), 3);
    // errorChanged fired twice: once when the error was set, once when the next send cleared it.
    QCOMPARE(errors.size(), 2);
}

void ChatSendFlowTest::withoutABackendTheFieldStillReportsIt()
{
    Chat chat; // never started: no client at all
    // Without a connection canSend is false, yet sendMessage still adds the message and reports
    // the error.
    QVERIFY(!chat.flow->canSend());
    chat.send("Hello?");
    QTRY_COMPARE(
        chat.flow->error(), std::optional<QString>(QStringLiteral("Python backend is not running.")));
    // The question is kept even though it could not be sent.
    QCOMPARE(chat.store->currentConversation()->messages.size(), 1);
}

void ChatSendFlowTest::aReplyGoesToTheSessionThatAsked()
{
    Chat chat;
    chat.backend.fake.addReply("ask_artist", artistReply("For the first session"));
    chat.start();
    const QUuid asking = *chat.store->currentId();
    chat.send("Question in the first session");
    chat.store->createNew(); // the user moves on before the reply arrives
    const QUuid other = *chat.store->currentId();
    // The reply is stored in the conversation that asked, not in the one now current.
    QTRY_COMPARE(chat.messagesOf(asking).size(), 2);
    QCOMPARE(chat.messagesOf(asking).last().content, QStringLiteral("For the first session"));
    QVERIFY(chat.messagesOf(other).isEmpty());
    QCOMPARE(*chat.store->currentId(), other);
    // The conversation that received the newest message moves to the front of the list.
    QCOMPARE(chat.store->conversations().first().id, asking); // it received the newest message
}

void ChatSendFlowTest::aReplyForADeletedSessionIsDropped()
{
    Chat chat;
    chat.backend.fake.addReply("ask_artist", artistReply("Nobody to read this"));
    chat.start();
    const QUuid asking = *chat.store->currentId();
    chat.store->createNew();
    const QUuid other = *chat.store->currentId();
    // Goes back to the first session and sends from there, so the pending reply belongs to it.
    chat.store->setCurrentConversation(asking);
    chat.send("Question");
    // Deleting the asking session while the reply is pending makes the other session current.
    chat.store->deleteConversation(asking);
    QCOMPARE(*chat.store->currentId(), other);

    QStringList log;
    // Collects log lines until the reply has been handled; the sink is reset afterwards so later
    // tests do not write into a dead list.
    setAppLogSink([&log](const QString &line) { log.append(line); });
    QTRY_VERIFY(!chat.flow->isReplyPending());
    setAppLogSink({});
    // The late reply does not bring back the deleted session, and the other session gets nothing.
    QCOMPARE(chat.store->conversations().size(), 1);
    QVERIFY(chat.messagesOf(other).isEmpty());
    // The store logs that it dropped the message.
    QVERIFY(log.join('\n').contains(QStringLiteral("[ChatStore] Dropped a message")));
}

void ChatSendFlowTest::nothingIsSentWhileAReplyIsPending()
{
    Chat chat;
    // Waits 0.05 s before replying, so the reply is still pending when the second send comes.
    chat.backend.fake.addRule("ask_artist",
        { JSONObject{ { "sleep", 0.05 } },
            JSONObject{ { "reply", JSONObject{ { "result", artistReply("One") } } } } });
    chat.start();
    chat.send("First");
    // Sent while pending: ignored, and its text stays in the field.
    chat.send("Second, submitted from the field");
    QCOMPARE(chat.flow->inputText(), QStringLiteral("Second, submitted from the field")); // kept
    QTRY_VERIFY(!chat.flow->isReplyPending());
    // Only the first message was asked for, giving one question and one reply.
    QCOMPARE(chat.asked().size(), 1);
    QCOMPARE(chat.store->currentConversation()->messages.size(), 2);
}

void ChatSendFlowTest::canSendFollowsTextConnectionAndThinking()
{
    Chat chat;
    // No launch wait, so the connection comes up as soon as the fake is attached and started.
    chat.backend.backend.setLaunchCheckDelay(std::chrono::milliseconds(0));
    chat.backend.fake.addRule("ask_artist",
        { JSONObject{ { "sleep", 0.05 } },
            JSONObject{ { "reply", JSONObject{ { "result", artistReply("Hi") } } } } });
    // Attached and started here instead of through start(), after the launch delay has been set.
    chat.backend.fake.attach(chat.backend.backend);
    chat.backend.backend.start();
    // canSend depends on the connection, so the checks wait until it is up.
    QTRY_VERIFY(chat.backend.backend.isConnected());
    QSignalSpy changes(chat.flow.get(), &ChatSendFlow::canSendChanged);
    QVERIFY(!chat.flow->canSend()); // no text
    chat.flow->setInputText(QStringLiteral(" \n "));
    QVERIFY(!chat.flow->canSend());
    chat.flow->setInputText(QStringLiteral("Ink"));
    QVERIFY(chat.flow->canSend());
    chat.flow->sendMessage();
    chat.flow->setInputText(QStringLiteral("Next"));
    QVERIFY(!chat.flow->canSend()); // thinking
    QTRY_VERIFY(chat.flow->canSend());
    chat.backend.backend.stop();
    QVERIFY(!chat.flow->canSend()); // disconnected
    // Four changes: on when Ink is typed, off at the send (field cleared), on when the reply
    // arrives, off at stop; the whitespace text and Next while thinking change nothing, so only
    // real changes emit.
    QCOMPARE(changes.size(), 4);
}

void ChatSendFlowTest::aChipFillsTheInputWithoutSending()
{
    Chat chat;
    chat.start();
    // Three fixed suggestions, in this order.
    QCOMPARE(ChatSendFlow::suggestionChips(),
        (QStringList{
            "Album cover for a jazz record", "Cyberpunk city skyline", "Minimalist vinyl design" }));
    chat.flow->setInputText(QStringLiteral("something typed"));
    // Choosing a chip replaces whatever was typed.
    chat.flow->chooseSuggestion(ChatSendFlow::suggestionChips().at(1));
    QCOMPARE(chat.flow->inputText(), QStringLiteral("Cyberpunk city skyline"));
    QVERIFY(chat.store->currentConversation()->messages.isEmpty());
    QTest::qWait(20);
    // A chip only fills the field: nothing is added or asked, even after a short wait.
    QVERIFY(chat.asked().isEmpty());
}

QTEST_GUILESS_MAIN(ChatSendFlowTest)
#include "tst_chatsendflow.moc"
