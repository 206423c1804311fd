// The one answer, for every program of the system, to "what encoding does
// the terminal's text use".
//
// The locale is named by the first of LC_ALL, LC_CTYPE and LANG that is
// set. A name that says UTF-8 ("de_DE.UTF-8", "C.utf8") means UTF-8, even
// where this machine has no such locale installed: over ssh the name comes
// from the user's own machine, whose terminal is UTF-8 whatever is
// installed here. Any other name means what the C library makes of it
// (its CODESET: "ISO-8859-1", "ANSI_X3.4-1968"); a locale the C library
// does not have means the encoding its name gives after the dot, or ASCII
// when it gives none. No name at all is the C locale: ASCII.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace host {

struct TextEncoding {
    bool utf8 = false;
    std::string codeset;  // "UTF-8", or as the C library names it
};

// Looks a name up in the environment (nullptr for an unset one).
using EnvironmentLookup = std::function<const char*(const char*)>;

TextEncoding LocaleEncoding(const EnvironmentLookup& env);
// The same from the process's environment.
TextEncoding LocaleEncoding();

// True when an encoding's name says UTF-8, in any of its spellings
// ("UTF-8", "utf8", "UTF_8").
bool IsUtf8Name(std::string_view codeset);

}  // namespace host
