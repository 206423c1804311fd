/*
 * Checks file lookup in a temporary directory that each test fills first, since names given to
 * FileExists are resolved there, and checks small text, number and list helpers by value alone.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "console/console.h"
#include "headless_fixture.h"

using testing_support::HeadlessMenuDir;

namespace {

TEST(DosServicesTest, FileExistsCountsFilesNotDirectories) {
    HeadlessMenuDir dir;
    testing_support::WriteText(dir.file(".hidden"), "x");
    testing_support::WriteText(dir.file("GO.BAT"), "x");
    std::filesystem::create_directory(dir.file("SUBDIR"));
    EXPECT_TRUE(console::FileExists("GO.BAT"));
    EXPECT_TRUE(console::FileExists("*.BAT"));
    EXPECT_FALSE(console::FileExists("*.COM"));
    EXPECT_FALSE(console::FileExists("SUBDIR"));
    EXPECT_FALSE(console::FileExists(""));
    EXPECT_FALSE(console::FileExists("NOSUCH\\FILE.TXT"));
}

TEST(DosServicesTest, FileExistsSearchesNamesUpTo64Characters) {
    HeadlessMenuDir dir;
    testing_support::WriteText(dir.file("AB.TXT"), "x");
    testing_support::WriteText(dir.file("ABC.TXT"), "x");
    // Each of the 29 rounds adds two characters, 58 in all, so AB.TXT makes a path of 64 and
    // ABC.TXT one of 65. Both files exist, so only the length can turn the second answer to false.
    std::string dots;
    for (int i = 0; i < 29; ++i) dots += ".\\";
    ASSERT_EQ((dots + "AB.TXT").size(), 64u);
    EXPECT_TRUE(console::FileExists(dots + "AB.TXT"));
    ASSERT_EQ((dots + "ABC.TXT").size(), 65u);
    EXPECT_FALSE(console::FileExists(dots + "ABC.TXT"));
}

TEST(DosServicesTest, SmallValueOperations) {
    EXPECT_EQ(console::FirstCharCode(""), -1);
    EXPECT_EQ(console::FirstCharCode(std::string(1, '\0') + "H"), 0);
    // The byte counts as unsigned, so a high character cannot be confused with the -1 for empty
    // text.
    EXPECT_EQ(console::FirstCharCode("\xC4"), 196);
    EXPECT_EQ(console::TextLength("abc"), 3);
    EXPECT_EQ(console::MinOf(-1, 3), -1);
    EXPECT_EQ(console::MinOf(4, 4), 4);
    std::vector<std::string> entries{"never", "a", "", "c", "", ""};
    // The search from 5 down passes two blanks and stops at 3. A result of 0 means no entry was
    // found, as entries count from 1.
    EXPECT_EQ(console::LastNonEmpty(entries, 5), 3);
    std::vector<std::string> empty{"x", "", "", "", "", ""};
    EXPECT_EQ(console::LastNonEmpty(empty, 5), 0);
    EXPECT_EQ(console::LastNonEmpty(entries, 0), 0);
}

}  // namespace
