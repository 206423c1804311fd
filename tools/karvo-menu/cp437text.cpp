/*
 * Converts by way of Unicode code points: one CP437 byte is one code point, which takes one or
 * more bytes in UTF-8. The way out can't fail, while the way in stops at the first malformed
 * sequence or character without a CP437 form and names it in problem.
 */
#include "cp437text.h"

#include <cstdio>

#include "host/cp437.h"

namespace menutext {

std::string ToUtf8(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size());
    for (unsigned char c : cp437) host::AppendUtf8(out, c == 0 ? U'\0' : host::Cp437ToUnicode(c));
    return out;
}

namespace {

// The character that starts at text[at] and its length; 0 when the bytes
// there are no valid UTF-8 (a stray or missing continuation byte, an
// overlong form, a surrogate, beyond U+10FFFF).
std::size_t DecodeOne(std::string_view text, std::size_t at, char32_t& c) {
    // For C3 A9 the lead byte leaves 3 and the length 2; the next byte adds its low six bits, 29
    // hex, which makes U+00E9.
    const auto b = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    char32_t least = 0;
    if (b < 0x80) {
        c = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        c = b & 0x1Fu;
        length = 2;
        least = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        c = b & 0x0Fu;
        length = 3;
        least = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        c = b & 0x07u;
        length = 4;
        least = 0x10000;
    } else {
        return 0;
    }
    // Checked before the loop, which would otherwise read past the end of a text cut off inside a
    // character.
    if (at + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto cb = static_cast<unsigned char>(text[at + k]);
        if ((cb & 0xC0) != 0x80) return 0;
        c = (c << 6) | (cb & 0x3Fu);
    }
    // The smallest value for the length catches overlong forms: C0 80 decodes to 0, below 0x80.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

// On failure out keeps what was converted up to that point, so use it only when the result is
// true.
bool ToCp437(std::string_view utf8, std::string& out, std::string& problem) {
    out.clear();
    std::size_t at = 0;
    while (at < utf8.size()) {
        char32_t c = 0;
        const std::size_t length = DecodeOne(utf8, at, c);
        if (length == 0) {
            problem = "the text is not valid UTF-8";
            return false;
        }
        const int code = host::UnicodeToCp437(c);
        if (code < 0) {
            char number[16];
            std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(c));
            problem = std::string("the character ") + number;
            if (c >= 0xA0) problem += " (" + std::string(utf8.substr(at, length)) + ")";  // not a control character
            problem += " has no CP437 form";
            return false;
        }
        out += static_cast<char>(code);
        at += length;
    }
    return true;
}

}  // namespace menutext
