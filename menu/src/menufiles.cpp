// Reading and writing KARVO.CNF, KARVO_.0 and the page files on behalf of
// the program state, through the session's DOS view.
//
// A record is always read over its Template: blanks in its text fields and
// zero bytes in its numbers and one-byte fields. Bytes that a short (or
// missing) file does not hold therefore read as an empty text or a zero.
#include <string>

#include "console/console.h"
#include "console/files.h"
#include "menu/colours.h"
#include "menu/files.h"
#include "menu/state.h"

namespace menu {

namespace {

using pulldown::Menu;

// The first page loaded in a run finds the page names of the built-in menu
// table in MenuTexts. Before that page is created, the stored names and
// passwords are taken in, so that creating the page keeps them.
void TakeInStoredDirectory(ProgramState& state) {
    if (!console::FileExists(kDirectoryFile)) return;
    ReadDirectory(console::Dos(), state.directory);
    for (int page = 1; page <= kPages; ++page) {
        const std::string stored = state.directory.name(page);
        if (!IsBlank(stored)) state.tables.text(Menu::Page, page) = TrimRight(stored);
    }
}

}  // namespace

// A page that does not exist yet: entry 1 is named, its password and the
// page's password are cleared. Nothing of the page shown before comes
// along: commands, pause flags, passwords and reserved fields start as
// zero bytes, as on the first page of a new menu, so that the new entry
// runs nothing and no hidden slot holds another page's command.
void InitialisePage(ProgramState& state) {
    state.block = ApplicationBlock::NewPage();
    state.tables.text(Menu::Applications, 1) = kFirstApplicationName;
    state.directory.setPassword(state.currentPage, "");
    for (int row = 2; row <= kSlots; ++row) state.tables.text(Menu::Applications, row).clear();
}

// ----------------------------------------------------------- settings --

void LoadSettings(ProgramState& state, const std::string& fileName) {
    state.settings = SettingsRecord::Template();
    ReadRecord(console::Dos(), fileName, state.settings.bytes);
    ApplyColourScheme(state, kKeepScheme);
}

void SaveSettings(ProgramState& state, const std::string& fileName) {
    ApplyColourScheme(state, kKeepScheme);
    WriteRecord(console::Dos(), fileName, state.settings.bytes);
}

void NewSettingsFile(ProgramState& state) {
    state.settings = SettingsRecord::Fresh();
    ApplyColourScheme(state, kSchemeByDisplay);
    SaveSettings(state, kSettingsFile);
}

// -------------------------------------------------------------- pages --

void LoadPage(ProgramState& state, PageNames names) {
    const bool firstLoad = state.pageFileName.empty();
    state.pageFileName = PageFileName(state.currentPage);

    if (IsBlank(state.directory.name(state.currentPage)) || !console::FileExists(state.pageFileName)) {
        if (firstLoad) TakeInStoredDirectory(state);
        InitialisePage(state);
        SavePage(state);
    }

    state.block = ApplicationBlock::Template();
    ReadRecord(console::Dos(), state.pageFileName, state.block.bytes);
    ReadDirectory(console::Dos(), state.directory, names == PageNames::Later ? state.currentPage : 0);

    for (int i = 1; i <= kSlots; ++i) {
        state.tables.text(Menu::Applications, i) = TrimRight(state.block.name(i));
        state.tables.text(Menu::Page, i) = TrimRight(state.directory.name(i));
    }
}

void RecoverPageNames(ProgramState& state) {
    const console::OneReading reading;
    for (int page = 1; page <= kPages; ++page)
        if (GiveBackName(console::Dos(), state.directory, page)) state.tables.text(Menu::Page, page) = TrimRight(state.directory.name(page));
}

void SavePage(ProgramState& state) {
    SaveApplications(state);
    SavePageNames(state);
}

void SaveApplications(ProgramState& state) {
    for (int i = 1; i <= kSlots; ++i) state.block.setName(i, state.tables.text(Menu::Applications, i));
    WriteApplicationBlock(state);
}

void SavePageNames(ProgramState& state) {
    for (int i = 1; i <= kPages; ++i) state.directory.setName(i, state.tables.text(Menu::Page, i));
    WritePageDirectory(state);
}

int FirstFreePage(const ProgramState& state) {
    for (int page = 1; page <= kPages; ++page)
        if (TrimRight(state.tables.text(Menu::Page, page)).empty()) return page;
    return kPages + 1;
}

int PagesInUseOnDisk() {
    PageDirectory directory = PageDirectory::Template();
    if (console::FileExists(kDirectoryFile)) ReadRecord(console::Dos(), kDirectoryFile, directory.bytes);
    int pages = 1;
    while (pages < kPages &&
           (!IsBlank(directory.name(pages + 1)) || PageFilePresent(console::Dos(), pages + 1)))
        ++pages;
    return pages;
}

void WriteApplicationBlock(const ProgramState& state) {
    WriteRecord(console::Dos(), state.pageFileName, state.block.bytes);
}

void WritePageDirectory(const ProgramState& state) { WriteRecord(console::Dos(), kDirectoryFile, state.directory.bytes); }

}  // namespace menu
