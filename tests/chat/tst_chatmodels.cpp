/*
 * Checks the chat data models: how a ChatConversation takes its title from the messages added to
 * it, how addMessage stamps times, which messages go to the API, and how StudioAgents maps the
 * single agent to and from its raw value. titleRule is data-driven: each row holds a list of role
 * and text pairs, and the test adds them in order to a fresh conversation before comparing the
 * title.
 */
#include "chat/AgentModel.h"
#include "chat/ChatModels.h"

#include <QSet>
#include <QtTest>

using Role = ChatMessage::Role;

namespace {

// One message of a titleRule data row; a list of these fills the messages column.
struct Said {
    Role role;
    QString content;
};

} // namespace

// Lets QTest data columns hold QList<Said>, which they store as a QVariant.
Q_DECLARE_METATYPE(QList<Said>)

class ChatModelsTest : public QObject {
    Q_OBJECT

private slots:
    void titleRule_data();
    void titleRule();
    void addMessageStampsTheSession();
    void apiMessagesLeaveOutSystemMessages();
    void studioAgentIsKnownByItsRawValue();
};

void ChatModelsTest::titleRule_data()
{
    QTest::addColumn<QList<Said>>("messages");
    QTest::addColumn<QString>("title");

    // 80 characters, 30 a's then 50 b's; the title keeps the first 50, which are all 30 a's and 20
    // b's.
    const QString eighty = QString(30, QLatin1Char('a')) + QString(50, QLatin1Char('b'));
    QTest::newRow("80 characters") << QList<Said>{ { Role::User, eighty } } << eighty.left(50);
    QTest::newRow("12 characters") << QList<Said>{ { Role::User, "Night skyline" } } << "Night skyline";
    // The title is neither trimmed nor given an ellipsis, so the surrounding spaces survive.
    QTest::newRow("spaces kept, no ellipsis") << QList<Said>{ { Role::User, "  padded  " } } << "  padded  ";
    // A thumbs-up with a skin tone, a family joined by zero-width joiners, e with a combining acute.
    const QString thumbs = QStringLiteral("\U0001F44D\U0001F3FD");
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    const QString accented = QStringLiteral("e\u0301");
    // Each thumbs-up is four UTF-16 units but one visible character; 60 in gives 50 out, so the
    // limit counts grapheme clusters, and a cut at 50 units would split the 13th emoji.
    QTest::newRow("emoji with modifiers")
        << QList<Said>{ { Role::User, thumbs.repeated(60) } } << thumbs.repeated(50);
    // Each family is eight UTF-16 units joined into one cluster; 55 in gives exactly 50 whole
    // families.
    QTest::newRow("joined emoji") << QList<Said>{ { Role::User, family.repeated(55) } }
                                  << family.repeated(50);
    // Each e with its accent is two units; 70 in gives 50 pairs, and no accent is split from its
    // letter.
    QTest::newRow("combining marks") << QList<Said>{ { Role::User, accented.repeated(70) } }
                                     << accented.repeated(50);
    // 49 x's fill 49 characters; the thumbs-up is the 50th, so all four of its units are kept and
    // tail is dropped.
    QTest::newRow("mixed, 50th is a cluster")
        << QList<Said>{ { Role::User, QString(49, QLatin1Char('x')) + thumbs + QStringLiteral("tail") } }
        << QString(49, QLatin1Char('x')) + thumbs;
    // Only the first user message names the session; later ones never rename it.
    QTest::newRow("second user message keeps the first's title")
        << QList<Said>{ { Role::User, "First idea" }, { Role::User, "Second idea" } } << "First idea";
    QTest::newRow("assistant first leaves the title")
        << QList<Said>{ { Role::Assistant, "Welcome" } } << ChatConversation::defaultTitle();
    // A user message that comes second, after the assistant's greeting, still names the session.
    QTest::newRow("user after the assistant's greeting")
        << QList<Said>{ { Role::Assistant, "Welcome" }, { Role::User, "Jazz cover" } } << "Jazz cover";
    // In these rows a user message names the session only when it arrives first or second; as the
    // third message it leaves the default title.
    QTest::newRow("first user message as the third keeps the default")
        << QList<Said>{ { Role::Assistant, "One" }, { Role::System, "Two" }, { Role::User, "Three" } }
        << ChatConversation::defaultTitle();
    // A system message alone never names the session.
    QTest::newRow("system message does not name it")
        << QList<Said>{ { Role::System, "Be brief" } } << ChatConversation::defaultTitle();
}

void ChatModelsTest::titleRule()
{
    QFETCH(QList<Said>, messages);
    QFETCH(QString, title);
    // Uses make()'s default creation time; only the titles are compared.
    ChatConversation conversation = ChatConversation::make();
    for (const Said &said : messages)
        conversation.addMessage(ChatMessage::make(said.role, said.content));
    QCOMPARE(conversation.title, title);
}

void ChatModelsTest::addMessageStampsTheSession()
{
    // Fixed creation time so the stamps below can be compared exactly.
    const QDateTime created = QDateTime::fromString(QStringLiteral("2025-03-14T09:00:00Z"), Qt::ISODate);
    ChatConversation conversation = ChatConversation::make(created);
    // Defaults of a new session: the generic title and the palettor agent, with updatedAt equal to
    // the creation time.
    QCOMPARE(conversation.title, QStringLiteral("New Art Session"));
    QCOMPARE(conversation.agentId, QStringLiteral("palettor"));
    QCOMPARE(conversation.updatedAt, created);

    // The message's own time is 5 s after creation, but addMessage is given 7 s: updatedAt follows
    // the time passed to addMessage, while createdAt stays put.
    const ChatMessage message = ChatMessage::make(Role::User, "Hello", std::nullopt, created.addSecs(5));
    conversation.addMessage(message, created.addSecs(7));
    QCOMPARE(conversation.createdAt, created);
    QCOMPARE(conversation.updatedAt, created.addSecs(7));
    QCOMPARE(conversation.messages, QList<ChatMessage>{ message });
    // make() gives a new id each time, even for the same role and text.
    QVERIFY(ChatMessage::make(Role::User, "Hello").id != message.id);
}

void ChatModelsTest::apiMessagesLeaveOutSystemMessages()
{
    ChatConversation conversation = ChatConversation::make();
    conversation.addMessage(ChatMessage::make(Role::System, "You are an art director"));
    conversation.addMessage(ChatMessage::make(Role::User, "Jazz cover"));
    conversation.addMessage(ChatMessage::make(Role::Assistant, "A smoky club", QStringLiteral("/tmp/a.png")));
    // The system message is left out, and the image path is not sent: only role and content, with
    // lower-case role names.
    const QList<QMap<QString, QString>> expected{ { { "role", "user" }, { "content", "Jazz cover" } },
        { { "role", "assistant" }, { "content", "A smoky club" } } };
    QCOMPARE(conversation.apiMessages(), expected);
}

void ChatModelsTest::studioAgentIsKnownByItsRawValue()
{
    // Palettor is the only agent listed.
    QCOMPARE(StudioAgents::all(), QList<StudioAgent>{ StudioAgent::Palettor });
    QCOMPARE(StudioAgents::rawValue(StudioAgent::Palettor), QStringLiteral("palettor"));
    QCOMPARE(StudioAgents::displayName(StudioAgent::Palettor), QStringLiteral("The Palettor"));
    QCOMPARE(StudioAgents::fromRawValue(QStringLiteral("palettor")), std::optional(StudioAgent::Palettor));
    // fromRawValue matches case-sensitively: Palettor with a capital gives no agent.
    QCOMPARE(StudioAgents::fromRawValue(QStringLiteral("Palettor")), std::nullopt);
    // StudioAgent can be hashed into a QSet, and equal values collapse into one entry.
    QCOMPARE(QSet<StudioAgent>({ StudioAgent::Palettor, StudioAgent::Palettor }).size(), 1);
}

QTEST_GUILESS_MAIN(ChatModelsTest)
#include "tst_chatmodels.moc"
