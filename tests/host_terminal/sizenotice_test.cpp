// The size notice: wrapped at blanks to the terminal's width, cut to its
// rows, and saying what Esc does.
#include "../../host/terminal/src/sizenotice.h"

#include <gtest/gtest.h>

namespace {

// Puts one blank back at each line break, so comparing the result with the whole sentence shows
// that wrapping lost, doubled or reordered no word. An empty first line would leave no trace here,
// so the caller has to check for empty lines itself.
std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += (all.empty() ? "" : " ") + l;
    return all;
}

TEST(SizeNotice, WrapsAtBlanksWithinTheWidthAndSaysWhatEscDoes) {
    struct Case {
        int cols, rows;
        bool escLeaves;
        const char* text;
    };
    // Each size has rows enough for the whole sentence, since a notice cut short would fail the
    // comparison. The two 40 x 12 cases differ only in escLeaves, which picks the ending.
    const Case cases[] = {
        {79, 24, true, "Please make the terminal at least 80 x 24 (it is 79 x 24), or press Esc to leave."},
        {40, 12, true, "Please make the terminal at least 80 x 24 (it is 40 x 12), or press Esc to leave."},
        {40, 12, false, "Please make the terminal at least 80 x 24 (it is 40 x 12) to go on or to leave."},
        {20, 30, true, "Please make the terminal at least 80 x 24 (it is 20 x 30), or press Esc to leave."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<std::string> lines = host::term::SizeNotice(c.cols, c.rows, c.escLeaves);
        EXPECT_EQ(Joined(lines), c.text);
        for (const std::string& l : lines) {
            // One column stays unused: at 20 columns a line holds at most 19 characters.
            EXPECT_LE(l.size(), static_cast<std::size_t>(c.cols - 1));
            EXPECT_FALSE(l.empty());
            EXPECT_NE(l.front(), ' ');
        }
    }
}

TEST(SizeNotice, ATinyTerminalGetsWhatFitsAndNeverNothing) {
    const std::vector<std::string> three = host::term::SizeNotice(10, 3, true);
    // Nine characters fit a line: "Please make" needs 11, so it breaks after "Please".
    ASSERT_EQ(three.size(), 2u);  // the last row is the cursor's
    EXPECT_EQ(three[0], "Please");
    EXPECT_EQ(three[1], "make the");
    const std::vector<std::string> narrow = host::term::SizeNotice(4, 40, true);
    EXPECT_EQ(narrow[0], "Ple");  // a word wider than the terminal is cut into pieces
    EXPECT_EQ(narrow[1], "ase");
    // Taking one off each dimension would leave no room here, yet one character is still expected.
    const std::vector<std::string> least = host::term::SizeNotice(1, 1, true);
    ASSERT_EQ(least.size(), 1u);
    EXPECT_EQ(least[0], "P");
}

}  // namespace
