// Stable DOS names through a real name store in a temporary file: entries
// coming and going beside named ones, programs naming one directory at
// once, and stores that cannot be used.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "host/dosfs.h"
#include "host/menurecord.h"
#include "host/namestore.h"
#include "host/process.h"
#include "tempdir.h"

namespace {

using testing_support::TempDir;
using testing_support::WriteText;
namespace fs = std::filesystem;

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

void MakeProgram(const std::string& path) {
    WriteText(path, "#!/bin/sh\necho " + path + "\n");
    ::chmod(path.c_str(), 0755);
}

// A directory named through a store file of its own, seen through a fresh
// view each time, as a new program would see it.
class StoreTest : public ::testing::Test {
protected:
    StoreTest() {
        fs::create_directories(tmp / "bin");
        dir = tmp / "bin";
        ::setenv("KARVO_NAMES", storePath.c_str(), 1);
    }
    ~StoreTest() override { ::setenv("KARVO_NAMES", saved.c_str(), 1); }

    std::unique_ptr<host::DosFs> View() {
        return std::make_unique<host::DosFs>(host::DriveMap{{'C', tmp.path()}}, dir);
    }
    // Host name to DOS name, from a whole listing.
    std::map<std::string, std::string> Names(host::DosFs& dos) {
        std::map<std::string, std::string> names;
        for (const host::DosEntry& e : dos.names().table(dir).entries) names[e.hostName] = e.dosName;
        return names;
    }

    TempDir tmp;
    TempDir storeDir;
    std::string dir;
    std::string storePath = storeDir / "names.db";
    std::string saved = std::getenv("KARVO_NAMES") ? std::getenv("KARVO_NAMES") : "";
};

// Every name is unique regardless of case, and resolves, directly and in a
// listing, to the host file it belongs to.
void CheckNames(host::DosFs& dos, const std::string& dir, const std::map<std::string, std::string>& names,
                const std::string& step) {
    std::set<std::string> seen;
    for (const auto& [hostName, dosName] : names) {
        EXPECT_TRUE(seen.insert(dosName).second) << step << ": " << dosName << " given twice";
        std::string path;
        const auto e = dos.lookup(dosName, path);
        ASSERT_TRUE(e) << step << ": " << dosName << " does not resolve";
        EXPECT_EQ(path, dir + "/" + hostName) << step << ": " << dosName;
        EXPECT_EQ(e->dosName, dosName) << step;
    }
}

TEST(StoredRows, EveryRowComesBackWholeInItsOrder) {
    const std::vector<host::StoredName> rows = {
        {"p0000000", "P0000000.EXE"}, {std::string(255, 'L'), "LLLLLL~1"}, {"a", "A"},
        {"caf\xC3\xA9.sh", "CAF\x90SH~1.EXE"}, {"x", "X.BAT"}, {"x", "X.EXE"},
    };
    host::StoredRows stored(rows);
    ASSERT_EQ(rows.size(), stored.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].host, stored.host(i)) << i;
        EXPECT_EQ(rows[i].dos, stored.dos(i)) << i;
    }
    EXPECT_TRUE(stored.sameAs(rows));
    std::vector<host::StoredName> other = rows;
    other[3].dos = "CAFESH~1.EXE";
    EXPECT_FALSE(stored.sameAs(other));
    other.pop_back();
    EXPECT_FALSE(host::StoredRows(rows).sameAs(other));
    EXPECT_TRUE(host::StoredRows().sameAs({}));
}

TEST_F(StoreTest, NamesStayWithTheirEntriesWhateverComesAndGoesBeside) {
    // Families of names that compete for the same DOS names.
    const std::vector<std::vector<std::string>> families = {
        {"hello-world", "hello-again", "HELLO-~1.EXE", "Hello-World"},  // aliases and a literal alias
        {"Prog.exe", "PROG.EXE", "prog"},                                 // case twins, an executable PROG
    };
    for (const auto& family : families) {
        std::vector<std::string> order = family;
        std::sort(order.begin(), order.end());
        do {
            fs::remove_all(dir);
            fs::create_directories(dir);
            fs::remove(storePath);
            std::map<std::string, std::string> given;  // every name ever handed out
            const auto step = [&](const std::string& what) {
                auto dos = View();
                const auto names = Names(*dos);
                for (const auto& [hostName, dosName] : names) {
                    auto [it, fresh] = given.emplace(hostName, dosName);
                    EXPECT_EQ(it->second, dosName) << what << ": " << hostName << " changed its name";
                    for (const auto& [other, otherName] : given)
                        EXPECT_FALSE(other != hostName && otherName == dosName)
                            << what << ": " << hostName << " took " << other << "'s " << dosName;
                }
                CheckNames(*dos, dir, names, what);
            };
            std::string orderText;
            for (const std::string& n : order) orderText += n + " ";
            for (const std::string& n : order) {
                MakeProgram(dir + "/" + n);
                step("after adding " + n + " of " + orderText);
            }
            for (const std::string& n : order) {
                fs::remove(dir + "/" + n);
                step("after removing " + n + " of " + orderText);
            }
            for (auto n = order.rbegin(); n != order.rend(); ++n) {
                MakeProgram(dir + "/" + *n);
                step("after adding " + *n + " again, of " + orderText);
            }
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

TEST_F(StoreTest, AVanishedEntrysNameIsNeverFoundForAnother) {
    MakeProgram(dir + "/hello-world");
    EXPECT_EQ(Names(*View())["hello-world"], "HELLO-~1.EXE");
    fs::remove(dir + "/hello-world");
    MakeProgram(dir + "/hello-again");
    MakeProgram(dir + "/HELLO-~1.EXE");
    auto dos = View();
    auto names = Names(*dos);
    EXPECT_EQ(names["HELLO-~1.EXE"], "HELLO-~2.EXE");  // aliases go in byte order of host names
    EXPECT_EQ(names["hello-again"], "HELLO-~3.EXE");
    std::string path;
    EXPECT_FALSE(dos->lookup("HELLO-~1.EXE", path));
    EXPECT_FALSE(dos->fileExists("hello-~1.exe"));
    // Writing under the name makes the file of the host name it belongs to.
    ASSERT_TRUE(dos->replaceFile("HELLO-~1.EXE", Bytes("back")));
    EXPECT_EQ(testing_support::ReadText(dir + "/hello-world"), "back");
}

// A lookup answers from the directory's stored names read once where they
// are few, and asks for each name where they are many; under one reading
// (a Hold) the answers stay the same.
TEST_F(StoreTest, LookupsAgreeHoweverManyNamesTheDirectoryHasStored) {
    for (const int others : {2, 100}) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::remove(storePath);
        for (int i = 0; i < others; ++i) MakeProgram(dir + "/long-program-" + std::to_string(i));
        for (const char* n : {"hello-world", "Prog.exe", "PROG.EXE", "prog"}) MakeProgram(dir + "/" + n);
        WriteText(dir + "/readme.txt", "x");
        const std::map<std::string, std::string> names = Names(*View());
        ASSERT_EQ(names.at("hello-world"), "HELLO-~1.EXE");
        fs::remove(dir + "/hello-world");
        MakeProgram(dir + "/HELLO-~1.EXE");  // the vanished entry's alias stays its own
        WriteText(dir + "/README.TXT", "x");  // and readme.txt keeps README.TXT
        const std::string step = std::to_string(others) + " others";
        const std::map<std::string, std::string> now = Names(*View());
        for (const auto& [hostName, dosName] : names) {
            if (hostName == "hello-world") continue;
            EXPECT_EQ(now.at(hostName), dosName) << step;
        }
        EXPECT_NE(now.at("HELLO-~1.EXE"), "HELLO-~1.EXE") << step;
        EXPECT_NE(now.at("README.TXT"), "README.TXT") << step;
        // Each lookup a reading of its own, then all of them under one.
        CheckNames(*View(), dir, now, step);
        auto dos = View();
        host::DosNames::Hold reading(dos->names());
        CheckNames(*dos, dir, now, step + ", one reading");
        std::string path;
        EXPECT_FALSE(dos->lookup("HELLO-~1.EXE", path)) << step;
    }
}

TEST_F(StoreTest, ProgramsNamingOneDirectoryAtOnceNeverGiveOneNameToTwoEntries) {
    constexpr int kChildren = 6;
    constexpr int kFilesEach = 5;
    for (int i = 0; i < 12; ++i) WriteText(dir + "/long file name " + std::to_string(i) + ".txt", "");
    int ready[2], report[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(report), 0);
    std::vector<pid_t> children;
    for (int c = 0; c < kChildren; ++c) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[1]);
            char go;
            if (::read(ready[0], &go, 1) != 0) ::_exit(2);  // the end of the pipe starts them all
            // Each adds files of its own and lists at once, while the others do.
            std::string out;
            for (int f = 0; f < kFilesEach; ++f) {
                const std::string name = "long file name " + std::to_string(c) + "-" + std::to_string(f) + ".txt";
                WriteText(dir + "/" + name, "");
                host::DosFs dos(host::DriveMap{{'C', tmp.path()}}, dir);
                for (const host::DosEntry& e : dos.names().table(dir).entries)
                    if (e.hostName == name) out += e.hostName + "\t" + e.dosName + "\n";
            }
            const bool written = ::write(report[1], out.data(), out.size()) == static_cast<ssize_t>(out.size());
            ::_exit(written ? 0 : 3);
        }
        children.push_back(pid);
    }
    ::close(ready[0]);
    ::close(report[1]);
    ::close(ready[1]);  // all start together
    std::string reports;
    char buffer[4096];
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) reports.append(buffer, static_cast<std::size_t>(n));
    ::close(report[0]);
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // What each program saw for its own files is what every program sees now.
    auto dos = View();
    const auto names = Names(*dos);
    EXPECT_EQ(names.size(), 12u + kChildren * kFilesEach);
    std::size_t at = 0;
    int seen = 0;
    while (at < reports.size()) {
        const std::size_t tab = reports.find('\t', at), end = reports.find('\n', at);
        const std::string hostName = reports.substr(at, tab - at);
        EXPECT_EQ(names.at(hostName), reports.substr(tab + 1, end - tab - 1)) << hostName;
        at = end + 1;
        ++seen;
    }
    EXPECT_EQ(seen, kChildren * kFilesEach);
    CheckNames(*dos, dir, names, "after the programs");
}

// Runs fn in a child without the privileges of root (root reads and enters
// everything), and tells whether it returned true.
bool AsUnprivileged(const std::function<bool()>& fn) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        ::_exit(fn() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(StoreTest, AStoreThatCannotBeUsedIsSaidOnceAndNamesFollowTheSortedDirectory) {
    MakeProgram(dir + "/hello-world");
    MakeProgram(dir + "/hello-again");
    const std::map<std::string, std::string> sorted = {{"hello-again", "HELLO-~1.EXE"},
                                                       {"hello-world", "HELLO-~2.EXE"}};
    const auto check = [&](const std::string& what) {
        auto dos = View();
        const auto names = Names(*dos);
        EXPECT_EQ(names, sorted) << what;
        CheckNames(*dos, dir, names, what);
        EXPECT_NE(dos->storeProblem().find(storePath), std::string::npos) << what << ": " << dos->storeProblem();
        EXPECT_EQ(dos->storeProblem().find('\n'), std::string::npos) << what;
    };
    fs::create_directories(storePath);
    check("a directory");
    fs::remove(storePath);
    WriteText(storePath, std::string(4096, 'x'));
    check("a file that is no database");
    fs::remove(storePath);
    ::mkfifo(storePath.c_str(), 0600);
    check("a FIFO");
    fs::remove(storePath);

    // Locked by another program for longer than anyone waits: nothing is
    // read or written, and the names follow the sorted directory.
    {
        host::NameStore made(storePath);
        ASSERT_TRUE(made.readable());
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(storePath.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    check("locked");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // Read-only for the program that uses it.
    fs::remove(storePath);
    {
        host::NameStore made(storePath);
        ASSERT_TRUE(made.readable());
    }
    ::chmod(storePath.c_str(), 0644);
    ::chmod(storeDir.path().c_str(), 0755);
    ::chmod(tmp.path().c_str(), 0755);
    EXPECT_TRUE(AsUnprivileged([&] {
        auto dos = View();
        return Names(*dos) == sorted && !dos->storeProblem().empty();
    }));
}

// A store whose folders cannot be made (a home that is read-only): the line
// names the folder and the reason, not the file missing from it.
TEST_F(StoreTest, AStoreWhoseFolderCannotBeMadeSaysWhy) {
    MakeProgram(dir + "/hello-world");
    const std::string inside = storeDir / "state/karvo/names.db";
    ::chmod(tmp.path().c_str(), 0755);
    ::chmod(storeDir.path().c_str(), 0555);
    ::setenv("KARVO_NAMES", inside.c_str(), 1);
    EXPECT_TRUE(AsUnprivileged([&] {
        auto dos = View();
        Names(*dos);
        return dos->storeProblem().rfind("name store " + inside + ": cannot make the folder " + storeDir / "state" +
                                              ": Permission denied;",
                                          0) == 0;
    })) << "as an ordinary user";
    ::chmod(storeDir.path().c_str(), 0755);
}

// A store an earlier version left in write-ahead logging keeps its names
// and changes to the rollback journal at the first open that finds no
// other program using it.
TEST_F(StoreTest, AStoreInWriteAheadLoggingChangesOverWhenNoOtherProgramHasItOpen) {
    MakeProgram(dir + "/hello-world");
    ASSERT_EQ(Names(*View())["hello-world"], "HELLO-~1.EXE");
    const auto mode = [&] {
        sqlite3* db = nullptr;
        std::string m;
        if (sqlite3_open(storePath.c_str(), &db) == SQLITE_OK) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
                m = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            sqlite3_finalize(s);
        }
        sqlite3_close(db);
        return m;
    };
    EXPECT_EQ(mode(), "delete");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(storePath.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA journal_mode=WAL; SELECT count(*) FROM names", nullptr, nullptr, nullptr),
              SQLITE_OK);
    MakeProgram(dir + "/hello-again");
    {
        auto dos = View();  // the other program still has it open
        const auto names = Names(*dos);
        EXPECT_EQ(names.at("hello-world"), "HELLO-~1.EXE");
        EXPECT_EQ(names.at("hello-again"), "HELLO-~2.EXE");
        EXPECT_TRUE(dos->storeProblem().empty()) << dos->storeProblem();
    }
    sqlite3_close(other);
    EXPECT_EQ(mode(), "wal");
    auto dos = View();
    EXPECT_EQ(Names(*dos).at("hello-again"), "HELLO-~2.EXE");
    EXPECT_EQ(mode(), "delete");
    EXPECT_FALSE(fs::exists(storePath + "-wal"));
}

TEST_F(StoreTest, AStoreDeletedWhileInUseIsMadeAgainWhereTheOthersLook) {
    auto dos = View();
    MakeProgram(dir + "/hello-world");
    EXPECT_EQ(Names(*dos)["hello-world"], "HELLO-~1.EXE");
    fs::remove(storePath);
    MakeProgram(dir + "/hello-again");
    const auto names = Names(*dos);
    EXPECT_EQ(names.at("hello-again"), "HELLO-~1.EXE");  // the new store knew no names
    EXPECT_TRUE(fs::exists(storePath));
    EXPECT_EQ(Names(*View()), names);
    // Said once, in one line: the names given before are not known.
    EXPECT_NE(dos->storeProblem().find(storePath + " was not there"), std::string::npos) << dos->storeProblem();
}

TEST_F(StoreTest, EveryByteOfAHostNameAndLinksThatLoop) {
    std::vector<std::string> hostNames;
    for (int b = 1; b < 256; ++b)
        if (b != '/') hostNames.push_back("n" + std::string(1, static_cast<char>(b)) + "m");
    hostNames.push_back(std::string(255, 'L'));
    hostNames.push_back(std::string(254, '\xE9') + "x");
    hostNames.push_back("line\nbreak.bat");
    hostNames.push_back("100%}.exe");
    for (const std::string& n : hostNames) WriteText(dir + "/" + n, "");
    fs::create_symlink("loop-b", dir + "/loop-a");
    fs::create_symlink("loop-a", dir + "/loop-b");
    auto dos = View();
    auto names = Names(*dos);
    EXPECT_EQ(names.size(), hostNames.size() + 2);
    for (const auto& [hostName, dosName] : names) EXPECT_TRUE(host::IsDosName(dosName)) << dosName;
    // The links are listed (as system files) and lead nowhere.
    for (const char* loop : {"loop-a", "loop-b"}) {
        std::string path;
        EXPECT_FALSE(dos->lookup(names[loop], path)) << loop;
        EXPECT_EQ(dos->names().find(dir, names[loop]).entry->hostName, loop);
    }
    std::map<std::string, std::string> files = names;
    files.erase("loop-a");
    files.erase("loop-b");
    CheckNames(*dos, dir, files, "every byte");
    EXPECT_EQ(Names(*View()), names);  // the same again
}

TEST_F(StoreTest, AnEntryWithoutSearchPermissionNeverBecomesTheCurrentDirectory) {
    fs::create_directories(tmp / "shut");
    ::chmod((tmp / "shut").c_str(), 0600);
    ::chmod(tmp.path().c_str(), 0755);
    ::chmod(dir.c_str(), 0755);
    EXPECT_TRUE(AsUnprivileged([&] {
        host::DosFs dos(host::DriveMap{{'C', tmp.path()}}, dir);
        return !dos.changeDirectory("\\SHUT") && dos.currentDirectoryText() == "C:\\BIN" &&
               dos.changeDirectory("\\");
    }));
}

TEST_F(StoreTest, ACommandRunsTheProgramItsNameWasGivenToOrNothing) {
    MakeProgram(dir + "/hello-world");
    auto first = View();
    EXPECT_EQ(Names(*first)["hello-world"], "HELLO-~1.EXE");  // the name the menu entry stores
    const host::SearchPlaces nowhere{"", ""};
    const auto run = [&](const std::string& name) {
        auto dos = View();
        const auto cmd = host::ResolveCommand(*dos, name, nowhere);
        return cmd ? cmd->hostPath : std::string("nothing");
    };
    MakeProgram(dir + "/hello-again");
    MakeProgram(dir + "/HELLO-~1.EXE");
    EXPECT_EQ(run("HELLO-~1"), dir + "/hello-world");
    EXPECT_EQ(run("hello-~1.exe"), dir + "/hello-world");
    fs::remove(dir + "/hello-world");
    EXPECT_EQ(run("HELLO-~1"), "nothing");
    EXPECT_EQ(run("C:\\BIN\\HELLO-~1.EXE"), "nothing");
    MakeProgram(dir + "/hello-world");
    EXPECT_EQ(run("HELLO-~1"), dir + "/hello-world");
    // A bare name found along PATH goes by the same store.
    const host::SearchPlaces path{"", dir};
    auto elsewhere = std::make_unique<host::DosFs>(host::DriveMap{{'C', tmp.path()}}, tmp.path());
    EXPECT_EQ(host::ResolveCommand(*elsewhere, "HELLO-~1", path)->hostPath, dir + "/hello-world");
}

// Names of characters beyond ASCII: a name a store gave under the older
// rule (every such character as "_") stays with its entry; a new entry
// takes its CP437 form, upper-cased by DOS's rule. Either resolves from a
// batch line in CP437, and from karvosh, which hands names on as UTF-8.
TEST_F(StoreTest, NamesBeyondAsciiKeepTheirCharactersAndOlderNamesStay) {
    MakeProgram(dir + "/caf\xC3\xA9.sh");
    MakeProgram(dir + "/na\xC3\xAFve");
    {
        host::NameStore store(storePath);
        const auto canon = fs::canonical(dir).string();
        ASSERT_TRUE(store.assign(canon, [](const std::vector<host::StoredName>&) {
            return std::vector<host::StoredName>{{"na\xC3\xAFve", "NA_VE~1.EXE"}};
        }));
    }
    auto dos = View();
    const auto names = Names(*dos);
    EXPECT_EQ(names.at("caf\xC3\xA9.sh"), "CAF\x90SH~1.EXE");  // É is 0x90
    EXPECT_EQ(names.at("na\xC3\xAFve"), "NA_VE~1.EXE");         // as it was given
    CheckNames(*dos, dir, names, "beyond ASCII");

    const host::SearchPlaces nowhere{"", ""};
    const auto run = [&](const std::string& name) {
        auto view = View();
        const auto cmd = host::ResolveCommand(*view, name, nowhere);
        return cmd ? cmd->hostPath : std::string("nothing");
    };
    for (const std::string given : {"CAF\x90SH~1", "caf\x82sh~1.exe", "CAF\xC3\x89SH~1", "caf\xC3\xA9sh~1.EXE"})
        EXPECT_EQ(run(given), dir + "/caf\xC3\xA9.sh") << given;
    EXPECT_EQ(run("NA_VE~1"), dir + "/na\xC3\xAFve");
    EXPECT_EQ(run("NAIVE~1"), "nothing");  // the new rule's name was never given to it
}

// A long-lived program keeps a large directory's names (the command
// processor, while the menu runs): whatever changes in the directory
// afterwards, its answers are those of a program that reads it anew.
TEST_F(StoreTest, AKeptDirectoryAnswersAsAFreshReadingWhateverChangesInIt) {
    for (int i = 0; i < 2000; ++i) WriteText(dir + "/data-file-" + std::to_string(i) + ".txt", "");
    fs::create_directories(tmp / "elsewhere");
    auto kept = View();
    kept->names().keepNames(dir);
    const host::SearchPlaces nowhere{"", ""};
    const auto run = [&](host::DosFs& dos, const std::string& name) {
        const auto cmd = host::ResolveCommand(dos, name, nowhere);
        return cmd ? cmd->hostPath : std::string("nothing");
    };
    // The kept view answers first: a fresh view's answers go into the
    // store, where the kept view would find them too.
    const auto same = [&](const std::string& step) {
        for (const char* name : {"TOOL", "TOOL2", "MOVED", "KARVOGO", "DATA-F~1.TXT"}) {
            const std::string answer = run(*kept, name);
            auto fresh = View();
            EXPECT_EQ(answer, run(*fresh, name)) << step << ": " << name;
        }
    };
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"as read", [] {}},
        {"a program made", [&] { MakeProgram(dir + "/tool"); }},
        {"one that comes first", [&] { MakeProgram(dir + "/Tool.com"); }},
        {"a batch file", [&] { WriteText(dir + "/karvogo.bat", "cd \\\r\n"); }},
        {"the first removed", [&] { fs::remove(dir + "/Tool.com"); }},
        {"renamed", [&] { fs::rename(dir + "/tool", dir + "/TOOL2"); }},
        {"moved in", [&] {
             MakeProgram(tmp / "elsewhere/moved");
             fs::rename(tmp / "elsewhere/moved", dir + "/moved");
         }},
        {"moved out", [&] { fs::rename(dir + "/TOOL2", tmp / "elsewhere/TOOL2"); }},
        {"the directory replaced", [&] {
             fs::rename(dir, tmp / "old-bin");
             fs::create_directories(dir);
             MakeProgram(dir + "/tool");
         }},
    };
    for (const auto& [step, change] : steps) {
        change();
        same(step);
    }
}

}  // namespace

// A menu directory whose files hold their own names (KARVO.CNF) or theirs
// in upper case (karvogo.bat, which has a row) is answered from the
// store's index: a program that starts there opens no database. Whatever
// changes the store behind the index's back is still honoured.
TEST_F(StoreTest, AMenuWhoseNamesArePlainIsAnsweredWithoutOpeningTheDatabase) {
    for (const char* f : {"KARVO.CNF", "KARVO_.0", "KARVO_.1", "1.BAT", "karvogo.bat"}) WriteText(dir + "/" + f, "x");
    const auto resolves = [&](host::DosFs& dos) {
        for (const char* name : {"KARVO.CNF", "KARVO_.0", "KARVO_.1", "1.BAT", "KARVOGO.BAT"}) {
            std::string path;
            const auto e = dos.lookup(name, path);
            if (!e || fs::path(path).filename().string() != (std::string(name) == "KARVOGO.BAT" ? "karvogo.bat" : name))
                return false;
        }
        return true;
    };
    {
        auto first = View();  // the first program makes the store, its row for karvogo.bat and the index
        ASSERT_TRUE(resolves(*first));
        EXPECT_TRUE(first->names().store().databaseOpened());
    }
    auto next = View();
    EXPECT_TRUE(resolves(*next));
    EXPECT_FALSE(next->names().store().databaseOpened());
    EXPECT_TRUE(next->storeProblem().empty()) << next->storeProblem();

    // Another program gives a name there: the index follows it.
    MakeProgram(dir + "/hello-world");
    EXPECT_EQ(Names(*View())["hello-world"], "HELLO-~1.EXE");
    auto after = View();
    std::string path;
    EXPECT_TRUE(after->lookup("HELLO-~1.EXE", path));
    EXPECT_FALSE(after->names().store().databaseOpened());

    // A change the index never heard of (a program that keeps no index):
    // KARVO_.2 is reserved for a file that has gone. The index no longer
    // answers, and the name stays reserved.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(storePath.c_str(), &other), SQLITE_OK);
    const std::string insert = "INSERT INTO names(dir, dos, host) SELECT id, CAST('KARVO_.2' AS BLOB), CAST('karvo_.2' AS BLOB) FROM dirs "
                               "WHERE path = CAST('" + fs::canonical(dir).string() + "' AS BLOB)";
    ASSERT_EQ(sqlite3_exec(other, insert.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_changes(other), 1);
    sqlite3_close(other);
    WriteText(dir + "/KARVO_.2", "x");
    auto behind = View();
    EXPECT_FALSE(behind->lookup("KARVO_.2", path));
    EXPECT_TRUE(behind->names().store().databaseOpened());
}

// "Made anew" is said only where names were given before: not at a new
// user's first run, but where the store's index outlived it, or where the
// menu in use has a record.
TEST_F(StoreTest, AStoreMadeAnewIsSaidOnlyWhereNamesHadBeenGiven) {
    MakeProgram(dir + "/hello-world");
    {
        auto dos = View();
        Names(*dos);
        EXPECT_TRUE(dos->storeProblem().empty()) << "a first run: " << dos->storeProblem();
    }
    fs::remove(storePath);
    {
        auto dos = View();
        Names(*dos);
        EXPECT_NE(dos->storeProblem().find(storePath + " was not there"), std::string::npos) << "the index stayed";
    }
    fs::remove(storePath);
    fs::remove(storePath + ".index");
    {
        auto dos = View();
        Names(*dos);
        EXPECT_TRUE(dos->storeProblem().empty()) << "nothing tells of names: " << dos->storeProblem();
    }
    fs::remove(storePath);
    fs::remove(storePath + ".index");
    {
        auto dos = View();
        Names(*dos);
        host::MenuRecord record;
        record.drives = {{'C', tmp.path()}};
        dos->useMenuRecord(record, dir);
        EXPECT_NE(dos->storeProblem().find(storePath + " was not there"), std::string::npos) << "a menu's record";
        EXPECT_EQ(dos->storeProblem().find('\n'), std::string::npos);
    }
}

namespace {

// The change counter in the header of the database at path.
std::uint32_t ChangeCounter(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char h[28] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    return static_cast<std::uint32_t>(h[24]) << 24 | static_cast<std::uint32_t>(h[25]) << 16 |
           static_cast<std::uint32_t>(h[26]) << 8 | h[27];
}

void Exec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
}

}  // namespace

// The index answers only for the store it was made for, as that store is
// now; whatever gives a doubt (a damaged or foreign index, a journal or a
// write-ahead log beside the store, a store made again in its place) is
// answered by the database, as the database answers.
TEST_F(StoreTest, AnIndexInDoubtLeavesTheAnswerToTheDatabase) {
    const std::string where = "/somewhere/menu";
    const std::vector<host::StoredName> held = {{"karvo_.2", "KARVO_.2"}, {"long-name.txt", "LONG-N~1.TXT"}};
    const std::string index = storePath + ".index";
    const auto make = [&] {
        fs::remove(storePath);
        fs::remove(index);
        host::NameStore store(storePath);
        ASSERT_TRUE(store.assign(where, [&](const std::vector<host::StoredName>&) { return held; }));
    };
    const auto answers = [&](const std::vector<host::StoredName>& want, bool fromDatabase, const std::string& what) {
        host::NameStore store(storePath);
        EXPECT_EQ(store.rows(where), want) << what;
        EXPECT_EQ(store.holderOf(where, "KARVO_.2").has_value(), !want.empty()) << what;
        EXPECT_EQ(store.databaseOpened(), fromDatabase) << what;
    };
    make();
    answers(held, false, "an index up to date");

    const auto bytes = [&] {
        std::ifstream in(index, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const auto rewrite = [&](const std::string& b) {
        std::ofstream(index, std::ios::binary | std::ios::trunc) << b;
        ::chmod(index.c_str(), 0600);
    };
    const std::vector<std::pair<std::string, std::function<void()>>> doubts = {
        {"torn short", [&] { rewrite(bytes().substr(0, bytes().size() / 2)); }},
        {"empty", [&] { rewrite(""); }},
        {"a byte of its header changed", [&] { std::string b = bytes(); b[11] ^= 1; rewrite(b); }},
        {"a byte of its rows changed", [&] { std::string b = bytes(); b[b.size() - 3] ^= 0x20; rewrite(b); }},
        {"garbage", [&] { rewrite(std::string(300, '\x5a')); }},
        {"writable by others", [&] { ::chmod(index.c_str(), 0622); }},
        {"another user's", [&] { ASSERT_EQ(::chown(index.c_str(), 65534, 65534), 0); }},
        {"a journal beside the store", [&] { WriteText(storePath + "-journal", ""); }},
        {"a write-ahead log beside the store", [&] { WriteText(storePath + "-wal", ""); }},
    };
    for (const auto& [what, doubt] : doubts) {
        make();
        doubt();
        answers(held, true, what);
        fs::remove(storePath + "-journal");
        fs::remove(storePath + "-wal");
    }

    // A store deleted and made again by a program that keeps no index,
    // brought to the change counter the old index was made for (its file
    // may have the old one's inode): its own rows are the answer.
    make();
    const std::uint32_t counter = ChangeCounter(storePath);
    fs::remove(storePath);
    Exec(storePath,
         "BEGIN; CREATE TABLE dirs(id INTEGER PRIMARY KEY, path BLOB NOT NULL UNIQUE);"
         "CREATE TABLE names(dir INTEGER NOT NULL, dos BLOB NOT NULL, host BLOB NOT NULL, PRIMARY KEY(dir, dos)) "
         "WITHOUT ROWID;"
         "CREATE INDEX names_host ON names(dir, host); PRAGMA user_version=1; COMMIT");
    while (ChangeCounter(storePath) < counter) Exec(storePath, "PRAGMA user_version=1");
    ASSERT_EQ(ChangeCounter(storePath), counter);
    answers({}, true, "a store made again");
}

// The index tells what the store holds, not whether this program may add
// to it: a store it cannot write keeps nothing it gives.
TEST_F(StoreTest, AnIndexUpToDateDoesNotMakeAStoreThatCannotBeWrittenKeepNames) {
    {
        host::NameStore store(storePath);
        ASSERT_TRUE(store.assign("/somewhere/menu", [](const std::vector<host::StoredName>&) {
            return std::vector<host::StoredName>{{"long-name.txt", "LONG-N~1.TXT"}};
        }));
    }
    ::chmod(storePath.c_str(), 0644);
    {
        host::NameStore store(storePath);  // the index made anew for the store as it is now
        ASSERT_TRUE(store.readable());
    }
    ::chmod((storePath + ".index").c_str(), 0644);
    ::chmod(storeDir.path().c_str(), 0755);
    EXPECT_TRUE(AsUnprivileged([&] {
        host::NameStore store(storePath);
        return store.readable() && !store.databaseOpened() && !store.keeping();
    }));
}
