// A menu directory C:\MENU on a platform that can photograph the screen
// while a dialog waits, with the program state set up the way start-up
// leaves it on page 1.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "console/console.h"
#include "dialog_probe.h"
#include "dialogs/theme.h"
#include "menu/files.h"
#include "menu/menu.h"
#include "menu/state.h"
#include "pulldown/pulldown.h"
#include "tempdir.h"

namespace options_test {

using Colours = std::array<int, 6>;  // DesktopColour ... HotKeyColour

inline const Colours kColourPreset{23, 112, 27, 79, 48, 15};
inline const Colours kMonochromePreset{7, 112, 15, 120, 112, 2};

class MenuBench {
public:
    explicit MenuBench(bool colour = true) : menuDir_(root_.path() + "/MENU") {
        std::filesystem::create_directory(menuDir_);
        host::HeadlessPlatform::Options o;
        o.hostDir = menuDir_;
        o.drives['C'] = root_.path();
        o.colour = colour;
        platform_ = std::make_unique<probe::ProbePlatform>(o);
        session_ = std::make_unique<console::Session>(*platform_);
    }
    ~MenuBench() {
        session_.reset();
        platform_.reset();
    }

    // Settings, menu tables and page 1 as start-up makes them, and the main
    // screen drawn.
    void StartMenu() {
        menu::ProgramState& s = state_;
        s = menu::ProgramState{};
        console::MouseReset();
        menu::NewSettingsFile(s);
        menu::LoadSettings(s, "KARVO.CNF");
        s.screenLines = 25;
        menu::LoadMenuTables(s.tables);
        s.currentPage = 1;
        menu::LoadPage(s);
        menu::DrawDesktop(s);
        menu::DrawStatusLine(s);
        console::MouseShow();
    }

    // Gives the record other colours and saves them, as an earlier Video
    // would have.
    void StoreColours(const Colours& c) {
        for (int i = 0; i < 6; ++i) state_.settings.setColour(i, c[static_cast<std::size_t>(i)]);
        menu::SaveSettings(state_, "KARVO.CNF");
    }

    // The program state the bench's menu runs on.
    menu::ProgramState& s() { return state_; }
    const menu::ProgramState& s() const { return state_; }

    probe::ProbePlatform& p() { return *platform_; }
    std::string file(const std::string& name) const { return menuDir_ + "/" + name; }
    const std::string& menuDir() const { return menuDir_; }

    const host::Cell& cell(int row, int col) const { return platform_->display().at(row, col); }
    const host::Cell& shot(std::size_t n, int row, int col) const { return platform_->shots.at(n).at(row, col); }
    // The characters of a photographed row from col, length cells, as UTF-8.
    std::string shotText(std::size_t n, int row, int col, int length) const {
        std::string s;
        for (int c = col; c < col + length; ++c) s += static_cast<char>(shot(n, row, c).ch);
        return console::Utf8(s);
    }
    std::string text(int row, int col, int length) const {
        std::string s;
        for (int c = col; c < col + length; ++c) s += static_cast<char>(cell(row, c).ch);
        return console::Utf8(s);
    }

private:
    testing_support::TempDir root_;
    std::string menuDir_;
    std::unique_ptr<probe::ProbePlatform> platform_;
    std::unique_ptr<console::Session> session_;
    menu::ProgramState state_;
};

inline Colours RecordColours(const menu::ProgramState& s) {
    Colours c{};
    for (int i = 0; i < 6; ++i) c[static_cast<std::size_t>(i)] = s.settings.colour(i);
    return c;
}

inline Colours WorkingColours() {
    const dialogs::WorkingColours& w = dialogs::CurrentTheme().colours;
    return {w.desktop, w.box, w.spare, w.title, w.notice, w.hotKey};
}

// The six colour words of a KARVO.CNF image.
inline Colours FileColours(const std::vector<std::uint8_t>& bytes) {
    Colours c{};
    for (std::size_t i = 0; i < 6; ++i)
        c[i] = bytes.at(14 + 2 * i) | (bytes.at(15 + 2 * i) << 8);
    return c;
}

}  // namespace options_test
