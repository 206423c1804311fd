// The cell grid that stands for the text memory of the display: 80 columns
// by rows() rows of one CP437 character byte and one attribute byte, plus
// the cursor (position, visibility and shape as start and end scan lines).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 7;
    bool operator==(const Cell&) const = default;
};

// Text of the host's own (UTF-8, exactly as many terminal columns wide as
// cells holds) that a terminal able to show it shows in place of a run of
// cells of one row: a host file name in characters the CP437 grid cannot
// hold. It stands while the grid holds those cells there; any write that
// changes one of them takes it away.
struct HostText {
    int row = 0, col = 0;
    std::vector<Cell> cells;  // what the grid holds under it
    std::string utf8;
    bool operator==(const HostText&) const = default;
};

class Display {
public:
    static constexpr int kColumns = 80;
    // The fewest rows the programs lay out a screen for: a terminal of
    // kColumns by kMinRows is the smallest they take.
    static constexpr int kMinRows = 24;

    explicit Display(int rows = 25);

    int rows() const { return rows_; }
    // Changes the row count; rows kept keep their cells, new rows are blank.
    void resize(int rows);

    // 1-based row and column; out-of-range positions give a scratch cell so
    // that a stray write can never touch memory outside the grid.
    Cell& at(int row, int col);
    const Cell& at(int row, int col) const;
    bool inside(int row, int col) const {
        return row >= 1 && row <= rows_ && col >= 1 && col <= kColumns;
    }
    // Linear cell index (0-based) and access, for writers that wrap rows.
    int cellCount() const { return rows_ * kColumns; }
    Cell& cell(int index);
    const std::vector<Cell>& cells() const { return cells_; }

    int cursorRow() const { return cursorRow_; }
    int cursorCol() const { return cursorCol_; }
    void setCursor(int row, int col) { cursorRow_ = row; cursorCol_ = col; }
    bool cursorVisible() const { return cursorVisible_; }
    void setCursorVisible(bool v) { cursorVisible_ = v; }
    int cursorStart() const { return cursorStart_; }
    int cursorEnd() const { return cursorEnd_; }
    void setCursorShape(int start, int end) { cursorStart_ = start; cursorEnd_ = end; }

    // Bumped by every change, so a flush can skip an unchanged grid.
    std::uint64_t version() const { return version_; }
    void touch() { ++version_; }

    // Puts a host text over the grid, in place of any that starts where it
    // starts; the texts whose cells the grid still holds.
    void setHostText(HostText text);
    std::vector<HostText> hostTexts() const;

private:
    int rows_;
    std::vector<Cell> cells_;
    Cell scratch_{};
    int cursorRow_ = 1, cursorCol_ = 1;
    bool cursorVisible_ = true;
    int cursorStart_ = 6, cursorEnd_ = 7;
    std::uint64_t version_ = 0;
    std::vector<HostText> hostTexts_;
};

}  // namespace host
