#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "console/console.h"
#include "host/dosfs.h"
#include "host/headless.h"
#include "menu/files.h"
#include "menu/menu.h"
#include "menu/state.h"
#include "options_fixture.h"
#include "pulldown/pulldown.h"
#include "tempdir.h"

using testing_support::ReadText;
using testing_support::TempDir;

namespace {

namespace fs = std::filesystem;

// karvo-demo beside the tests (KARVO_BIN_DIR names the directory under
// ctest; run by hand, the test program's own directory).
std::string DemoProgram() {
    const char* dir = std::getenv("KARVO_BIN_DIR");
    fs::path bin = dir != nullptr && *dir != '\0' ? fs::path(dir) : fs::read_symlink("/proc/self/exe").parent_path();
    return (bin / "karvo-demo").string();
}

// Runs karvo-demo with arguments; drives, when given, is its KARVO_DRIVES.
int RunDemo(const std::string& arguments, const std::string& drives = "") {
    std::string program = DemoProgram();
    if (!fs::exists(program)) {
        ADD_FAILURE() << program << " is missing: build the karvo-demo target";
        return -1;
    }
    std::string environment = drives.empty() ? "" : "KARVO_DRIVES='" + drives + "' ";
    int status = std::system((environment + "'" + program + "' " + arguments + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// The demo directory seen the way the menu program sees it: a headless
// platform started there, with the drives karvo-demo used.
class MenuView {
public:
    MenuView(const std::string& dir, const host::DriveMap& drives) {
        host::HeadlessPlatform::Options o;
        o.hostDir = dir;
        o.drives = drives;
        platform_ = std::make_unique<host::HeadlessPlatform>(o);
        session_ = std::make_unique<console::Session>(*platform_);
        menuText = console::CurrentDirectoryText();
    }
    void LoadPage(int page) {
        state.currentPage = page;
        menu::LoadPage(state);
    }

    // True when the command processor finds base in the directory that the
    // first two lines select; the menu directory is current again after.
    bool ProgramFound(const std::string& driveLine, const std::string& cdLine, const std::string& base) {
        bool found = console::SetDrive(driveLine[0]) && console::ChangeDirectory(cdLine.substr(3)) &&
                     console::FileExists(base + ".EXE");
        console::SetDrive(menuText[0]);
        console::ChangeDirectory(menuText);
        return found;
    }

    host::HeadlessPlatform& platform() { return *platform_; }
    std::string menuText;
    menu::ProgramState state;

private:
    std::unique_ptr<host::HeadlessPlatform> platform_;
    std::unique_ptr<console::Session> session_;
};

TEST(DemoTest, BuildsAReadyMenuDirectory) {
    // The menu on a drive of its own, so that its DOS names depend on
    // nothing outside this test; the programs stay on C:.
    TempDir root;
    const std::string dir = root / "demo menu";  // made by karvo-demo
    ASSERT_EQ(RunDemo(Quoted(dir), "C=/;D=" + root.path()), 0);

    const std::pair<const char*, std::uintmax_t> sizes[] = {
        {"KARVO.CNF", 288}, {"KARVO_.0", 969}, {"KARVO_.1", 3686}, {"KARVO_.2", 3686}};
    for (const auto& [name, size] : sizes) {
        ASSERT_TRUE(fs::exists(dir + "/" + name)) << name;
        EXPECT_EQ(fs::file_size(dir + "/" + name), size) << name;
    }

    MenuView view(dir, {{'C', "/"}, {'D', root.path()}});
    EXPECT_EQ(view.menuText, "D:\\DEMOME~1");
    const std::string drive = view.menuText.substr(0, 2);
    const std::string cd = "CD " + view.menuText.substr(2);
    for (int page : {1, 2})
        EXPECT_EQ(ReadText(dir + "/" + std::to_string(page) + ".BAT"),
                  "@echo off\r\n" + drive + "\r\ncd " + view.menuText.substr(2) + "\r\nKARVO " +
                      std::to_string(page) + "\r\nKARVOGO\r\n");

    menu::LoadSettings(view.state, "KARVO.CNF");
    EXPECT_EQ(options_test::RecordColours(view.state), options_test::kColourPreset);
    menu::LoadMenuTables(view.state.tables);
    view.LoadPage(1);
    const auto& texts = view.state.tables.texts;
    EXPECT_EQ(texts[1][2], "Main Menu");
    EXPECT_EQ(texts[2][2], "Tools");
    EXPECT_EQ(texts[3][2], "");

    // Directory listing: the program's drive and directory, ls with its
    // arguments and a pause, then back to page 1 of this menu.
    EXPECT_EQ(texts[1][1], "Directory listing");
    std::vector<std::string> lines = menu::CommandLines(view.state.block.command(1));
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[2], "LS -l %HOME%");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.end()),
              (std::vector<std::string>{"echo:", "pause", drive, cd, "1"}));
    EXPECT_TRUE(view.ProgramFound(lines[0], lines[1], "LS")) << lines[0] << " " << lines[1];
    EXPECT_EQ(view.state.block.pauseFlag(1), '1');

    // Every entry of both pages runs a program the command processor
    // finds, and returns to its own page.
    for (int page : {1, 2}) {
        view.LoadPage(page);
        int named = 0;
        bool emptySeen = false;
        for (int slot = 1; slot <= 19; ++slot) {
            SCOPED_TRACE("page " + std::to_string(page) + " slot " + std::to_string(slot));
            const std::string name = view.state.tables.texts[static_cast<std::size_t>(slot)][1];
            const std::string field = view.state.block.command(slot);
            EXPECT_FALSE(emptySeen && !name.empty());  // no gaps before the last entry
            emptySeen = emptySeen || name.empty();
            if (name.empty() || name == "-") {
                EXPECT_TRUE(menu::CommandLines(field).empty());  // runs nothing
                continue;
            }
            ++named;
            std::vector<std::string> l = menu::CommandLines(field);
            ASSERT_GE(l.size(), 7u);
            EXPECT_EQ(l[0].size(), 2u);
            EXPECT_EQ(l[0][1], ':');
            EXPECT_EQ(l[1].substr(0, 4), "CD \\");
            EXPECT_EQ(l[3], "echo:");
            EXPECT_EQ(l[l.size() - 3], drive);
            EXPECT_EQ(l[l.size() - 2], cd);
            EXPECT_EQ(l.back(), std::to_string(page));
            EXPECT_EQ(l.size() == 8, view.state.block.pauseFlag(slot) == '1');
            EXPECT_TRUE(view.ProgramFound(l[0], l[1], l[2].substr(0, l[2].find(' '))));
            EXPECT_TRUE(menu::IsBlank(view.state.block.password(slot)));
        }
        EXPECT_GE(named, 3);
    }
    EXPECT_EQ(view.state.tables.texts[6][1], "NUMRO calculator");
    EXPECT_EQ(menu::CommandLines(view.state.block.command(6))[1], cd);
    EXPECT_TRUE(menu::IsBlank(view.state.directory.password(1)));
    EXPECT_TRUE(menu::IsBlank(view.state.directory.password(2)));

    // The calculator beside the menu is offered as NUMRO.EXE.
    EXPECT_TRUE(console::FileExists("NUMRO.EXE"));
}

TEST(DemoTest, NumroIsAnInteractiveCalculator) {
    TempDir dir;
    ASSERT_EQ(RunDemo(Quoted(dir.path())), 0);
    std::string command = "printf '6*7\\nquit\\n' | " + Quoted(dir / "numro") + " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) output += buffer;
    EXPECT_NE(output.find("NUMRO calculator \xE2\x80\x94 type expressions, quit to return"), std::string::npos)
        << output;
    EXPECT_NE(output.find("42"), std::string::npos) << output;
}

TEST(DemoTest, LeavesAnExistingMenuAlone) {
    TempDir dir;
    testing_support::WriteText(dir / "KARVO.CNF", "mine");
    EXPECT_NE(RunDemo(Quoted(dir.path())), 0);
    EXPECT_EQ(ReadText(dir / "KARVO.CNF"), "mine");
    EXPECT_FALSE(fs::exists(dir / "1.BAT"));
    EXPECT_FALSE(fs::exists(dir / "KARVO_.1"));
}

TEST(DemoTest, RefusesADirectoryOnNoDrive) {
    TempDir root;
    fs::create_directory(root / "drive");
    EXPECT_NE(RunDemo(Quoted(root / "menu"), "C=" + (root / "drive")), 0);
    EXPECT_FALSE(fs::exists(root / "menu/KARVO.CNF"));
    EXPECT_FALSE(fs::exists(root / "drive/KARVO.CNF"));
}

TEST(DemoTest, WantsExactlyOneDirectory) {
    EXPECT_EQ(RunDemo(""), 2);
    EXPECT_EQ(RunDemo("a b"), 2);
}

}  // namespace
