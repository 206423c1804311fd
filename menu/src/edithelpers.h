// Pieces shared by the Edit menu's commands.
#pragma once

#include <string>
#include <vector>

#include "menufiles/records.h"

namespace menu {

struct ProgramState;

// The width of a page or an application name.
constexpr std::size_t kNameWidth = ApplicationBlock::kNameSize;

// The working copies of the names: MenuTexts column 1 (applications of
// the current page) and column 2 (pages).
std::string& ApplicationName(ProgramState& state, int slot);
const std::string& ApplicationName(const ProgramState& state, int slot);
std::string& PageName(ProgramState& state, int page);
const std::string& PageName(const ProgramState& state, int page);

// Opens a box with prompt (row 5, width 40), lets the user edit field
// (35 characters at row 8, column 22; Esc leaves it as it was) and closes
// the box again. Returns the key that ended editing (27 for Esc).
int EditNameInBox(const ProgramState& state, const std::string& prompt, std::string& field);

// The lowest row of the name lists' bottom frame: row 20 on a screen of 24
// or 25 lines, five rows above the status line on a taller one, so that
// the nineteen names of a full page fit without scrolling from 29 lines on.
int NameListBottom(const ProgramState& state);

// The names of the pages in use, page 1 first, each filled with blanks to
// 35 characters.
std::vector<std::string> PaddedPageNames(const ProgramState& state);

// Shows page 1: CurrentPage = 1, LoadPage, and page 1's name at the
// status line's page-name place.
void ReturnToPageOne(ProgramState& state);

}  // namespace menu
