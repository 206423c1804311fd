// KARVO.CNF, KARVO_.0 and the page files as the menu program creates,
// reads and writes them.
#include <gtest/gtest.h>

#include "dialogs/theme.h"
#include "menu/colours.h"
#include "menufiles_fixture.h"

namespace menufiles_test {
namespace {

// Low byte first, as the files store their 16-bit numbers: 112 gives 70h 00h, and 300 would give
// 2Ch 01h. The masks drop whatever lies above 16 bits.
Bytes Words(std::initializer_list<int> values) {
    Bytes out;
    for (int v : values) {
        out.push_back(static_cast<std::uint8_t>(v & 0xFF));
        out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    }
    return out;
}

// The expected 288 bytes of a fresh record. The offsets used below follow from these widths: six
// colour words at 14, the screen lines word (25) at 26, the system password at 78, the DOS
// password at 123 and 120 zero bytes from 168.
Bytes NewSettingsBytes(std::initializer_list<int> colours) {
    return Concat({Field("kARVO v4.50", 14), Words(colours), Words({25, 1}), Field("ED", 40), Words({1, 1}),
                   Zeros(4), Blanks(45), Blanks(45), Zeros(120)});
}

// The order is that of the colour words in the record and of ThemeColours(), so one list can be
// checked against both. The first value is the desktop colour, the one that must not be 0.
const std::initializer_list<int> kMono = {7, 112, 15, 120, 112, 2};
const std::initializer_list<int> kColour = {23, 112, 27, 79, 48, 15};

// Reads the theme the dialogs draw with, not the settings record. The tests check both, because a
// preset has to reach the record that is saved and the colours already in use.
std::vector<int> ThemeColours() {
    const dialogs::WorkingColours& c = dialogs::CurrentTheme().colours;
    return {c.desktop, c.box, c.spare, c.title, c.notice, c.hotKey};
}

// ------------------------------------------------------------ KARVO.CNF --

TEST_F(MenuFilesTest, NewSettingsFileHoldsThePresetOfTheDisplay) {
    menu::NewSettingsFile(S());
    EXPECT_EQ(NewSettingsBytes(kColour), Read("KARVO.CNF"));
    EXPECT_EQ(std::vector<int>(kColour), ThemeColours());

    Start(false);  // a display whose CRT port byte is B4h
    // Start() keeps the files in the directory, so the file of the colour display goes first. The
    // bytes read below can then only come from the second NewSettingsFile call.
    std::filesystem::remove(dir / "KARVO.CNF");
    menu::NewSettingsFile(S());
    EXPECT_EQ(NewSettingsBytes(kMono), Read("KARVO.CNF"));
    EXPECT_EQ(std::vector<int>(kMono), ThemeColours());
}

TEST_F(MenuFilesTest, LoadSettingsKeepsColoursButGivesAnUncolouredRecordAPreset) {
    Bytes file = NewSettingsBytes({1, 2, 3, 4, 5, 6});
    Write("KARVO.CNF", file);
    menu::LoadSettings(S(), "KARVO.CNF");
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6}), ThemeColours());
    // With a desktop colour other than 0 the record in memory stays byte for byte what the file
    // held; loading normalises nothing.
    EXPECT_EQ(file, Bytes(S().settings.bytes.begin(), S().settings.bytes.end()));

    Start(false);
    Write("KARVO.CNF", NewSettingsBytes({0, 2, 3, 4, 5, 6}));  // DesktopColour 0: never coloured
    menu::LoadSettings(S(), "KARVO.CNF");
    EXPECT_EQ(std::vector<int>(kMono), ThemeColours());
    // The preset is written into the loaded record too, not only into the theme: 7 is the first
    // value of kMono, in place of the 0 from the file.
    EXPECT_EQ(7, S().settings.colour(0));
}

TEST_F(MenuFilesTest, ApplyColourSchemeCodes) {
    struct Case {
        int desktop, code;
        bool colourDisplay;
        std::vector<int> expected;
    };
    // Code 0 gives the mono preset, 1 the colour preset, 2 the preset of the display, and 3 keeps
    // the record's own colours. A desktop colour of 0 overrides the code: code 1 gives kColour for
    // desktop 9 even on a mono display, but kMono there for desktop 0.
    const Case cases[] = {
        {9, 0, true, kMono},    {9, 1, false, kColour}, {9, 2, true, kColour},
        {9, 2, false, kMono},   {9, 3, false, {9, 8, 7, 6, 5, 4}},
        {0, 3, true, kColour},  {0, 1, false, kMono},
    };
    for (const Case& c : cases) {
        Start(c.colourDisplay);
        menu::SettingsRecord r = menu::SettingsRecord::Fresh();
        const int own[] = {c.desktop, 8, 7, 6, 5, 4};
        for (int i = 0; i < 6; ++i) r.setColour(i, own[i]);
        S().settings = r;
        menu::ApplyColourScheme(S(), c.code);
        // The scheme is applied to the settings in the session, so the local record is stale until
        // it is copied back.
        r = S().settings;
        std::vector<int> record;
        for (int i = 0; i < 6; ++i) record.push_back(r.colour(i));
        EXPECT_EQ(c.expected, record) << "desktop " << c.desktop << " code " << c.code;
        EXPECT_EQ(c.expected, ThemeColours());
    }
}

TEST_F(MenuFilesTest, ShortSettingsFileReadsBlankTextAndZeroNumbers) {
    Bytes file = NewSettingsBytes(kColour);
    file[78] = 'A';    // inside the system password
    // Bytes 78 to 99 survive, which is 22 of the password's 45. The other 23 must read as blanks,
    // like the DOS password that is wholly absent, while the numeric area from 168 must read as
    // zeros.
    file.resize(100);  // ends in the system password
    Write("KARVO.CNF", file);
    menu::LoadSettings(S(), "KARVO.CNF");
    const menu::SettingsRecord& r = S().settings;
    EXPECT_EQ(menu::PadTo("A", 45), r.systemPassword());
    EXPECT_EQ(std::string(45, ' '), r.dosPassword());
    EXPECT_EQ(Zeros(120), Slice(Bytes(r.bytes.begin(), r.bytes.end()), 168, 120));

    // Ten bytes end inside the 14-byte version field. The colour words then read as 0, and a
    // desktop colour of 0 brings in the preset of the display. The screen lines stay 0 and do not
    // fall back to the 25 of a new file.
    Write("KARVO.CNF", Bytes(10, 'k'));  // not even the colours
    menu::LoadSettings(S(), "KARVO.CNF");
    EXPECT_EQ(std::vector<int>(kColour), ThemeColours());
    EXPECT_EQ(0, S().settings.screenLines());
    EXPECT_EQ(Field("kkkkkkkkkk", 14), Slice(Bytes(S().settings.bytes.begin(), S().settings.bytes.end()), 0, 14));
    EXPECT_EQ(std::string(45, ' '), S().settings.systemPassword());
}

TEST_F(MenuFilesTest, SavingNeverTruncatesALongerFile) {
    Bytes tail(500, 0xAB);
    // The record takes the first 288 bytes and the tail follows at once, so a save that rewrote
    // the file from nothing would lose the 500 bytes of ABh.
    Write("KARVO.CNF", Concat({NewSettingsBytes({1, 2, 3, 4, 5, 6}), tail}));
    menu::LoadSettings(S(), "KARVO.CNF");
    S().settings.setScreenLines(43);
    menu::SaveSettings(S(), "KARVO.CNF");
    Bytes after = Read("KARVO.CNF");
    ASSERT_EQ(288u + 500u, after.size());
    // Offset 26 is 14 bytes of version text plus six colour words of two bytes. 43 fits in the low
    // byte, which is stored first.
    EXPECT_EQ(43, after[26]);
    EXPECT_EQ(tail, Slice(after, 288, 500));

    LoadPage(1);  // creates KARVO_.1 and KARVO_.0
    Bytes page = Read("KARVO_.1");
    // A page file is 3686 bytes long, so this appends 314 bytes of CDh. The directory is 969 bytes
    // (19 names of 35 and 19 passwords of 16) and gets 31 bytes of EFh. SavePage writes both files
    // and must leave both tails alone.
    page.resize(4000, 0xCD);
    Write("KARVO_.1", page);
    Bytes directory = Read("KARVO_.0");
    directory.resize(1000, 0xEF);
    Write("KARVO_.0", directory);
    LoadPage(1);
    S().tables.texts[1][1] = "Editor";
    menu::SavePage(S());
    EXPECT_EQ(4000u, Read("KARVO_.1").size());
    EXPECT_EQ(Bytes(314, 0xCD), Slice(Read("KARVO_.1"), 3686, 314));
    EXPECT_EQ(Bytes(31, 0xEF), Slice(Read("KARVO_.0"), 969, 31));
}

TEST_F(MenuFilesTest, FailuresNameTheFileAndTheReason) {
    try {
        menu::LoadSettings(S(), "KARVO.CNF");
        FAIL() << "a missing file was read";
    } catch (const menu::RuntimeFailure& f) {
        // Position 0 means the message starts with this text. The reason after it comes from the
        // system and may differ between machines, so the next check asks only that something
        // follows.
        EXPECT_EQ(0u, f.what.find("cannot read KARVO.CNF: ")) << f.what;
        EXPECT_GT(f.what.size(), std::string("cannot read KARVO.CNF: ").size());
    }

    // A directory under the file's own name makes opening it for writing fail whatever rights the
    // user of the test has, which removing write permission would not do for root.
    std::filesystem::create_directory(dir / "KARVO_.1");  // the page file cannot be written
    try {
        LoadPage(1);
        FAIL() << "a page file was written over a directory";
    } catch (const menu::RuntimeFailure& f) {
        EXPECT_EQ(0u, f.what.find("cannot write KARVO_.1: ")) << f.what;
    }
}

// ------------------------------------------------------- pages, first run --

TEST_F(MenuFilesTest, FirstLoadPageWithoutFilesCreatesTheStartPage) {
    LoadPage(1);

    Bytes directory = Read("KARVO_.0");
    Bytes names = Field("Main Menu", 35);
    for (int i = 2; i <= 19; ++i) names = Concat({names, Blanks(35)});
    // Only the password of page 1, the page being loaded, becomes blanks. The other 18 stay zero
    // bytes, so "never set" and "set to nothing" differ on disk.
    EXPECT_EQ(Concat({names, Blanks(16), Zeros(18 * 16)}), directory);

    Bytes page = Read("KARVO_.1");
    // Names, 19 commands of 120 bytes, 19 pause flags, 19 passwords of 16 bytes and 418 further
    // bytes: 665 + 2280 + 19 + 304 + 418 = 3686. Here too the first password alone is blank.
    Bytes expected = Concat({Field("your application here", 35), Blanks(18 * 35), Zeros(19 * 120), Zeros(19),
                             Blanks(16), Zeros(18 * 16), Zeros(19 + 19 + 19 * 20)});
    EXPECT_EQ(expected, page);

    // The second index tells the two lists apart: [i][1] is the name of application i on the
    // loaded page, [i][2] the name of page i from the directory.
    EXPECT_EQ("your application here", S().tables.texts[1][1]);
    EXPECT_EQ("", S().tables.texts[2][1]);
    EXPECT_EQ("Main Menu", S().tables.texts[1][2]);
    EXPECT_EQ("", S().tables.texts[2][2]);
    EXPECT_EQ("KARVO_.1", S().pageFileName);
    EXPECT_EQ(2, menu::FirstFreePage(S()));
}

TEST_F(MenuFilesTest, FirstRunOnAnotherPageBlanksOnlyThatPagesPassword) {
    LoadPage(3);
    ASSERT_TRUE(Exists("KARVO_.3"));
    EXPECT_FALSE(Exists("KARVO_.1"));
    Bytes directory = Read("KARVO_.0");
    EXPECT_EQ(Field("Main Menu", 35), Slice(directory, 0, 35));
    // The password of page p starts at 665 + (p - 1) * 16, so page 3 has its own at 697. The zeros
    // before it belong to pages 1 and 2, those after it to page 4.
    EXPECT_EQ(Zeros(32), Slice(directory, 665, 32));
    EXPECT_EQ(Blanks(16), Slice(directory, 665 + 32, 16));
    EXPECT_EQ(Zeros(16), Slice(directory, 665 + 48, 16));
}

// ----------------------------------------------------------- names --

TEST_F(MenuFilesTest, NamesAreCutWhenSavedAndTrimmedOfTrailingBlanksWhenLoaded) {
    LoadPage(1);
    // Five characters more than a name field holds. The cut at 35 leaves the letters and the
    // digits 0 to 8, and nothing may spill into the next field.
    const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
    S().tables.texts[2][1] = forty;
    S().tables.texts[1][2] = forty;
    S().tables.texts[3][1] = "  Games   ";
    menu::SavePage(S());
    EXPECT_EQ(Text(forty.substr(0, 35)), Slice(Read("KARVO_.1"), 35, 35));
    EXPECT_EQ(Text(forty.substr(0, 35)), Slice(Read("KARVO_.0"), 0, 35));

    LoadPage(1);
    EXPECT_EQ(forty.substr(0, 35), S().tables.texts[2][1]);
    // Leading blanks are part of the name and stay; trailing ones cannot be told from the padding
    // of the field and go.
    EXPECT_EQ("  Games", S().tables.texts[3][1]);
}

TEST_F(MenuFilesTest, FirstFreePage) {
    // With 4 pages named the answer is 5 although page 6 has a name, because the search stops at
    // the first gap. With all 19 named the answer is 20, one past the last page, which means that
    // none is free.
    for (int named : {0, 4, 19}) {
        for (int i = 1; i <= 19; ++i) S().tables.texts[i][2] = i <= named ? "Page" : "";
        if (named == 4) S().tables.texts[6][2] = "after a gap";
        if (named == 0) S().tables.texts[1][2] = "   ";  // blanks only: no name
        EXPECT_EQ(named == 19 ? 20 : named + 1, menu::FirstFreePage(S())) << named << " pages named";
    }
}

TEST_F(MenuFilesTest, NewPageCarriesNothingOfThePreviousPage) {
    LoadPage(1);
    for (int p = 2; p <= 3; ++p) {
        S().tables.texts[p][2] = "Page " + std::to_string(p);
        S().directory.setPassword(p, "");
        LoadPage(p);
    }
    // Every slot of page 3 is filled and left in memory, so that anything LoadPage(4) failed to
    // clear would show up in the new page file.
    for (int slot = 1; slot <= 19; ++slot) {
        S().block.setCommand(slot, "CMD" + std::to_string(slot) + "}");
        S().block.setPassword(slot, "PW" + std::to_string(slot));
        S().block.setPauseFlag(slot, '1');
        S().tables.texts[slot][1] = "App " + std::to_string(slot);
    }
    menu::SavePage(S());
    const Bytes page3 = Read("KARVO_.3");

    // Add Page: the new name in MenuTexts, no page password, then LoadPage.
    S().tables.texts[4][2] = "Games";
    S().directory.setPassword(4, std::string(16, ' '));
    LoadPage(4);

    const Bytes page4 = Read("KARVO_.4");
    ASSERT_EQ(3686u, page4.size());
    Bytes names = Field("your application here", 35);
    for (int i = 2; i <= 19; ++i) names = Concat({names, Blanks(35)});
    EXPECT_EQ(names, Slice(page4, 0, 665));
    // From 665 to 2964 lie 2280 bytes of commands and 19 pause flags. Together with the checks on
    // either side this covers the whole file.
    EXPECT_EQ(Zeros(2964 - 665), Slice(page4, 665, 2964 - 665));  // commands and pause flags
    EXPECT_EQ(Blanks(16), Slice(page4, 2964, 16));
    EXPECT_EQ(Zeros(3686 - 2980), Slice(page4, 2980, 3686 - 2980));  // passwords 2-19, reserved
    EXPECT_EQ(Field("Games", 35), Slice(Read("KARVO_.0"), 3 * 35, 35));
    EXPECT_EQ(page3, Read("KARVO_.3"));
    EXPECT_EQ(5, menu::FirstFreePage(S()));
}

// --------------------------------------------------- damaged or missing --

TEST_F(MenuFilesTest, ShortPageFileReadsBlankTextAndZeroFlags) {
    LoadPage(1);
    S().tables.texts[1][1] = "Editor";
    S().block.setCommand(1, "EDIT}");
    menu::SavePage(S());
    Bytes page = Read("KARVO_.1");
    // The page now ends after "ED" of "EDIT}". What is left of a cut field is kept and padded with
    // blanks; it is not thrown away.
    page.resize(665 + 2);  // names and the first two bytes of slot 1's command
    Write("KARVO_.1", page);

    // A new session, so that nothing of the page saved above is still in memory and the values
    // below can come only from the shortened file.
    Start(true);
    LoadPage(1);
    EXPECT_EQ("Editor", S().tables.texts[1][1]);
    EXPECT_EQ(menu::PadTo("ED", 120), S().block.command(1));
    EXPECT_EQ(std::string(120, ' '), S().block.command(19));
    EXPECT_EQ(0, S().block.pauseFlag(1));
    EXPECT_EQ(std::string(16, ' '), S().block.password(2));
    EXPECT_EQ(Zeros(20), Slice(Bytes(S().block.bytes.begin(), S().block.bytes.end()), 3306, 20));
    EXPECT_EQ(page, Read("KARVO_.1"));  // loading writes nothing
}

TEST_F(MenuFilesTest, MissingDirectoryBesideExistingPageFilesKeepsThePages) {
    LoadPage(1);
    S().tables.texts[2][2] = "Two";
    S().directory.setPassword(2, "");
    LoadPage(2);
    S().tables.texts[1][1] = "Page two app";
    menu::SavePage(S());
    const Bytes page1 = Read("KARVO_.1");
    const Bytes page2 = Read("KARVO_.2");
    std::filesystem::remove(dir / "KARVO_.0");

    // Both start pages are tried, since the page being loaded must not be taken for a first run
    // and created over its existing file. Page 1 gets the name "Main Menu" back and page 2 "Menu
    // 2"; page 3 has no file and stays unnamed.
    for (int start : {1, 2}) {
        Start(true);
        LoadPage(start);
        EXPECT_EQ(page1, Read("KARVO_.1")) << "start on " << start;
        EXPECT_EQ(page2, Read("KARVO_.2"));
        EXPECT_EQ("Main Menu", S().tables.texts[1][2]);
        EXPECT_EQ("Menu  2", S().tables.texts[2][2]);
        EXPECT_EQ("", S().tables.texts[3][2]);  // no page without a file
        EXPECT_EQ(3, menu::FirstFreePage(S()));
    }
    EXPECT_EQ("Page two app", S().tables.texts[1][1]);
    EXPECT_FALSE(Exists("KARVO_.3"));

    // A directory that ends inside page 2's name: page 1 keeps its stored name.
    Write("KARVO_.0", Concat({Field("Work", 35), Text("Tw")}));
    Start(true);
    LoadPage(1);
    EXPECT_EQ("Work", S().tables.texts[1][2]);
    EXPECT_EQ("Tw", S().tables.texts[2][2]);
    EXPECT_EQ("", S().tables.texts[3][2]);
    EXPECT_EQ(page1, Read("KARVO_.1"));

    // A whole directory with a blank name beside an existing page file:
    // the page gets its name back, and its file is never created anew, not
    // on the first load of a run nor on a later one.
    Write("KARVO_.0", Concat({Blanks(35), Field("Second", 35), Blanks(17 * 35 + 19 * 16)}));
    Start(true);
    LoadPage(1);
    EXPECT_EQ("Main Menu", S().tables.texts[1][2]);
    EXPECT_EQ("Second", S().tables.texts[2][2]);
    LoadPage(1);
    EXPECT_EQ(page1, Read("KARVO_.1"));
    EXPECT_EQ("Main Menu", S().tables.texts[1][2]);
    EXPECT_EQ(3, menu::FirstFreePage(S()));
}

TEST_F(MenuFilesTest, StartOnAMissingPageFileKeepsTheStoredNamesAndPasswords) {
    LoadPage(1);
    for (int p = 2; p <= 3; ++p) {
        S().tables.texts[p][2] = "Page " + std::to_string(p);
        S().directory.setPassword(p, "");
        LoadPage(p);
    }
    S().tables.texts[1][2] = "Work";
    S().directory.setPassword(2, "SECRET2");
    S().directory.setPassword(3, "SECRET3");
    menu::SavePage(S());
    const Bytes before = Read("KARVO_.0");

    // Only the page file goes. The directory still holds the names and passwords of three pages,
    // so this must not be handled like a first run, which would reset them.
    std::filesystem::remove(dir / "KARVO_.2");
    Start(true);
    LoadPage(2);
    ASSERT_TRUE(Exists("KARVO_.2"));
    EXPECT_EQ("your application here", S().tables.texts[1][1]);
    EXPECT_EQ("Work", S().tables.texts[1][2]);
    EXPECT_EQ("Page 2", S().tables.texts[2][2]);
    EXPECT_EQ("Page 3", S().tables.texts[3][2]);
    const Bytes after = Read("KARVO_.0");
    EXPECT_EQ(Slice(before, 0, 665), Slice(after, 0, 665));
    // Page 2 is made anew and its old password SECRET2 goes with the old contents. Its field is at
    // 681; the neighbours at 665 and 697 must come through unchanged.
    EXPECT_EQ(Blanks(16), Slice(after, 665 + 16, 16));                   // the recreated page's
    EXPECT_EQ(Slice(before, 665 + 32, 16), Slice(after, 665 + 32, 16));  // page 3's kept
    EXPECT_EQ(Slice(before, 665, 16), Slice(after, 665, 16));
}

}  // namespace
}  // namespace menufiles_test
