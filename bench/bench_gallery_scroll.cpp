// Scrolling the gallery grid over 10,000 items from top to bottom on the offscreen platform:
// the longest main-thread stall (gaps between ticks of a 1 ms timer) and the resident memory
// afterwards. A small stand-in backend serves the items; they cycle through [files] distinct image
// files (default 600, three times what the thumbnail cache may keep, so it evicts all the way down).
//   build/bench/bench_gallery_scroll [files]

#include "BenchImages.h"
#include "MainThreadGaps.h"
#include "backend/BackendViewModel.h"
#include "gallery/ui/GalleryGridView.h"
#include "gallery/ui/GalleryView.h"
#include "imaging/ImageCache.h"
#include "platform/AllocatorTuning.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <numeric>
#include <unistd.h>

namespace {

// This Python script reads one JSON-RPC request per stdin line and writes one reply per line.
// get_gallery returns all BENCH_ITEMS items in a single page, with image paths cycling through
// BENCH_IMAGES and ratings i % 6. list_collections and list_models return empty lists, and any
// other method returns an empty object.
const char *server = R"PY(
import json, os, sys
count, images = int(os.environ["BENCH_ITEMS"]), os.environ["BENCH_IMAGES"].split(",")
items = [{"id": str(i), "image_path": images[i % len(images)], "prompt": "neon skyline %d over the city" % i,
          "model": "flux-schnell", "width": 1024, "height": 1024, "rating": i % 6, "tags": ["neon", "city"],
          "favorite": i % 7 == 0, "created_at": "2025-01-01T00:00:00Z"} for i in range(count)]
for line in sys.stdin:
    request = json.loads(line)
    method, params = request.get("method"), request.get("params") or {}
    if method == "get_gallery":
        result = {"items": items, "total_count": count, "offset": 0, "limit": count}
    elif method in ("list_collections", "list_models"):
        result = []
    else:
        result = {}
    sys.stdout.write(json.dumps({"jsonrpc": "2.0", "id": request["id"], "result": result}) + "\n")
    sys.stdout.flush()
)PY";

// A line such as "VmRSS:   12345 kB" is cut after its 6-character key, trimmed, and split at
// spaces, leaving 12345 in KiB. The result is 0 if the line is absent.
qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    giveLargeBlocksTheirOwnMappings(); // as the application does
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    // The temporary folder is laid out with src/artwork/rpc_server.py and a .venv/bin/python
    // wrapper that runs /usr/bin/python3. It is the folder passed to setSearchPaths below.
    QDir().mkpath(dir.filePath("src/artwork"));
    QDir().mkpath(dir.filePath(".venv/bin"));
    QFile(dir.filePath("src/artwork/__init__.py")).open(QIODevice::WriteOnly);
    QFile script(dir.filePath("src/artwork/rpc_server.py"));
    script.open(QIODevice::WriteOnly);
    script.write(server);
    script.close();
    QFile python(dir.filePath(".venv/bin/python"));
    python.open(QIODevice::WriteOnly);
    python.write("#!/bin/sh\nexec /usr/bin/python3 \"$@\"\n");
    python.close();
    // The wrapper needs the owner's execute bit, or it cannot be run.
    python.setPermissions(python.permissions() | QFileDevice::ExeOwner);

    const int fileCount = argc > 1 ? std::max(1, std::atoi(argv[1])) : 600;
    const QStringList images = writeBenchImages(dir.path(), fileCount);
    // The script reads these variables from its environment, so they are set before
    // backend.start() launches it.
    qputenv("BENCH_ITEMS", "10000");
    qputenv("BENCH_IMAGES", images.join(u',').toUtf8());

    // This baseline comes after the images are written but before the backend and view exist.
    const qint64 baseline = residentKiB();
    BackendViewModel backend;
    backend.setSearchPaths({ QString(), QString(), dir.path() });
    backend.setLaunchCheckDelay(std::chrono::milliseconds(0)); // the gallery loads once connected
    backend.start();
    ImageCache cache;
    GalleryView view(backend, cache, QStringLiteral("bench"));
    view.resize(1200, 800);
    view.show();
    // The loop waits until every one of the 10,000 items has reached the model, so that loading is
    // not part of the scroll.
    while (view.itemModel().rowCount() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    auto *grid = view.findChild<GalleryGridView *>();
    QCoreApplication::processEvents();

    QElapsedTimer clock;
    clock.start();
    MainThreadGaps gaps;
    gaps.start();
    QScrollBar *bar = grid->verticalScrollBar();
    QTimer scroller;
    int steps = 0;
    // Each 16 ms the view scrolls down 480 px. At the bottom the timer stops, and quit runs 1.5 s
    // later, which ends app.exec() below.
    QObject::connect(&scroller, &QTimer::timeout, [&] {
        bar->setValue(bar->value() + 480);
        ++steps;
        if (bar->value() >= bar->maximum()) {
            scroller.stop();
            QTimer::singleShot(1500, &app, &QApplication::quit); // let the last thumbnails land
        }
    });
    // onCore is the thread's running time in nanoseconds from schedstat. The difference later
    // gives the main thread's CPU time during the scroll.
    const qint64 scrollStart = clock.elapsed(), cpuStart = gaps.times().onCore;
    scroller.start(16);
    app.exec();
    const qint64 scrollMs = clock.elapsed() - scrollStart;
    // Dividing by 1,000,000 turns nanoseconds into milliseconds, to compare with scrollMs, whose
    // divisor is kept at least 1 in the printout.
    const qint64 scrollCpuMs = (gaps.times().onCore - cpuStart) / 1000000;

    std::printf("scrolled %d steps of 480 px over %d items (%d columns) in %lld ms\n", steps,
        view.itemModel().rowCount(), grid->columnCount(), (long long)scrollMs);
    printGap("longest main-thread stall: ", gaps.longest());
    std::printf(
        "%lld gaps over 16 ms; longest main-thread work between two ticks %.2f ms; main thread on a core "
        "%.0f%% of the time\n",
        (long long)gaps.longGaps().size(), gaps.mostWork() / 1e6,
        100.0 * scrollCpuMs / std::max<qint64>(1, scrollMs));
    // Every gap over 16 ms is listed, indented, with the same split as the longest one.
    for (const Gap &gap : gaps.longGaps())
        printGap("  ", gap);
    std::printf("resident memory: %.1f MB before loading, %.1f MB after the scroll (cache holds %lld "
                "entries, %.1f MB)\n",
        baseline / 1024.0, residentKiB() / 1024.0, (long long)cache.cache().count(),
        cache.cache().totalCost() / 1048576.0);
    // The backend is stopped explicitly before main returns.
    backend.stop();
    return 0;
}
