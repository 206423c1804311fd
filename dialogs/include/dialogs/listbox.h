// The list box: picks one entry of a text list in a framed box that opens
// at the cursor position.
#pragma once

#include <string>
#include <vector>

namespace dialogs {

// entries[1..n] are the list (entries[0] is unused; n is the last
// non-empty entry). Separator entries "-" are replaced in the caller's
// array by lines of width characters 196. current (in/out) is the entry
// highlighted; maxRow (in/out) the lowest row the bottom frame may use
// (0: the screen's rows - 3). key receives Enter (13), Esc (27), Tab (9),
// "?" or the two-character code of F2..F10.
void ListBox(std::vector<std::string>& entries, int& current, int width, int& maxRow,
             std::string& key);

}  // namespace dialogs
