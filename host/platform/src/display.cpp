#include "host/display.h"

#include <cstddef>

using std::size_t;

namespace host {

Display::Display(int rows) : rows_(rows < 1 ? 1 : rows), cells_(static_cast<size_t>(rows_) * kColumns) {}

void Display::resize(int rows) {
    if (rows < 1) rows = 1;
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

Cell& Display::cell(int index) {
    if (index < 0 || index >= cellCount()) return scratch_;
    return cells_[static_cast<size_t>(index)];
}

}  // namespace host
