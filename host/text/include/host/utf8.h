// The one UTF-8 decoder of the system.
//
// Strict, as the Unicode standard defines well-formed UTF-8: no overlong
// forms ("\xC0\xAF" is not "/"), no surrogates (U+D800 to U+DFFF), nothing
// above U+10FFFF, no continuation byte without its lead. What to do with
// bytes that are not UTF-8 is each caller's own policy (drop them, show
// "?" for them, refuse the text, wait for the rest of a character cut off
// by a read), so the decoder only says what it found and how many bytes it
// covers: for an invalid sequence, the longest start of one that could
// have been valid (at least one byte), so that a caller that skips it goes
// on at the next byte that can start a character.
#pragma once

#include <cstddef>
#include <string_view>

namespace host {

struct Utf8Step {
    enum class Kind {
        Char,        // a whole character: c, in length bytes
        Invalid,     // length bytes that are no character
        Incomplete,  // the text ends inside a character: length bytes of it so far
    };
    Kind kind = Kind::Invalid;
    char32_t c = 0;
    std::size_t length = 1;
};

// What starts at text[at] (at < text.size()).
Utf8Step DecodeUtf8(std::string_view text, std::size_t at);

// How many bytes at the start of the text are whole characters: where the
// first that is no UTF-8 stands, or text.size() when the text is UTF-8.
std::size_t Utf8PrefixLength(std::string_view text);

}  // namespace host
