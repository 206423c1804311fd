// A headless screen for the pull-down menus: the menu tables filled as the
// menu program fills them, a scheme for a colour display, and a platform
// that photographs the screen at marked points of the script while the
// driver runs.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "dialog_probe.h"
#include "dialogs/theme.h"
#include "host/headless.h"
#include "menu/menu.h"
#include "pulldown/pulldown.h"
#include "tempdir.h"

namespace pulldown_test {

constexpr int kHotKey = 4;        // red hot letters: 116 on the bar, 4 when selected
constexpr int kTitleColour = 0x1F;
constexpr int kBoxColour = 0x30;  // the clock
constexpr int kBar = 112;
constexpr int kHighlight = 15;
constexpr int kLocked = 120;
constexpr int kShadow = 8;

const std::string kEnter = "\r";
const std::string kEsc = "\x1b";

struct Result {
    int menu = 0;
    int item = 0;
    std::string key;
};

class PullDownTest : public ::testing::Test {
protected:
    PullDownTest() { Start({}); }

    void Start(host::HeadlessPlatform::Options options) {
        session_.reset();
        platform_.reset();
        options.hostDir = dir_.path();
        options.idleLimit = 200;
        platform_ = std::make_unique<probe::ProbePlatform>(options);
        session_ = std::make_unique<console::Session>(*platform_);
        console::MouseReset();
        console::MouseShow();
        dialogs::CurrentTheme().colours.title = kTitleColour;
        dialogs::CurrentTheme().colours.box = kBoxColour;
        dialogs::CurrentTheme().colours.hotKey = kHotKey;
        scheme = pulldown::MenuScheme{};
        scheme.mousePresent = options.mouse;
        tables = StandardTables();
    }

    // The tables as the menu program has them with no system password set:
    // three applications and four pages.
    static pulldown::MenuTables StandardTables() {
        pulldown::MenuTables t = pulldown::MenuTables();  // clang 14 crashes on the default-initialised form
        menu::LoadMenuTables(t);
        t.texts[0][0] = "kARVO v4.50";
        t.texts[1][0] = "About kARVO v4.50...";
        t.texts[0][1] = "Applications";
        const char* apps[] = {"Word Processor", "Spreadsheet", "Games"};
        for (int i = 0; i < 3; ++i) t.texts[i + 1][1] = apps[i];
        const char* pages[] = {"Main Menu", "1994 Accounts", "Projects", "Utilities"};
        for (int i = 1; i < pulldown::kRows; ++i) t.texts[i][2] = i <= 4 ? pages[i - 1] : "";
        for (int i = 1; i <= 12; ++i) t.states[i][3] = 0;
        return t;
    }

    void LockEditMenu() {
        for (int i = 1; i <= 12; ++i) tables.states[i][3] = 1;
    }

    // Opens menu (a column number, 0 the system menu) on item.
    Result Run(int menu, int item) {
        const pulldown::MenuChoice c = pulldown::PullDownMenu(tables, {static_cast<pulldown::Menu>(menu), item, ""}, scheme);
        return Result{static_cast<int>(pulldown::Column(c.menu)), c.item, c.key};
    }

    probe::ProbePlatform& p() { return *platform_; }
    const host::Cell& cell(int row, int col) const { return platform_->display().at(row, col); }
    const host::Display& shot(std::size_t i) const { return platform_->shots.at(i); }
    static std::string Text(const host::Display& d, int row, int first, int last) {
        std::string s;
        for (int c = first; c <= last; ++c) s += static_cast<char>(d.at(row, c).ch);
        return s;
    }
    std::vector<host::Cell> Row(int row) const {
        std::vector<host::Cell> cells;
        for (int c = 1; c <= 80; ++c) cells.push_back(cell(row, c));
        return cells;
    }

    // A busy screen, so that a cell left behind or a colour not put back
    // shows.
    void FillPattern() {
        host::Display& d = platform_->display();
        for (int i = 0; i < d.cellCount(); ++i) {
            d.cell(i).ch = static_cast<std::uint8_t>('a' + i % 26);
            d.cell(i).attr = static_cast<std::uint8_t>(16 + i % 96);
        }
    }

    // The cell FillPattern puts at (row, col).
    static host::Cell Pattern(int row, int col) {
        int i = (row - 1) * 80 + col - 1;
        return host::Cell{static_cast<std::uint8_t>('a' + i % 26), static_cast<std::uint8_t>(16 + i % 96)};
    }

    // Row 1 as DrawMenuBar alone draws it over the pattern.
    std::vector<host::Cell> PlainBar() {
        FillPattern();
        pulldown::DrawMenuBar(tables, scheme.barAttribute);
        std::vector<host::Cell> bar = Row(1);
        FillPattern();
        return bar;
    }

    pulldown::MenuTables tables;
    pulldown::MenuScheme scheme;

private:
    testing_support::TempDir dir_;
    std::unique_ptr<probe::ProbePlatform> platform_;
    std::unique_ptr<console::Session> session_;
};

}  // namespace pulldown_test
