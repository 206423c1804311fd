// The menu files on behalf of the program's state: KARVO.CNF, KARVO_.0 and
// the page files read into the state and written from it. The records, the
// file names and the reading and writing on the DOS view are the menufiles
// library's (menufiles/records.h, menufiles/menufiles.h).
#pragma once

#include <string>

#include "menufiles/failure.h"
#include "menufiles/menufiles.h"
#include "menufiles/names.h"
#include "menufiles/records.h"

namespace menu {

struct ProgramState;

// The operations on the program's state (menu/state.h). A file that cannot
// be read or written throws RuntimeFailure.
void LoadSettings(ProgramState& state, const std::string& fileName);
void SaveSettings(ProgramState& state, const std::string& fileName);
void NewSettingsFile(ProgramState& state);  // builds and saves a new KARVO.CNF
// Loads page state.currentPage (creating it when it is not there) into the
// block, the directory and the menu tables' application and page columns.
// A page whose file is on disk but whose name the directory lacks gets a
// name back, so that it is not taken for a free page; with
// PageNames::Later only the current page does, and RecoverPageNames must
// run before anything reads the page column or adds a page (the start does
// it as soon as its first screen is shown).
enum class PageNames { Now, Later };
void LoadPage(ProgramState& state, PageNames names = PageNames::Now);
void RecoverPageNames(ProgramState& state);
// Writes the names of the menu tables into the block and the directory,
// and both to their files: SaveApplications, then SavePageNames.
void SavePage(ProgramState& state);
// The application names into the block, and the block to the page file.
void SaveApplications(ProgramState& state);
// The page names into the directory, and the directory to KARVO_.0.
void SavePageNames(ProgramState& state);
// Page state.currentPage made anew in memory, as LoadPage makes a page that
// is not there yet: entry 1 named, its password and the page's cleared,
// every other field zero bytes.
void InitialisePage(ProgramState& state);
// The first page without a name in the menu tables; kPages + 1 when all
// are in use.
int FirstFreePage(const ProgramState& state);
// The number of pages in use (1 up to the first without a name) as KARVO_.0
// on disk gives them, a page whose file is there counting as named; at
// least 1, since page 1 is made on a menu's first start.
int PagesInUseOnDisk();
// Writes the ApplicationBlock alone to the current page file.
void WriteApplicationBlock(const ProgramState& state);
// Writes the PageDirectory alone to KARVO_.0.
void WritePageDirectory(const ProgramState& state);

}  // namespace menu
