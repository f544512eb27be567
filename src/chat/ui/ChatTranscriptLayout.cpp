/*
 * Keeps each row's height with an exact flag and a count of rows still estimated, and derives row
 * tops lazily. Every change only marks the tops dirty; top, contentHeight and rowAt rebuild the
 * running sums once before reading them.
 */
#include "chat/ui/ChatTranscriptLayout.h"

#include <algorithm>

void ChatTranscriptLayout::reset(std::vector<int> estimates)
{
    m_heights = std::move(estimates);
    m_exact.assign(m_heights.size(), 0);
    m_estimated = rowCount();
    m_dirty = true;
}

void ChatTranscriptLayout::insert(int row, const std::vector<int> &estimates)
{
    m_heights.insert(m_heights.begin() + row, estimates.begin(), estimates.end());
    m_exact.insert(m_exact.begin() + row, estimates.size(), 0);
    m_estimated += int(estimates.size());
    m_dirty = true;
}

void ChatTranscriptLayout::remove(int row, int count)
{
    // Counts the removed rows that are still estimated before erasing them, so m_estimated keeps
    // matching the number of zero flags.
    m_estimated -= int(std::count(m_exact.begin() + row, m_exact.begin() + row + count, 0));
    m_heights.erase(m_heights.begin() + row, m_heights.begin() + row + count);
    m_exact.erase(m_exact.begin() + row, m_exact.begin() + row + count);
    m_dirty = true;
}

bool ChatTranscriptLayout::setHeight(int row, int height, bool exact)
{
    const size_t at = size_t(row);
    // The count moves only when the flag flips; the flag is stored even when the height is equal
    // and false is returned.
    if (bool(m_exact[at]) != exact)
        m_estimated += exact ? -1 : 1;
    m_exact[at] = exact;
    if (m_heights[at] == height)
        return false;
    m_heights[at] = height;
    m_dirty = true;
    return true;
}

void ChatTranscriptLayout::recomputeTops() const
{
    if (!m_dirty)
        return;
    m_tops.resize(m_heights.size() + 1);
    int y = topMargin;
    for (size_t i = 0; i < m_heights.size(); ++i) {
        m_tops[i] = y;
        y += m_heights[i];
    }
    // For heights 30 and 50, the tops are 16 and 46 and the end entry is 96; contentHeight adds
    // the bottom margin for 100.
    m_tops.back() = y;
    m_dirty = false;
}

int ChatTranscriptLayout::top(int row) const
{
    recomputeTops();
    return m_tops[size_t(row)];
}

int ChatTranscriptLayout::contentHeight() const
{
    recomputeTops();
    return m_tops.back() + bottomMargin;
}

int ChatTranscriptLayout::rowAt(int y) const
{
    if (m_heights.empty())
        return -1;
    recomputeTops();
    // Finds the first top above y, leaving out the end entry; the row before it covers y. The
    // clamp sends y above the first top to row 0 and y past the end to the last row.
    const auto after = std::upper_bound(m_tops.begin(), m_tops.end() - 1, y);
    return std::clamp(int(after - m_tops.begin()) - 1, 0, rowCount() - 1);
}
