// The chat against the reference backend: ask for an album cover, see the reply with its
// picture, find the picture in the gallery, and follow up on it.

#include "backend/BackendViewModel.h"
#include "chat/ui/ChatInputBar.h"
#include "chat/ui/ChatInputField.h"
#include "chat/ui/ChatTranscriptView.h"
#include "chat/ui/ChatView.h"
#include "gallery/GalleryStore.h"
#include "imaging/ImageCache.h"
#include "shell/AppNotifier.h"
#include "support/ReferenceBackend.h"

#include <QCoro/QCoroTask>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

class ChatEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void anAlbumCoverIsPaintedAndLandsInTheGallery();
};

void ChatEndToEndTest::anAlbumCoverIsPaintedAndLandsInTheGallery()
{
    if (!ReferenceBackend::isAvailable())
        QSKIP(ReferenceBackend::missing);
    QStandardPaths::setTestModeEnabled(true);
    ReferenceBackend reference;
    BackendViewModel backend;
    reference.start(backend);
    QTRY_VERIFY_WITH_TIMEOUT(backend.isConnected(), 20000);

    AppNotifier notifier;
    ImageCache cache;
    ChatView view(backend, notifier, cache, reference.data.filePath(QStringLiteral("conversations.json")));
    view.resize(1000, 700);
    view.show();
    QTRY_VERIFY(view.store().isLoaded());

    const auto ask = [&](const QString &text) {
        view.inputBar().field()->setPlainText(text);
        QVERIFY(view.inputBar().sendButton()->isEnabled());
        view.inputBar().sendButton()->click();
    };
    ask(QStringLiteral("I need an album cover for a melancholic synthwave record called Night Drive"));
    ChatTranscriptView &transcript = view.transcript();
    QTRY_COMPARE_WITH_TIMEOUT(transcript.model().messageCount(), 2, 60000);
    const ChatMessage reply = transcript.model().messageAt(1);
    QCOMPARE(reply.role, ChatMessage::Role::Assistant);
    QVERIFY2(reply.content.contains(QStringLiteral("Night Drive")), qPrintable(reply.content));
    QVERIFY(reply.imagePath && QFileInfo::exists(*reply.imagePath));
    // The picture shows below the reply, decoded off the main thread.
    const double size = ChatBubbleRenderer::imageBox * transcript.devicePixelRatioF();
    QTRY_VERIFY_WITH_TIMEOUT(!cache.cachedThumbnail(*reply.imagePath, size).isNull(), 10000);
    QVERIFY(!transcript.imageRect(1).isEmpty());
    QVERIFY(transcript.imageRect(1).top() > transcript.bubbleRect(1).bottom());

    // The backend keeps what the persona painted in its gallery.
    GalleryStore gallery(&backend);
    QCoro::waitFor(gallery.refresh());
    QStringList paths;
    for (const ArtworkItem &item : gallery.items())
        paths.append(item.imagePath);
    QVERIFY2(paths.contains(*reply.imagePath), qPrintable(paths.join(", ")));

    // A follow-up in the same session repaints the concept.
    ask(QStringLiteral("make it darker"));
    QTRY_COMPARE_WITH_TIMEOUT(transcript.model().messageCount(), 4, 60000);
    const ChatMessage darker = transcript.model().messageAt(3);
    QVERIFY2(darker.content.contains(QStringLiteral("Night Drive")), qPrintable(darker.content));
    QVERIFY(darker.imagePath && *darker.imagePath != *reply.imagePath);
    view.store().finishPendingSaves();
    backend.stop();
}

QTEST_MAIN(ChatEndToEndTest)
#include "tst_chat_endtoend.moc"
