// A menu's record of what its entries name: its file (every byte value of
// a host name, and any damage found), and launches through it while
// programs come, go and are renamed beside the recorded ones and the name
// store is swapped or lost.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "host/dosfs.h"
#include "host/menurecord.h"
#include "host/process.h"
#include "tempdir.h"

namespace {

using testing_support::TempDir;
using testing_support::WriteBytes;
using testing_support::WriteText;
namespace fs = std::filesystem;
using State = host::RecordReading::State;

void MakeProgram(const std::string& path) {
    WriteText(path, "#!/bin/sh\n");
    ::chmod(path.c_str(), 0755);
}

host::MenuRecord SampleRecord() {
    std::string every;  // every byte a host name may hold
    for (int c = 1; c < 256; ++c)
        if (c != '/') every += static_cast<char>(c);
    host::RecordedPath dir{1, 3, 10, host::RecordedPath::Kind::Directory, host::RecordedPath::Base::Drive,
                           host::RecordedPath::Form::DriveLine, 'C', "/", {"apps", every}, {"APPS", "AB1234~1"}, false};
    host::RecordedPath program{2, 0, 3, host::RecordedPath::Kind::Program, host::RecordedPath::Base::Drive,
                               host::RecordedPath::Form::Bare, 'C', "/", {"apps", every, "run"},
                               {"APPS", "AB1234~1", "RUN.EXE"}, true};
    host::RecordedPath back{5, 3, 1, host::RecordedPath::Kind::Directory, host::RecordedPath::Base::Menu,
                            host::RecordedPath::Form::DriveLine, 'C', "", {}, {}, false};
    host::MenuRecord r;
    r.drives = {{'C', "/"}, {'H', "/home/\xff\x01 x"}};
    r.entries.push_back({1, 2, {"C:", "CD \\APPS\\AB1234~1", "RUN", "echo:", "C:", "CD \\", "1"}, {dir, program, back}});
    r.entries.push_back({19, 19, {"X:"}, {}});
    return r;
}

TEST(MenuRecordFile, KeepsEveryByteAndRefusesEveryDamage) {
    const host::MenuRecord record = SampleRecord();
    const std::vector<std::uint8_t> bytes = host::MenuRecordBytes(record);
    const host::RecordReading good = host::ParseMenuRecord(bytes, "R");
    ASSERT_EQ(good.state, State::Good) << good.problem;
    EXPECT_EQ(good.record.drives, record.drives);
    EXPECT_EQ(good.record.entries, record.entries);

    // Cut short anywhere, one byte changed anywhere, one more at the end:
    // never taken for a record, always said in one line naming the file.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        const host::RecordReading cut = host::ParseMenuRecord({bytes.begin(), bytes.begin() + static_cast<long>(n)}, "R");
        EXPECT_EQ(cut.state, State::Damaged) << n;
        std::vector<std::uint8_t> changed = bytes;
        changed[n] ^= 0x20;
        const host::RecordReading flipped = host::ParseMenuRecord(changed, "R");
        EXPECT_NE(flipped.state, State::Good) << n;
        EXPECT_TRUE(flipped.problem.rfind("R ", 0) == 0 && flipped.problem.find('\n') == std::string::npos)
            << flipped.problem;
    }
    std::vector<std::uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_EQ(host::ParseMenuRecord(longer, "R").state, State::Damaged);
    std::vector<std::uint8_t> newer = bytes;
    newer[8] = 2;
    EXPECT_EQ(host::ParseMenuRecord(newer, "R").state, State::Newer);
}

TEST(MenuRecordFile, OnlyARegularFileIsRead) {
    TempDir tmp;
    host::DosFs dos(host::DriveMap{{'C', tmp.path()}}, tmp.path());
    EXPECT_EQ(dos.readMenuRecord(tmp.path()).state, State::Missing);
    const std::string file = tmp / "KARVO.REC";
    WriteBytes(tmp / "real", host::MenuRecordBytes(SampleRecord()));
    struct Case {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"a link", [&] { fs::create_symlink(tmp / "real", file); }},
        {"a FIFO", [&] { ::mkfifo(file.c_str(), 0600); }},
        {"a directory", [&] { fs::create_directory(file); }},
    };
    for (const Case& c : cases) {
        c.make();
        const host::RecordReading r = dos.readMenuRecord(tmp.path());
        EXPECT_EQ(r.state, State::Damaged) << c.what;
        EXPECT_NE(r.problem.find(file), std::string::npos) << c.what << ": " << r.problem;
        EXPECT_EQ(host::ReadMenuRecordFile(tmp.path()).state, State::Damaged) << c.what;
        fs::remove(file);
    }
    fs::rename(tmp / "real", file);
    EXPECT_EQ(dos.readMenuRecord(tmp.path()).state, State::Good);
}

TEST(MenuRecordLines, APathThatIsNoLongerWhatItWasLaunchesNothing) {
    TempDir tmp;
    fs::create_directories(tmp / "menu");
    fs::create_directories(tmp / "apps/tool box");
    fs::create_directories(tmp / "elsewhere");
    MakeProgram(tmp / "apps/tool box/run");
    MakeProgram(tmp / "elsewhere/run");
    host::DosFs dos(host::DriveMap{{'C', tmp.path()}}, tmp / "menu");
    const std::vector<std::string> lines = {"C:", "CD " + dos.dosPathOf(tmp / "apps/tool box").value().substr(2), "RUN",
                                            "echo:", "C:", "CD \\MENU", "1"};
    const host::RecordedEntry entry{1, 1, lines, host::RecordLines(dos, lines, tmp / "menu")};
    ASSERT_EQ(entry.paths.size(), 3u);
    std::string problem;
    ASSERT_TRUE(host::RewriteRecordedLines(dos, entry, tmp / "menu", problem)) << problem;

    struct Case {
        const char* what;
        std::function<void()> change;
        const char* said;
    } cases[] = {
        {"the program replaced by a directory", [&] { fs::remove(tmp / "apps/tool box/run");
                                                      fs::create_directory(tmp / "apps/tool box/run"); }, "is now a directory"},
        {"the program replaced by a link elsewhere", [&] { fs::remove_all(tmp / "apps/tool box/run");
                                                           fs::create_symlink(tmp / "elsewhere/run", tmp / "apps/tool box/run"); },
         "is now a link"},
        {"its directory replaced by a link elsewhere", [&] { fs::remove_all(tmp / "apps/tool box");
                                                             fs::create_directory_symlink(tmp / "elsewhere", tmp / "apps/tool box"); },
         "is now a link to"},
        {"its directory gone", [&] { fs::remove_all(tmp / "apps/tool box"); }, "is no longer there"},
    };
    for (const Case& c : cases) {
        c.change();
        problem.clear();
        EXPECT_FALSE(host::RewriteRecordedLines(dos, entry, tmp / "menu", problem)) << c.what;
        EXPECT_NE(problem.find(c.said), std::string::npos) << c.what << ": " << problem;
        fs::remove_all(tmp / "apps/tool box");
        fs::create_directories(tmp / "apps/tool box");
        MakeProgram(tmp / "apps/tool box/run");
    }
}

// Programs under apps/ whose long names share a start, so that their
// aliases are handed out in an order that moves with every install;
// entries made for some of them; and launches through the record with the
// store kept, swapped for a fresh one, for another that named the
// directory otherwise, or lost.
class RecordedLaunches : public ::testing::Test {
protected:
    RecordedLaunches() {
        fs::create_directories(tmp / "menu");
        fs::create_directories(apps);
        WriteText(tmp / "plain", "");  // no store can be made below a file
        saved = getenv("KARVO_NAMES") ? getenv("KARVO_NAMES") : "";
    }
    ~RecordedLaunches() override { ::setenv("KARVO_NAMES", saved.c_str(), 1); }

    // A view as a new program sees it, with the store named.
    std::unique_ptr<host::DosFs> View(const std::string& store) {
        ::setenv("KARVO_NAMES", store.c_str(), 1);
        return std::make_unique<host::DosFs>(host::DriveMap{{'C', tmp.path()}}, tmp / "menu");
    }
    std::string Store(int n) const { return stores / ("names" + std::to_string(n) + ".db"); }

    // The lines a hand-back gives for a program, as the view names it.
    std::vector<std::string> HandBack(host::DosFs& dos, const std::string& program) {
        const std::optional<host::DosPathParts> dir = dos.partsOf(apps);
        const std::optional<std::string> name = dos.names().dosNameOf(apps, program);
        EXPECT_TRUE(dir && name);
        const std::string text = dir->text();
        return {text.substr(0, 2), "CD " + text.substr(2), name->substr(0, name->rfind('.')), "echo:", "C:",
                "CD \\MENU", "1"};
    }

    // What the command processor runs for the lines, in a view of its own
    // that knows the record's names: the program's host path, or "" where
    // a line finds nothing.
    std::string Run(const std::string& store, const host::MenuRecord& record, const std::vector<std::string>& lines) {
        auto dos = View(store);
        dos->useMenuRecord(record, tmp / "menu");
        if (!dos->setDrive(lines[0][0]) || !dos->changeDirectory(lines[1].substr(3))) return "";
        const std::optional<host::Command> c = host::ResolveCommand(*dos, lines[2], host::SearchPlaces{});
        return c ? c->hostPath : "";
    }

    TempDir tmp;
    TempDir stores;
    std::string apps = tmp / "apps";
    std::string saved;
};

TEST_F(RecordedLaunches, EachRunsItsRecordedProgramOrNone) {
    std::mt19937 random(24);
    const char* const starts[] = {"photo-", "photo_", "Photo ", "photograph"};
    int installed = 0;
    const auto install = [&] {
        std::string name = starts[random() % 4];
        name += std::to_string(installed++) + (random() % 2 ? "-tool" : ".sh");
        MakeProgram(apps + "/" + name);
        return name;
    };
    std::vector<std::string> programs;
    for (int i = 0; i < 6; ++i) programs.push_back(install());

    // Entries for three programs, made with store 0.
    host::MenuRecord record;
    std::vector<std::pair<std::string, std::vector<std::string>>> entries;  // program, lines as made
    {
        auto dos = View(Store(0));
        record.drives = dos->drives();
        for (int slot = 1; slot <= 3; ++slot) {
            const std::string& program = programs[static_cast<std::size_t>(slot) * 2 - 1];
            const std::vector<std::string> lines = HandBack(*dos, program);
            record.put({1, slot, lines, host::RecordLines(*dos, lines, tmp / "menu")});
            ASSERT_EQ(record.entries.back().paths.size(), 3u) << program;
            entries.emplace_back(apps + "/" + program, lines);
        }
    }

    int store = 0;
    int ran = 0;
    for (int round = 0; round < 60; ++round) {
        // Something happens beside the recorded programs.
        switch (random() % 5) {
        case 0:
        case 1: programs.push_back(install()); break;
        case 2: {  // one goes, perhaps a recorded one
            if (programs.size() <= 1) break;
            const std::size_t i = random() % programs.size();
            fs::remove(apps + "/" + programs[i]);
            programs.erase(programs.begin() + static_cast<long>(i));
            break;
        }
        case 3: {  // one is renamed, perhaps to a recorded one's name
            if (programs.size() <= 1) break;
            const std::size_t from = random() % programs.size(), to = random() % programs.size();
            const std::string name = from == to ? install() : programs[to];
            fs::rename(apps + "/" + programs[from], apps + "/" + name);
            programs.erase(programs.begin() + static_cast<long>(from));
            if (from == to) programs.back() = name;
            break;
        }
        default: store = static_cast<int>(random() % 4); break;  // kept, fresh, another's, lost
        }
        // A fresh store is a new file each round; a lost one cannot be made.
        const std::string lost = tmp / "plain/names.db";
        const std::string storePath = store == 3 ? lost : store == 1 ? Store(100 + round) : Store(store);

        for (std::size_t e = 0; e < entries.size(); ++e) {
            const auto& [program, made] = entries[e];
            const bool there = fs::exists(program);
            std::string problem;
            auto dos = View(storePath);
            dos->useMenuRecord(record, tmp / "menu");
            const std::optional<std::vector<std::string>> lines =
                host::RewriteRecordedLines(*dos, record.entries[e], tmp / "menu", problem);
            if (!there) {
                EXPECT_FALSE(lines) << program << " is gone, yet the entry launches";
                EXPECT_NE(problem.find(program), std::string::npos) << problem;
            } else {
                ASSERT_TRUE(lines) << problem;
                EXPECT_EQ(Run(storePath, record, *lines), program) << "round " << round << ", store " << store;
                ++ran;
            }
            // The lines as they were made, never rewritten: where the store
            // keeps nothing or never named the directory, they run their
            // own program or nothing.
            for (const std::string& unknowing : {lost, Store(1000 + round * 10 + static_cast<int>(e))}) {
                const std::string got = Run(unknowing, record, made);
                EXPECT_TRUE(got.empty() || got == program) << "round " << round << ": " << got;
            }
        }
        if (store == 2 && round % 7 == 0) {
            // Store 2 names the directory again, in its own order.
            auto dos = View(Store(2));
            dos->names().table(apps);
        }
    }
    EXPECT_GT(ran, 0);
}

}  // namespace
