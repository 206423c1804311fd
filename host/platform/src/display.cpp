/*
 * Keeps the text screen as one row-by-row vector of cells, reached by 1-based row and column or by
 * a flat index from 0. A position outside the grid yields a shared scratch cell. Host texts lie
 * beside the grid and count only while the cells they recorded still stand there, so an ordinary
 * write over one retires it.
 */
#include "host/display.h"

#include <cstddef>
#include <utility>

using std::size_t;

namespace host {

Display::Display(int rows) : rows_(rows < 1 ? 1 : rows), cells_(static_cast<size_t>(rows_) * kColumns) {}

void Display::resize(int rows) {
    if (rows < 1) rows = 1;
    // The width is fixed, so the rows that remain keep their content.
    cells_.resize(static_cast<size_t>(rows) * kColumns);
    rows_ = rows;
    ++version_;
}

Cell& Display::at(int row, int col) {
    if (!inside(row, col)) return scratch_;
    return cells_[static_cast<size_t>((row - 1) * kColumns + (col - 1))];
}

const Cell& Display::at(int row, int col) const {
    if (!inside(row, col)) return scratch_;
    return cells_[static_cast<size_t>((row - 1) * kColumns + (col - 1))];
}

void Display::setHostText(HostText text) {
    // Those that no longer stand go, so that the list stays short.
    hostTexts_ = hostTexts();
    std::erase_if(hostTexts_, [&](const HostText& t) { return t.row == text.row && t.col == text.col; });
    hostTexts_.push_back(std::move(text));
    ++version_;
}

std::vector<HostText> Display::hostTexts() const {
    std::vector<HostText> standing;
    for (const HostText& t : hostTexts_) {
        // The bounds come first, because outside the grid at() would compare the scratch cell.
        bool holds = t.col >= 1 && t.col - 1 + static_cast<int>(t.cells.size()) <= kColumns && t.row >= 1 && t.row <= rows_;
        for (std::size_t i = 0; holds && i < t.cells.size(); ++i) holds = at(t.row, t.col + static_cast<int>(i)) == t.cells[i];
        if (holds) standing.push_back(t);
    }
    return standing;
}

Cell& Display::cell(int index) {
    if (index < 0 || index >= cellCount()) return scratch_;
    return cells_[static_cast<size_t>(index)];
}

}  // namespace host
