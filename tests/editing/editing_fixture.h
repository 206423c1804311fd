// A menu program state on a headless screen over a temporary menu
// directory, set up as start-up leaves it: KARVO.CNF, the menu tables and
// page 1 loaded. Keys are scripted before a command runs; the File
// Location Service is a handler that writes a hand-back file.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "console/console.h"
#include "dialogs/boxes.h"
#include "dialogs/lineedit.h"
#include "dialogs/theme.h"
#include "headless_fixture.h"
#include "host/headless.h"
#include "menu/editing.h"
#include "menu/files.h"
#include "menu/menu.h"
#include "menu/passwords.h"
#include "menu/state.h"
#include "pulldown/pulldown.h"
#include "tempdir.h"

namespace editing_test {

using Bytes = std::vector<std::uint8_t>;

// What the File Location Service hands back in these tests, and the
// command field RunLocator makes of it.
inline const char* const kHandBack = "C:\r\nCD \\GAMES\r\nDOOM\r\necho:\r\npause\r\n";
inline const char* const kLocatedCommand = "C:}CD \\GAMES}DOOM}echo:}pause}";

constexpr std::uint8_t kHome = 71, kUp = 72, kDown = 80, kLeft = 75, kRight = 77;
constexpr std::uint8_t kEnter = 13, kEsc = 27, kClearField = 25;  // Ctrl+Y

class EditingTest : public ::testing::Test {
protected:
    EditingTest() {
        console::MouseReset();
        console::MouseShow();
        menu::NewSettingsFile(S());
        menu::LoadSettings(S(), "KARVO.CNF");
        menu::ProgramState& s = S();
        s.tables.texts[0][0] = menu::kProgramTitle;
        menu::LoadMenuTables(s.tables);
        s.currentPage = 1;
        menu::LoadPage(S());
        p().setCommandHandler([this](const std::string&, host::HeadlessPlatform&) {
            testing_support::WriteText(dir.file("KARVO.$$$"), kHandBack);
            return host::ChildResult{true, 0, ""};
        });
    }
    menu::ProgramState& S() { return state_; }
    host::HeadlessPlatform& p() { return dir.platform(); }

    // --- script ---
    void Type(const std::string& text) { p().keys(text); }
    void Enter() { p().key(kEnter); }
    void Esc() { p().key(kEsc); }
    // Picks line n of a choice list, wherever its highlight starts.
    void Pick(int n) {
        p().extended(kHome);
        for (int i = 1; i < n; ++i) p().extended(kDown);
        Enter();
    }
    // A password prompt answered with text.
    void Password(const std::string& text) {
        Type(text);
        Enter();
    }
    void AnswerNo() {
        p().extended(kRight);
        Enter();
    }

    // --- the menu as it is set up ---

    // The entries of the current page: names as given; each gets its own
    // command, pause flag, readable password and reserved bytes, so that
    // any field that does not travel with its entry shows.
    void SetEntries(const std::vector<std::string>& names) {
        menu::ProgramState& s = S();
        for (int slot = 1; slot <= 19; ++slot) {
            const std::size_t i = static_cast<std::size_t>(slot - 1);
            const std::string name = i < names.size() ? names[i] : "";
            s.tables.texts[static_cast<std::size_t>(slot)][1] = name;
            if (name.empty()) continue;
            s.block.setCommand(slot, "RUN" + name + "}");
            s.block.setPauseFlag(slot, static_cast<std::uint8_t>('a' + slot));
            s.block.setPassword(slot, menu::PasswordText("PW" + name));
            s.block.bytes[3306 + 20 * i] = static_cast<std::uint8_t>('A' + slot);
        }
        menu::SavePage(S());
    }

    // Pages 2 and on with these names, each with one entry of its own and
    // a readable page password; page 1 is shown again afterwards.
    void AddPages(const std::vector<std::string>& names) {
        menu::ProgramState& s = S();
        int page = 2;
        for (const std::string& name : names) {
            s.currentPage = page;
            s.tables.texts[static_cast<std::size_t>(page)][2] = name;
            menu::LoadPage(S());
            s.tables.texts[1][1] = "App of " + name;
            s.directory.setPassword(page, menu::PasswordText("PW" + name));
            menu::SavePage(S());
            menu::WritePageBatch(page);
            ++page;
        }
        s.currentPage = 1;
        menu::LoadPage(S());
    }

    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (int slot = 1; slot <= 19 && !S().tables.texts[static_cast<std::size_t>(slot)][1].empty(); ++slot)
            names.push_back(S().tables.texts[static_cast<std::size_t>(slot)][1]);
        return names;
    }

    // --- files ---
    Bytes Read(const std::string& name) { return testing_support::ReadBytes(dir.file(name)); }
    bool Exists(const std::string& name) { return testing_support::Exists(dir.file(name)); }
    // Every file of the menu directory with its bytes.
    std::map<std::string, Bytes> Files() {
        std::map<std::string, Bytes> files;
        for (const auto& e : std::filesystem::directory_iterator(dir.menuDir()))
            if (e.is_regular_file()) files[e.path().filename().string()] = Read(e.path().filename().string());
        return files;
    }
    menu::ApplicationBlock DiskBlock(int page) {
        menu::ApplicationBlock block;
        const Bytes bytes = Read("KARVO_." + std::to_string(page));
        EXPECT_EQ(menu::ApplicationBlock::kSize, bytes.size());
        std::copy_n(bytes.begin(), std::min(bytes.size(), block.bytes.size()), block.bytes.begin());
        return block;
    }
    menu::PageDirectory DiskDirectory() {
        menu::PageDirectory directory;
        const Bytes bytes = Read("KARVO_.0");
        EXPECT_EQ(menu::PageDirectory::kSize, bytes.size());
        std::copy_n(bytes.begin(), std::min(bytes.size(), directory.bytes.size()), directory.bytes.begin());
        return directory;
    }
    menu::SettingsRecord DiskSettings() {
        menu::SettingsRecord record;
        const Bytes bytes = Read("KARVO.CNF");
        std::copy_n(bytes.begin(), std::min(bytes.size(), record.bytes.size()), record.bytes.begin());
        return record;
    }

    // --- screen ---
    // Screen row row, CP437.
    std::string Row(int row) { return p().rowText(row); }
    // Rows top to bottom, each without its trailing blanks, joined by one
    // blank: the text of a wrapped box.
    std::string Rows(int top, int bottom) {
        std::string all;
        for (int r = top; r <= bottom; ++r) all += menu::TrimRight(Row(r)) + " ";
        return all;
    }

    // Runs f until the script is used up and f keeps waiting: the screen
    // then shows the dialog that waits.
    template <typename F>
    void RunUntilWaiting(F f) {
        EXPECT_THROW(f(), host::ScriptExhausted);
    }

    testing_support::HeadlessMenuDir dir;

private:
    menu::ProgramState state_;
};

}  // namespace editing_test
