// A headless screen with the console services attached; each test's
// session starts the dialogs with a fresh theme, clipboard and last click.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "dialogs/lineedit.h"
#include "dialogs/theme.h"
#include "dialogs/wait.h"
#include "host/headless.h"
#include "tempdir.h"

namespace dialogs_test {

constexpr int kHotKey = 14;      // yellow hot letters
constexpr int kBoxColour = 0x1F;  // bright white on blue

class DialogsTest : public ::testing::Test {
protected:
    DialogsTest() { Start({}); }

    // Rebuilds the platform, e.g. for a monochrome display or no mouse.
    void Start(host::HeadlessPlatform::Options options) {
        session_.reset();
        platform_.reset();
        options.hostDir = dir_.path();
        options.idleLimit = 50;
        platform_ = std::make_unique<host::HeadlessPlatform>(options);
        session_ = std::make_unique<console::Session>(*platform_);
        console::MouseReset();
        console::MouseShow();
        dialogs::CurrentTheme().colours.box = kBoxColour;
        dialogs::CurrentTheme().colours.hotKey = kHotKey;
    }

    host::HeadlessPlatform& platform() { return *platform_; }
    const host::Cell& cell(int row, int col) const { return platform_->display().at(row, col); }
    std::vector<host::Cell> snapshot() const { return platform_->display().cells(); }
    // Characters of row from column first to last, CP437.
    std::string text(int row, int first, int last) const {
        return platform_->rowText(row).substr(first - 1, last - first + 1);
    }

    // A busy screen: varying characters and colours, so that a restore that
    // misses a cell or a colour shows.
    void FillPattern() {
        host::Display& d = platform_->display();
        for (int i = 0; i < d.cellCount(); ++i) {
            d.cell(i).ch = static_cast<std::uint8_t>('A' + i % 26);
            d.cell(i).attr = static_cast<std::uint8_t>(1 + i % 127);
        }
    }

    // Runs f until the script is used up and the code under test keeps
    // waiting, leaving its screen as it is at that moment.
    template <typename F>
    void RunUntilWaiting(F f) {
        EXPECT_THROW(f(), host::ScriptExhausted);
    }

private:
    testing_support::TempDir dir_;
    std::unique_ptr<host::HeadlessPlatform> platform_;
    std::unique_ptr<console::Session> session_;
};

}  // namespace dialogs_test
