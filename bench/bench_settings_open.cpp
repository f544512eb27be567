// Opening the Settings tab with a keyring that does not answer: the longest main-thread stall
// (gap between ticks of a 1 ms timer) while the screen is shown and each of its six panes is shown
// in turn, against the reference backend; and how long creating the screen takes (the
// application does that at start-up). Run it against a fresh keyring:
//   scripts/with-keyring build/bench/bench_settings_open [runs] [--answering]
// The keyring daemon is stopped (SIGSTOP) for the runs unless --answering is given, so every key
// read stays pending; a screen that waited on the keyring would stall for as long.

#include "backend/BackendViewModel.h"
#include "settings/LLMProviderSettings.h"
#include "settings/UpdateChecker.h"
#include "settings/ui/SettingsView.h"
#include "shell/ToastManager.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <signal.h>
#include <time.h>

namespace {

constexpr int paneDwellMs = 120; // each pane stays up this long, so its backend calls answer

// The steps of one run, each after the one before has had its time on the event loop.
struct Run {
    QList<std::pair<int, std::function<void()>>> steps;
    void then(int delay, std::function<void()> step) { steps.append({ delay, std::move(step) }); }
    void start(std::function<void()> done)
    {
        if (steps.isEmpty()) {
            QTimer::singleShot(0, std::move(done)); // off this run's stack: the next run replaces it
            return;
        }
        auto [delay, step] = steps.takeFirst();
        QTimer::singleShot(delay, [this, step = std::move(step), done = std::move(done)]() mutable {
            step();
            start(std::move(done));
        });
    }
};

// The calling thread's time on a core: a gap longer than it was spent waiting for a core (other
// work on the machine) or asleep, not working.
qint64 threadCpuTime()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false); // each run closes its screen
    QStandardPaths::setTestModeEnabled(true);
    const QStringList arguments = app.arguments().mid(1);
    const bool answering = arguments.contains(QStringLiteral("--answering"));
    int runs = 10;
    for (const QString &argument : arguments)
        runs = argument.toInt() > 0 ? argument.toInt() : runs;

    QTemporaryDir data;
    qputenv("ARTWORK_DATA_DIR", data.path().toUtf8());
    qputenv("ARTWORK_HTTP_PORT", "off");
    BackendViewModel backend;
    backend.start();
    QElapsedTimer waited;
    waited.start();
    while (!backend.isConnected() && waited.elapsed() < 20000)
        app.processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!backend.isConnected()) {
        std::fprintf(stderr, "the reference backend did not connect\n");
        return 1;
    }

    LLMProviderSettings &keys = LLMProviderSettings::shared();
    if (!QCoro::waitFor(keys.setAPIKey(LLMProviderSettings::openRouterAccount, QStringLiteral("sk-or-bench")))
             .succeeded()) {
        std::fprintf(stderr, "no keyring answers: run under scripts/with-keyring\n");
        return 1;
    }
    const uint keyring
        = QDBusConnection::sessionBus().interface()->servicePid(QStringLiteral("org.freedesktop.secrets"));
    if (!answering)
        ::kill(pid_t(keyring), SIGSTOP);

    ToastManager toasts;
    QNetworkAccessManager network;
    UpdateChecker checker(network, UpdateChecker::Options{});
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = 0;
    qint64 lastCpu = 0;
    qint64 longest = 0;
    qint64 longestCpu = 0; // of the longest gap, the main thread's own time on a core
    qint64 longestWork = 0; // the most time on a core within one gap
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const qint64 cpu = threadCpuTime();
        if (now - lastTick > longest) {
            longest = now - lastTick;
            longestCpu = cpu - lastCpu;
        }
        longestWork = std::max(longestWork, cpu - lastCpu);
        lastTick = now;
        lastCpu = cpu;
    });

    QList<double> stalls;
    qint64 longestInRun = 0;
    qint64 longestInRunCpu = 0;
    QList<double> stallCpu; // of each run's longest stall, the main thread's time on a core
    std::array<double, SettingsView::sectionCount> perStep{}; // the longest stall while each pane is up
    QList<double> creations;
    std::unique_ptr<SettingsView> view;
    std::unique_ptr<Run> run;
    std::function<void()> next = [&] {
        if (stalls.size() == runs) {
            app.quit();
            return;
        }
        run = std::make_unique<Run>();
        // The application creates the screen at start-up, with the window; opening the tab shows it.
        run->then(50, [&] {
            QElapsedTimer creation;
            creation.start();
            view = std::make_unique<SettingsView>(backend, checker, keys, toasts, network);
            view->resize(900, 650);
            creations.append(creation.nsecsElapsed() / 1e6);
        });
        run->then(50, [&] {
            lastTick = clock.nsecsElapsed();
            lastCpu = threadCpuTime();
            longest = 0;
            ticker.start();
        });
        run->then(20, [&] { view->show(); });
        // Each step first notes the longest stall while the pane before it was up.
        const auto note = [&](int section) {
            perStep[section] = std::max(perStep[section], longest / 1e6);
            if (longest > longestInRun) {
                longestInRun = longest;
                longestInRunCpu = longestCpu;
            }
            longest = 0;
        };
        for (int section = 1; section < SettingsView::sectionCount; ++section) {
            run->then(paneDwellMs, [&, note, section] {
                note(section - 1);
                view->setSelectedSection(SettingsView::Section(section));
            });
        }
        run->then(paneDwellMs, [&, note] {
            note(SettingsView::sectionCount - 1);
            ticker.stop();
            stalls.append(longestInRun / 1e6);
            stallCpu.append(longestInRunCpu / 1e6);
            longestInRun = 0;
            view.reset();
        });
        run->start([&] { next(); });
    };
    QTimer::singleShot(0, next);
    app.exec();
    if (!answering)
        ::kill(pid_t(keyring), SIGCONT);
    backend.stop();

    const double worstCpu = stallCpu[stalls.indexOf(*std::max_element(stalls.begin(), stalls.end()))];
    std::sort(stalls.begin(), stalls.end());
    std::sort(creations.begin(), creations.end());
    std::printf("keyring %s; %d runs of: show the settings screen, then each of its six panes\n",
        answering ? "answering" : "not answering (stopped)", runs);
    std::printf("creating the screen (at start-up): median %.2f ms, longest %.2f ms\n",
        creations[creations.size() / 2], creations.last());
    std::printf(
        "longest main-thread stall per run: median %.2f ms, longest %.2f ms (%.2f ms of it on a core)\n",
        stalls[stalls.size() / 2], stalls.last(), worstCpu);
    std::printf("most main-thread work between two ticks: %.2f ms\n", longestWork / 1e6);
    std::printf("longest stall while each pane was up, over all runs:");
    for (int section = 0; section < SettingsView::sectionCount; ++section)
        std::printf(" %s %.2f ms%s", qPrintable(SettingsView::title(SettingsView::Section(section))),
            perStep[section], section + 1 < SettingsView::sectionCount ? "," : "\n");
    return 0;
}
