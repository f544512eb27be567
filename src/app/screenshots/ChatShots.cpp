/*
 * Queues the chat-tab screenshots on the runner. Each then(delay, action) step waits the given
 * milliseconds and then runs its action. The steps share the chat view pointer and a shot helper
 * that saves the window under a name. If the Palettor tab's content is not a ChatView, nothing is
 * queued.
 */
#include "app/ScreenshotRunner.h"
#include "app/screenshots/ScreenShots.h"
#include "chat/ui/ChatTranscriptView.h"
#include "chat/ui/ChatView.h"
#include "shell/Tabs.h"
#include "shell/ui/ContentView.h"
#include "shell/ui/PictaviaApp.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>

namespace {

void ask(ChatView *chat, const QString &text)
{
    chat->sendFlow().setInputText(text);
    chat->sendFlow().sendMessage();
}

} // namespace

// The chat: a new session with its suggestions, the persona thinking, a conversation with its
// pictures and a follow-up, an image's menu, at the window's smallest size and at full HD.
void queueChatShots(ScreenshotRunner &runner)
{
    auto *chat = qobject_cast<ChatView *>(runner.app().content().tabContent(int(Tabs::Palettor)));
    if (!chat)
        return;
    // shot holds the runner by reference, so the runner must outlive every queued step.
    const auto shot = [&runner](const char *name) { runner.saveWindow(QLatin1String(name)); };
    runner.then(0, [&runner, chat] {
        runner.resizeWindow(QSize(1200, 800));
        runner.app().content().setSelectedTab(int(Tabs::Palettor));
        // A new conversation is made only when there is none or the current one has messages, so
        // an empty current one is reused.
        if (!chat->store().currentConversation() || !chat->store().currentConversation()->messages.isEmpty())
            chat->store().createNew();
    });
    runner.then(400, [shot, chat] {
        shot("chat-empty-session");
        ask(chat,
            QStringLiteral("I need an album cover for a melancholic synthwave record called Night Drive"));
    });
    // The persona writes its concept and paints it, which takes it a moment.
    runner.then(150, [shot] { shot("chat-thinking"); });
    runner.then(3500, [shot, chat] {
        shot("chat-conversation-with-image");
        ask(chat, QStringLiteral("make it darker"));
    });
    runner.then(3500, [shot] { shot("chat-follow-up"); });
    runner.then(0, [chat] {
        ChatTranscriptView &transcript = chat->transcript();
        // Walks from the newest message back to the first with a non-empty image rect and sends it
        // a synthetic context-menu event at that image's centre. If no message has an image, no
        // menu opens.
        for (int row = transcript.model().messageCount() - 1; row >= 0; --row) {
            const QRect image = transcript.imageRect(row);
            if (image.isEmpty())
                continue;
            QContextMenuEvent menu(
                QContextMenuEvent::Mouse, image.center(), transcript.viewport()->mapToGlobal(image.center()));
            QCoreApplication::sendEvent(transcript.viewport(), &menu);
            break;
        }
    });
    runner.then(400, [shot, chat] {
        shot("chat-image-menu");
        if (auto *menu = chat->findChild<QMenu *>(QStringLiteral("imageMenu")))
            menu->close();
        chat->transcript().scrollToBottom(false);
    });
    runner.then(0, [&runner] { runner.resizeWindow(QSize(900, 650)); });
    runner.then(600, [shot] { shot("chat-minimum-window"); });
    runner.then(0, [&runner] { runner.resizeWindow(QSize()); }); // the whole full HD screen
    runner.then(900, [shot] { shot("chat-full-hd"); });
    runner.then(0, [&runner] { runner.resizeWindow(QSize(1200, 800)); });
    // This empty step only gives the final resize 400 ms to settle before later queued steps run.
    runner.then(400, [] {});
}
