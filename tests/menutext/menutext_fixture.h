// A headless session over a temporary menu directory (C:\MENU on a drive
// C: of its own) for karvo-menu's export, import, add and list, with the
// menu files read and compared on the host.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "console/files.h"
#include "headless_fixture.h"
#include "menu/files.h"
#include "menu/state.h"
#include "menutext.h"
#include "tempdir.h"

namespace menutext_test {

using Bytes = std::vector<std::uint8_t>;
using Files = std::map<std::string, Bytes>;

inline Files FilesIn(const std::string& dir) {
    Files files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = testing_support::ReadBytes(entry.path().string());
    return files;
}

class MenuTextTest : public ::testing::Test {
protected:
    testing_support::HeadlessMenuDir dir;
    menutext::PasswordCode code = menutext::PasswordCode::Menu();
    // The DOS view of the session alive now (a test may start another).
    host::DosFs& dos() { return console::Dos(); }

    Files Snapshot() const { return FilesIn(dir.menuDir()); }
    Bytes Read(const std::string& name) const { return testing_support::ReadBytes(dir.file(name)); }
    void Write(const std::string& name, const Bytes& bytes) const { testing_support::WriteBytes(dir.file(name), bytes); }

    // The export of the menu directory; fails the test when it is refused.
    std::string Export() {
        menutext::Problems problems;
        std::optional<std::string> text = menutext::ExportText(dos(), code, problems);
        EXPECT_TRUE(text.has_value()) << ::testing::PrintToString(problems.errors());
        notes = problems.notes();
        return text.value_or("");
    }

    // Imports text; the plan it carried out, or nothing with the errors
    // in errors.
    std::optional<menutext::FilePlan> Import(const std::string& text) {
        menutext::Problems problems("menu.toml");
        menutext::FilePlan plan;
        const bool ok = menutext::ImportText(dos(), text, code, problems, &plan);
        errors = problems.errors();
        notes = problems.notes();
        if (!ok) return std::nullopt;
        return plan;
    }

    std::string Errors() const {
        std::string all;
        for (const std::string& e : errors) all += e + "\n";
        return all;
    }

    std::vector<std::string> errors;
    std::vector<std::string> notes;
};

// The menu files of a small menu in the menu program's records: settings
// with a system password, page 1 with three entries (one a separator),
// page 2 with one, written by the menu program's own LoadPage and
// SavePage; then bytes the text form has no key for are set (reserved
// fields, a pause flag, a command field's tail after its last "}", a
// hidden slot after the last entry), as a menu used for years holds them.
void MakeMenu(const menutext::PasswordCode& code);

}  // namespace menutext_test
