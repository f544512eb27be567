/*
 * Presents the store's items after filtering and sorting as a flat list model. It keeps m_folded
 * parallel to the store's items, one folded entry per store row, and m_rows, the store rows shown,
 * in display order. Store signals update m_folded in place and then call recompute, which picks
 * the narrowest notification: changed data, one inserted row, rows added at the end, or a reset.
 * Removals come in two steps: before the store drops rows the shown ones are removed from the
 * view, and after it the folded entries go and the remaining numbers move up. An optional
 * selection supplies accessible text and check states.
 */
#include "gallery/GalleryItemModel.h"

#include "gallery/GallerySelection.h"

#include <QSet>

#include <algorithm>

namespace {

// Where `after` holds one more row than `before` and is otherwise the same list: that row's
// position, or -1.
qsizetype insertedAt(const QList<qsizetype> &before, const QList<qsizetype> &after)
{
    // Before [0,2,5] and after [0,2,3,5] mismatch at position 2, and before's tail [5] matches
    // after's tail from position 3, so the answer is 2; when before is a prefix of after, the
    // position is its end.
    if (after.size() != before.size() + 1)
        return -1;
    const auto mismatch = std::mismatch(before.begin(), before.end(), after.begin());
    const qsizetype at = mismatch.second - after.begin();
    return std::equal(before.begin() + at, before.end(), after.begin() + at + 1) ? at : -1;
}

} // namespace

GalleryItemModel::GalleryItemModel(GalleryStore &store, QObject *parent)
    : QAbstractListModel(parent), m_store(&store)
{
    connect(&store, &GalleryStore::itemsReset, this, [this] {
        refold();
        recompute();
    });
    connect(&store, &GalleryStore::itemsAppended, this, [this](qsizetype first, qsizetype count) {
        // Appended rows are at the store's end, so appending their folded text keeps m_folded
        // parallel.
        for (qsizetype row = first; row < first + count; ++row)
            m_folded.append(foldItem(m_store->items()[row]));
        recompute();
    });
    connect(&store, &GalleryStore::itemChanged, this, [this](qsizetype row) {
        // The changed item's folded entry is replaced as a whole.
        m_folded[row] = foldItem(m_store->items()[row]);
        recompute();
    });
    connect(&store, &GalleryStore::itemsEdited, this, [this](const QList<qsizetype> &rows) {
        // Prompt and model never change; only edited tags need folding again.
        for (qsizetype row : rows) {
            const ArtworkItem &item = m_store->items()[row];
            // Items whose tags still equal the tags stored at folding time are not folded again.
            if (item.tags != m_folded[row].sourceTags)
                m_folded[row] = foldItem(item);
        }
        recompute();
    });
    // Runs while the store still holds the rows, so views hear of the removal before their data
    // goes.
    connect(&store, &GalleryStore::itemsAboutToBeRemoved, this, &GalleryItemModel::removeShownRows);
    connect(&store, &GalleryStore::itemsRemoved, this, &GalleryItemModel::forgetStoreRows);
    connect(&store, &GalleryStore::itemInserted, this, [this](qsizetype row) {
        // Every shown store row at or after the insertion moves down one: shown [1,4] with an
        // insert at 2 becomes [1,5], so recompute can find a single new row.
        m_folded.insert(row, foldItem(m_store->items()[row]));
        for (qsizetype &shown : m_rows) {
            if (shown >= row)
                ++shown;
        }
        recompute();
    });
    refold();
    // Set without model signals, since no view can have attached during construction.
    m_rows = filteredRows(m_store->items(), m_folded, m_state);
}

int GalleryItemModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent has no children in a flat list.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant GalleryItemModel::data(const QModelIndex &index, int role) const
{
    // checkIndex turns away invalid indexes and indexes with a parent.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ArtworkItem &item = itemAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return item.prompt;
    case Qt::AccessibleTextRole:
        // Without an active selection the label is plain "Artwork: " and the prompt.
        if (m_selection && m_selection->isActive())
            return (m_selection->contains(item.id) ? QStringLiteral("Deselect artwork: ")
                                                   : QStringLiteral("Select artwork: "))
                + item.prompt;
        return QStringLiteral("Artwork: ") + item.prompt;
    case Qt::CheckStateRole:
        if (m_selection && m_selection->isActive())
            return m_selection->contains(item.id) ? Qt::Checked : Qt::Unchecked;
        // No check state outside selection mode, so views draw no check box.
        return {};
    case Qt::AccessibleDescriptionRole: {
        QStringList badges;
        // The picture check is an optional callback; while unset no item gets that badge.
        if (m_pictureUnavailable && m_pictureUnavailable(item))
            badges.append(QStringLiteral("Image not available"));
        if (item.favorite)
            badges.append(QStringLiteral("Favorited"));
        if (item.rating > 0)
            badges.append(QStringLiteral("Rated %1 out of 5 stars").arg(item.rating));
        // For example "Favorited, Rated 4 out of 5 stars", or empty when no badge applies.
        return badges.join(QStringLiteral(", "));
    }
    case ItemRole:
        return QVariant::fromValue(item);
    case IdRole:
        return item.id;
    case ImagePathRole:
        return item.imagePath;
    default:
        return {};
    }
}

Qt::ItemFlags GalleryItemModel::flags(const QModelIndex &index) const
{
    // Grid tiles are dragged out as image files.
    return QAbstractListModel::flags(index) | (index.isValid() ? Qt::ItemIsDragEnabled : Qt::NoItemFlags);
}

void GalleryItemModel::setSelection(const GallerySelection *selection)
{
    // Drops every connection from the previous selection to this model.
    if (m_selection)
        disconnect(m_selection, nullptr, this, nullptr);
    m_selection = selection;
    if (selection) {
        connect(selection, &GallerySelection::selectionChanged, this, &GalleryItemModel::announceSelection);
        connect(selection, &GallerySelection::activeChanged, this, &GalleryItemModel::announceSelection);
    }
}

void GalleryItemModel::announceSelection()
{
    // A selection change can affect any row, so both roles are refreshed on every shown row.
    if (!m_rows.isEmpty())
        emit dataChanged(
            index(0), index(int(m_rows.size()) - 1), { Qt::AccessibleTextRole, Qt::CheckStateRole });
}

QHash<int, QByteArray> GalleryItemModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(ItemRole, "item");
    names.insert(IdRole, "id");
    names.insert(ImagePathRole, "imagePath");
    return names;
}

void GalleryItemModel::setFilterState(const GalleryFilterState &state)
{
    // An equal state changes nothing, so no recompute is run.
    if (state == m_state)
        return;
    m_state = state;
    recompute();
}

QList<ArtworkItem> GalleryItemModel::filteredItems() const
{
    QList<ArtworkItem> items;
    items.reserve(m_rows.size());
    for (qsizetype row : m_rows)
        items.append(m_store->items()[row]);
    return items;
}

int GalleryItemModel::rowOf(const QString &id) const
{
    // A linear search returning the model row, not the store row, or -1 when the item is not
    // shown.
    for (int row = 0; row < m_rows.size(); ++row) {
        if (itemAt(row).id == id)
            return row;
    }
    return -1;
}

void GalleryItemModel::refold()
{
    m_folded.clear();
    m_folded.reserve(m_store->items().size());
    for (const ArtworkItem &item : m_store->items())
        m_folded.append(foldItem(item));
}

void GalleryItemModel::removeShownRows(const QList<qsizetype> &storeRows)
{
    // The rest keep their order and their filter results: the rows that go leave, nothing is
    // redone. The store still holds them while the views hear of it.
    const QSet<qsizetype> gone(storeRows.begin(), storeRows.end());
    // Walks up from the bottom, so the rows above keep their positions, and removes each run of
    // adjacent gone rows at once: m_rows [3,7,8,9] with 3, 8 and 9 gone removes rows 2-3, then row
    // 0.
    for (int shown = int(m_rows.size()) - 1; shown >= 0;) {
        if (!gone.contains(m_rows[shown])) {
            --shown;
            continue;
        }
        int first = shown;
        while (first > 0 && gone.contains(m_rows[first - 1]))
            --first;
        beginRemoveRows({}, first, shown);
        m_rows.remove(first, shown - first + 1);
        endRemoveRows();
        shown = first - 1;
    }
}

void GalleryItemModel::forgetStoreRows(const QList<qsizetype> &storeRows)
{
    // Removes from the back so the smaller numbers still point at the right entries; lower_bound
    // below needs storeRows in ascending order.
    for (qsizetype i = storeRows.size() - 1; i >= 0; --i)
        m_folded.removeAt(storeRows[i]);
    // Store rows after a removed one move up.
    for (qsizetype &row : m_rows)
        row -= std::lower_bound(storeRows.begin(), storeRows.end(), row) - storeRows.begin();
    // No row notification is sent: the shown items are the same, only their store numbers changed.
    emit filteredChanged();
}

void GalleryItemModel::recompute()
{
    QList<qsizetype> rows = filteredRows(m_store->items(), m_folded, m_state);
    // Compared with the old m_rows before it is replaced.
    const qsizetype inserted = insertedAt(m_rows, rows);
    // A dataChanged with no roles listed covers every role.
    if (rows == m_rows) {
        // Same rows in the same order: only their contents may have changed.
        if (!m_rows.isEmpty())
            emit dataChanged(index(0), index(int(m_rows.size()) - 1));
    } else if (inserted >= 0) {
        // One item came back (an undone deletion): only its row is new.
        beginInsertRows({}, int(inserted), int(inserted));
        m_rows = std::move(rows);
        endInsertRows();
    } else if (rows.size() > m_rows.size() && std::equal(m_rows.begin(), m_rows.end(), rows.begin())) {
        // A page appended at the end keeps the rows above, and the view's scroll position.
        beginInsertRows({}, int(m_rows.size()), int(rows.size()) - 1);
        m_rows = std::move(rows);
        endInsertRows();
    } else {
        // Any other difference, such as a new filter or sort order, resets the model and views
        // lose their scroll position.
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    // Sent in every branch, even when the rows are unchanged.
    emit filteredChanged();
}
