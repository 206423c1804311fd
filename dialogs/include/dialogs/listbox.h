// The list box: picks one entry of a text list in a framed box that opens
// at the cursor position.
#pragma once

#include <string>
#include <vector>

namespace dialogs {

// What closed the box and what was highlighted then.
struct ListBoxChoice {
    int current = 1;  // the entry highlighted
    std::string key;  // Enter (13), Esc (27), Tab (9), "?" or the
                      // two-character code of F2..F10
    int maxRow = 0;   // the bottom limit used: maxRow, lowered to the screen
};

// entries[1..n] are the list (entries[0] is unused; n is the last
// non-empty entry). Separator entries "-" are replaced in the caller's
// array by lines of width characters 196. current is the entry
// highlighted first; maxRow the lowest row the bottom frame may use (0:
// the screen's rows - 3).
ListBoxChoice ListBox(std::vector<std::string>& entries, int current, int width, int maxRow);

}  // namespace dialogs
