// The fixed-width, blank-padded texts of record fields and list lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

// The text cut to width, or padded with blanks to it.
inline std::string PadTo(std::string_view text, std::size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

// The text without its leading or its trailing blanks.
constexpr std::string_view TrimLeft(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return text;
}
constexpr std::string_view TrimRight(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

}  // namespace host
