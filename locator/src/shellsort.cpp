// The Shell sort of the BrowseList: ascending by character code (CP437),
// a shorter text before a longer one that starts with it.
#include <algorithm>

#include "locator/locator.h"

namespace locator {
namespace {

bool Greater(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

}  // namespace

void ShellSort(std::vector<std::string>& list, int count) {
    for (int gap = count / 2; gap > 0; gap /= 2) {
        for (int j = 1; j <= count - gap; ++j) {
            for (int i = j; i >= 1; i -= gap) {
                auto& low = list[static_cast<std::size_t>(i)];
                auto& high = list[static_cast<std::size_t>(i + gap)];
                if (!Greater(low, high)) break;
                std::swap(low, high);
            }
        }
    }
}

}  // namespace locator
