// Host text (UTF-8, as file names come from the host) laid out in the
// columns of a terminal, for what the CP437 grid cannot hold.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

// The columns a character takes on a terminal: 0 for a combining mark, 2
// for a wide (East Asian) one, else 1.
int ColumnsOf(char32_t c);

// The text as a terminal is to show it, exactly columns wide: UTF-8
// whatever the bytes (a byte that is no UTF-8, and a control character,
// shows as U+FFFD); a text too wide keeps its start and its end around
// "..."; the rest is blanks.
std::string FitToColumns(std::string_view hostText, std::size_t columns);

}  // namespace host
