/*
 * Tests the Qt list models built over a ChatConversationStore and the light markdown handling in
 * ChatDisplayText. ChatMessageListModel shows the current session's non-system messages: it
 * inserts rows as messages arrive, resets when the current session changes, and can add a trailing
 * Thinking row. ChatSessionListModel mirrors the store's session list and moves a session's row
 * when a message brings it to the top. QAbstractItemModelTester checks each model's signals
 * throughout. init makes a loaded store in a new temporary directory, and cleanup releases it.
 */
#include "chat/ChatMessageListModel.h"
#include "chat/ChatSessionListModel.h"
#include "chat/ChatTestSupport.h"
#include "chat/ChatTextFormat.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace ChatTest;
using Role = ChatMessage::Role;
using Span = ChatDisplayText::Span;

// Registered so a list of spans can be a test data column.
Q_DECLARE_METATYPE(QList<Span>)

class ChatListModelsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_store.reset(); }
    void messagesAppendWithoutSystemOnesAndResetOnSwitch();
    void theThinkingRowComesAndGoesLast();
    void messagesReadAsWhoSaidWhat();
    void sessionRowsFollowTheStore();
    void displayText_data();
    void displayText();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ChatConversationStore> m_store;
};

void ChatListModelsTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_store = loadedStore(m_dir->filePath(QStringLiteral("conversations.json")));
}

void ChatListModelsTest::messagesAppendWithoutSystemOnesAndResetOnSwitch()
{
    ChatMessageListModel model(*m_store);
    // The tester reports inconsistent model signals as QTest failures.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 0);
    m_store->createNew();
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy counted(&model, &ChatMessageListModel::messageCountChanged);
    m_store->addMessage(ChatMessage::make(Role::User, "Hello"));
    m_store->addMessage(ChatMessage::make(Role::System, "Hidden"));
    m_store->addMessage(ChatMessage::make(Role::Assistant, "Hi there", QStringLiteral("/a/b.png")));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(inserted.size(), 2);
    QCOMPARE(reset.size(), 0);
    // The system message adds no row and emits no signal, so there are two inserts and two count
    // changes for three messages.
    QCOMPARE(counted.size(), 2);
    QCOMPARE(model.index(1).data(ChatMessageListModel::ImagePathRole).toString(), QStringLiteral("/a/b.png"));
    // A message that has an image path is described to accessibility tools as generated artwork.
    QCOMPARE(
        model.index(1).data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("Generated artwork"));
    QVERIFY(model.index(0).data(ChatMessageListModel::IsUserRole).toBool());

    const QUuid first = *m_store->currentId();
    m_store->createNew();
    // Switching to a new session resets the model instead of removing rows one by one.
    QCOMPARE(reset.size(), 1);
    QCOMPARE(model.rowCount(), 0);
    m_store->setCurrentConversation(first);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.conversationId(), std::optional(first));
    // Deleting the session being shown empties the model.
    m_store->deleteConversation(first);
    QCOMPARE(model.rowCount(), 0);
}

void ChatListModelsTest::theThinkingRowComesAndGoesLast()
{
    ChatMessageListModel model(*m_store);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_store->createNew();
    m_store->addMessage(ChatMessage::make(Role::User, "Hello"));
    // The thinking row is appended after the real messages.
    model.setThinking(true);
    QCOMPARE(model.rowCount(), 2);
    QVERIFY(model.isThinkingRow(1));
    QCOMPARE(model.index(1).data(Qt::DisplayRole).toString(), QStringLiteral("Thinking..."));
    QCOMPARE(model.index(1).data(ChatMessageListModel::MessageIdRole).toString(), QStringLiteral("thinking"));
    m_store->addMessage(ChatMessage::make(Role::Assistant, "Reply")); // arrives before the row goes
    QCOMPARE(model.rowCount(), 3);
    // The reply is inserted before the thinking row, which stays last.
    QCOMPARE(model.index(1).data().toString(), QStringLiteral("Reply"));
    QVERIFY(model.isThinkingRow(2));
    model.setThinking(false);
    QCOMPARE(model.rowCount(), 2);
}

void ChatListModelsTest::messagesReadAsWhoSaidWhat()
{
    QCOMPARE(ChatMessageListModel::accessibleText(ChatMessage::make(Role::User, "Neon")),
        QStringLiteral("You said: Neon"));
    // Bold markers are removed from the spoken text.
    QCOMPARE(ChatMessageListModel::accessibleText(ChatMessage::make(Role::Assistant, "**Style:** noir")),
        QStringLiteral("Assistant said: Style: noir"));
}

void ChatListModelsTest::sessionRowsFollowTheStore()
{
    ChatSessionListModel model(*m_store);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (const char *title : { "A", "B", "C" }) {
        m_store->createNew();
        m_store->addMessage(ChatMessage::make(Role::User, QString::fromLatin1(title)));
    }
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.index(0).data().toString(), QStringLiteral("C"));
    QCOMPARE(model.index(0).data(ChatSessionListModel::MessageCountTextRole).toString(),
        QStringLiteral("1 messages"));

    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // Row 2 is A, the oldest of the three.
    m_store->setCurrentConversation(model.idAt(2));
    m_store->addMessage(ChatMessage::make(Role::Assistant, "Reply to A"));
    // The session moves with a single rowsMoved signal, not a reset.
    QCOMPARE(moved.size(), 1);
    QCOMPARE(reset.size(), 0);
    QCOMPARE(model.index(0).data().toString(), QStringLiteral("A"));
    QCOMPARE(model.index(0).data(ChatSessionListModel::MessageCountTextRole).toString(),
        QStringLiteral("2 messages"));
    QCOMPARE(model.index(0).data(Qt::AccessibleTextRole).toString(), QStringLiteral("A, 2 messages"));
    QCOMPARE(model.indexOfId(*m_store->currentId()).row(), 0);

    // After the move the rows are A, C, B, so row 1 is C.
    m_store->deleteConversation(model.idAt(1));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.index(1).data().toString(), QStringLiteral("B"));
}

void ChatListModelsTest::displayText_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<Span>>("bold");

    QTest::newRow("plain") << "Just words * and stars"
                           << "Just words * and stars" << QList<Span>{};
    // Spans are (start, length) in the output text: "bold" starts at 2 and is 4 long.
    QTest::newRow("bold") << "A **bold** move"
                          << "A bold move" << QList<Span>{ { 2, 4 } };
    QTest::newRow("list items") << "Ideas:\n- **Subject:** a car\n* neon"
                                << "Ideas:\n• Subject: a car\n• neon" << QList<Span>{ { 9, 8 } };
    QTest::newRow("heading") << "## The plan\nnext"
                             << "The plan\nnext" << QList<Span>{ { 0, 8 } };
    QTest::newRow("unclosed stars stay") << "**open and 2 ** 3"
                                         << "**open and 2 ** 3" << QList<Span>{};
}

void ChatListModelsTest::displayText()
{
    QFETCH(QString, content);
    QFETCH(QString, text);
    QFETCH(QList<Span>, bold);
    const ChatDisplayText display = ChatDisplayText::from(content);
    QCOMPARE(display.text, text);
    QCOMPARE(display.bold, bold);
}

QTEST_GUILESS_MAIN(ChatListModelsTest)
#include "tst_chatlistmodels.moc"
