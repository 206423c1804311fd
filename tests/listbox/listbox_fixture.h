// The list box on a headless screen filled with a pattern, so that the
// shadow (characters kept) and the restored screen can be checked.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "dialog_probe.h"
#include "dialogs/listbox.h"

namespace scan {
constexpr std::uint8_t F1 = 59, F2 = 60, F10 = 68, Home = 71, Up = 72, PgUp = 73, End = 79, Down = 80, PgDn = 81,
                       Ins = 82;
}

class ListBoxTest : public ::testing::Test {
protected:
    ListBoxTest() {
        for (int r = 1; r <= 25; ++r)
            for (int c = 1; c <= 80; ++c)
                bench.platform->display().at(r, c) =
                    host::Cell{static_cast<std::uint8_t>('a' + (r + c) % 26), static_cast<std::uint8_t>((r * 7 + c) % 128)};
        before = bench.platform->display().cells();
    }

    // n entries "Name 1" ... behind the unused entries[0].
    void Names(int n) {
        entries.assign(1, "");
        for (int i = 1; i <= n; ++i) entries.push_back("Name " + std::to_string(i));
    }
    void VideoList() { entries = {"", "Monochrome", "Color"}; }

    // The box at row 5, column 20, width 35, maxRow 20 (the name lists).
    void OpenNames() { Open(5, 20, 35, 20); }
    // The video list at row 2, column 41, width 10.
    void OpenVideo() { Open(2, 41, 10, 0); }
    void Open(int row, int column, int width, int bottom) {
        console::Locate(row, column);
        const dialogs::ListBoxChoice choice = dialogs::ListBox(entries, current, width, bottom);
        current = choice.current;
        key = choice.key;
        maxRow = choice.maxRow;
    }

    probe::ProbePlatform& p() { return bench.p(); }
    const host::Cell& shot(int row, int col, std::size_t n = 0) const { return bench.shotCell(n, row, col); }
    std::string shotText(int row, int col, int length, std::size_t n = 0) const {
        std::string s;
        for (int c = col; c < col + length; ++c) s += static_cast<char>(shot(row, c, n).ch);
        return s;
    }
    // The entry row that is highlighted in a photograph (0 when none).
    int highlightedRow(int firstRow, int lastRow, int column, std::size_t n = 0) const {
        int found = 0;
        for (int r = firstRow; r <= lastRow; ++r)
            if (shot(r, column, n).attr == 15) found = found == 0 ? r : -1;
        return found;
    }
    const host::Cell& pattern(int row, int col) const {
        return before[static_cast<std::size_t>((row - 1) * 80 + (col - 1))];
    }

    probe::Bench bench;
    std::vector<host::Cell> before;
    std::vector<std::string> entries;
    int current = 1;
    int maxRow = 0;  // as the last box used it
    std::string key;
};

inline std::string Ext(std::uint8_t code) { return std::string(1, '\0') + static_cast<char>(code); }
