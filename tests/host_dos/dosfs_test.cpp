// The DOS drive view over temporary directories: drives, resolution,
// search, file operations.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <csignal>
#include <ctime>
#include <filesystem>

#include <gtest/gtest.h>

#include <algorithm>

#include "host/dosfs.h"
#include "tempdir.h"

namespace {

using testing_support::Exists;
using testing_support::ReadText;
using testing_support::TempDir;
using testing_support::WriteText;
namespace fs = std::filesystem;

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// D:'s root lies inside C:'s, so tmp/data is both C:\DATA and D:\, and tests can see which drive
// wins. GoogleTest builds a new fixture for each test, so no test finds files left by another.
class DosFsTest : public ::testing::Test {
protected:
    DosFsTest() {
        fs::create_directories(tmp / "menu");
        fs::create_directories(tmp / "apps/word processor");
        fs::create_directories(tmp / "data");
    }
    // Each call builds a separate view of the same tree. cwd is a host path, and the starting
    // drive and directory follow from it.
    host::DosFs View(const std::string& cwd) {
        return host::DosFs(host::DriveMap{{'C', tmp.path()}, {'D', tmp / "data"}}, cwd);
    }
    std::vector<host::FindResult> Search(host::DosFs& dos, const std::string& pattern, std::uint8_t mask) {
        std::vector<host::FindResult> all;
        host::FindResult r;
        for (bool ok = dos.findFirst(pattern, mask, r); ok; ok = dos.findNext(r)) all.push_back(r);
        return all;
    }
    // The names keep the order in which the search gave them. They are not sorted here, so the
    // expected lists check the search order too.
    std::vector<std::string> Names(host::DosFs& dos, const std::string& pattern, std::uint8_t mask) {
        std::vector<std::string> names;
        for (const auto& r : Search(dos, pattern, mask)) names.push_back(r.name);
        return names;
    }
    TempDir tmp;
};

TEST(DriveMap, ParsesAndRejects) {
    std::string error;
    // Takes in a lower-case letter, a trailing slash, a doubled slash and a trailing semicolon at
    // once; the expected map shows each of them normalised.
    auto map = host::ParseDriveMap("C=/;d=/mnt/data/;H=/home//alice;", error);
    ASSERT_TRUE(map) << error;
    EXPECT_EQ(*map, (host::DriveMap{{'C', "/"}, {'D', "/mnt/data"}, {'H', "/home/alice"}}));

    for (const char* bad : {"", ";", "C", "C=", "C:/", "1=/x", "C=relative", "C=/;C=/x", "C=/a/../b", "CD=/"}) {
        // Cleared for each case, so that a message left by the case before cannot satisfy the
        // check for KARVO_DRIVES.
        error.clear();
        EXPECT_FALSE(host::ParseDriveMap(bad, error)) << bad;
        EXPECT_NE(error.find("KARVO_DRIVES"), std::string::npos) << bad;
    }
}

TEST_F(DosFsTest, StartsOnTheDriveWithTheLongestRootAndKeepsOneDirectoryPerDrive) {
    fs::create_directories(tmp / "data/sets/long directory name");
    // This directory lies below the roots of both C: and D:; D: has the longer root and becomes
    // the current drive.
    auto dos = View(tmp / "data/sets/long directory name");
    EXPECT_EQ(dos.currentDrive(), 'D');
    // The alias drops the spaces, turns to upper case and keeps six characters before the number:
    // "long directory name" gives LONGDI~1.
    EXPECT_EQ(dos.currentDirectoryText(), "D:\\SETS\\LONGDI~1");
    EXPECT_EQ(dos.directoryTextOf('C'), "C:\\");

    EXPECT_TRUE(dos.changeDirectory("C:\\MENU"));  // C's directory, drive stays D
    EXPECT_EQ(dos.currentDrive(), 'D');
    EXPECT_EQ(dos.directoryTextOf('C'), "C:\\MENU");
    // A lower-case letter is accepted, and C: comes up in the directory set while D: was still
    // current.
    EXPECT_TRUE(dos.setDrive('c'));
    EXPECT_EQ(dos.currentDirectoryText(), "C:\\MENU");
    EXPECT_EQ(dos.currentHostDirectory(), tmp / "menu");
    EXPECT_TRUE(dos.setDrive('D'));
    EXPECT_EQ(dos.currentDirectoryText(), "D:\\SETS\\LONGDI~1");

    EXPECT_FALSE(dos.setDrive('Q'));
    EXPECT_FALSE(dos.driveExists('Q'));
    EXPECT_FALSE(dos.changeDirectory("Q:\\"));
    EXPECT_FALSE(dos.changeDirectory("\\NOWHERE"));
    // None of the refused changes above may have moved the current drive or directory.
    EXPECT_EQ(dos.currentDirectoryText(), "D:\\SETS\\LONGDI~1");
}

TEST_F(DosFsTest, AStartOutsideEveryDriveOrOnAMissingRootIsRefusedNamingIt) {
    TempDir elsewhere;
    // An existing path that is not a directory, so it cannot serve as the root of E: below.
    WriteText(tmp / "plain", "");
    struct Case {
        host::DriveMap drives;
        std::string cwd;
        std::string named;  // in the error; empty: the start is accepted
    } cases[] = {
        {{{'C', tmp.path()}}, tmp / "menu", ""},
        {{{'C', tmp.path()}}, elsewhere.path(), elsewhere.path()},
        {{{'C', tmp.path()}, {'D', tmp / "gone"}}, tmp / "menu", tmp / "gone"},
        {{{'C', tmp.path()}, {'E', tmp / "plain"}}, tmp / "menu", tmp / "plain"},
    };
    for (const Case& c : cases) {
        // Starts with a text so that the accepted case proves Open empties it, rather than merely
        // leaving it alone.
        std::string error = "unset";
        std::unique_ptr<host::DosFs> dos = host::DosFs::Open(c.drives, c.cwd, error);
        if (c.named.empty()) {
            ASSERT_TRUE(dos) << error;
            EXPECT_EQ(dos->currentDirectoryText(), "C:\\MENU");
            EXPECT_EQ(error, "");
        } else {
            EXPECT_FALSE(dos) << c.cwd;
            EXPECT_NE(error.find(c.named), std::string::npos) << error;
            // The message has to fit on one line.
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        }
    }
}

TEST_F(DosFsTest, PathsResolveThroughDosNamesAndNeverLeaveTheRoot) {
    // The execute bits set next are what make this file without an extension appear as WP.EXE.
    WriteText(tmp / "apps/word processor/wp", "");
    ::chmod((tmp / "apps/word processor/wp").c_str(), 0755);
    // The first link leads out of C:'s root and must not resolve; the second stays below it and
    // must.
    fs::create_symlink("/", tmp / "menu/escape");
    fs::create_symlink(tmp / "apps", tmp / "menu/inside");
    auto dos = View(tmp / "menu");
    // An alias resolves once the view has given it (as a listing shows it).
    std::string found;
    // Nothing has handed out the alias yet, so it is unknown. dosPathOf then assigns it, and the
    // table below relies on that, hence the ASSERT.
    EXPECT_FALSE(dos.lookup("\\APPS\\WORDPR~1", found)) << found;
    ASSERT_EQ(dos.dosPathOf(tmp / "apps/word processor/wp"), "C:\\APPS\\WORDPR~1\\WP.EXE");

    struct Case {
        const char* dos;
        std::string host;
    } cases[] = {
        {"\\APPS\\WORDPR~1\\WP.EXE", tmp / "apps/word processor/wp"},
        {"..\\apps\\word processor\\wp", tmp / "apps/word processor/wp"},  // exact host names work too
        {"..\\..\\..\\..", tmp.path()},                                   // ".." at the root stays there
        {"\\..\\MENU\\NEW.TXT", tmp / "menu/NEW.TXT"},                      // a new name as given
        {"C:\\", tmp.path()},
        {"D:NEW", tmp / "data/NEW"},
        {"INSIDE\\WORDPR~1", tmp / "menu/inside/word processor"},         // a link that stays inside
        {"ESCAPE", ""},                                                      // a link leaving the drive
        {"ESCAPE\\ETC", ""},
        {"\\NOWHERE\\X", ""},
        {"Q:\\X", ""},
    };
    // An empty string means the path does not resolve. A missing last name is allowed, as in
    // D:NEW, but a missing directory on the way, as in \NOWHERE\X, is not.
    for (const Case& c : cases) EXPECT_EQ(dos.hostPath(c.dos), c.host) << c.dos;
    EXPECT_FALSE(dos.changeDirectory("ESCAPE"));
    EXPECT_TRUE(dos.changeDirectory("INSIDE"));
    EXPECT_EQ(dos.currentDirectoryText(), "C:\\MENU\\INSIDE");
    EXPECT_TRUE(dos.changeDirectory(".."));
    EXPECT_TRUE(dos.changeDirectory(".."));
    // The directory was two levels deep, so this third step is taken at the root, where it
    // succeeds and stays.
    EXPECT_TRUE(dos.changeDirectory(".."));
    EXPECT_EQ(dos.currentDirectoryText(), "C:\\");
    // A host name in lower case and an alias may be mixed in one path; the directory text still
    // comes back in DOS form.
    EXPECT_TRUE(dos.changeDirectory("apps\\WORDPR~1"));
    EXPECT_EQ(dos.currentDirectoryText(), "C:\\APPS\\WORDPR~1");
    EXPECT_EQ(dos.currentHostDirectory(), tmp / "apps/word processor");
}

TEST_F(DosFsTest, DosPathOfAHostFile) {
    WriteText(tmp / "apps/word processor/wp", "");
    ::chmod((tmp / "apps/word processor/wp").c_str(), 0755);
    fs::create_symlink(tmp / "apps", tmp / "menu/inside");
    auto dos = View(tmp / "menu");
    struct Case {
        std::string host;
        // Unset where no DOS path exists. Unlike hostPath, dosPathOf gives nothing for a name that
        // is not on disk, even inside a drive.
        std::optional<std::string> dos;
    } cases[] = {
        {tmp / "apps/word processor/wp", "C:\\APPS\\WORDPR~1\\WP.EXE"},
        {tmp / "menu/inside/word processor", "C:\\APPS\\WORDPR~1"},  // the canonical path counts
        {tmp / "data", "D:\\"},                                          // the longest root wins
        {tmp.path(), "C:\\"},
        {tmp / "apps/missing", std::nullopt},
        {"/", std::nullopt},                                               // outside every drive
    };
    for (const Case& c : cases) EXPECT_EQ(dos.dosPathOf(c.host), c.dos) << c.host;
}

TEST_F(DosFsTest, RootHasNoDotEntriesOtherDirectoriesHaveBoth) {
    WriteText(tmp / "menu/KARVO.CNF", "");
    auto dos = View(tmp.path());
    // 0x3F sets all six DOS attribute bits, so nothing is filtered out. "*.*" also matches names
    // without an extension.
    EXPECT_EQ(Names(dos, "*.*", 0x3F), (std::vector<std::string>{"APPS", "DATA", "MENU"}));
    ASSERT_TRUE(dos.changeDirectory("MENU"));
    auto found = Search(dos, "*.*", 0x3F);
    // ASSERT rather than EXPECT, since the lines below index three results.
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].name, ".");
    EXPECT_EQ(found[1].name, "..");
    EXPECT_EQ(found[0].attr, host::kAttrDirectory);
    EXPECT_EQ(found[1].attr, host::kAttrDirectory);
    EXPECT_EQ(found[2].name, "KARVO.CNF");
    // 0x27 is read-only, hidden, system and archive without the directory bit 0x10, so the dot
    // entries go as well.
    EXPECT_EQ(Names(dos, "*.*", 0x27), (std::vector<std::string>{"KARVO.CNF"}));
}

TEST_F(DosFsTest, AttributesAndMasks) {
    WriteText(tmp / "menu/plain.txt", "12345");
    WriteText(tmp / "menu/.hidden", "");
    WriteText(tmp / "menu/locked.txt", "");
    ::chmod((tmp / "menu/locked.txt").c_str(), 0444);
    ::mkfifo((tmp / "menu/pipe").c_str(), 0644);
    fs::create_directories(tmp / "menu/sub");
    auto dos = View(tmp / "menu");

    std::map<std::string, host::FindResult> all;
    // Keyed by DOS name, which can differ from the host's: ".hidden" is listed as HIDDEN~1.
    for (const auto& r : Search(dos, "*.*", 0x3F)) all[r.name] = r;
    EXPECT_EQ(all["PLAIN.TXT"].attr, host::kAttrArchive);
    EXPECT_EQ(all["PLAIN.TXT"].size, 5u);
    // The leading dot makes the file hidden. Below, a file without write permission is read-only,
    // and a pipe counts as a system file without the archive bit.
    EXPECT_EQ(all["HIDDEN~1"].attr, host::kAttrArchive | host::kAttrHidden);
    EXPECT_EQ(all["LOCKED.TXT"].attr, host::kAttrArchive | host::kAttrReadOnly);
    EXPECT_EQ(all["PIPE"].attr, host::kAttrSystem);
    EXPECT_EQ(all["SUB"].attr, host::kAttrDirectory);

    using V = std::vector<std::string>;
    // The mask adds hidden, system and directory entries to the ordinary files. The read-only and
    // archive bits do not filter, so LOCKED.TXT appears even with mask 0.
    EXPECT_EQ(Names(dos, "*.*", 0x00), (V{"LOCKED.TXT", "PLAIN.TXT"}));
    EXPECT_EQ(Names(dos, "*.*", host::kAttrHidden), (V{"HIDDEN~1", "LOCKED.TXT", "PLAIN.TXT"}));
    EXPECT_EQ(Names(dos, "*.*", 0x27), (V{"HIDDEN~1", "LOCKED.TXT", "PIPE", "PLAIN.TXT"}));
    EXPECT_EQ(Names(dos, "*.*", host::kAttrDirectory), (V{".", "..", "LOCKED.TXT", "PLAIN.TXT", "SUB"}));
    // A mask of 0x10 would admit files as well; SUB comes alone because no file here begins with
    // S.
    EXPECT_EQ(Names(dos, "S*", 0x10), (V{"SUB"}));
    EXPECT_EQ(Names(dos, "\\MENU\\PL*.T?T", 0), (V{"PLAIN.TXT"}));

    host::FindResult r;
    EXPECT_FALSE(dos.findFirst("*.XYZ", 0x3F, r));
    // After a search that found nothing, findNext must also report nothing, not continue an
    // earlier search.
    EXPECT_FALSE(dos.findNext(r));
}

TEST_F(DosFsTest, DateAndTimeArePackedFromTheLocalModificationTime) {
    WriteText(tmp / "menu/dated.txt", "");
    std::tm tm{};
    tm.tm_year = 2021 - 1900;
    tm.tm_mon = 2;
    tm.tm_mday = 4;
    tm.tm_hour = 17;
    tm.tm_min = 6;
    tm.tm_sec = 9;
    // -1 lets mktime work out whether daylight saving time applies, so the stamp means 17:06:09
    // local time in any zone.
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    utimbuf times{t, t};
    ASSERT_EQ(::utime((tmp / "menu/dated.txt").c_str(), &times), 0);
    auto dos = View(tmp / "menu");
    host::FindResult r;
    ASSERT_TRUE(dos.findFirst("DATED.TXT", 0, r));
    // The year since 1980 starts at bit 9, the month at bit 5, the day at bit 0: 41, 3 and 4 give
    // 21092. tm_mon counts from zero, so its 2 is the 3 here.
    EXPECT_EQ(r.date, (2021 - 1980) << 9 | 3 << 5 | 4);
    // Hours start at bit 11 and minutes at bit 5. Nine seconds halve to 4, losing the odd one,
    // which gives 35012.
    EXPECT_EQ(r.time, 17 << 11 | 6 << 5 | 4);  // seconds in units of two
}

TEST_F(DosFsTest, FileExistsCountsFilesOnly) {
    WriteText(tmp / "menu/1.BAT", "");
    WriteText(tmp / "menu/.secret", "");
    WriteText(tmp / "menu/karvogo.bat", "");
    auto dos = View(tmp / "menu");
    EXPECT_TRUE(dos.fileExists("*.BAT"));
    EXPECT_TRUE(dos.fileExists("KARVOGO.BAT"));
    EXPECT_TRUE(dos.fileExists("SECRET~1"));      // hidden files count
    EXPECT_TRUE(dos.fileExists(".secret"));
    EXPECT_FALSE(dos.fileExists("\\APPS"));       // a directory does not
    // The only match is the directory apps, so a wildcard does not make directories count either.
    EXPECT_FALSE(dos.fileExists("..\\A*"));
    EXPECT_FALSE(dos.fileExists("*.EXE"));
    EXPECT_FALSE(dos.fileExists(""));
    EXPECT_FALSE(dos.fileExists("Q:\\1.BAT"));
    EXPECT_FALSE(dos.fileExists("\\NOWHERE\\1.BAT"));

    // 64 characters are searched, 65 are not.
    fs::create_directories(tmp / "menu/d");
    WriteText(tmp / "menu/d/xxxxxxxx", "");
    // Starts at 18 characters; 23 prefixes of ".\", which change nothing in what it names, bring
    // it to exactly 64.
    std::string p64 = "..\\MENU\\D\\XXXXXXXX";
    while (p64.size() < 64) p64.insert(0, ".\\");
    // Starts at 16 characters and is padded to 64; the leading backslash then makes it 65 and also
    // anchors it at the root.
    std::string p65 = "MENU\\\\D\\XXXXXXXX";  // the doubled separator counts once
    while (p65.size() < 64) p65.insert(0, ".\\");
    p65.insert(0, "\\");
    ASSERT_EQ(p64.size(), 64u);
    ASSERT_EQ(p65.size(), 65u);
    EXPECT_TRUE(dos.fileExists(p64));
    // Shows that the long path does name the file, so the refusal that follows can only come from
    // its length.
    ASSERT_EQ(dos.hostPath(p65), tmp / "menu/d/xxxxxxxx");
    EXPECT_FALSE(dos.fileExists(p65));
}

TEST_F(DosFsTest, WritingUnderAnotherCaseReusesTheEntry) {
    WriteText(tmp / "menu/karvogo.bat", "cd \\\r\n");
    WriteText(tmp / "menu/Long File Name.txt", "old");
    auto dos = View(tmp / "menu");
    ASSERT_TRUE(dos.replaceFile("KARVOGO.BAT", Bytes("@echo off\r\n")));
    ASSERT_TRUE(dos.replaceFile("long file name.TXT", Bytes("new")));
    ASSERT_TRUE(dos.writeAtStart("New.Txt", Bytes("abcdef")));
    // Only the first two bytes are overwritten: "abcdef" becomes "XYcdef", as checked below.
    ASSERT_TRUE(dos.writeAtStart("NEW.TXT", Bytes("XY")));  // no truncation
    // A set, because directory_iterator gives no fixed order. A second spelling of a file would
    // show up here as an extra name.
    std::set<std::string> hostNames;
    for (const auto& e : fs::directory_iterator(tmp / "menu")) hostNames.insert(e.path().filename().string());
    EXPECT_EQ(hostNames, (std::set<std::string>{"karvogo.bat", "Long File Name.txt", "New.Txt"}));
    EXPECT_EQ(ReadText(tmp / "menu/karvogo.bat"), "@echo off\r\n");
    EXPECT_EQ(ReadText(tmp / "menu/Long File Name.txt"), "new");
    EXPECT_EQ(ReadText(tmp / "menu/New.Txt"), "XYcdef");

    std::vector<std::uint8_t> data;
    // Asked first so that the view has assigned the alias that readFile uses next.
    ASSERT_EQ(dos.dosPathOf(tmp / "menu/Long File Name.txt"), "C:\\MENU\\LONGFI~1.TXT");
    ASSERT_TRUE(dos.readFile("LONGFI~1.TXT", data));
    EXPECT_EQ(std::string(data.begin(), data.end()), "new");
    // The third argument limits the read to three bytes. data still holds the previous file, so
    // its old content must go.
    ASSERT_TRUE(dos.readFile("new.txt", data, 3));
    EXPECT_EQ(std::string(data.begin(), data.end()), "XYc");
}

TEST_F(DosFsTest, ReplaceKeepsTheModeOfTheFileItReplaces) {
    WriteText(tmp / "menu/tool", "");
    ::chmod((tmp / "menu/tool").c_str(), 0750);
    auto dos = View(tmp / "menu");
    // TOOL.EXE reaches the host file "tool" through its execute bit. If replacing it dropped the
    // mode, the file would no longer appear under that name.
    ASSERT_TRUE(dos.replaceFile("TOOL.EXE", Bytes("new")));
    struct stat st {};
    ASSERT_EQ(::stat((tmp / "menu/tool").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0750u);
    EXPECT_EQ(ReadText(tmp / "menu/tool"), "new");
}

// A Transient replace by the bytes the file holds leaves that file, yet
// fails as a replace would where no new file fits (a file-size limit
// stands for a full disk); a flushed one, or other bytes, go through.
TEST_F(DosFsTest, ATransientReplaceByTheSameBytesLeavesTheFileButStillNeedsRoom) {
    const fs::path file = tmp / "menu/karvogo.bat";
    WriteText(file, "cd \\\r\n");
    auto dos = View(tmp / "menu");
    // Tells a file left in place from one replaced by a new file with the same bytes, which the
    // content alone cannot show.
    const auto inode = [&] {
        struct stat st {};
        EXPECT_EQ(::stat(file.c_str(), &st), 0);
        return st.st_ino;
    };
    const auto idle = Bytes("cd \\\r\n");
    const ino_t first = inode();
    ASSERT_TRUE(dos.replaceFile("KARVOGO.BAT", idle, host::NewFileAccess::Shared, host::Durability::Transient));
    EXPECT_EQ(inode(), first);

    struct rlimit was {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
    // Only the soft limit is lowered, so the process may raise it again afterwards.
    struct rlimit tiny = was;
    // Two bytes are fewer than the six of idle, so no complete new copy can be written.
    tiny.rlim_cur = 2;
    // Writing past the limit raises SIGXFSZ, which ends the process by default; while it is
    // ignored, the write fails with an error instead.
    void (*handler)(int) = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    // The result is kept and checked only after the limit and the handler are restored. An ASSERT
    // that failed here would return early and leave both in force for later tests.
    const host::IoStatus full = dos.replaceFile("KARVOGO.BAT", idle, host::NewFileAccess::Shared, host::Durability::Transient);
    ::setrlimit(RLIMIT_FSIZE, &was);
    ::signal(SIGXFSZ, handler);
    EXPECT_FALSE(full);
    EXPECT_EQ(ReadText(file), "cd \\\r\n");

    ASSERT_TRUE(dos.replaceFile("KARVOGO.BAT", idle, host::NewFileAccess::Shared, host::Durability::Flushed));
    const ino_t flushed = inode();
    // Flushed replaces the file even when the bytes are the same. The old file still exists while
    // the new one is written, so the two inode numbers differ.
    EXPECT_NE(flushed, first);
    ASSERT_TRUE(dos.replaceFile("KARVOGO.BAT", Bytes("@echo off\r\n"), host::NewFileAccess::Shared, host::Durability::Transient));
    EXPECT_NE(inode(), flushed);
    EXPECT_EQ(ReadText(file), "@echo off\r\n");
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(tmp / "menu")) left.push_back(e.path().filename().string());
    // No temporary file may stay behind, not even from the attempt that failed.
    EXPECT_EQ(left, std::vector<std::string>{"karvogo.bat"});
}

TEST_F(DosFsTest, WriteAtStartKeepsTheTailAndReplacesTheFileInOneStep) {
    WriteText(tmp / "menu/REC.DAT", "0123456789");
    ::chmod((tmp / "menu/REC.DAT").c_str(), 0640);
    struct stat before {}, after {};
    ASSERT_EQ(::stat((tmp / "menu/REC.DAT").c_str(), &before), 0);
    auto dos = View(tmp / "menu");
    ASSERT_TRUE(dos.writeAtStart("rec.dat", Bytes("abc")));
    // Three bytes are replaced and the other seven kept.
    EXPECT_EQ(ReadText(tmp / "menu/REC.DAT"), "abc3456789");
    ASSERT_EQ(::stat((tmp / "menu/REC.DAT").c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 0777, 0640u);
    EXPECT_NE(after.st_ino, before.st_ino);  // a new file put in place, not rewritten
    // Twelve bytes over ten: the file grows and nothing of the old content remains.
    ASSERT_TRUE(dos.writeAtStart("REC.DAT", Bytes("ABCDEFGHIJKL")));
    EXPECT_EQ(ReadText(tmp / "menu/REC.DAT"), "ABCDEFGHIJKL");
    ASSERT_TRUE(dos.writeAtStart("NEW.DAT", Bytes("n")));
    EXPECT_EQ(ReadText(tmp / "menu/NEW.DAT"), "n");
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(tmp / "menu")) left.push_back(e.path().filename().string());
    // The iterator's order is unspecified, so the names are sorted before comparing. The list also
    // shows that no temporary file is left.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"NEW.DAT", "REC.DAT"}));
}

TEST_F(DosFsTest, FailuresCarryTheSystemsReason) {
    auto dos = View(tmp / "menu");
    std::vector<std::uint8_t> data;
    auto st = dos.readFile("MISSING.TXT", data);
    EXPECT_FALSE(st);
    // The system's own text for ENOENT, passed on unchanged.
    EXPECT_EQ(st.error, "No such file or directory");
    EXPECT_FALSE(dos.readFile("\\APPS", data));
    EXPECT_FALSE(dos.writeAtStart("\\NOWHERE\\X", Bytes("x")));
    // A wildcard can be searched for but cannot name a file to write.
    EXPECT_FALSE(dos.replaceFile("*.BAT", Bytes("x")));
    EXPECT_FALSE(dos.removeFile("MISSING.TXT"));
    EXPECT_FALSE(dos.removeFile("\\APPS"));
}

TEST_F(DosFsTest, RemoveAndRename) {
    WriteText(tmp / "menu/KARVO_.3", "three");
    WriteText(tmp / "menu/KARVO_.4", "four");
    auto dos = View(tmp / "menu");
    // Renaming does not overwrite, and the clash counts although the target is spelled in another
    // case.
    EXPECT_FALSE(dos.renameFile("KARVO_.3", "karvo_.4"));  // the target exists
    ASSERT_TRUE(dos.renameFile("karvo_.4", "KARVO_.5"));
    EXPECT_EQ(ReadText(tmp / "menu/KARVO_.5"), "four");
    // The entry found under the new name is the source itself, so the rule against existing
    // targets must not apply.
    ASSERT_TRUE(dos.renameFile("KARVO_.5", "karvo_.5"));    // case only: the same entry
    EXPECT_TRUE(Exists(tmp / "menu/karvo_.5"));
    EXPECT_FALSE(Exists(tmp / "menu/KARVO_.5"));
    // Both paths are on C:, so moving between directories is allowed, although tmp/data is also
    // the root of D:.
    ASSERT_TRUE(dos.renameFile("\\MENU\\KARVO_.3", "\\DATA\\MOVED"));
    EXPECT_EQ(ReadText(tmp / "data/MOVED"), "three");
    EXPECT_FALSE(dos.renameFile("karvo_.5", "D:\\X"));     // another drive
    ASSERT_TRUE(dos.removeFile("KARVO_.5"));
    EXPECT_FALSE(Exists(tmp / "menu/karvo_.5"));
}

}  // namespace
