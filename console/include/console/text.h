// Helpers for the fixed-width, blank-padded CP437 texts of fields and
// list lines. Case changes touch the letters a-z and A-Z only; every other
// byte stays as it is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "host/fixedtext.h"

namespace console {

char UpperCase(char c);
std::string UpperCase(std::string_view text);
// A character of a file name in upper case as DOS has it in its names:
// the accented letters too (é is É, â is A).
char NameUpperCase(char c);

// The text cut to width, or padded with blanks to it; the text without
// its leading or its trailing blanks.
using host::PadTo;
using host::TrimLeft;
using host::TrimRight;

// The last two decimal digits of a non-negative number, with a leading
// zero: 5 gives "05", 1994 gives "94" (dates and times).
std::string TwoDigits(int value);

}  // namespace console
