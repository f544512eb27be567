// One pass of the gallery's filtering over 10,000 loaded items: a search text, two popover
// filters and the rating order, against a naive case-insensitive search for comparison.
//   build/bench/bench_gallery_filter

#include "gallery/GalleryFilter.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

// The generator is seeded with 42, so every run builds the same 10,000 items and the timings
// compare like with like.
QList<ArtworkItem> makeItems(int count)
{
    const QStringList words{ "neon", "skyline", "desert", "ocean", "waves", "forest", "city", "night",
        "retro", "vinyl", "album", "cover", "portrait", "golden", "hour", "Dusk", "Storm", "Velvet" };
    const QStringList models{ "flux-schnell", "flux-dev", "sdxl-turbo", "procedural-painter", "neon-xl" };
    QRandomGenerator random(42);
    QList<ArtworkItem> items;
    const QDateTime base = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < count; ++i) {
        ArtworkItem item;
        item.id = QString::number(i);
        QStringList prompt;
        for (int w = 0; w < 12; ++w)
            prompt.append(words[random.bounded(int(words.size()))]);
        item.prompt = prompt.join(u' ') + QStringLiteral(", highly detailed, cinematic lighting");
        item.model = models[random.bounded(int(models.size()))];
        // The two tags are drawn independently and can be the same word.
        item.tags = { words[random.bounded(int(words.size()))], words[random.bounded(int(words.size()))] };
        item.width = 1024;
        // The height is 1024 or 1536 with even odds. bounded(6) yields a rating from 0 to 5, and
        // bounded(4) == 0 makes one item in four a favourite.
        item.height = random.bounded(2) ? 1024 : 1536;
        item.rating = random.bounded(6);
        item.favorite = random.bounded(4) == 0;
        // Each item is one minute older than the one before it, so newest-first order matches
        // index order.
        item.createdAt = base.addSecs(-i * 60);
        item.imagePath = QStringLiteral("/images/%1.png").arg(i);
        items.append(item);
    }
    return items;
}

// Each of the `runs` calls is timed, the times are sorted, and the middle one is returned: with 41
// runs, index 20, the 21st fastest. runs must be at least 1, or the vector is empty when indexed.
template <typename F> double medianMs(F f, int runs = 41)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QList<ArtworkItem> items = makeItems(10000);
    const auto foldStart = std::chrono::steady_clock::now();
    QList<FoldedItem> folded;
    // Folding is done once, outside the timed pass, which takes the folded list alongside the
    // items.
    for (const ArtworkItem &item : items)
        folded.append(foldItem(item));
    const double foldMs
        = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - foldStart).count();

    GalleryFilterState state;
    state.searchText = QStringLiteral("Neon");
    // The search text and model filter differ in case from the generated words and model names.
    state.filterModel = QStringLiteral("FLUX");
    state.filterMinRating = 2;
    state.sortOrder = SortOrder::Rating;
    qsizetype shown = 0;
    // shown keeps the row count from the last run.
    const double passMs = medianMs([&] { shown = filteredRows(items, folded, state).size(); });

    // The naive search alone, for comparison.
    qsizetype naiveShown = 0;
    const double naiveMs = medianMs([&] {
        // The count is reset because medianMs calls this lambda 41 times.
        naiveShown = 0;
        for (const ArtworkItem &item : items) {
            bool hit = item.prompt.contains(state.searchText, Qt::CaseInsensitive)
                || item.model.contains(state.searchText, Qt::CaseInsensitive);
            for (const QString &tag : item.tags)
                hit = hit || tag.contains(state.searchText, Qt::CaseInsensitive);
            naiveShown += hit;
        }
    });
    std::printf("items: 10000, folded once in %.2f ms\n", foldMs);
    std::printf("filteredItems (search + model + rating filters, rating order): %.3f ms median, %lld shown\n",
        passMs, (long long)shown);
    std::printf(
        "naive case-insensitive search alone: %.3f ms median, %lld hits\n", naiveMs, (long long)naiveShown);
    return 0;
}
