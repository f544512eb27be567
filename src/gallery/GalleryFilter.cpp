/*
 * Converts the gallery enums to their shown and saved strings, restores them from saved text, and
 * derives the visible rows. filteredRows walks the items beside a parallel list of
 * locale-lowercased text, drops each row that fails any filter, then stable-sorts the surviving
 * row numbers by creation time or by rating. filteredItems folds every item on each call; callers
 * that filter often keep the folded list and call filteredRows themselves.
 */
#include "gallery/GalleryFilter.h"

#include <QLocale>

#include <algorithm>

QString rawValue(ViewMode mode)
{
    // Every value other than Grid gives "List".
    return mode == ViewMode::Grid ? QStringLiteral("Grid") : QStringLiteral("List");
}

QString rawValue(SortOrder order)
{
    switch (order) {
    case SortOrder::Newest:
        return QStringLiteral("Newest");
    case SortOrder::Oldest:
        return QStringLiteral("Oldest");
    case SortOrder::Rating:
        return QStringLiteral("Rating");
    }
    // Reached only by a value outside the named cases, which gives an empty string.
    return {};
}

QString rawValue(SizeCategory category)
{
    switch (category) {
    case SizeCategory::Any:
        return QStringLiteral("Any");
    case SizeCategory::Small:
        // These labels are saved and shown as they stand, and their bounds agree with fitsSize
        // below.
        return QStringLiteral("Small (<512)");
    case SizeCategory::Medium:
        return QStringLiteral("Medium (512-1024)");
    case SizeCategory::Large:
        return QStringLiteral("Large (>1024)");
    }
    return {};
}

namespace {

QString capitalised(const QString &text)
{
    if (text.isEmpty())
        return text;
    // "gRID" becomes "Grid": first letter upper case, the rest lower case.
    return text.left(1).toUpper() + text.mid(1).toLower();
}

// A linear scan over the given cases; the first whose raw value equals the capitalised text wins.
template <typename Enum> std::optional<Enum> fromSaved(const QString &saved, const QList<Enum> &cases)
{
    const QString wanted = capitalised(saved);
    for (Enum value : cases) {
        if (rawValue(value) == wanted)
            return value;
    }
    return std::nullopt;
}

bool fitsSize(SizeCategory category, qint64 width, qint64 height)
{
    // The longer side decides: 600x400 is Medium, 1024x1025 is Large, and 511 or less is Small.
    const qint64 longer = std::max(width, height);
    switch (category) {
    case SizeCategory::Any:
        return true;
    case SizeCategory::Small:
        return longer <= 511;
    case SizeCategory::Medium:
        return longer >= 512 && longer <= 1024;
    case SizeCategory::Large:
        return longer >= 1025;
    }
    return true;
}

// The needle is already folded; a substring of the prompt, of any tag or of the model counts as a
// match.
bool matchesSearch(const FoldedItem &folded, const QString &needle)
{
    if (folded.prompt.contains(needle))
        return true;
    for (const QString &tag : folded.tags) {
        if (tag.contains(needle))
            return true;
    }
    return folded.model.contains(needle);
}

} // namespace

std::optional<ViewMode> viewModeFromSaved(const QString &saved)
{
    return fromSaved(saved, allViewModes);
}

std::optional<SortOrder> sortOrderFromSaved(const QString &saved)
{
    return fromSaved(saved, allSortOrders);
}

int GalleryFilterState::activeFilterCount() const
{
    // Each term adds 0 or 1: a model text, either date bound, a minimum rating above 0, a size
    // other than Any; only an end date and rating 3 gives 2.
    return int(!filterModel.isEmpty()) + int(filterDateFrom || filterDateTo) + int(filterMinRating > 0)
        + int(filterSizeCategory != SizeCategory::Any);
}

void GalleryFilterState::clearPopoverFilters()
{
    filterModel.clear();
    filterDateFrom.reset();
    filterDateTo.reset();
    filterMinRating = 0;
    filterSizeCategory = SizeCategory::Any;
}

QString foldForSearch(const QString &text)
{
    // The locale is built once, on the first call, from the default locale at that moment.
    static const QLocale locale;
    return locale.toLower(text);
}

FoldedItem foldItem(const ArtworkItem &item)
{
    // sourceTags keeps the item's tags unfolded, so a later edit can be spotted by comparing them
    // with the item's current tags.
    FoldedItem folded{ foldForSearch(item.prompt), {}, foldForSearch(item.model),
        item.createdAt.toMSecsSinceEpoch(), item.tags };
    folded.tags.reserve(item.tags.size());
    for (const QString &tag : item.tags)
        folded.tags.append(foldForSearch(tag));
    return folded;
}

QList<qsizetype> filteredRows(
    const QList<ArtworkItem> &items, const QList<FoldedItem> &folded, const GalleryFilterState &state)
{
    Q_ASSERT(items.size() == folded.size());
    // The collection filter compares the exact, unfolded tag.
    const QString collectionTag
        = state.selectedCollection ? ArtworkItem::collectionTag(*state.selectedCollection) : QString();
    const QString search = foldForSearch(state.searchText);
    const QString model = foldForSearch(state.filterModel);
    // An unset bound becomes 0, but it is only compared while its optional is set.
    const qint64 from = state.filterDateFrom ? state.filterDateFrom->toMSecsSinceEpoch() : 0;
    const qint64 to = state.filterDateTo ? state.filterDateTo->toMSecsSinceEpoch() : 0;

    QList<qsizetype> rows;
    rows.reserve(items.size());
    for (qsizetype row = 0; row < items.size(); ++row) {
        const ArtworkItem &item = items[row];
        const FoldedItem &text = folded[row];
        if (state.showFavoritesOnly && !item.favorite)
            continue;
        if (state.selectedCollection && !item.tags.contains(collectionTag))
            continue;
        if (!search.isEmpty() && !matchesSearch(text, search))
            continue;
        if (!model.isEmpty() && !text.model.contains(model))
            continue;
        // Both bounds are inclusive: an item created exactly at either end passes.
        if (state.filterDateFrom && text.createdMs < from)
            continue;
        if (state.filterDateTo && text.createdMs > to)
            continue;
        // A minimum of 3 keeps ratings 3 to 5; 0 turns the filter off.
        if (state.filterMinRating > 0 && item.rating < state.filterMinRating)
            continue;
        if (!fitsSize(state.filterSizeCategory, item.width, item.height))
            continue;
        rows.append(row);
    }

    // Sorting compares the millisecond values already stored in the folded list.
    auto created = [&](qsizetype row) { return folded[row].createdMs; };
    switch (state.sortOrder) {
    case SortOrder::Newest:
        // A stable sort keeps items with the same timestamp in their list order.
        std::stable_sort(
            rows.begin(), rows.end(), [&](qsizetype a, qsizetype b) { return created(a) > created(b); });
        break;
    case SortOrder::Oldest:
        std::stable_sort(
            rows.begin(), rows.end(), [&](qsizetype a, qsizetype b) { return created(a) < created(b); });
        break;
    case SortOrder::Rating:
        // Higher rating first, then newer first: of two 4-star items the later-created one leads.
        std::stable_sort(rows.begin(), rows.end(), [&](qsizetype a, qsizetype b) {
            if (items[a].rating != items[b].rating)
                return items[a].rating > items[b].rating;
            return created(a) > created(b);
        });
        break;
    }
    return rows;
}

QList<ArtworkItem> filteredItems(const QList<ArtworkItem> &items, const GalleryFilterState &state)
{
    // Folds every item on every call.
    QList<FoldedItem> folded;
    folded.reserve(items.size());
    for (const ArtworkItem &item : items)
        folded.append(foldItem(item));
    QList<ArtworkItem> result;
    for (qsizetype row : filteredRows(items, folded, state))
        result.append(items[row]);
    return result;
}
