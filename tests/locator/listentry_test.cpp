// The 39-character BrowseList lines built from directory-search results.
#include <gtest/gtest.h>

#include "locator/locator.h"

namespace {

std::uint16_t PackDate(int year, int month, int day) {
    return static_cast<std::uint16_t>((year - 1980) << 9 | month << 5 | day);
}
std::uint16_t PackTime(int hour, int minute, int second) {
    return static_cast<std::uint16_t>(hour << 11 | minute << 5 | second / 2);
}

host::FindResult Match(std::string name, std::uint8_t attr, std::uint32_t size = 0) {
    host::FindResult m;
    m.name = std::move(name);
    m.attr = attr;
    m.size = size;
    m.date = PackDate(1994, 3, 5);
    m.time = PackTime(14, 7, 58);
    return m;
}

TEST(ListEntry, FileShowsSizeRightAlignedThenDateAndTime) {
    std::string e = locator::MakeListEntry(Match("WP.EXE", host::kAttrArchive, 1234));
    ASSERT_EQ(39u, e.size());
    EXPECT_EQ(' ', e[0]);
    EXPECT_EQ("WP.EXE       ", e.substr(1, 13));
    EXPECT_EQ("     1234", e.substr(14, 9));  // columns 15 to 23
    EXPECT_EQ("  03-05-94 14:07", e.substr(23));
}

TEST(ListEntry, SizeColumnAtItsLimits) {
    struct Case { std::uint32_t size; const char* column; } cases[] = {
        {0, "        0"},
        {12345678, " 12345678"},
        {123456789, "123456789"},    // nine digits fill the column
        {4000000000u, " 3906250K"},  // ten digits are shown in kilobytes
    };
    for (const Case& c : cases) {
        std::string e = locator::MakeListEntry(Match("BIG.EXE", 0, c.size));
        EXPECT_EQ(39u, e.size()) << c.size;
        EXPECT_EQ(c.column, e.substr(14, 9)) << c.size;
    }
}

TEST(ListEntry, DirectoriesCarryTheirKindAndSortKey) {
    struct Case { const char* name; const char* kind; } cases[] = {
        {".", "   <root>"}, {"..", " <parent>"}, {"APPS", "    <dir>"}};
    for (const Case& c : cases) {
        std::string e = locator::MakeListEntry(Match(c.name, host::kAttrDirectory));
        ASSERT_EQ(39u, e.size()) << c.name;
        EXPECT_EQ('\x0C', e[0]) << c.name;
        EXPECT_EQ(c.kind, e.substr(14, 9)) << c.name;
        EXPECT_EQ("  03-05-94 14:07", e.substr(23)) << c.name;
    }
}

TEST(ListEntry, DriveHasNoDateOrTime) {
    std::string e = locator::MakeDriveEntry('D');
    EXPECT_EQ("\x04[-D-]" + std::string(11, ' ') + "<disk>" + std::string(16, ' '), e);
    EXPECT_EQ(39u, e.size());
}

TEST(ListEntry, PackedDateAndTimeWithLeadingZeros) {
    EXPECT_EQ("03-05-94", locator::DosDateText(PackDate(1994, 3, 5)));
    EXPECT_EQ("12-31-07", locator::DosDateText(PackDate(2107, 12, 31)));
    EXPECT_EQ("01-01-80", locator::DosDateText(PackDate(1980, 1, 1)));
    EXPECT_EQ("00:00", locator::DosTimeText(PackTime(0, 0, 0)));
    EXPECT_EQ("23:59", locator::DosTimeText(PackTime(23, 59, 58)));
    EXPECT_EQ("09:05", locator::DosTimeText(PackTime(9, 5, 30)));
}

// A BrowseState whose entries 1..count are list[1..count], each with the
// host name "h" + its text.
locator::BrowseState Listing(std::vector<std::string> list, int count) {
    locator::BrowseState s;
    s.browseList = list;
    s.count = count;
    for (const std::string& e : list) s.hostNames.push_back("h" + e);
    return s;
}

TEST(SortListing, OrdersByCodeWithShorterPrefixFirstAndHostNamesFollow) {
    locator::BrowseState s = Listing({"", "b", "\x82x", "ab", "a", "B", "\x0C" "DIR", "\x04[-C-]", " Z"}, 8);
    locator::SortListing(s);
    std::vector<std::string> want{"", "\x04[-C-]", "\x0C" "DIR", " Z", "B", "a", "ab", "b", "\x82x"};
    EXPECT_EQ(want, s.browseList);
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ("h" + want[i], s.hostNames[i]) << i;
}

TEST(SortListing, EntriesAlikeInTheirFirstSixteenCodesStillSortByTheRest) {
    const std::string stem = " SAME-NAME.EXE ";  // 15 codes
    locator::BrowseState s = Listing({"", stem + "\xFF", stem + "b", stem + "a2", stem, stem + "a", stem + "a\x01"}, 6);
    locator::SortListing(s);
    std::vector<std::string> want{"", stem, stem + "a", stem + "a\x01", stem + "a2", stem + "b", stem + "\xFF"};
    EXPECT_EQ(want, s.browseList);
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ("h" + want[i], s.hostNames[i]) << i;
}

TEST(SortListing, LeavesEntryZeroAndEntriesBeyondCountAlone) {
    locator::BrowseState s = Listing({"zz", "c", "b", "a", "0"}, 3);
    locator::SortListing(s);
    EXPECT_EQ((std::vector<std::string>{"zz", "a", "b", "c", "0"}), s.browseList);
    EXPECT_EQ((std::vector<std::string>{"hzz", "ha", "hb", "hc", "h0"}), s.hostNames);
}

TEST(HostNameCells, ConvertedToCp437AndCutInTheMiddle) {
    struct Case { std::string host; std::size_t width; std::string cells; } cases[] = {
        {"htop", 18, "htop"},
        {"dbus-uuidgen", 18, "dbus-uuidgen"},
        {"exactly-eighteen18", 18, "exactly-eighteen18"},
        {"dbus-update-activation-environment", 18, "dbus-upd...ronment"},
        {"caf\xC3\xA9 \xE2\x95\x94\xE2\x95\x90", 18, "caf\x82 \xC9\xCD"},  // é, box corner, line
        {"a\nb\tc\x1b[2J\x7f", 18, "a?b?c?[2J?"},  // control bytes never reach the screen
        {"bad\xFF\xC3utf8\xE2\x82", 18, "bad??utf8?"},
        {"\xE2\x82\xAC\xF0\x9F\x98\x80", 18, "??"},  // euro sign, emoji: no CP437 form
        {std::string(255, 'n') + "END", 18, "nnnnnnnn...nnnnEND"},
        {"abcdefghij", 3, "abc"},
        {"", 18, ""},
    };
    for (const Case& c : cases) {
        std::string cells = locator::HostNameCells(c.host, c.width);
        EXPECT_EQ(c.cells, cells) << c.host;
        EXPECT_LE(cells.size(), c.width) << c.host;
    }
}

}  // namespace
