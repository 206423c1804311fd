// The BrowseList of real directories through the DOS view, and moving
// between drives and directories from it.
#include <sys/stat.h>

#include "locator_fixture.h"

namespace locator_test {
namespace {

using NameList = std::vector<std::string>;

// Builds real files and directories in a temporary drive, lists them through the DOS view and
// checks names, order, columns and host names. The tests fill the host directory, start the
// platform on it, take a listing of the current directory and then look at entries by their
// position, counted from 1. The later ones hand a line of a listing back to FollowEntry and read
// the current directory to see where it led. A listing is a snapshot, so it can be used after the
// current directory has changed or an entry has gone.
TEST_F(LocatorTest, SubdirectoryListsDrivesRootParentDirectoriesThenProgramsByName) {
    Dir("SUB/ZED");
    Dir("SUB/ALPHA");
    File("SUB/B.COM");
    File("SUB/A1.EXE");
    File("SUB/A.BAT");
    // Must be missing from the expected names, since its extension is not that of a program.
    File("SUB/NOTES.TXT");
    Start();
    ASSERT_TRUE(console::ChangeDirectory("SUB"));
    locator::BrowseState s = List();
    // A.BAT comes before A1.EXE because names compare by code, and "." (0x2E) is below "1" (0x31).
    EXPECT_EQ((NameList{"[-C-]", ".", "..", "ALPHA", "ZED", "A.BAT", "A1.EXE", "B.COM"}), Names(s));
    ASSERT_EQ(8, s.browseList.count());
    EXPECT_EQ("   <root>", s.browseList.line(2).substr(14, 9));
    EXPECT_EQ(" <parent>", s.browseList.line(3).substr(14, 9));
    // Drives and the two dot entries have no host name, but still hold a place, so both lists keep
    // the same numbering.
    EXPECT_EQ((NameList{"", "", "", "ALPHA", "ZED", "A.BAT", "A1.EXE", "B.COM"}), HostNames(s));
    for (int i = 1; i <= s.browseList.count(); ++i) {
        EXPECT_EQ(39u, s.browseList.line(i).size()) << i;
        EXPECT_EQ(' ', s.browseList.line(i)[0]) << i;  // sort keys blanked
    }
}

TEST_F(LocatorTest, RootHasNoRootOrParentEntries) {
    Dir("APPS");
    File("GO.BAT");
    Start();
    EXPECT_EQ((NameList{"[-C-]", "APPS", "GO.BAT"}), Names(List()));
}

TEST_F(LocatorTest, HiddenReadOnlyAndSystemProgramsAreNotListed) {
    File("OK.EXE");
    // This and the next two differ from OK.EXE in one respect each: a leading dot, no write
    // permission, and a pipe in place of a regular file.
    File(".secret.exe");
    File("RO.EXE", 0, fs::perms(0444));
    // Asserted because the test would pass without proving anything if the pipe could not be made.
    ASSERT_EQ(0, mkfifo((root / "PIPE.EXE").c_str(), 0644));
    Start();
    EXPECT_EQ((NameList{"[-C-]", "OK.EXE"}), Names(List()));
}

TEST_F(LocatorTest, RealFileShowsSizeDateAndTime) {
    File("WP.EXE", 1234);
    // Has to follow File, because writing the file sets its modification time anew.
    Stamp("WP.EXE", 1994, 3, 5, 14, 7);
    Start();
    locator::BrowseState s = List();
    ASSERT_EQ(2, s.browseList.count());
    EXPECT_EQ(" WP.EXE            1234  03-05-94 14:07", s.browseList.line(2));
}

TEST_F(LocatorTest, HostNamesAppearAsTheirDosNames) {
    File("longfilename.exe");
    File("PROG.EXE");
    // Needs a host file system that tells upper from lower case; otherwise this and PROG.EXE would
    // be one file. The name already in DOS form keeps it, and this one gets the alias PROG~1.EXE.
    File("Prog.exe");
    File("htop", 0, fs::perms(0755));
    File("my tool.bat");
    Start();
    EXPECT_EQ((NameList{"[-C-]", "HTOP.EXE", "LONGFI~1.EXE", "MYTOOL~1.BAT", "PROG.EXE", "PROG~1.EXE"}),
              Names(List()));
}

TEST_F(LocatorTest, EveryEntryIsListedInOrderWithItsHostName) {
    // Well past the thousand entries a DOS listing could hold, directories
    // first so that they alone would have filled it.
    for (int i = 0; i < 1100; ++i) Dir("dir" + std::to_string(1000 + i));
    // Four-digit numbers keep order by code the same as order by number, and "prog" plus four
    // digits just fits eight characters, so no aliases arise.
    for (int i = 0; i < 1500; ++i) File("prog" + std::to_string(1000 + i), 0, fs::perms(0755));
    Start();
    locator::BrowseState s = List();
    ASSERT_EQ(1 + 1100 + 1500, s.browseList.count());
    EXPECT_EQ(" [-C-]", s.browseList.line(1).substr(0, 6));
    EXPECT_EQ("", s.browseList.hostName(1));
    EXPECT_EQ(" DIR1000          <dir>", s.browseList.line(2).substr(0, 23));
    EXPECT_EQ("dir1000", s.browseList.hostName(2));
    // One drive and 1100 directories come first, so the programs start at entry 1102 and end at
    // 2601.
    EXPECT_EQ(" PROG1000.EXE", s.browseList.line(1102).substr(0, 13));
    EXPECT_EQ(" PROG2499.EXE", s.browseList.line(2601).substr(0, 13));
    EXPECT_EQ("prog2499", s.browseList.hostName(2601));
    // Starts at 2 because "[" sorts above "D", so the drive's line would fail with its key
    // blanked. The step from directories to programs passes only because DIR sorts below PROG.
    for (int i = 2; i < s.browseList.count(); ++i)
        ASSERT_LT(s.browseList.line(i), s.browseList.line(i + 1)) << i;
}

TEST_F(LocatorTest, DrivesBeyondAGapInTheMapAreListed) {
    testing_support::TempDir d, f;
    Start("", {{'D', d.path()}, {'F', f.path()}});
    EXPECT_EQ((NameList{"[-C-]", "[-D-]", "[-F-]"}), Names(List()));
    // Listing the drives must not change the current one, whether it is C: or, further down, F:.
    EXPECT_EQ('C', console::CurrentDrive());
    ASSERT_TRUE(console::SetDrive('F'));
    EXPECT_EQ((NameList{"[-C-]", "[-D-]", "[-F-]"}), Names(List()));
    EXPECT_EQ('F', console::CurrentDrive());
}

TEST_F(LocatorTest, FollowingEntriesMovesThroughDirectoriesAndDrives) {
    Dir("APPS/WP");
    File("APPS/WP/WP.EXE");
    testing_support::TempDir d;
    Start("", {{'D', d.path()}});
    ASSERT_TRUE(console::ChangeDirectory("\\APPS\\WP"));
    locator::BrowseState s = List();
    ASSERT_EQ((NameList{"[-C-]", "[-D-]", ".", "..", "WP.EXE"}), Names(s));

    // FollowEntry works from the text of the line alone, so s, taken in \APPS\WP, still serves
    // after the moves below.
    EXPECT_FALSE(locator::FollowEntry(s.browseList.line(5)));  // a program: nothing moves
    EXPECT_EQ("C:\\APPS\\WP", console::CurrentDirectoryText());
    EXPECT_TRUE(locator::FollowEntry(s.browseList.line(4)));
    EXPECT_EQ("C:\\APPS", console::CurrentDirectoryText());
    // Needs a fresh listing: here entry 5 is the directory WP, while in s it is the program
    // WP.EXE.
    EXPECT_TRUE(locator::FollowEntry(List().browseList.line(5)));  // WP <dir>
    EXPECT_EQ("C:\\APPS\\WP", console::CurrentDirectoryText());
    // The "." entry leads to the root and not to the directory itself, as its kind "<root>" says.
    EXPECT_TRUE(locator::FollowEntry(s.browseList.line(3)));
    EXPECT_EQ("C:\\", console::CurrentDirectoryText());
    EXPECT_TRUE(locator::FollowEntry(s.browseList.line(2)));
    EXPECT_EQ("D:\\", console::CurrentDirectoryText());
}

TEST_F(LocatorTest, DirectoryThatCannotBeEnteredLeavesTheCurrentOne) {
    Dir("APPS");
    Start();
    locator::BrowseState s = List();
    ASSERT_EQ((NameList{"[-C-]", "APPS"}), Names(s));
    // Removed after the listing was taken, so the entry names a directory that no longer exists.
    fs::remove(root / "APPS");
    // True tells that the line was not a program, not that the move succeeded. The next check
    // shows that the directory stayed the same.
    EXPECT_TRUE(locator::FollowEntry(s.browseList.line(2)));
    EXPECT_EQ("C:\\", console::CurrentDirectoryText());
}

}  // namespace
}  // namespace locator_test
