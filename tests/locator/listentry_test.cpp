// The 39-character BrowseList lines built from directory-search results.
#include <gtest/gtest.h>

#include "locator/locator.h"

namespace {

// Checks how directory-search results become list lines of exactly 39 characters, and how a list
// sorts such lines and gives them back. Helpers pack plain dates and times into 16-bit words and
// fill search results with them, so that the tests can compare exact text. A line holds a sort
// key, 13 columns of name, 9 of size or kind and 16 of date and time. The sorting tests add
// entries out of order with a host name beside each, then compare lines and host names separately,
// which shows whether the two stayed paired.
std::uint16_t PackDate(int year, int month, int day) {
    // Seven bits hold the year since 1980, four the month and five the day: 1994-03-05 gives 14<<9
    // | 3<<5 | 5 = 7269. The year must lie in 1980 to 2107 to fit.
    return static_cast<std::uint16_t>((year - 1980) << 9 | month << 5 | day);
}
std::uint16_t PackTime(int hour, int minute, int second) {
    // Seconds are kept in steps of two, so an odd second is lost: 14:07:58 gives 14<<11 | 7<<5 |
    // 29 = 28925.
    return static_cast<std::uint16_t>(hour << 11 | minute << 5 | second / 2);
}

host::FindResult Match(std::string name, std::uint8_t attr, std::uint32_t size = 0) {
    host::FindResult m;
    m.name = std::move(name);
    m.attr = attr;
    m.size = size;
    // The same date and time go into every result, so the tests can expect "03-05-94 14:07"
    // without passing it in.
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

// The column is nine wide, so a tenth digit would push the date out of place and break the 39
// characters. 4000000000 / 1024 is exactly 3906250, which leaves room for the K.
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
        // The key sorts by its code: 0x04 for a drive comes before 0x0C for a directory, and both
        // come before the blank that starts a file's line.
        EXPECT_EQ('\x0C', e[0]) << c.name;
        EXPECT_EQ(c.kind, e.substr(14, 9)) << c.name;
        EXPECT_EQ("  03-05-94 14:07", e.substr(23)) << c.name;
    }
}

TEST(ListEntry, DriveHasNoDateOrTime) {
    std::string e = locator::MakeDriveEntry('D');
    // The parts add up to 39: key 1, name 5, blanks 11, "<disk>" 6, blanks 16. The kind thus ends
    // in column 23, as sizes do.
    EXPECT_EQ("\x04[-D-]" + std::string(11, ' ') + "<disk>" + std::string(16, ' '), e);
    EXPECT_EQ(39u, e.size());
}

TEST(ListEntry, PackedDateAndTimeWithLeadingZeros) {
    EXPECT_EQ("03-05-94", locator::DosDateText(PackDate(1994, 3, 5)));
    // 2107 is the last year that seven bits can hold (127 + 1980). Only its last two digits are
    // shown.
    EXPECT_EQ("12-31-07", locator::DosDateText(PackDate(2107, 12, 31)));
    EXPECT_EQ("01-01-80", locator::DosDateText(PackDate(1980, 1, 1)));
    EXPECT_EQ("00:00", locator::DosTimeText(PackTime(0, 0, 0)));
    EXPECT_EQ("23:59", locator::DosTimeText(PackTime(23, 59, 58)));
    EXPECT_EQ("09:05", locator::DosTimeText(PackTime(9, 5, 30)));
}

// The lines and host names of a list, entries 1..count.
std::vector<std::string> Lines(const locator::BrowseList& list) {
    std::vector<std::string> lines;
    // Entries count from 1, so the loop runs up to and including count().
    for (int i = 1; i <= list.count(); ++i) lines.push_back(list.line(i));
    return lines;
}
std::vector<std::string> HostNames(const locator::BrowseList& list) {
    std::vector<std::string> names;
    for (int i = 1; i <= list.count(); ++i) names.emplace_back(list.hostName(i));
    return names;
}
// A line as the list shows it: its sort key blank.
std::string Shown(std::string line) {
    // Takes a built line, which has at least its key. The expected lines need this because
    // MakeListEntry leaves the key in, while a sorted list gives its lines with the key blanked.
    line[0] = ' ';
    return line;
}

TEST(BrowseList, SortsByCodeWithShorterPrefixFirstAndHostNamesFollow) {
    locator::BrowseList list;
    const host::FindResult b = Match("b", 0), accented = Match("\x82x", 0), ab = Match("ab", 0), a = Match("a", 0),
                           capital = Match("B", 0), dir = Match("DIR", host::kAttrDirectory),
                           control = Match("a\x01", 0);
    // The host name is the entry's own name behind an "h", so a host name that did not move with
    // its line would show up at once.
    for (const host::FindResult* m : {&b, &accented, &ab, &a, &capital, &dir, &control})
        list.add(locator::EntryOf(*m), "h" + m->name);
    // Added last, yet expected first: the order must come from the key and not from the order of
    // adding.
    list.add(locator::DriveEntry('C'), "");
    list.sort();
    // Drives, directories, files; a name's blanks sort below every code
    // above them.
    EXPECT_EQ((std::vector<std::string>{Shown(locator::MakeDriveEntry('C')), Shown(locator::MakeListEntry(dir)),
                                        Shown(locator::MakeListEntry(capital)), Shown(locator::MakeListEntry(control)),
                                        Shown(locator::MakeListEntry(a)), Shown(locator::MakeListEntry(ab)),
                                        Shown(locator::MakeListEntry(b)), Shown(locator::MakeListEntry(accented))}),
              Lines(list));
    // "a\x01" comes before "a" because the shorter name is padded with blanks and 0x01 is below
    // 0x20. "\x82x" comes last, so codes above 0x7F must compare as unsigned.
    EXPECT_EQ((std::vector<std::string>{"", "hDIR", "hB", "ha\x01", "ha", "hab", "hb", "h\x82x"}), HostNames(list));
}

TEST(BrowseList, EntriesOfTheSameNameSortByTheRestOfTheLineThenStayAsAdded) {
    // Not in one directory, but the order still holds: the size column,
    // the date, and for lines alike the order they came in.
    locator::BrowseList list;
    host::FindResult big = Match("SAME.EXE", 0, 300), small = Match("SAME.EXE", 0, 5), middle = Match("SAME.EXE", 0, 40),
                     later = Match("SAME.EXE", 0, 5);
    // Adding one to the packed word moves the day from 5 to 6, so this entry differs from small in
    // its date only.
    later.date = static_cast<std::uint16_t>(small.date + 1);
    for (const host::FindResult* m : {&big, &later, &small, &middle}) list.add(locator::EntryOf(*m), "first");
    list.add(locator::EntryOf(small), "second");
    list.sort();
    // Sizes are right-aligned and a blank sorts below a digit, so 5, 40 and 300 come out in
    // numeric order.
    EXPECT_EQ((std::vector<std::string>{Shown(locator::MakeListEntry(small)), Shown(locator::MakeListEntry(small)),
                                        Shown(locator::MakeListEntry(later)), Shown(locator::MakeListEntry(middle)),
                                        Shown(locator::MakeListEntry(big))}),
              Lines(list));
    // The two lines for small are identical, so only the host names can show that the sort is
    // stable.
    EXPECT_EQ((std::vector<std::string>{"first", "second", "first", "first", "first"}), HostNames(list));
}

TEST(BrowseList, HostNamesOfEveryLengthAcrossItsBlocks) {
    // Enough long names to fill several blocks of the store, each one kept
    // whole beside its entry.
    locator::BrowseList list;
    std::vector<std::string> want;
    for (int i = 0; i < 5000; ++i) {
        // The leading number makes the names distinct, and the filler runs from 0 to 255
        // characters. The longest has 259, at i = 4863.
        std::string host = std::to_string(i) + std::string(static_cast<std::size_t>(i % 256), 'x');
        list.add(locator::EntryOf(Match("P" + std::to_string(i) + ".EXE", 0)), host);
        want.push_back(host);
    }
    // An empty name after the long ones must come back empty and not pick up text from its
    // neighbour.
    list.add(locator::EntryOf(Match("EMPTY.EXE", 0)), "");
    want.emplace_back();
    EXPECT_EQ(want, HostNames(list));
    // No sort is called, so the entries stay as added, and entry 5000 is the one made with i =
    // 4999.
    EXPECT_EQ(" P4999.EXE", list.line(5000).substr(0, 10));
}

TEST(HostNameCells, ConvertedToCp437AndCutInTheMiddle) {
    // A cut to 18 keeps 8 cells in front, three dots and the last 7, so the end of a long name
    // stays visible. Width 3 gives just the first three cells, without dots. A bad byte or an
    // incomplete sequence at the end becomes one "?".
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
        // CP437 uses one byte for a cell, so the string's size is its width on the screen.
        EXPECT_LE(cells.size(), c.width) << c.host;
    }
}

}  // namespace
