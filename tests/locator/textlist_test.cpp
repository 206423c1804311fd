// The texts of a listing in one block: put in an order, whether they move
// where they are (one width) or are laid out anew (any widths).
#include <gtest/gtest.h>

#include "locator/textlist.h"

namespace {

TEST(TextList, TextsTakeTheOrderGivenWhateverTheirWidths) {
    struct Case {
        std::vector<std::string> texts;
        std::vector<std::size_t> order;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        // One width where they move, entry 0 and the last staying: in place.
        {{"", "ccc", "aaa", "ddd", "bbb", "zz"}, {0, 2, 4, 1, 3, 5}, {"", "aaa", "bbb", "ccc", "ddd", "zz"}},
        // Two cycles and a text that stays.
        {{"b", "a", "c", "e", "d"}, {1, 0, 2, 4, 3}, {"a", "b", "c", "d", "e"}},
        // Widths that differ: laid out anew.
        {{"hzz", "ha", "hbbbb", ""}, {3, 1, 2, 0}, {"", "ha", "hbbbb", "hzz"}},
        // Nothing moves.
        {{"x", "yy"}, {0, 1}, {"x", "yy"}},
    };
    for (const Case& c : cases) {
        locator::TextList list(c.texts);
        list.reorder(c.order);
        EXPECT_TRUE(list == c.want) << testing::PrintToString(list.strings());
        list.push_back("after");
        EXPECT_EQ(list[list.size() - 1], "after");
    }
}

}  // namespace
