// A batch of five 1024 x 1024 images on the Generate screen against the reference backend
// (offscreen platform): the longest main-thread stall while the batch runs (gaps between the
// ticks of a 1 ms timer, each split into the main thread's own work, its wait for a core and its
// sleep), and for each image the time from its reply to its picture painted in the preview,
// beside the backend's own generation time.
//   build/bench/bench_generate_batch [images]

#include "MainThreadGaps.h"
#include "backend/BackendViewModel.h"
#include "generate/ui/GenerateView.h"
#include "generate/ui/PreviewPane.h"
#include "generate/ui/ResultImageView.h"
#include "imaging/ImageCache.h"
#include "platform/AllocatorTuning.h"
#include "shell/ToastManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "BuildConfig.h"

namespace {

struct Result {
    double generationSeconds = 0; // as the backend reports it
    qint64 repliedAt = 0; // ns on the bench clock
    qint64 paintedAt = 0;
};

} // namespace

int main(int argc, char **argv)
{
    giveLargeBlocksTheirOwnMappings(); // as the application does
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const int count = argc > 1 ? std::clamp(std::atoi(argv[1]), 2, 10) : 5;

    // A throw-away gallery; the disk check lets the batch through whatever this machine has free.
    QTemporaryDir data;
    qputenv("ARTWORK_DATA_DIR", data.path().toUtf8());
    qputenv("ARTWORK_DISK_WARNING_GB", "0");
    qputenv("ARTWORK_DISK_CRITICAL_GB", "0");
    qputenv("ARTWORK_HTTP_PORT", "off");
    BackendViewModel backend;
    backend.setSearchPaths({ QString(), QString(), QString::fromUtf8(BuildConfig::devBackendDir) });
    backend.setLaunchCheckDelay(std::chrono::milliseconds(0));
    backend.start();
    while (!backend.isConnected())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

    ImageCache cache;
    GenerateView view(backend, cache, ToastManager::shared(), QStringLiteral("bench"));
    view.resize(1200, 800);
    view.show();
    QCoreApplication::processEvents();
    GenerateSession &session = view.session();
    session.form().setPrompt(
        QStringLiteral("synthwave sunset over a neon city, album cover, magenta and teal"));
    session.form().setSize(QSize(1024, 1024));
    session.form().setBatchMode(true);
    session.form().setBatchCount(count);

    QElapsedTimer clock;
    clock.start();
    QHash<QString, Result> results;
    QStringList order;
    QObject::connect(&session.run(), &GenerationRun::resultArrived, [&](const GenerationResultData &result) {
        order.append(result.imagePath);
        results[result.imagePath] = { result.generationTime.value_or(0), clock.nsecsElapsed(), 0 };
    });
    QObject::connect(view.previewPane()->imageView(), &ResultImageView::painted, [&](const QString &path) {
        auto found = results.find(path);
        if (found != results.end() && found->paintedAt == 0)
            found->paintedAt = clock.nsecsElapsed();
    });

    MainThreadGaps gaps;
    QObject::connect(&session.run(), &GenerationRun::finished, [&](const RunOutcome &outcome) {
        if (outcome.error)
            std::printf("the batch stopped: %s\n", qPrintable(*outcome.error));
        QTimer::singleShot(500, &app, &QApplication::quit); // the last picture lands and paints
    });

    const qint64 started = clock.nsecsElapsed();
    gaps.start();
    session.generate();
    app.exec();

    std::printf(
        "batch of %d images of 1024 x 1024 in %.2f s\n", count, (clock.nsecsElapsed() - started) / 1e9);
    std::printf("image  backend generation  reply to painted\n");
    for (int i = 0; i < order.size(); ++i) {
        const Result &result = results[order[i]];
        std::printf("%5d  %15.0f ms  %13.1f ms\n", i + 1, result.generationSeconds * 1000,
            result.paintedAt ? (result.paintedAt - result.repliedAt) / 1e6 : -1.0);
    }
    printGap("longest main-thread stall: ", gaps.longest());
    std::printf("longest main-thread work between two ticks: %.2f ms; %lld gaps over 16 ms\n",
        gaps.mostWork() / 1e6, (long long)gaps.longGaps().size());
    for (const Gap &gap : gaps.longGaps())
        printGap("  ", gap);
    backend.stop();
    return 0;
}
