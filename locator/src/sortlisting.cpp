// Sorting the BrowseList: ascending by character code (CP437), a shorter
// text before a longer one that starts with it.
#include <algorithm>
#include <cstdint>

#include "locator/locator.h"

namespace locator {
namespace {

// An entry's first 16 codes as two numbers, most significant first, so
// that comparing the numbers compares the codes from the left. The sort
// key and the name field (the first 14 codes) tell almost every pair of
// entries apart without touching the texts.
struct SortKey {
    std::uint64_t high = 0, low = 0;
    std::size_t index = 0;
};

SortKey KeyOf(std::string_view entry, std::size_t index) {
    SortKey key;
    key.index = index;
    for (std::size_t i = 0; i < 16; ++i) {
        std::uint64_t code = i < entry.size() ? static_cast<unsigned char>(entry[i]) : 0;
        std::uint64_t& half = i < 8 ? key.high : key.low;
        half = half << 8 | code;
    }
    return key;
}

}  // namespace

void SortListing(BrowseState& state) {
    const auto count = static_cast<std::size_t>(state.count);
    const TextList& list = state.browseList;
    while (state.hostNames.size() < list.size()) state.hostNames.push_back("");

    std::vector<SortKey> keys;
    keys.reserve(count);
    for (std::size_t i = 1; i <= count; ++i) keys.push_back(KeyOf(list[i], i));
    // A text compares its characters as unsigned codes, a shorter prefix
    // first: the order wanted, for the pairs the keys leave tied.
    std::sort(keys.begin(), keys.end(), [&](const SortKey& a, const SortKey& b) {
        if (a.high != b.high) return a.high < b.high;
        if (a.low != b.low) return a.low < b.low;
        int c = list[a.index].compare(list[b.index]);
        return c != 0 ? c < 0 : a.index < b.index;
    });

    // Each list made anew in that order (entry 0 and any after count
    // where they were): the texts of a hundred thousand entries are a few
    // megabytes, held twice only while one list is made.
    std::vector<std::size_t> order(list.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    for (std::size_t k = 0; k < count; ++k) order[k + 1] = keys[k].index;
    std::vector<SortKey>().swap(keys);
    state.browseList.reorder(order);
    state.hostNames.reorder(order);
}

}  // namespace locator
