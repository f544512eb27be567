// The chat's two heavy cases, on the offscreen platform:
// 1. a session of 2,000 messages, 200 of them with images: the longest main-thread stall while it
//    is opened (it shows at the bottom) and while it is scrolled from the top to the bottom;
// 2. a sessions file of 500 sessions (about 10 MB): the store's load and save, which run off the
//    main thread, beside a plain QJsonDocument read of the same file on the calling thread.
//   build/bench/bench_chat [images]

#include "BenchImages.h"
#include "StallMeter.h"
#include "backend/BackendViewModel.h"
#include "chat/ChatConversationFile.h"
#include "chat/ui/ChatTranscriptView.h"
#include "chat/ui/ChatView.h"
#include "imaging/ImageCache.h"
#include "platform/AllocatorTuning.h"
#include "shell/AppNotifier.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

// QString::arg replaces both %1 markers with the same number, so every assistant reply carries its
// message index twice and no two replies are identical.
const QString reply = QStringLiteral(
    "Here's a concept for Night Drive %1, a melancholic synthwave album cover:\n\n"
    "- **Subject:** a lone car on a glowing grid highway, racing toward a striped sun, wireframe mountain "
    "ridges on the horizon, a field of stars overhead\n"
    "- **Style:** synthwave, retro-futuristic 1980s neon, melancholic mood\n"
    "- **Lighting:** low-key light with deep shadows, a hot horizon backlight blooming through the haze\n"
    "- **Composition:** low horizon line with layered depth, square album-cover framing with negative space "
    "across the top for the title\n"
    "- **Palette:** muted cyan, magenta and navy palette\n\nI painted it with procedural-painter (seed %1).");

// Each turn blocks up to 20 ms for new events before testing the predicate again; there is no
// timeout, so a predicate that never turns true keeps the benchmark waiting for good.
void waitUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
}

// Runs the event loop for this long (timers, decoded pictures, idle measuring).
void runFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    // Each turn waits at most 5 ms, so the loop can overshoot `ms` by about that plus the work
    // done in its last turn.
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// Messages alternate, user on even indexes and assistant on odd ones, and each is stamped `when`
// plus its index in seconds, so they stay in order.
ChatConversation session(int messages, const QStringList &images, QDateTime when)
{
    ChatConversation conversation = ChatConversation::make(when);
    for (int i = 0; i < messages; ++i) {
        const bool fromUser = i % 2 == 0;
        std::optional<QString> image;
        // With i odd, (i / 2) % 5 is 0 for i = 1, 11, 21 and so on, which is one image per ten
        // messages (200 of 2,000). Then i / 10 gives 0, 1, 2 and so on, stepping through the files
        // and wrapping when there are fewer files than images.
        if (!fromUser && !images.isEmpty() && (i / 2) % 5 == 0)
            image = images[(i / 10) % images.size()];
        conversation.addMessage(
            ChatMessage::make(fromUser ? ChatMessage::Role::User : ChatMessage::Role::Assistant,
                fromUser
                    ? QStringLiteral("Make version %1 darker, with more contrast and a lower horizon").arg(i)
                    : reply.arg(i),
                image, when.addSecs(i)),
            when.addSecs(i));
    }
    return conversation;
}

void benchTranscript(const QString &folder, int imageCount)
{
    const QStringList images = writeBenchImages(folder, imageCount);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The large session is dated a day before the small one, and both go into one file that the
    // view's store reads.
    const ChatConversation big = session(2000, images, now.addDays(-1));
    const ChatConversation small = session(2, {}, now);
    const QString path = folder + QStringLiteral("/conversations.json");
    QFile file(path);
    // The file must be complete before the view is built, because the view is given its path and
    // loads it asynchronously, which is why the next lines wait for isLoaded.
    file.open(QIODevice::WriteOnly);
    file.write(ChatConversationFile::encode({ small, big }));
    file.close();

    BackendViewModel backend;
    AppNotifier notifier;
    ImageCache cache;
    ChatView view(backend, notifier, cache, path);
    view.resize(1200, 800);
    view.show();
    waitUntil([&] { return view.store().isLoaded(); });
    // The view settles for 300 ms so that start-up work does not fall into the opening
    // measurement.
    runFor(300);

    ChatTranscriptView &transcript = view.transcript();
    StallMeter meter;
    // The meter starts before the switch, so the synchronous part of the switch shows up as one
    // gap between ticks.
    meter.start();
    QElapsedTimer clock;
    clock.start();
    view.store().setCurrentConversation(big.id);
    // This is only the time setCurrentConversation takes to return on this thread.
    const qint64 shown = clock.nsecsElapsed();
    // The meter keeps running for 1.5 s while rows are measured and pictures decoded after the
    // switch.
    runFor(1500);
    meter.stop();
    // Measured rows are counted as rowCount minus the rows whose height is still estimated. Image
    // messages are printed as one in ten, matching session().
    std::printf(
        "opening %d messages (%d with images): shown at the bottom in %.1f ms; %d of %d rows measured "
        "after 1.5 s\n",
        transcript.model().messageCount(), int(big.messages.size() / 10), shown / 1e6,
        transcript.model().rowCount() - transcript.transcriptLayout().estimatedCount(),
        transcript.model().rowCount());
    meter.print("opening");
    // No meter runs here. The clock still counts from the switch, so the printed time runs from
    // opening until no height is estimated.
    waitUntil([&] { return transcript.transcriptLayout().estimatedCount() == 0; });
    std::printf("every row measured while idle after %.0f ms\n", clock.elapsed() * 1.0);

    QScrollBar *bar = transcript.verticalScrollBar();
    // The view jumps to the top and settles for 500 ms, so the jump's own work is not part of the
    // scroll figures.
    bar->setValue(0);
    runFor(500);
    meter.start();
    clock.restart();
    int steps = 0;
    QTimer scroller;
    // One 480 px step per 16 ms frame. setValue clamps at maximum, so the check ends the scroll:
    // for example, a maximum of 100,000 px takes 209 steps, about 3.3 s.
    QObject::connect(&scroller, &QTimer::timeout, [&] {
        bar->setValue(bar->value() + 480);
        ++steps;
        if (bar->value() >= bar->maximum())
            scroller.stop();
    });
    scroller.start(16);
    waitUntil([&] { return !scroller.isActive(); });
    const qint64 scrolled = clock.elapsed();
    runFor(1000); // the last pictures land
    meter.stop();
    std::printf("scrolled top to bottom (%d px) in %d steps of 480 px over %lld ms\n", bar->maximum(), steps,
        (long long)scrolled);
    meter.print("scrolling");
    // Any save the store still has pending is finished before the view is destroyed at the end of
    // this scope.
    view.store().finishPendingSaves();
}

void benchSessionsFile(const QString &folder)
{
    QList<ChatConversation> sessions;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Each session has 40 messages, an hour apart from the next session. Four assistant messages
    // in each (i = 1, 11, 21, 31) name one image path, which is only written into the file.
    for (int i = 0; i < 500; ++i)
        sessions.append(session(40, { QStringLiteral("/data/images/cover.png") }, now.addSecs(-3600LL * i)));
    const QString path = folder + QStringLiteral("/sessions/conversations.json");
    // The subfolder is created first because QFile::open does not create directories.
    QDir().mkpath(folder + QStringLiteral("/sessions"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(ChatConversationFile::encode(sessions));
    file.close();
    std::printf(
        "sessions file: %d sessions, %.1f MB\n", int(sessions.size()), QFileInfo(path).size() / 1048576.0);

    // A plain read and parse of the same file, as a baseline, on this thread.
    QElapsedTimer clock;
    clock.start();
    QFile plain(path);
    plain.open(QIODevice::ReadOnly);
    const QJsonDocument document = QJsonDocument::fromJson(plain.readAll());
    const double plainMs = clock.nsecsElapsed() / 1e6;
    // QJsonDocument::array() is empty when the top level is not an array, so the count printed
    // then would be 0.
    std::printf("plain QJsonDocument read and parse: %.1f ms (%lld sessions)\n", plainMs,
        (long long)document.array().size());

    StallMeter meter;
    meter.start();
    clock.restart();
    // Constructing the store starts the load. The meter shows how long the main thread goes
    // unserved while it waits.
    ChatConversationStore store(path);
    waitUntil([&] { return store.isLoaded(); });
    const double loadMs = clock.nsecsElapsed() / 1e6;
    meter.stop();
    std::printf("store load (read, decode, sort) off the main thread: %.1f ms until loaded\n", loadMs);
    meter.print("during the load");

    bool saved = false;
    // The connection is made before addMessage, so a saved signal that comes early is not missed.
    QObject::connect(&store, &ChatConversationStore::saved, [&saved] { saved = true; });
    meter.start();
    clock.restart();
    store.addMessage(ChatMessage::make(ChatMessage::Role::User, QStringLiteral("One more idea")));
    // askedMs is how long addMessage takes to return. saveMs runs on until the saved signal
    // arrives.
    const double askedMs = clock.nsecsElapsed() / 1e6;
    waitUntil([&] { return saved; });
    const double saveMs = clock.nsecsElapsed() / 1e6;
    meter.stop();
    std::printf(
        "store save (encode, write atomically) off the main thread: %.1f ms until written, %.2f ms on the "
        "main thread to ask\n",
        saveMs, askedMs);
    meter.print("during the save");
}

} // namespace

int main(int argc, char **argv)
{
    giveLargeBlocksTheirOwnMappings(); // as the application does
    // This must be set before QApplication is constructed, since the platform plugin is chosen
    // then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Test mode points QStandardPaths at test locations, so the user's own data is not read or
    // written.
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir folder;
    // atoi returns 0 for text that is not a number, so a bad argument gives 1 image, not 0.
    const int images = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    benchTranscript(folder.path(), images);
    benchSessionsFile(folder.path());
    return 0;
}
