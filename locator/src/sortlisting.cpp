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

SortKey KeyOf(const std::string& entry, std::size_t index) {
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
    std::vector<std::string>& list = state.browseList;
    state.hostNames.resize(list.size());

    std::vector<SortKey> keys;
    keys.reserve(count);
    for (std::size_t i = 1; i <= count; ++i) keys.push_back(KeyOf(list[i], i));
    // std::string compares its characters as unsigned codes, a shorter
    // prefix first: the order wanted, for the pairs the keys leave tied.
    std::sort(keys.begin(), keys.end(), [&](const SortKey& a, const SortKey& b) {
        if (a.high != b.high) return a.high < b.high;
        if (a.low != b.low) return a.low < b.low;
        int c = list[a.index].compare(list[b.index]);
        return c != 0 ? c < 0 : a.index < b.index;
    });

    // Put in that order where they are: the k-th of the order goes to
    // place k + 1, each cycle of the order followed once, so that a
    // listing of a hundred thousand entries is never held twice.
    std::vector<std::size_t> from(count + 1);
    for (std::size_t k = 0; k < count; ++k) from[k + 1] = keys[k].index;
    std::vector<SortKey>().swap(keys);
    std::vector<bool> placed(count + 1, false);
    for (std::size_t start = 1; start <= count; ++start) {
        if (placed[start]) continue;
        std::string entry = std::move(list[start]), hostName = std::move(state.hostNames[start]);
        std::size_t at = start;
        for (;;) {
            placed[at] = true;
            const std::size_t next = from[at];
            if (next == start) break;
            list[at] = std::move(list[next]);
            state.hostNames[at] = std::move(state.hostNames[next]);
            at = next;
        }
        list[at] = std::move(entry);
        state.hostNames[at] = std::move(hostName);
    }
}

}  // namespace locator
