/*
 * Decodes strict UTF-8 one character at a time and measures a text's leading run of whole
 * characters. The first byte fixes the length and the second byte's range.
 */
#include "host/utf8.h"

#include <cstdint>

namespace host {

// at must be less than text.size(): the first byte is read without a check.
Utf8Step DecodeUtf8(std::string_view text, std::size_t at) {
    const auto b = static_cast<std::uint8_t>(text[at]);
    if (b < 0x80) return {Utf8Step::Kind::Char, b, 1};
    std::size_t length = 0;
    char32_t c = 0;
    // The range the second byte must lie in; later ones are 80..BF.
    std::uint8_t low = 0x80, high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        c = b & 0x1Fu;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        c = b & 0x0Fu;
        if (b == 0xE0) low = 0xA0;   // below: overlong
        if (b == 0xED) high = 0x9F;  // above: surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        c = b & 0x07u;
        if (b == 0xF0) low = 0x90;   // below: overlong
        if (b == 0xF4) high = 0x8F;  // above: beyond U+10FFFF
    } else {
        return {Utf8Step::Kind::Invalid, 0, 1};  // a continuation byte, C0, C1, F5..FF
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (at + k >= text.size()) return {Utf8Step::Kind::Incomplete, 0, k};
        const auto next = static_cast<std::uint8_t>(text[at + k]);
        // The length stops short of the offending byte: E2 82 41 gives 2, so a caller can decode
        // 41 afresh.
        if (next < low || next > high) return {Utf8Step::Kind::Invalid, 0, k};
        low = 0x80;
        high = 0xBF;
        // For E2 82 AC, c goes from 2 to 0x82 to 0x20AC.
        c = (c << 6) | (next & 0x3Fu);
    }
    return {Utf8Step::Kind::Char, c, length};
}

std::size_t Utf8PrefixLength(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const Utf8Step step = DecodeUtf8(text, at);
        // A character cut off at the end stops the count too.
        if (step.kind != Utf8Step::Kind::Char) break;
        at += step.length;
    }
    return at;
}

}  // namespace host
