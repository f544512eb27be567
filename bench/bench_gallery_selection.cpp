// Selection mode over 10,000 loaded items on the offscreen platform: the main thread's cost of
// Ctrl+A (every shown item chosen) and of a batch rating of them all mirrored into the loaded items,
// each with the repaint that follows, beside one filtering pass over the same items. A stand-in
// link answers the backend's side at once, so only the application's own work is timed.
//   build/bench/bench_gallery_selection [runs]

#include "backend/BackendViewModel.h"
#include "gallery/GalleryFilter.h"
#include "gallery/ui/GalleryBatchBar.h"
#include "gallery/ui/GalleryGridView.h"
#include "gallery/ui/GalleryView.h"
#include "imaging/ImageCache.h"
#include "shell/ToastManager.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QKeyEvent>
#include <QMenu>
#include <QStandardPaths>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int itemCount = 10000;

JSONValue galleryPage()
{
    const char *words[] = { "neon", "skyline", "desert", "ocean", "waves", "forest", "city", "night", "retro",
        "vinyl", "album", "cover", "portrait", "golden", "hour", "Dusk", "Storm", "Velvet" };
    JSONArray items;
    items.reserve(itemCount);
    const QDateTime base = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < itemCount; ++i) {
        QStringList prompt;
        for (int w = 0; w < 12; ++w)
            prompt.append(QLatin1String(words[(i * 7 + w * 5) % 18]));
        items.push_back(JSONObject{ { "id", QStringLiteral("item-%1").arg(i) },
            { "image_path", QStringLiteral("/nonexistent/%1.png").arg(i) },
            { "prompt", prompt.join(u' ') + QStringLiteral(", highly detailed, cinematic lighting") },
            { "model", i % 3 ? "flux-schnell" : "sdxl-turbo" }, { "width", 1024 },
            { "height", i % 2 ? 1024 : 1536 }, { "rating", double(i % 6) },
            { "tags", JSONArray{ QString::fromLatin1(words[i % 18]), QStringLiteral("cover") } },
            { "favorite", i % 4 == 0 }, { "created_at", base.addSecs(-60LL * i).toString(Qt::ISODate) } });
    }
    return JSONObject{ { "items", items }, { "total_count", double(itemCount) }, { "offset", 0 },
        { "limit", double(itemCount) } };
}

// Answers every request at once: the whole gallery as one page, an empty list of collections, and
// an empty success for the rest.
class InstantLink : public RPCTransport {
public:
    void start() override { m_running = true; }
    void stop() override { m_running = false; }
    bool isRunning() const override { return m_running; }
    void setProgressHandler(ProgressHandler) override { }
    QCoro::Task<RPCResponse> send(const QString &method, std::optional<JSONValue>, double) override
    {
        RPCResponse response;
        response.id = QStringLiteral("1");
        if (method == QLatin1String("get_gallery"))
            response.result = m_page;
        else if (method == QLatin1String("list_collections") || method == QLatin1String("list_models"))
            response.result = JSONArray{};
        else
            response.result = JSONObject{};
        co_return response;
    }

private:
    bool m_running = false;
    JSONValue m_page = galleryPage();
};

// What a change leaves for the event loop's next turns (the list's postponed layout after its rows
// moved) is part of its cost.
void runDeferredWork()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

template <typename Action> double milliseconds(Action action)
{
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Figures {
    std::vector<double> handled;
    std::vector<double> painted;
    static double median(std::vector<double> values)
    {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }
    void print(const char *what) const
    {
        const double handle = median(handled), paint = median(painted);
        std::printf("%-48s %7.2f ms handled + %6.2f ms repaint = %7.2f ms (median)\n", what, handle, paint,
            handle + paint);
    }
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 21;

    BackendViewModel backend;
    backend.setTransportFactory([] { return std::make_unique<InstantLink>(); });
    backend.setLaunchCheckDelay(std::chrono::hours(1));
    backend.start();
    QCoro::waitFor(backend.ping());
    ImageCache cache;
    GalleryView view(backend, cache, QStringLiteral("bench"));
    view.resize(1200, 800);
    view.show();
    while (view.itemModel().rowCount() < itemCount)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    auto *grid = view.findChild<GalleryGridView *>();
    grid->setFocus();
    QCoreApplication::processEvents();
    view.setSelectionMode(true);
    QCoreApplication::processEvents();

    const auto settle = [] {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    };

    Figures selectAll;
    for (int run = 0; run < runs; ++run) {
        view.selection().clear();
        settle();
        selectAll.handled.push_back(milliseconds([&] {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
            QApplication::sendEvent(grid, &key);
            runDeferredWork();
        }));
        selectAll.painted.push_back(milliseconds([&] { grid->viewport()->repaint(); }));
        settle();
    }
    if (view.selection().count() != itemCount)
        std::fprintf(stderr, "Ctrl+A chose %lld items\n", (long long)view.selection().count());

    // The batch rating as the bar's menu starts it: the backend's answer (at once here), the
    // loaded items mirrored, the toast. All 10,000 in date order, where the rows stay; every other
    // one (5,000) in rating order, where the rated rows move among the others.
    QMenu *ratings = view.batchBar().findChild<QToolButton *>(QStringLiteral("batchRateMenu"))->menu();
    std::vector<Figures> rated(2);
    for (int order = 0; order < 2; ++order) {
        view.setSortOrder(order == 0 ? SortOrder::Newest : SortOrder::Rating);
        if (order == 1) {
            QStringList everyOther;
            for (int i = 0; i < itemCount; i += 2)
                everyOther.append(QStringLiteral("item-%1").arg(i));
            view.selection().selectAll(everyOther);
        }
        settle();
        for (int run = 0; run < runs; ++run) {
            QAction *stars = ratings->actions().at(run % 5);
            rated[order].handled.push_back(milliseconds([&] {
                stars->trigger();
                runDeferredWork();
            }));
            rated[order].painted.push_back(milliseconds([&] { grid->viewport()->repaint(); }));
            settle();
        }
    }
    if (view.store().items().first().rating != ((runs - 1) % 5) + 1)
        std::fprintf(stderr, "the rating was not mirrored\n");
    view.setSortOrder(SortOrder::Newest);

    // One filtering pass over the same items (search, two popover filters, rating order).
    QList<FoldedItem> folded;
    for (const ArtworkItem &item : view.store().items())
        folded.append(foldItem(item));
    GalleryFilterState state;
    state.searchText = QStringLiteral("Neon");
    state.filterModel = QStringLiteral("FLUX");
    state.filterMinRating = 1;
    state.sortOrder = SortOrder::Rating;
    std::vector<double> filterPass;
    qsizetype shown = 0;
    for (int run = 0; run < runs; ++run)
        filterPass.push_back(
            milliseconds([&] { shown = filteredRows(view.store().items(), folded, state).size(); }));

    std::printf("selection mode over %d loaded items, grid %dx%d (%d columns), %d runs each\n", itemCount,
        grid->viewport()->width(), grid->viewport()->height(), grid->columnCount(), runs);
    selectAll.print("Ctrl+A (every shown item chosen)");
    rated[0].print("batch rating of 10,000, newest first (rows stay)");
    rated[1].print("batch rating of 5,000, rating order (rows move)");
    std::printf("%-48s %7.2f ms (median, %lld shown)\n", "one filtering pass over the same items",
        Figures::median(filterPass), (long long)shown);
    backend.stop();
    return 0;
}
