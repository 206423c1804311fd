// Host text in terminal columns.
#include "host/hosttext.h"

#include <locale.h>
#include <wchar.h>

#include <vector>

#include "host/cp437.h"
#include "host/utf8.h"

namespace host {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The characters of the bytes: each byte that is no UTF-8 (host/utf8.h)
// gives one U+FFFD, and so does a control character.
std::vector<char32_t> Characters(std::string_view s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const Utf8Step step = DecodeUtf8(s, i);
        if (step.kind != Utf8Step::Kind::Char) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        const char32_t c = step.c;
        out.push_back(c < 0x20 || (c >= 0x7F && c < 0xA0) ? kReplacement : c);
        i += step.length;
    }
    return out;
}

// The C library's widths, from a UTF-8 locale of its own (whatever the
// program's locale is).
locale_t Utf8Locale() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

}  // namespace

int ColumnsOf(char32_t c) {
    if (c < 0x7F) return 1;
    if (const locale_t locale = Utf8Locale()) {
        const locale_t before = uselocale(locale);
        const int w = wcwidth(static_cast<wchar_t>(c));
        uselocale(before);
        if (w >= 0) return w > 2 ? 2 : w;
    }
    return 1;
}

std::string FitToColumns(std::string_view hostText, std::size_t columns) {
    const std::vector<char32_t> chars = Characters(hostText);
    std::size_t total = 0;
    for (char32_t c : chars) total += static_cast<std::size_t>(ColumnsOf(c));
    std::string out;
    std::size_t used = 0;
    const auto put = [&](char32_t c) {
        AppendUtf8(out, c);
        used += static_cast<std::size_t>(ColumnsOf(c));
    };
    if (total <= columns) {
        for (char32_t c : chars) put(c);
    } else if (columns > 3) {
        // The start and the end, as many columns of each as fit.
        const std::size_t room = columns - 3, head = (room + 1) / 2, tail = room - head;
        std::size_t i = 0;
        while (i < chars.size() && used + static_cast<std::size_t>(ColumnsOf(chars[i])) <= head) put(chars[i++]);
        std::size_t j = chars.size(), tailUsed = 0;
        while (j > i && tailUsed + static_cast<std::size_t>(ColumnsOf(chars[j - 1])) <= tail)
            tailUsed += static_cast<std::size_t>(ColumnsOf(chars[--j]));
        out += "...";
        used += 3;
        for (; j < chars.size(); ++j) put(chars[j]);
    } else {
        for (std::size_t i = 0; i < chars.size() && used + static_cast<std::size_t>(ColumnsOf(chars[i])) <= columns; ++i)
            put(chars[i]);
    }
    out.append(columns > used ? columns - used : 0, ' ');
    return out;
}

}  // namespace host
