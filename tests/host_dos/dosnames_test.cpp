// DOS names of host entries: 8.3 names, aliases, executables, case twins.
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "host/dosnames.h"
#include "tempdir.h"

namespace {

using testing_support::TempDir;
using testing_support::WriteText;

void MakeFile(const TempDir& dir, const std::string& name, mode_t mode = 0644) {
    WriteText(dir / name, "x");
    ::chmod((dir / name).c_str(), mode);
}

// The names by the rules alone: a store that keeps nothing.
host::DosTable TableOf(const std::string& dir) {
    host::NameStore none("");
    host::DosNames names(none);
    return names.table(dir);
}

std::map<std::string, std::string> NamesOf(const std::string& dir) {
    std::map<std::string, std::string> names;
    for (const host::DosEntry& e : TableOf(dir).entries) names[e.hostName] = e.dosName;
    return names;
}

TEST(DosNames, EachHostNameGetsItsDosName) {
    TempDir dir;
    struct Case {
        const char* host;
        mode_t mode;
        const char* dos;
    } cases[] = {
        {"KARVO.CNF", 0644, "KARVO.CNF"},
        {"karvogo.bat", 0644, "KARVOGO.BAT"},
        {"KARVO.$$$", 0644, "KARVO.$$$"},
        {"noext", 0644, "NOEXT"},
        {"htop", 0755, "HTOP.EXE"},           // executable without extension
        {"tool.exe", 0755, "TOOL.EXE"},
        {"start.bat", 0755, "START.BAT"},
        {"run.sh", 0755, "RUNSH~1.EXE"},      // executable: whole name is the base
        {"run.txt", 0644, "RUN.TXT"},
        {"longfilename.txt", 0644, "LONGFI~1.TXT"},
        {"my file.txt", 0644, "MYFILE~1.TXT"},  // blank dropped
        {"a+b.c", 0644, "A_B~1.C"},             // forbidden character
        {"archive.tar.gz", 0644, "ARCHIV~1.GZ"},  // all dots but the last dropped
        {"notes.text", 0644, "NOTES~1.TEX"},
        {".profile", 0644, "PROFIL~1"},        // leading dot only marks it hidden
        // A character with a CP437 form keeps it, upper-cased by DOS's rule;
        // one without, and each byte that is no UTF-8, becomes "_".
        {"caf\xC3\xA9.txt", 0644, "CAF\x90~1.TXT"},
        {"caf\xC3\xA9.sh", 0755, "CAF\x90SH~1.EXE"},
        {"cr\xC3\xAApe", 0644, "CREPE~1"},          // no capital ê in CP437: E
        {"na\xC3\xAFve.txt", 0644, "NAIVE~1.TXT"},
        {"\xC3\xBC\xC3\xB1\xC3\xA6", 0644, "\x9A\xA5\x92~1"},  // üñæ: ÜÑÆ
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 0755, "___~1.EXE"},  // 日本語
        {"\xE2\x98\xBA.txt", 0644, "_~1.TXT"},     // ☺ is CP437 code 1, no name character
        {"\xC2\xA0nbsp", 0644, "_NBSP~1"},          // no-break space: 255
        {"bad\xFF\xC3name", 0644, "BAD__N~1"},      // no UTF-8: a "_" a byte
        {"\xCE\xB1\xCE\xB2", 0644, "\xE0_~1"},     // αβ: CP437 has α, not β
        {"ver1.0.2", 0644, "VER10~1.2"},
        {"100%", 0755, "100_~1.EXE"},           // % would start a batch variable
        {"a}b", 0755, "A_B~1.EXE"},             // } ends a stored command line
    };
    for (const Case& c : cases) MakeFile(dir, c.host, c.mode);
    ::mkdir((dir / "Projects").c_str(), 0755);
    auto names = NamesOf(dir.path());
    for (const Case& c : cases) EXPECT_EQ(names[c.host], c.dos) << c.host;
    EXPECT_EQ(names["Projects"], "PROJECTS");  // a directory never gets EXE
}

TEST(DosNames, NamesDifferingOnlyInCaseAreAllReachable) {
    TempDir dir;
    for (const char* n : {"readme.txt", "README.TXT", "Readme.txt"}) MakeFile(dir, n);
    auto names = NamesOf(dir.path());
    // Byte order: "README.TXT" < "Readme.txt" < "readme.txt".
    EXPECT_EQ(names["README.TXT"], "README.TXT");
    EXPECT_EQ(names["Readme.txt"], "README~1.TXT");
    EXPECT_EQ(names["readme.txt"], "README~2.TXT");

    const host::DosTable table = TableOf(dir.path());
    // A name of the 8.3 form is a DOS name first: the entry it names in
    // every listing, whatever the case it is given in.
    EXPECT_EQ(host::FindDosEntry(table, "readme.txt")->hostName, "README.TXT");
    EXPECT_EQ(host::FindDosEntry(table, "readme~2.txt")->hostName, "readme.txt");
    EXPECT_EQ(host::FindDosEntry(table, "rEaDmE.TxT")->hostName, "README.TXT");
}

TEST(DosNames, BeyondFourOfTheSameStartTheHashTakesOver) {
    TempDir dir;
    for (int i = 1; i <= 6; ++i) MakeFile(dir, "document" + std::to_string(i) + ".txt");
    auto names = NamesOf(dir.path());
    EXPECT_EQ(names["document1.txt"], "DOCUME~1.TXT");
    EXPECT_EQ(names["document4.txt"], "DOCUME~4.TXT");
    // Two letters of the name, then four hex digits of its hash.
    EXPECT_EQ(names["document5.txt"], "DO1327~1.TXT");
    EXPECT_EQ(names["document6.txt"], "DO4DAD~1.TXT");
}

TEST(DosNames, UniqueAndIndependentOfCreationOrder) {
    const std::vector<std::string> hostNames = {"alpha beta.txt", "alphabet.txt", "ALPHAB~1.TXT", "alphabetical.txt",
                                                "Alphabet.txt", "alphabetX.txt", "alphaBETA.txt", "alphabeta.txt"};
    TempDir a, b;
    for (const std::string& n : hostNames) MakeFile(a, n);
    for (auto it = hostNames.rbegin(); it != hostNames.rend(); ++it) MakeFile(b, *it);
    auto namesA = NamesOf(a.path());
    EXPECT_EQ(namesA, NamesOf(b.path()));
    std::set<std::string> seen;
    for (const auto& [host, dos] : namesA) {
        EXPECT_TRUE(seen.insert(dos).second) << dos << " given twice";
        EXPECT_LE(dos.size(), 12u);
    }
    EXPECT_EQ(namesA["ALPHAB~1.TXT"], "ALPHAB~1.TXT");  // an 8.3 host name keeps its name over aliases
}

TEST(DosNames, TableFollowsChangesToTheDirectory) {
    TempDir dir;
    MakeFile(dir, "tool");
    EXPECT_EQ(NamesOf(dir.path())["tool"], "TOOL");
    ::chmod((dir / "tool").c_str(), 0755);
    EXPECT_EQ(NamesOf(dir.path())["tool"], "TOOL.EXE");
}

TEST(DosWildcards, MatchInTheFixedFields) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "KARVO.CNF", true}, {"*.*", "NOEXT", true},     {"*.*", "..", true},
        {"*.BAT", "1.BAT", true},   {"*.bat", "KARVOGO.BAT", true}, {"*.BAT", "BAT", false},
        {"*.BAT", "X.BA", false}, {"*", "NOEXT", true},       {"*", "A.TXT", false},
        {"KARVO_.?", "KARVO_.1", true}, {"KARVO_.?", "KARVO_.19", false}, {"KARVO_.??", "KARVO_.1", true},
        {"K*.CNF", "KARVO.CNF", true}, {"K*X.CNF", "KARVO.CNF", true},  // after "*" the field is all "?"
        {"?.BAT", "12.BAT", false}, {"KARVO.CNF", "karvo.cnf", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::DosPattern(c.pattern).matches(c.name), c.match) << c.pattern << " / " << c.name;
}

}  // namespace
