#pragma once

#include <cstddef>
#include <vector>

// The vertical layout of the conversation's rows: each row's height, exact once measured or an
// estimate until then, and the running tops that place rows and find the row at a height.
class ChatTranscriptLayout {
public:
    static constexpr int topMargin = 16;
    static constexpr int bottomMargin = 4;

    int rowCount() const { return int(m_heights.size()); }
    void reset(std::vector<int> estimates);
    void insert(int row, const std::vector<int> &estimates);
    void remove(int row, int count);

    int height(int row) const { return m_heights[std::size_t(row)]; }
    bool isExact(int row) const { return m_exact[std::size_t(row)]; }
    int estimatedCount() const { return m_estimated; }
    // True when the row's height changed.
    bool setHeight(int row, int height, bool exact);

    int top(int row) const;
    int contentHeight() const;
    // The row covering content height y, clamped to the rows; -1 without rows.
    int rowAt(int y) const;

private:
    void recomputeTops() const;

    std::vector<int> m_heights;
    std::vector<char> m_exact;
    int m_estimated = 0;
    mutable std::vector<int> m_tops; // m_tops[i] = top of row i; one more entry for the end
    mutable bool m_dirty = true;
};
