// Reading and writing KARVO.CNF, KARVO_.0 and the page files on behalf of
// the program state.
//
// A record is always read over a template: blanks in its text fields and
// zero bytes in its numbers and one-byte fields. Bytes that a short (or
// missing) file does not hold therefore read as an empty text or a zero.
#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/files.h"
#include "host/dosfs.h"
#include "menu/colours.h"
#include "menu/files.h"
#include "menu/state.h"

namespace menu {

namespace {

using pulldown::Menu;

// ----------------------------------------------------------- templates --

SettingsRecord SettingsTemplate() {
    SettingsRecord record;
    for (std::size_t i = 0; i < 14; ++i) record.bytes[i] = ' ';        // title
    for (std::size_t i = 30; i < 70; ++i) record.bytes[i] = ' ';       // text at 30
    record.setSystemPassword("");
    record.setDosPassword("");
    return record;
}

PageDirectory DirectoryTemplate() {
    PageDirectory directory;
    directory.bytes.fill(' ');  // names and passwords are all text
    return directory;
}

ApplicationBlock BlockTemplate() {
    ApplicationBlock block;  // zero: pause flags and the reserved fields
    for (int slot = 1; slot <= kSlots; ++slot) {
        block.setName(slot, "");
        block.setCommand(slot, "");
        block.setPassword(slot, "");
    }
    return block;
}

// --------------------------------------------------------------- I/O --

// Reads the first bytes of the file over the record's current bytes and
// returns how many the file held.
template <std::size_t N>
std::size_t ReadRecord(const std::string& name, std::array<std::uint8_t, N>& bytes) {
    std::vector<std::uint8_t> data;
    const host::IoStatus status = console::ReadFile(name, data, N);
    if (!status) Fail("cannot read " + name + ": " + status.error);
    const std::size_t count = std::min(data.size(), N);
    std::copy_n(data.begin(), count, bytes.begin());
    return count;
}

// Every record holds password fields, so a new file is for its owner's
// eyes only.
template <std::size_t N>
void WriteRecord(const std::string& name, const std::array<std::uint8_t, N>& bytes) {
    const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    const host::IoStatus status = console::WriteAtStart(name, data, host::NewFileAccess::OwnerOnly);
    if (!status) Fail("cannot write " + name + ": " + status.error);
}

// A page's file is in the menu directory: an entry holds the DOS name
// PageFileName gives. Each is looked up by its own name, which costs no
// listing of a menu directory that holds many other files.
bool PageFilePresent(int page) {
    constexpr std::uint8_t kFiles = host::kAttrReadOnly | host::kAttrHidden | host::kAttrSystem | host::kAttrArchive;
    const std::string name = PageFileName(page);
    host::FindResult found;
    return console::FindFirst(name, kFiles, found) && found.name == name;
}

// Gives a page whose file is on disk a name where the directory has none.
bool GiveBackName(PageDirectory& directory, int page) {
    if (!IsBlank(directory.name(page)) || !PageFilePresent(page)) return false;
    directory.setName(page, DefaultPageName(page));
    return true;
}

// Reads KARVO_.0 into the directory. A missing or short KARVO_.0 leaves the
// names it does not hold blank, and a damaged one may hold blank names;
// every page whose file is on disk then gets back a name, so that it is not
// taken for a free page and its file created anew over its applications.
// With onlyPage, that page alone gets its name back (RecoverPageNames gives
// the others theirs).
void ReadDirectory(PageDirectory& directory, int onlyPage = 0) {
    directory = DirectoryTemplate();
    if (console::FileExists(kDirectoryFile)) ReadRecord(kDirectoryFile, directory.bytes);
    if (onlyPage != 0) {
        GiveBackName(directory, onlyPage);
        return;
    }
    const console::OneReading reading;
    for (int page = 1; page <= kPages; ++page) GiveBackName(directory, page);
}

// The first page loaded in a run finds the page names of the built-in menu
// table in MenuTexts. Before that page is created, the stored names and
// passwords are taken in, so that creating the page keeps them.
void TakeInStoredDirectory(ProgramState& state) {
    if (!console::FileExists(kDirectoryFile)) return;
    ReadDirectory(state.directory);
    for (int page = 1; page <= kPages; ++page) {
        const std::string stored = state.directory.name(page);
        if (!IsBlank(stored)) state.tables.text(Menu::Page, page) = TrimRight(stored);
    }
}

// A page that does not exist yet: entry 1 is named, its password and the
// page's password are cleared. Nothing of the page shown before comes
// along: commands, pause flags, passwords and reserved fields start as
// zero bytes, as on the first page of a new menu, so that the new entry
// runs nothing and no hidden slot holds another page's command.
void InitialisePage(ProgramState& state) {
    state.block = ApplicationBlock{};
    state.tables.text(Menu::Applications, 1) = kFirstApplicationName;
    state.block.setPassword(1, "");
    state.directory.setPassword(state.currentPage, "");
    for (int row = 2; row <= kSlots; ++row) state.tables.text(Menu::Applications, row).clear();
}

}  // namespace

// ----------------------------------------------------------- settings --

void LoadSettings(ProgramState& state, const std::string& fileName) {
    state.settings = SettingsTemplate();
    ReadRecord(fileName, state.settings.bytes);
    ApplyColourScheme(state.settings, kKeepScheme);
}

void SaveSettings(ProgramState& state, const std::string& fileName) {
    ApplyColourScheme(state.settings, kKeepScheme);
    WriteRecord(fileName, state.settings.bytes);
}

void NewSettingsFile(ProgramState& state) {
    state.settings = SettingsRecord::Fresh();
    ApplyColourScheme(state.settings, kSchemeByDisplay);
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

    state.block = BlockTemplate();
    ReadRecord(state.pageFileName, state.block.bytes);
    ReadDirectory(state.directory, names == PageNames::Later ? state.currentPage : 0);

    for (int i = 1; i <= kSlots; ++i) {
        state.tables.text(Menu::Applications, i) = TrimRight(state.block.name(i));
        state.tables.text(Menu::Page, i) = TrimRight(state.directory.name(i));
    }
}

void RecoverPageNames(ProgramState& state) {
    const console::OneReading reading;
    for (int page = 1; page <= kPages; ++page)
        if (GiveBackName(state.directory, page)) state.tables.text(Menu::Page, page) = TrimRight(state.directory.name(page));
}

void SavePage(ProgramState& state) {
    for (int i = 1; i <= kSlots; ++i) {
        state.block.setName(i, state.tables.text(Menu::Applications, i));
        state.directory.setName(i, state.tables.text(Menu::Page, i));
    }
    WriteApplicationBlock(state);
    WritePageDirectory(state);
}

int FirstFreePage(const ProgramState& state) {
    for (int page = 1; page <= kPages; ++page)
        if (TrimRight(state.tables.text(Menu::Page, page)).empty()) return page;
    return kPages + 1;
}

int PagesInUseOnDisk() {
    PageDirectory directory = DirectoryTemplate();
    if (console::FileExists(kDirectoryFile)) ReadRecord(kDirectoryFile, directory.bytes);
    int pages = 1;
    while (pages < kPages && (!IsBlank(directory.name(pages + 1)) || PageFilePresent(pages + 1))) ++pages;
    return pages;
}

void WriteApplicationBlock(const ProgramState& state) {
    WriteRecord(state.pageFileName, state.block.bytes);
}

void WritePageDirectory(const ProgramState& state) { WriteRecord(kDirectoryFile, state.directory.bytes); }

}  // namespace menu
