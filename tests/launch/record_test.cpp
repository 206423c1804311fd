// Launches through the menu's record (KARVO.REC): an entry runs the program
// it was made for as the name store names it now, a program that is gone
// is named in a message box and nothing runs, and a record that cannot be
// used launches nothing.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "console/console.h"
#include "dialog_probe.h"
#include "headless_fixture.h"
#include "host/menurecord.h"
#include "host/process.h"
#include "menu/files.h"
#include "menu/menu.h"
#include "menu/state.h"

using testing_support::ReadBytes;
using testing_support::ReadText;
using testing_support::TempDir;
using testing_support::WriteBytes;
using testing_support::WriteText;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint8_t kEnter = 13, kEsc = 27;
const std::string kIdleBatch = "cd \\\r\n";

class RecordLaunchTest : public ::testing::Test {
protected:
    RecordLaunchTest() {
        const char* saved = std::getenv("KARVO_NAMES");
        savedStore = saved != nullptr ? saved : "";
        fs::create_directories(menuDir);
        UseStore("a");
        fs::create_directories(apps);
        Install("long-name-b");
        menu::RunMenuProgram(state, "");
        Restart();
        (*platform).key(kEsc);
        (*platform).key(kEnter);
        menu::RunMenuProgram(state, "1");  // KARVO_.1 and the idle LaunchBatch
        Restart();
    }
    ~RecordLaunchTest() override {
        session.reset();
        platform.reset();
        ::setenv("KARVO_NAMES", savedStore.c_str(), 1);
    }

    // A store of its own for the runs that follow.
    void UseStore(const std::string& name) {
        ::setenv("KARVO_NAMES", (stores / (name + ".db")).c_str(), 1);
        Restart();
    }
    // A fresh platform and session, as for a new run of a program.
    void Restart() {
        session.reset();
        host::HeadlessPlatform::Options o;
        o.hostDir = menuDir;
        o.drives['C'] = root.path();
        platform = std::make_unique<probe::ProbePlatform>(o);
        session = std::make_unique<console::Session>(*platform);
    }
    std::string File(const std::string& name) const { return menuDir + "/" + name; }
    void Install(const std::string& name) {
        WriteText(apps + "/" + name, "#!/bin/sh\n");
        ::chmod((apps + "/" + name).c_str(), 0755);
    }
    // Slot 1 of page 1 runs apps/program, as the File Location Service
    // hands it back with the names the view gives now.
    void SetSlot1(const std::string& program) {
        host::DosFs& dos = (*platform).dos();
        const std::string name = dos.names().dosNameOf(apps, program).value_or("?");
        const std::string field = "C:}CD " + dos.dosPathOf(apps).value_or("?").substr(2) + "}" +
                                  name.substr(0, name.rfind('.')) + "}echo:}C:}CD \\MENU}1}";
        Bytes page = ReadBytes(File("KARVO_.1"));
        const std::string padded = menu::PadTo(field, 120);
        std::copy(padded.begin(), padded.end(), page.begin() + 665);
        WriteBytes(File("KARVO_.1"), page);
    }
    // Chooses slot 1; true when the run ended in a launch.
    bool Launch() {
        platform->key(kEnter);
        platform->shot();  // the message box, where one comes, and the key that closes it
        platform->key(kEsc);
        platform->key(kEnter);
        EXPECT_EQ(menu::RunMenuProgram(state, "1"), 0);
        // What the photographs show, box frames and line breaks as blanks.
        std::string text;
        for (const host::Display& d : platform->shots)
            for (int row = 1; row <= d.rows(); ++row)
                for (int col = 1; col <= host::Display::kColumns; ++col) {
                    const char c = static_cast<char>(d.at(row, col).ch);
                    text += c == '\xB3' || c == '\xB0' ? ' ' : c;  // the frame's side, the desktop
                }
        shown.clear();
        for (char c : text)
            if (c != ' ' || (!shown.empty() && shown.back() != ' ')) shown += c;
        const bool launched = ReadText(File("karvogo.bat")) != kIdleBatch;
        Restart();
        return launched;
    }
    // What the command processor runs for the LaunchBatch's program line,
    // in a fresh view that knows the record's names.
    std::string Runs() {
        const std::string batch = ReadText(File("karvogo.bat"));
        std::vector<std::string> lines;
        for (std::size_t at = 0; at < batch.size();) {
            const std::size_t end = std::min(batch.find("\r\n", at), batch.size());
            lines.push_back(batch.substr(at, end - at));
            at = end + 2;
        }
        host::DosFs dos(host::DriveMap{{'C', root.path()}}, menuDir);
        const host::RecordReading r = dos.readMenuRecord(menuDir);
        if (r.state == host::RecordReading::State::Good) dos.useMenuRecord(r.record, menuDir);
        if (lines.size() < 4 || !dos.changeDirectory(lines[2].substr(3))) return "";
        const std::optional<host::Command> c = host::ResolveCommand(dos, lines[3], host::SearchPlaces{});
        return c ? c->hostPath : "";
    }

    TempDir stores;
    std::string savedStore;
    TempDir root;
    std::string menuDir = root / "MENU";
    std::unique_ptr<probe::ProbePlatform> platform;
    std::unique_ptr<console::Session> session;
    std::string apps = root / "apps";
    menu::ProgramState state;
    std::string shown;
};

TEST_F(RecordLaunchTest, AnEntryRunsItsProgramWithAnyStoreOrNothingOnceItIsGone) {
    SetSlot1("long-name-b");
    ASSERT_TRUE(Launch()) << shown;
    EXPECT_EQ(Runs(), apps + "/long-name-b");
    ASSERT_TRUE(fs::exists(File("KARVO.REC")));  // recorded at its first launch
    const Bytes page = ReadBytes(File("KARVO_.1"));

    // long-name-a sorts first: a store that never named the directory
    // gives it the alias the entry's line holds.
    Install("long-name-a");
    for (const char* store : {"b", "c"}) {
        UseStore(store);
        ASSERT_TRUE(Launch()) << store << ":\n" << shown;
        EXPECT_EQ(Runs(), apps + "/long-name-b") << store << ": " << ReadText(File("karvogo.bat"));
        EXPECT_EQ(ReadBytes(File("KARVO_.1")), page);  // the menu files keep their bytes
    }

    fs::remove(apps + "/long-name-b");
    EXPECT_FALSE(Launch());
    EXPECT_NE(shown.find("long-name-b is no longer there"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Nothing was launched."), std::string::npos) << shown;
    EXPECT_TRUE((*platform).failures.empty());
}

TEST_F(RecordLaunchTest, ARecordThatCannotBeUsedLaunchesNothing) {
    SetSlot1("long-name-b");
    ASSERT_TRUE(Launch());
    const std::string file = File("KARVO.REC");
    const Bytes good = ReadBytes(file);
    struct Case {
        const char* what;
        const char* said;
        std::function<void()> make;
    } cases[] = {
        {"damaged", "is damaged", [&] { Bytes b = good; b.back() ^= 1; WriteBytes(file, b); }},
        {"cut short", "is damaged", [&] { WriteBytes(file, Bytes(good.begin(), good.begin() + 40)); }},
        {"newer", "newer version", [&] { Bytes b = good; b[8] = 9; WriteBytes(file, b); }},
        {"a link", "cannot be read", [&] { WriteBytes(file + "-real", good); fs::create_symlink(file + "-real", file); }},
        {"a FIFO", "cannot be read", [&] { ::mkfifo(file.c_str(), 0600); }},
    };
    for (const Case& c : cases) {
        fs::remove(file);
        c.make();
        EXPECT_FALSE(Launch()) << c.what;
        EXPECT_NE(shown.find(c.said), std::string::npos) << c.what << ":\n" << shown;
        EXPECT_EQ(ReadText(File("karvogo.bat")), kIdleBatch) << c.what;
    }
}

}  // namespace
