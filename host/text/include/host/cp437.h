// Code page 437 and Unicode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace host {

// The Unicode character a CP437 code shows as (codes 1-31 and 127 as their
// glyphs; 0 as a blank).
char32_t Cp437ToUnicode(std::uint8_t code);
// The CP437 code of a Unicode character, or -1 when it has none.
int UnicodeToCp437(char32_t c);
// A plain-ASCII stand-in for a CP437 code, for terminals without UTF-8.
char Cp437ToAscii(std::uint8_t code);

// UTF-8 text as CP437: a character without a CP437 form, and each stretch
// of bytes that is no UTF-8 (host/utf8.h), become missing.
std::string Utf8ToCp437(std::string_view utf8, char missing = '?');
std::string Cp437ToUtf8(std::string_view cp437);
void AppendUtf8(std::string& out, char32_t c);

// Letters a to z made upper case, as DOS compares names, commands and
// drive letters; every other byte stays.
constexpr char DosUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
inline std::string DosUpper(std::string text) {
    for (char& c : text) c = DosUpper(c);
    return text;
}

// A character of a file name made upper case as DOS does it in code page
// 437: a to z, and the accented small letters to their capitals where
// CP437 has one (é to É, 0x82 to 0x90), else to the plain capital (â to
// A); every other byte stays.
char DosNameUpper(char c);
std::string DosNameUpper(std::string text);

}  // namespace host
