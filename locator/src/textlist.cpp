// The texts of a listing in one block.
#include "locator/textlist.h"

#include <algorithm>
#include <cstddef>

namespace locator {

TextList::TextList(const std::vector<std::string>& texts) {
    // The lengths are summed first so that the block is allocated once.
    std::size_t bytes = 0;
    for (const std::string& t : texts) bytes += t.size();
    reserve(texts.size(), bytes);
    for (const std::string& t : texts) push_back(t);
}

void TextList::clear() {
    bytes_.clear();
    ends_.clear();
}

void TextList::reserve(std::size_t texts, std::size_t bytes) {
    ends_.reserve(texts);
    bytes_.reserve(bytes);
}

// Each end is the offset just past its text, and a text begins where the one before it ends: "AB",
// "" and "CDE" give ends 2, 2 and 5.
void TextList::push_back(std::string_view text) {
    bytes_.append(text);
    ends_.push_back(bytes_.size());
}

// Overwrites one character and leaves the ends alone; at must lie within text i, or a neighbour's
// character changes.
void TextList::set(std::size_t i, std::size_t at, char c) { bytes_[(i == 0 ? 0 : ends_[i - 1]) + at] = c; }

// order[i] names the old place of the text that moves to i: X, Y, Z with order 1, 2, 0 become Y,
// Z, X. Moving in place needs each index exactly once.
void TextList::reorder(const std::vector<std::size_t>& order) {
    // Texts of one width that only change places (a listing's entries)
    // are moved where they are, each cycle of the order followed once, so
    // that the texts are never held twice.
    std::size_t width = std::string::npos;
    bool sameWidth = order.size() == size();
    for (std::size_t i = 0; sameWidth && i < order.size(); ++i) {
        // Texts that stay put may have any width, as they are not touched.
        if (order[i] == i) continue;
        const std::size_t w = (*this)[i].size();
        if (width == std::string::npos) width = w;
        sameWidth = w == width;
    }
    if (sameWidth) {
        if (width == std::string::npos) return;  // nothing moves
        std::vector<bool> placed(order.size(), false);
        std::string held;
        // Counting back from the end works because equal widths leave every end unchanged.
        const auto at = [&](std::size_t i) { return bytes_.begin() + static_cast<std::ptrdiff_t>(ends_[i] - width); };
        for (std::size_t start = 0; start < order.size(); ++start) {
            if (placed[start] || order[start] == start) continue;
            // The first copy overwrites this text, so it is kept aside until the cycle closes and
            // its new place is free.
            held.assign(at(start), at(start) + static_cast<std::ptrdiff_t>(width));
            std::size_t to = start;
            for (;;) {
                placed[to] = true;
                const std::size_t from = order[to];
                if (from == start) break;
                std::copy(at(from), at(from) + static_cast<std::ptrdiff_t>(width), at(to));
                to = from;
            }
            std::copy(held.begin(), held.end(), at(to));
        }
        return;
    }
    // With mixed widths the ends shift, so the list is rebuilt and both copies exist until the
    // move.
    TextList sorted;
    sorted.reserve(order.size(), bytes_.size());
    for (std::size_t i : order) sorted.push_back((*this)[i]);
    *this = std::move(sorted);
}

std::vector<std::string> TextList::strings() const {
    std::vector<std::string> out;
    out.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) out.emplace_back((*this)[i]);
    return out;
}

bool TextList::operator==(const std::vector<std::string>& texts) const {
    // Equal sizes also keep texts[i] within range below.
    if (texts.size() != size()) return false;
    for (std::size_t i = 0; i < size(); ++i)
        if ((*this)[i] != texts[i]) return false;
    return true;
}

}  // namespace locator
