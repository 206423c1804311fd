// Text between the UTF-8 of a menu file or a command line and the CP437
// bytes of the menu files, with nothing lost either way: every byte is its
// CP437 character, and the zero byte is U+0000 (shown as a blank on the
// screen, but kept apart from the blank, 32).
#pragma once

#include <string>
#include <string_view>

namespace menutext {

std::string ToUtf8(std::string_view cp437);

// False, with the reason in problem, when the text is not valid UTF-8 or
// holds a character that has no CP437 form.
bool ToCp437(std::string_view utf8, std::string& out, std::string& problem);

}  // namespace menutext
