/*
 * Converts text between CP437 bytes and UTF-8 one character at a time, refusing input that one of
 * the two cannot express instead of substituting for it.
 */
#include "cp437text.h"

#include <cstdio>

#include "host/cp437.h"
#include "host/utf8.h"

namespace menutext {

std::string ToUtf8(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size());
    for (unsigned char c : cp437) host::AppendUtf8(out, c == 0 ? U'\0' : host::Cp437ToUnicode(c));
    return out;
}

// On failure out keeps what was converted before the bad character, so use it only after true. On
// success problem is left as the caller passed it.
bool ToCp437(std::string_view utf8, std::string& out, std::string& problem) {
    out.clear();
    std::size_t at = 0;
    while (at < utf8.size()) {
        const host::Utf8Step step = host::DecodeUtf8(utf8, at);
        if (step.kind != host::Utf8Step::Kind::Char) {
            problem = "the text is not valid UTF-8";
            return false;
        }
        const char32_t c = step.c;
        const std::size_t length = step.length;
        const int code = host::UnicodeToCp437(c);
        if (code < 0) {
            char number[16];
            // At least four hex digits are written: the euro sign, which CP437 lacks, is reported
            // as U+20AC.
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
