// KARVO.CNF, KARVO_.0 and a page file of arbitrary bytes in a menu
// directory: loading them never fails or reads out of bounds, keeps what
// the files hold, and a save followed by a load gives back the same
// records; the record accessors read back what they write and keep to
// their own fields.
#include <algorithm>
#include <cstdint>
#include <string>

#include "check.h"
#include "fuzz_input.h"
#include "headless_fixture.h"
#include "menu/files.h"
#include "menu/state.h"
#include "menu/menu.h"
#include "pulldown/pulldown.h"
#include "tempdir.h"

namespace {

using menu::ApplicationBlock;
using menu::PageDirectory;
using menu::SettingsRecord;

using menu::kSlots;

// The bytes that the last file of name put into the menu directory, or
// nullptr when the input wrote none.
const fuzz::Bytes* FileOf(const fuzz::MenuFilesInput& in, const std::string& name) {
    const fuzz::Bytes* found = nullptr;
    for (const fuzz::MenuFile& f : in.files)
        if (f.name == name) found = &f.bytes;
    return found;
}

// Loading keeps every byte the file holds except the six colour words,
// which an uncoloured record gets from a preset.
void CheckSettings(const SettingsRecord& loaded, const fuzz::Bytes& file) {
    const std::size_t held = std::min(file.size(), SettingsRecord::kSize);
    for (std::size_t i = 0; i < held; ++i)
        if (i < 14 || i >= 26) FUZZ_CHECK(loaded.bytes[i] == file[i]);
    if (held >= 26 && (file[14] != 0 || file[15] != 0))  // coloured: the record's own colours
        FUZZ_CHECK(std::equal(file.begin() + 14, file.begin() + 26, loaded.bytes.begin() + 14));

    SettingsRecord r = loaded;
    for (int i = 0; i < 6; ++i) r.setColour(i, r.colour(i));
    r.setScreenLines(r.screenLines());
    r.setSystemPassword(r.systemPassword());
    r.setDosPassword(r.dosPassword());
    FUZZ_CHECK(r.bytes == loaded.bytes);
    FUZZ_CHECK(r.systemPassword().size() == SettingsRecord::kPasswordSize);
    FUZZ_CHECK(r.colour(0) != 0);  // a preset was applied if the file had none
}

// Each slot's fields read back as written; moving slot `moved` onto the
// next one and blanking it leaves every other slot as it was.
void CheckBlockAccessors(const ApplicationBlock& block, int moved) {
    for (int i = 1; i <= kSlots; ++i) {
        ApplicationBlock b = block;
        b.setName(i, b.name(i));
        b.setCommand(i, b.command(i));
        b.setPauseFlag(i, b.pauseFlag(i));
        b.setPassword(i, b.password(i));
        b.setSlot(i, b.slot(i));
        FUZZ_CHECK(b.bytes == block.bytes);
        FUZZ_CHECK(b.name(i).size() == ApplicationBlock::kNameSize);
        FUZZ_CHECK(b.command(i).size() == ApplicationBlock::kCommandSize);
        FUZZ_CHECK(b.password(i).size() == ApplicationBlock::kPasswordSize);
    }
    ApplicationBlock b = block;
    const int next = moved % kSlots + 1;
    b.setSlot(next, block.slot(moved));  // as Arrange moves an entry
    FUZZ_CHECK(b.slot(next).fields == block.slot(moved).fields);
    b.blankSlot(moved);
    FUZZ_CHECK(menu::IsBlank(b.name(moved)) && menu::IsBlank(b.command(moved)) && menu::IsBlank(b.password(moved)));
    for (int j = 1; j <= kSlots; ++j)
        if (j != moved && j != next) FUZZ_CHECK(b.slot(j).fields == block.slot(j).fields);
}

void CheckDirectoryAccessors(const PageDirectory& directory) {
    for (int page = 1; page <= kSlots; ++page) {
        PageDirectory d = directory;
        d.setName(page, d.name(page));
        d.setPassword(page, d.password(page));
        FUZZ_CHECK(d.bytes == directory.bytes);
        d.setName(page, std::string(100, 'x'));  // cut to its field
        d.setPassword(page, "");
        FUZZ_CHECK(d.name(page) == std::string(PageDirectory::kNameSize, 'x'));
        FUZZ_CHECK(menu::IsBlank(d.password(page)) && d.password(page).size() == PageDirectory::kPasswordSize);
        for (int other = 1; other <= kSlots; ++other)
            if (other != page)
                FUZZ_CHECK(d.name(other) == directory.name(other) &&
                           d.password(other) == directory.password(other));
    }
}

// The menu table shows the names the records hold.
void CheckTables(const menu::ProgramState& s) {
    for (int i = 1; i <= kSlots; ++i) {
        FUZZ_CHECK(s.tables.texts[i][1] == menu::TrimRight(s.block.name(i)));
        FUZZ_CHECK(s.tables.texts[i][2] == menu::TrimRight(s.directory.name(i)));
    }
    const int free = menu::FirstFreePage(s);
    FUZZ_CHECK(free >= 1 && free <= kSlots + 1);
    if (free <= kSlots) FUZZ_CHECK(s.tables.texts[free][2].empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::MenuFilesInput in = fuzz::ParseMenuFiles(data, size);
    testing_support::HeadlessMenuDir dir;
    for (const fuzz::MenuFile& f : in.files) testing_support::WriteBytes(dir.file(f.name), f.bytes);

    menu::ProgramState s;
    menu::LoadMenuTables(s.tables);
    s.currentPage = in.page;
    try {
        if (const fuzz::Bytes* cnf = FileOf(in, "KARVO.CNF")) {
            menu::LoadSettings(s, "KARVO.CNF");
            CheckSettings(s.settings, *cnf);
        }
        menu::LoadPage(s);
        CheckTables(s);
        const std::string pageFile = "KARVO_." + std::to_string(in.page);
        FUZZ_CHECK(s.pageFileName == pageFile);
        const fuzz::Bytes onDisk = testing_support::ReadBytes(dir.file(pageFile));
        const std::size_t held = std::min(onDisk.size(), ApplicationBlock::kSize);
        FUZZ_CHECK(std::equal(onDisk.begin(), onDisk.begin() + static_cast<std::ptrdiff_t>(held),
                              s.block.bytes.begin()));
        CheckBlockAccessors(s.block, in.page);
        CheckDirectoryAccessors(s.directory);

        // What the program saves, it loads back unchanged.
        const ApplicationBlock block = s.block;
        const PageDirectory directory = s.directory;
        menu::SavePage(s);
        menu::LoadPage(s);
        FUZZ_CHECK(s.block.bytes == block.bytes);
        FUZZ_CHECK(s.directory.bytes == directory.bytes);
        CheckTables(s);
    } catch (const menu::RuntimeFailure& failure) {
        // Every file here is a readable and writable regular file.
        std::fprintf(stderr, "run-time failure: %s\n", failure.what.c_str());
        std::abort();
    }
    return 0;
}
