// A headless menu program state over a temporary menu directory (drive C:).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "host/headless.h"
#include "menu/files.h"
#include "menu/state.h"
#include "tempdir.h"

namespace menufiles_test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Blanks(std::size_t n) { return Bytes(n, ' '); }
inline Bytes Zeros(std::size_t n) { return Bytes(n, 0); }
inline Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }
// text padded with blanks to width
inline Bytes Field(const std::string& text, std::size_t width) { return Text(menu::PadTo(text, width)); }
inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// The range must lie within bytes, since the iterators are not checked. Tests on files that may be
// short should compare the size first.
inline Bytes Slice(const Bytes& bytes, std::size_t offset, std::size_t size) {
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                 bytes.begin() + static_cast<std::ptrdiff_t>(offset + size));
}

class MenuFilesTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the directory outlives the platform and session that
    // use it.
    testing_support::TempDir dir;
    std::unique_ptr<host::HeadlessPlatform> platform;
    // Built on *platform, so it is declared after it and must be reset before it.
    std::unique_ptr<console::Session> session;
    menu::ProgramState state;

    void SetUp() override { Start(true); }
    void TearDown() override {
        session.reset();
        platform.reset();
    }

    // A fresh program run in the menu directory; MenuTexts column 2 holds
    // the page column of the menu table, as at start-up.
    void Start(bool colour) {
        // The old session goes before the platform it refers to. The directory is not emptied, so
        // a second Start acts like a restart of the program over the files written so far.
        session.reset();
        platform.reset();
        host::HeadlessPlatform::Options options;
        options.hostDir = dir.path();
        options.drives['C'] = dir.path();
        options.colour = colour;
        options.mouse = false;
        platform = std::make_unique<host::HeadlessPlatform>(options);
        session = std::make_unique<console::Session>(*platform);
        // Clears all that the last run held in memory, so what a test sees after the next load
        // comes from the files or from the defaults.
        state = menu::ProgramState{};
        state.tables.texts[1][2] = "Main Menu";
    }

    menu::ProgramState& S() { return state; }

    Bytes Read(const std::string& name) { return testing_support::ReadBytes(dir / name); }
    void Write(const std::string& name, const Bytes& bytes) { testing_support::WriteBytes(dir / name, bytes); }
    bool Exists(const std::string& name) { return testing_support::Exists(dir / name); }

    void LoadPage(int page) {
        // menu::LoadPage takes the page number from the state, so it must be set first. The load
        // may create files: a missing page file is written as a new page.
        S().currentPage = page;
        menu::LoadPage(S());
    }
};

}  // namespace menufiles_test
