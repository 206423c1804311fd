// The notice a terminal too small for the programs shows instead of the
// screen: the size needed and the size it has, and what Esc does, wrapped
// at blanks to the width the terminal has.
#pragma once

#include <string>
#include <vector>

namespace host::term {

// The lines of the notice for a terminal of cols x rows: each at most
// cols - 1 characters (a word longer than that is cut into pieces), at
// most rows - 1 of them, so that the cursor waits on a line of its own
// below them; at least one line of at least one character.
std::vector<std::string> SizeNotice(int cols, int rows, bool escLeaves);

}  // namespace host::term
