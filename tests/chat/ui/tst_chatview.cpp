/*
 * Widget tests for ChatView: the sidebar and its buttons, the empty state, bubble layout and
 * accessibility in the transcript, the send button and input field, errors, scrolling, image
 * actions, text selection, the session list, Markdown and folder export, an unreadable sessions
 * file, accessible names and Tab order. Screen builds the whole view over a BackendViewModel
 * driven by a ScriptedChannel in a temporary data folder; replies must be scripted before open(),
 * and open(false) leaves the backend without a client. Replies, image decoding and saves finish
 * asynchronously, so results are awaited with QTRY. ToastManager is shared by all tests, so init()
 * dismisses any toast left from the one before.
 */
#include "backend/BackendViewModel.h"
#include "chat/ChatConversationFile.h"
#include "chat/ChatMarkdownExport.h"
#include "chat/ChatTestSupport.h"
#include "chat/ui/ChatEmptyState.h"
#include "chat/ui/ChatInputBar.h"
#include "chat/ui/ChatInputField.h"
#include "chat/ui/ChatSidebar.h"
#include "chat/ui/ChatTranscriptView.h"
#include "chat/ui/ChatView.h"
#include "imaging/ImageCache.h"
#include "shell/AppNotifier.h"
#include "shell/Tabs.h"
#include "shell/ToastManager.h"
#include "support/AccessibleNames.h"
#include "support/ScriptedChannel.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QClipboard>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace ChatTest;
using namespace std::chrono_literals;
using Role = ChatMessage::Role;

namespace {

// Writes a solid-colour PNG; its size sets the aspect ratio the transcript has to fit.
QString writePng(const QString &path, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path, "PNG");
    return path;
}

JSONObject artistReply(const QString &text, const QString &imagePath = {})
{
    JSONObject result{ { "text", text }, { "provider", "offline" } };
    if (!imagePath.isEmpty())
        result.insert("image_path", imagePath);
    return result;
}

// A 0.15 s pause before the reply keeps the thinking state visible long enough to check.
JSONArray slowReply(const JSONObject &result)
{
    return { JSONObject{ { "sleep", 0.15 } }, JSONObject{ { "reply", JSONObject{ { "result", result } } } } };
}

// The chat screen over a scripted backend, in a throw-away data folder.
struct Screen {
    // Declared first, so it is destroyed last, after everything that writes into it.
    QTemporaryDir dir;
    ScriptedChannel fake;
    BackendViewModel backend;
    AppNotifier notifier;
    ImageCache cache;
    // Declared last, so the view is destroyed before the backend, notifier and cache it was given.
    std::unique_ptr<ChatView> view;

    QString path() const { return dir.filePath(QStringLiteral("conversations.json")); }

    // Script replies before; `connect` false leaves the backend without a client.
    void open(bool connect = true)
    {
        // Connecting means attaching the fake, skipping the launch wait and waiting for the
        // connection before the view is built.
        if (connect) {
            fake.attach(backend);
            backend.setLaunchCheckDelay(0ms);
            backend.start();
            QTRY_VERIFY(backend.isConnected());
        }
        view = std::make_unique<ChatView>(backend, notifier, cache, path());
        // The store's clock is replaced before any message is added.
        view->store().setClock(SteppingClock());
        view->resize(1000, 700);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        // The view is ready only once the store has loaded, since the first session is created
        // only after the load.
        QTRY_VERIFY(view->store().isLoaded());
    }
    ChatTranscriptView &transcript() const { return view->transcript(); }
    QToolButton *sendButton() const { return view->inputBar().sendButton(); }
    ChatInputField *field() const { return view->inputBar().field(); }
    void add(Role role, const QString &text, const QString &image = {})
    {
        // An empty image string means no image at all.
        view->store().addMessage(
            ChatMessage::make(role, text, image.isEmpty() ? std::nullopt : std::optional(image)));
    }
    // How many ask_artist requests the fake has received.
    int askedCount() const { return int(fake.receivedMethods().count(QStringLiteral("ask_artist"))); }
};

} // namespace

class ChatViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void theSidebarHeaderAndSessionsBar();
    void theFirstSessionComesOnlyAfterTheLoad();
    void theEmptyStateOffersSuggestionsThatFillTheInput();
    void bubblesSitOnTheirSpeakersSide();
    void aReplyShowsItsImageBelowTheText();
    void theThinkingRowShowsWhileThePersonaWorks();
    void theSendButtonFollowsTextConnectionAndThinking();
    void keysSendAndTheFieldGrows();
    void aFailureShowsInRedAboveTheInput();
    void scrollingToNewMessagesRespectsReducedMotion();
    void whatIsInViewStaysPutWhenImagesLoadAbove();
    void anImageOpensAndOffersItsActions();
    void textCanBeSelectedAndCopied();
    void sessionsAreSelectedAndDeletedFromTheList();
    void markdownExportWritesTheChosenFile();
    void aFailedExportShowsTheExportErrorAlert();
    void exportWithImagesMakesAFolder();
    void anUnreadableSessionsFileIsToldOnce();
    void everyControlHasAnAccessibleName();
};

void ChatViewTest::initTestCase()
{
    // Test mode points the standard locations at test folders rather than the user's own.
    QStandardPaths::setTestModeEnabled(true);
}

void ChatViewTest::init()
{
    // Clears the shared toast so checks of currentToast only see toasts from the current test.
    ToastManager::shared().dismiss();
}

void ChatViewTest::theSidebarHeaderAndSessionsBar()
{
    Screen screen;
    screen.open();
    ChatSidebar &sidebar = screen.view->sidebar();
    // The sidebar can be resized between 176 and 272 px and starts at 216 in the splitter.
    QCOMPARE(sidebar.minimumWidth(), 176);
    QCOMPARE(sidebar.maximumWidth(), 272);
    QCOMPARE(screen.view->splitter().sizes().first(), 216);
    QCOMPARE(sidebar.findChild<QLabel *>("agentName")->text(), QStringLiteral("The Palettor"));
    QVERIFY(!sidebar.findChild<QLabel *>("headerAvatar")->pixmap().isNull());
    QCOMPARE(sidebar.findChild<QLabel *>("sessionsHeading")->toolTip(),
        QStringLiteral("Each session keeps a separate conversation history"));

    QToolButton *exportButton = sidebar.exportButton();
    QCOMPARE(exportButton->toolTip(), QStringLiteral("Export conversation as Markdown"));
    QCOMPARE(exportButton->accessibleName(), QStringLiteral("Export conversation"));
    QToolButton *newButton = sidebar.newButton();
    QCOMPARE(newButton->toolTip(), QStringLiteral("Start a new conversation"));
    QCOMPARE(newButton->accessibleName(), QStringLiteral("New session"));

    QVERIFY(exportButton->isEnabled());
    newButton->click();
    // A new session is added and selected at the top of the list.
    QCOMPARE(screen.view->store().conversations().size(), 2);
    QCOMPARE(sidebar.list()->currentIndex().row(), 0);
    // Without any session (all deleted) a fresh one takes their place, so Export stays usable.
    for (const ChatConversation &conversation : screen.view->store().conversations())
        screen.view->store().deleteConversation(conversation.id);
    // Deleting every session leaves exactly one new session.
    QCOMPARE(screen.view->store().conversations().size(), 1);
    QVERIFY(exportButton->isEnabled());
}

void ChatViewTest::theFirstSessionComesOnlyAfterTheLoad()
{
    Screen stored;
    // One stored session is written before the view opens.
    writeFile(stored.path(),
        "[" + sessionJSON("3F2504E0-4F89-11D3-9A0C-0305E82C3301", "Stored", "2025-03-14T09:00:00Z") + "]");
    const QByteArray before = readFile(stored.path());
    stored.open();
    QCOMPARE(stored.view->store().conversations().size(), 1);
    QCOMPARE(stored.view->store().currentConversation()->title, QStringLiteral("Stored"));
    stored.view->store().finishPendingSaves();
    // Loading an existing file does not rewrite it: after pending saves are flushed the bytes are
    // unchanged.
    QCOMPARE(readFile(stored.path()), before); // nothing written over the stored sessions

    Screen fresh;
    fresh.open();
    QCOMPARE(fresh.view->store().conversations().size(), 1);
    QCOMPARE(fresh.view->store().currentConversation()->title, QStringLiteral("New Art Session"));
    fresh.view->store().finishPendingSaves();
    // With no file, a new session is created and saved; the save may land later, hence QTRY.
    QTRY_COMPARE(ChatConversationFile::decode(readFile(fresh.path())).size(), 1);
}

void ChatViewTest::theEmptyStateOffersSuggestionsThatFillTheInput()
{
    Screen screen;
    screen.open();
    QVERIFY(screen.view->isShowingEmptyState());
    ChatEmptyState &empty = screen.view->emptyState();
    QCOMPARE(
        empty.findChild<QLabel *>("emptyStateHeading")->text(), QStringLiteral("Chat with The Palettor"));
    QCOMPARE(empty.findChild<QLabel *>("emptyStateInvitation")->text(),
        QStringLiteral(
            "Describe what you want — album art, track covers, visual concepts. I'll help refine your "
            "ideas and generate artwork."));
    QCOMPARE(empty.findChild<QLabel *>("emptyStateAbilities")->text(),
        QStringLiteral(
            "I can brainstorm ideas, refine prompts, and generate images directly in our conversation."));
    // Taller than one and a half lines, so the invitation wraps instead of being cut off.
    QVERIFY(empty.findChild<QLabel *>("emptyStateInvitation")->height()
        > 1.5 * empty.findChild<QLabel *>("emptyStateInvitation")->fontMetrics().height()); // wrapped, whole
    QStringList names;
    for (QPushButton *chip : empty.chips())
        names.append(chip->accessibleName());
    QCOMPARE(names,
        (QStringList{ "Suggestion: Album cover for a jazz record", "Suggestion: Cyberpunk city skyline",
            "Suggestion: Minimalist vinyl design" }));

    screen.field()->setPlainText(QStringLiteral("half a thought"));
    // The third chip replaces the half-typed text.
    empty.chips().at(2)->click();
    QCOMPARE(screen.field()->toPlainText(), QStringLiteral("Minimalist vinyl design"));
    QCOMPARE(screen.view->sendFlow().inputText(), QStringLiteral("Minimalist vinyl design"));
    // Choosing a chip sends nothing, so the empty state stays up and the backend is never asked.
    QVERIFY(screen.view->store().currentConversation()->messages.isEmpty());
    QVERIFY(screen.view->isShowingEmptyState());
    QCOMPARE(screen.askedCount(), 0);
}

void ChatViewTest::bubblesSitOnTheirSpeakersSide()
{
    Screen screen;
    screen.open();
    screen.add(Role::User, "A jazz cover, please");
    screen.add(Role::System, "never shown");
    screen.add(Role::Assistant, "A smoky club at midnight, **brass** in amber light.");
    QVERIFY(!screen.view->isShowingEmptyState());
    ChatTranscriptView &transcript = screen.transcript();
    // Three messages but two rows: the system message is never shown.
    QCOMPARE(transcript.model().rowCount(), 2);
    const int width = transcript.viewport()->width();
    const QRect user = transcript.bubbleRect(0);
    const QRect reply = transcript.bubbleRect(1);
    // QRect::right() is inclusive, so right() + 1 is the user bubble's real edge, sideMargin from
    // the viewport's right; at least 60 px stays free on its left.
    QCOMPARE(user.right() + 1, width - ChatBubbleRenderer::sideMargin);
    QVERIFY(user.left() >= ChatBubbleRenderer::sideMargin + 60);
    // The reply starts after the avatar: sideMargin + avatarSize + avatarGap from the left.
    QCOMPARE(reply.left(),
        ChatBubbleRenderer::sideMargin + ChatBubbleRenderer::avatarSize + ChatBubbleRenderer::avatarGap);
    QVERIFY(reply.right() <= width - ChatBubbleRenderer::sideMargin - 60);

    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&transcript);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->childCount(), 2);
    QCOMPARE(list->child(0)->text(QAccessible::Name), QStringLiteral("You said: A jazz cover, please"));
    // The accessible name drops Markdown markers, so **brass** is read as brass.
    QCOMPARE(list->child(1)->text(QAccessible::Name),
        QStringLiteral("Assistant said: A smoky club at midnight, brass in amber light."));
    QCOMPARE(list->child(1)->childCount(), 0); // no image
}

void ChatViewTest::aReplyShowsItsImageBelowTheText()
{
    Screen screen;
    const QString image = writePng(screen.dir.filePath("cover.png"), QSize(800, 400), Qt::darkCyan);
    screen.fake.addReply("ask_artist", artistReply("Here is the cover", image));
    screen.open();
    screen.field()->setPlainText(QStringLiteral("Album cover for a jazz record"));
    screen.sendButton()->click();
    // Two messages: the question and the reply with its image.
    QTRY_COMPARE(screen.transcript().model().messageCount(), 2);
    ChatTranscriptView &transcript = screen.transcript();
    // The wide picture is decoded off the main thread, then fitted into 400 x 400 below the text.
    QTRY_COMPARE(transcript.imageRect(1).size(), QSize(400, 200));
    QVERIFY(transcript.imageRect(1).top() > transcript.bubbleRect(1).bottom());
    // The image lines up with the bubble's left edge.
    QCOMPARE(transcript.imageRect(1).left(), transcript.bubbleRect(1).left());
    QAccessibleInterface *row = QAccessible::queryAccessibleInterface(&transcript)->child(1);
    QCOMPARE(row->childCount(), 1);
    QCOMPARE(row->child(0)->role(), QAccessible::Graphic);
    QCOMPARE(row->child(0)->text(QAccessible::Name), QStringLiteral("Generated artwork"));

    // A missing picture takes no room at all.
    screen.add(Role::Assistant, "Lost one", screen.dir.filePath("missing.png"));
    // The missing file's rectangle is empty once the failed load is known.
    QTRY_VERIFY(transcript.imageRect(2).isEmpty());
}

void ChatViewTest::theThinkingRowShowsWhileThePersonaWorks()
{
    Screen screen;
    screen.fake.addRule("ask_artist", slowReply(artistReply("Done thinking")));
    screen.open();
    screen.view->sendFlow().setInputText(QStringLiteral("Cyberpunk city skyline"));
    screen.view->sendFlow().sendMessage();
    ChatTranscriptView &transcript = screen.transcript();
    // While waiting, a thinking row follows the single user message, so there are two rows.
    QTRY_COMPARE(transcript.model().rowCount(), 2);
    QVERIFY(transcript.model().isThinkingRow(1));
    QCOMPARE(transcript.accessibleText(1), QStringLiteral("Thinking..."));
    QTRY_VERIFY(transcript.isFollowingBottom());
    QTRY_COMPARE(transcript.model().messageCount(), 2);
    // After the reply, two messages and still two rows: the reply took the thinking row's place.
    QTRY_COMPARE(transcript.model().rowCount(), 2); // the row went with the reply
    QVERIFY(!transcript.model().isThinkingRow(1));
}

void ChatViewTest::theSendButtonFollowsTextConnectionAndThinking()
{
    Screen screen;
    screen.fake.addRule("ask_artist", slowReply(artistReply("Hi")));
    screen.open();
    QToolButton *send = screen.sendButton();
    QCOMPARE(send->toolTip(), QStringLiteral("Send message (Ctrl+Return)"));
    QCOMPARE(send->accessibleName(), QStringLiteral("Send message"));
    // Empty field, so the button starts disabled.
    QVERIFY(!send->isEnabled());
    screen.field()->setPlainText(QStringLiteral("   \n"));
    QVERIFY(!send->isEnabled());
    screen.field()->setPlainText(QStringLiteral("Neon"));
    QVERIFY(send->isEnabled());
    send->click();
    // Clicking sends and clears the field.
    QCOMPARE(screen.field()->toPlainText(), QString());
    screen.field()->setPlainText(QStringLiteral("Another"));
    QVERIFY(!send->isEnabled()); // thinking
    // Submitting the field while the reply is pending does not ask again.
    screen.field()->setFocus();
    // Return while the reply is pending neither sends nor clears the field.
    QTest::keyClick(screen.field(), Qt::Key_Return);
    QCOMPARE(screen.field()->toPlainText(), QStringLiteral("Another"));
    QTRY_VERIFY(send->isEnabled());
    QCOMPARE(screen.askedCount(), 1);
    screen.backend.stop();
    // Stopping the backend disables the button even with text in the field.
    QVERIFY(!send->isEnabled()); // disconnected
}

void ChatViewTest::keysSendAndTheFieldGrows()
{
    Screen screen;
    screen.fake.addReply("ask_artist", artistReply("One"));
    screen.fake.addReply("ask_artist", artistReply("Two"));
    screen.open();
    ChatInputField *field = screen.field();
    field->setFocus();
    // One shown line to start; its height is kept to measure growth.
    QCOMPARE(field->shownLines(), 1);
    const int oneLine = field->height();
    QTest::keyClicks(field, QStringLiteral("line"));
    // Six Shift+Return presses add six newlines, giving seven lines of text.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(field, QStringLiteral("line"));
    }
    QCOMPARE(field->toPlainText().count(u'\n'), 6);
    // The field grows to at most 5 shown lines even though the text has 7.
    QCOMPARE(field->shownLines(), 5);
    QVERIFY(field->height() > 4 * oneLine / 2);
    // A plain Return sends, clears the field and shrinks it back to one line.
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_COMPARE(screen.askedCount(), 1);
    QCOMPARE(field->toPlainText(), QString());
    QCOMPARE(field->shownLines(), 1);
    QTRY_VERIFY(
        screen.sendButton()->isEnabled() || screen.view->store().currentConversation()->messages.size() == 2);
    QTRY_COMPARE(screen.view->store().currentConversation()->messages.size(), 2);

    QTest::keyClicks(field, QStringLiteral("second"));
    // Ctrl+Return sends too.
    QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
    QTRY_COMPARE(screen.askedCount(), 2);
}

void ChatViewTest::aFailureShowsInRedAboveTheInput()
{
    Screen screen;
    // Without a client, Return still adds the message and shows the error.
    screen.open(false); // no backend client at all
    QLabel *error = screen.view->inputBar().errorLabel();
    QVERIFY(error->isHidden());
    screen.field()->setFocus();
    QTest::keyClicks(screen.field(), QStringLiteral("Hello?"));
    QTest::keyClick(screen.field(), Qt::Key_Return);
    QTRY_VERIFY(error->isVisible());
    QCOMPARE(error->text(), QStringLiteral("Python backend is not running."));
    // The error label's text colour is red, with its red channel above 200.
    QVERIFY(error->palette().color(QPalette::WindowText).red() > 200);
    QCOMPARE(screen.view->store().currentConversation()->messages.size(), 1);
}

void ChatViewTest::scrollingToNewMessagesRespectsReducedMotion()
{
    Screen screen;
    screen.open();
    // 40 messages, enough to overflow the transcript so it can scroll.
    for (int i = 0; i < 40; ++i)
        screen.add(
            i % 2 ? Role::Assistant : Role::User, QStringLiteral("Message %1 with a few words").arg(i));
    ChatTranscriptView &transcript = screen.transcript();
    QScrollBar *bar = transcript.verticalScrollBar();
    QTRY_VERIFY(!transcript.isScrollAnimating());
    QCOMPARE(bar->value(), bar->maximum());

    // The user scrolls up: the view stops following the bottom, yet a new message still scrolls
    // down, animated.
    bar->setValue(0); // the user scrolls up; a new message still brings the view down
    QVERIFY(!transcript.isFollowingBottom());
    screen.add(Role::User, "Animated into view");
    QVERIFY(transcript.isScrollAnimating());
    QTRY_VERIFY(!transcript.isScrollAnimating());
    QCOMPARE(bar->value(), bar->maximum());

    // With reduced motion the view jumps to the bottom at once, without animating.
    transcript.setReduceMotion(true);
    bar->setValue(0);
    screen.add(Role::Assistant, "At once");
    QVERIFY(!transcript.isScrollAnimating());
    QCOMPARE(bar->value(), bar->maximum());
    // The last row lies fully inside the viewport.
    QVERIFY(
        transcript.rowRect(transcript.model().rowCount() - 1).bottom() <= transcript.viewport()->height());
}

void ChatViewTest::whatIsInViewStaysPutWhenImagesLoadAbove()
{
    Screen screen;
    const QString wide = writePng(screen.dir.filePath("wide.png"), QSize(900, 300), Qt::darkMagenta);
    screen.open();
    // Twelve replies whose image files do not exist yet, so each takes its placeholder size.
    for (int i = 0; i < 12; ++i)
        screen.add(Role::Assistant, QStringLiteral("Reply %1").arg(i),
            screen.dir.filePath(QStringLiteral("w%1.png").arg(i)));
    for (int i = 0; i < 12; ++i)
        QFile::copy(wide, screen.dir.filePath(QStringLiteral("w%1.png").arg(i)));
    ChatTranscriptView &transcript = screen.transcript();
    QTRY_VERIFY(!transcript.isScrollAnimating());
    transcript.scrollToRow(6); // row 6 at the top: the pictures above it have not been decoded
    const int shownAt = transcript.rowRect(6).top();
    QVERIFY(!transcript.isFollowingBottom());
    // Thumbnail size in device pixels is imageBox times the device pixel ratio, the same key the
    // transcript uses, so these requests fill the cache it reads.
    const double size = ChatBubbleRenderer::imageBox * transcript.devicePixelRatioF();
    // Decodes only the images of rows 0 to 5, which lie above row 6.
    for (int i = 0; i < 6; ++i)
        screen.cache.requestThumbnail(screen.dir.filePath(QStringLiteral("w%1.png").arg(i)), size);
    QTRY_VERIFY(!screen.cache.cachedThumbnail(screen.dir.filePath("w0.png"), size).isNull());
    // 900 x 300 fitted 400 wide is 400 x 133; even so, row 6 must keep its place on screen.
    QTRY_COMPARE(transcript.imageRect(0).height(), 400 / 3); // shorter once its shape is known
    QCOMPARE(transcript.rowRect(6).top(), shownAt);
}

void ChatViewTest::anImageOpensAndOffersItsActions()
{
    Screen screen;
    const QString image = writePng(screen.dir.filePath("art.png"), QSize(64, 64), Qt::darkYellow);
    screen.open();
    screen.add(Role::Assistant, "Painted", image);
    ChatTranscriptView &transcript = screen.transcript();
    QTRY_VERIFY(!transcript.isScrollAnimating());
    const QPoint onImage = transcript.imageRect(0).center();

    QSignalSpy opened(&screen.notifier, &AppNotifier::openArtwork);
    // A left click on the image asks to open it, passing its path.
    QTest::mouseClick(transcript.viewport(), Qt::LeftButton, {}, onImage);
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.first().first().toString(), image);
    // Enter on the current message opens its picture too.
    transcript.setFocus();
    transcript.setCurrentRow(0);
    QTest::keyClick(&transcript, Qt::Key_Return);
    QCOMPARE(opened.size(), 2);

    QSignalSpy source(&screen.notifier, &AppNotifier::openImageAsSource);
    QSignalSpy reuse(&screen.notifier, &AppNotifier::reuseSettings);
    QSignalSpy tabs(&screen.notifier, &AppNotifier::switchTab);
    // Opens the image's context menu with a synthetic event, checks that every entry has a name
    // and the six titles in order, triggers the named action, then waits for the menu to be
    // destroyed.
    const auto menuAction = [&](const char *name) {
        QContextMenuEvent event(
            QContextMenuEvent::Mouse, onImage, transcript.viewport()->mapToGlobal(onImage));
        QCoreApplication::sendEvent(transcript.viewport(), &event);
        auto *menu = screen.view->findChild<QMenu *>("imageMenu");
        QAction *action = menu ? menu->findChild<QAction *>(QLatin1String(name)) : nullptr;
        QVERIFY2(action, name);
        QCOMPARE(unnamedInteractiveElements(menu), QStringList());
        QStringList titles;
        for (QAction *item : menu->actions())
            if (!item->isSeparator())
                titles.append(item->text());
        QCOMPARE(titles,
            (QStringList{ "Open", "Use as Source", "Reuse Settings", "Copy Image", "Reveal in File Manager",
                "Export..." }));
        action->trigger();
        menu->close();
        QTRY_VERIFY(!screen.view->findChild<QMenu *>("imageMenu"));
    };
    menuAction("useAsSourceAction");
    QCOMPARE(source.first().first().toString(), image);
    // Use as Source also switches to the Generate tab.
    QCOMPARE(tabs.last().first().toInt(), int(Tabs::Generate));
    menuAction("reuseSettingsAction");
    QCOMPARE(reuse.first().first().toString(), image);
    // Clears the clipboard so the check below only sees the copied image.
    QGuiApplication::clipboard()->clear();
    menuAction("copyImageAction");
    const auto clipboardHasImage = [] {
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        return data && data->hasImage();
    };
    QTRY_VERIFY(clipboardHasImage());
    // Besides the pixels, the clipboard carries the file's URL.
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->urls().value(0).toLocalFile(), image);
    QCOMPARE(ToastManager::shared().currentToast()->message, QStringLiteral("Copied to clipboard"));
    menuAction("exportImageAction");
    auto *panel = screen.view->findChild<QFileDialog *>("exportSavePanel");
    QVERIFY(panel);
    // Export suggests the image's own file name; the panel is rejected, so nothing is written.
    QCOMPARE(panel->findChild<QLineEdit *>("fileNameEdit")->text(), QStringLiteral("art.png"));
    panel->reject();
}

void ChatViewTest::textCanBeSelectedAndCopied()
{
    Screen screen;
    screen.open();
    screen.add(Role::Assistant, "Deep **violet** dusk");
    ChatTranscriptView &transcript = screen.transcript();
    QTRY_VERIFY(!transcript.isScrollAnimating());
    const QRect bubble = transcript.bubbleRect(0);
    // Press at the text's start and drag to its end.
    const QPoint start = bubble.topLeft() + QPoint(ChatBubbleRenderer::paddingH + 1, bubble.height() / 2);
    const QPoint end = bubble.topRight() + QPoint(-2, bubble.height() / 2);
    QTest::mousePress(transcript.viewport(), Qt::LeftButton, {}, start);
    // Sent directly with the left button held, so the viewport sees a drag.
    QMouseEvent move(QEvent::MouseMove, end, transcript.viewport()->mapToGlobal(end), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(transcript.viewport(), &move);
    QTest::mouseRelease(transcript.viewport(), Qt::LeftButton, {}, end);
    // The selection is the shown text, without the ** markers.
    QCOMPARE(transcript.selectedText(), QStringLiteral("Deep violet dusk"));
    QTest::keyClick(&transcript, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Deep violet dusk"));
    // A double-click selects the word under the pointer.
    QTest::mouseDClick(transcript.viewport(), Qt::LeftButton, {}, start + QPoint(2, 0));
    QCOMPARE(transcript.selectedText(), QStringLiteral("Deep"));
}

void ChatViewTest::sessionsAreSelectedAndDeletedFromTheList()
{
    Screen screen;
    screen.open();
    // Reports any inconsistent model signals as test failures while the sessions change.
    QAbstractItemModelTester tester(
        &screen.view->sessions(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    screen.add(Role::User, "First session");
    screen.view->store().createNew();
    screen.add(Role::User, "Second session");
    screen.add(Role::Assistant, "Reply");
    QListView *list = screen.view->sidebar().list();
    // The newest session is first; its title is its first user message and its count text says 2
    // messages.
    QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("Second session"));
    QCOMPARE(list->model()->index(0, 0).data(ChatSessionListModel::MessageCountTextRole).toString(),
        QStringLiteral("2 messages"));

    // Selecting row 1 makes that session current and reloads the transcript with its one message.
    list->setCurrentIndex(list->model()->index(1, 0));
    QCOMPARE(screen.view->store().currentConversation()->title, QStringLiteral("First session"));
    QCOMPARE(screen.transcript().model().messageCount(), 1);

    QMenu *menu = screen.view->sidebar().sessionMenu(list->model()->index(1, 0));
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().first()->text(), QStringLiteral("Delete"));
    // Delete is the menu's only entry; the remaining session becomes current and row 0 is
    // selected.
    menu->actions().first()->trigger(); // at once, without asking
    // The menu is deleted here once it is no longer needed.
    delete menu;
    QCOMPARE(screen.view->store().conversations().size(), 1);
    QCOMPARE(screen.view->store().currentConversation()->title, QStringLiteral("Second session"));
    QCOMPARE(list->currentIndex().row(), 0);
    QCOMPARE(screen.transcript().model().messageCount(), 2);
}

void ChatViewTest::markdownExportWritesTheChosenFile()
{
    Screen screen;
    screen.open();
    screen.add(Role::User, "A jazz cover");
    screen.view->sidebar().exportButton()->click();
    auto *panel = screen.view->findChild<QFileDialog *>("markdownSavePanel");
    QVERIFY(panel);
    // The save panel suggests the same name that suggestedFileName gives.
    const QString suggested = panel->findChild<QLineEdit *>("fileNameEdit")->text();
    QCOMPARE(suggested, ChatMarkdownExport::suggestedFileName(*screen.view->store().currentConversation()));
    const QString target = screen.dir.filePath(QStringLiteral("chat.md"));
    // A full path typed into the name field decides where the file goes.
    panel->findChild<QLineEdit *>("fileNameEdit")->setText(target);
    static_cast<QDialog *>(panel)->accept();
    QTRY_VERIFY(QFileInfo::exists(target));
    QCOMPARE(QString::fromUtf8(readFile(target)),
        ChatMarkdownExport::markdown(*screen.view->store().currentConversation()));
    QCOMPARE(screen.view->exportError(), std::nullopt);
}

void ChatViewTest::aFailedExportShowsTheExportErrorAlert()
{
    Screen screen;
    screen.open();
    screen.view->exportMarkdown();
    auto *panel = screen.view->findChild<QFileDialog *>("markdownSavePanel");
    QVERIFY(panel);
    // The folder does not exist, so the write fails.
    panel->findChild<QLineEdit *>("fileNameEdit")->setText(screen.dir.filePath("no-such-folder/chat.md"));
    static_cast<QDialog *>(panel)->accept();
    QTRY_VERIFY(screen.view->findChild<QMessageBox *>("exportErrorAlert"));
    auto *alert = screen.view->findChild<QMessageBox *>("exportErrorAlert");
    QCOMPARE(alert->windowTitle(), QStringLiteral("Export Error"));
    QVERIFY(screen.view->exportError());
    // The alert shows the exact export error; pressing OK clears it.
    QCOMPARE(alert->text(), *screen.view->exportError());
    alert->button(QMessageBox::Ok)->click();
    QCOMPARE(screen.view->exportError(), std::nullopt);
}

void ChatViewTest::exportWithImagesMakesAFolder()
{
    Screen screen;
    const QString image = writePng(screen.dir.filePath("cover.png"), QSize(16, 16), Qt::red);
    screen.open();
    screen.add(Role::User, "A cover");
    screen.add(Role::Assistant, "Here", image);
    QToolButton *exportButton = screen.view->sidebar().exportButton();
    // Folder export comes from the export button's menu, not from the button itself.
    exportButton->menu()->findChild<QAction *>("exportFolderAction")->trigger();
    auto *panel = screen.view->findChild<QFileDialog *>("folderExportPanel");
    QVERIFY(panel);
    QDir().mkpath(screen.dir.filePath("exports"));
    panel->setDirectory(screen.dir.filePath("exports"));
    // Choosing the exports folder makes the export create its own subfolder inside it.
    panel->findChild<QLineEdit *>("fileNameEdit")->setText(screen.dir.filePath("exports"));
    static_cast<QDialog *>(panel)->accept();
    // The subfolder is named by baseName of the current conversation.
    const QString folder = screen.dir.filePath(
        "exports/" + ChatMarkdownExport::baseName(*screen.view->store().currentConversation()));
    QTRY_VERIFY(QFileInfo::exists(folder + "/images/cover.png"));
    // The Markdown file is named after the folder and links the copied image relatively, as
    // images/cover.png.
    QVERIFY(readFile(folder + "/" + QFileInfo(folder).fileName() + ".md").contains("](images/cover.png)"));
    QTRY_VERIFY(ToastManager::shared().currentToast());
    QVERIFY(ToastManager::shared().currentToast()->message.startsWith(QStringLiteral("Exported to ")));
}

void ChatViewTest::anUnreadableSessionsFileIsToldOnce()
{
    Screen screen;
    // A truncated JSON file that cannot be read.
    writeFile(screen.path(), "[{\"id\": ");
    QSignalSpy toasts(&ToastManager::shared(), &ToastManager::currentToastChanged);
    screen.open();
    QTRY_VERIFY(ToastManager::shared().currentToast());
    const QString message = ToastManager::shared().currentToast()->message;
    QVERIFY(
        message.startsWith(QStringLiteral("Earlier chat sessions could not be read. The file was kept as ")));
    // The message names the path where the unreadable file was kept, as an error toast shown once,
    // and a new session is ready to type into.
    QVERIFY(message.contains(screen.view->store().keptUnreadablePath()));
    QCOMPARE(ToastManager::shared().currentToast()->style, ToastStyle::Error);
    QCOMPARE(toasts.size(), 1);
    QCOMPARE(screen.view->store().conversations().size(), 1); // a fresh session to type into
}

void ChatViewTest::everyControlHasAnAccessibleName()
{
    Screen screen;
    const QString image = writePng(screen.dir.filePath("named.png"), QSize(32, 32), Qt::blue);
    // A slow reply with an image, so the thinking state can be checked too.
    screen.fake.addRule("ask_artist", slowReply(artistReply("Reply", image)));
    screen.open();
    screen.view->store().createNew();
    // Lists every interactive element without an accessible name and fails, naming the state, if
    // any is found.
    const auto walk = [&](const char *state) {
        const QStringList unnamed = unnamedInteractiveElements(screen.view.get());
        QVERIFY2(unnamed.isEmpty(), qPrintable(QString::fromLatin1(state) + ": " + unnamed.join(", ")));
    };
    walk("empty session");
    screen.field()->setPlainText(QStringLiteral("Paint it"));
    screen.sendButton()->click();
    QTRY_VERIFY(screen.transcript().model().isThinking());
    walk("thinking");
    QTRY_COMPARE(screen.transcript().model().messageCount(), 2);
    walk("conversation");
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&screen.transcript());
    // Every transcript row has an accessible name.
    for (int row = 0; row < list->childCount(); ++row)
        QVERIFY(!list->child(row)->text(QAccessible::Name).isEmpty());
    // Every control is reached by Tab from the session list.
    screen.view->sidebar().list()->setFocus();
    QSet<QWidget *> reached;
    // Thirty Tab presses starting from the session list; each widget that gets focus is recorded.
    for (int i = 0; i < 30; ++i) {
        reached.insert(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // The list, transcript, input field and both sidebar buttons must all have been reached.
    for (QWidget *expected :
        std::initializer_list<QWidget *>{ screen.view->sidebar().list(), &screen.transcript(), screen.field(),
            screen.view->sidebar().exportButton(), screen.view->sidebar().newButton() })
        QVERIFY2(reached.contains(expected), qPrintable(expected->objectName()));
}

QTEST_MAIN(ChatViewTest)
#include "tst_chatview.moc"
