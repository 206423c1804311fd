// Export then import of an unchanged menu leaves every file as it was.
#include <chrono>
#include <filesystem>

#include "menu/menu.h"
#include "menutext_fixture.h"
#include "tomlform.h"

namespace menutext_test {
namespace {

namespace fs = std::filesystem;

const fs::path kDemo = fs::path(__FILE__).parent_path().parent_path().parent_path() / "tools" / "demo";

// Puts every file's time an hour back, so that a rewrite shows.
void AgeFiles(const std::string& dir) {
    for (const auto& entry : fs::directory_iterator(dir))
        fs::last_write_time(entry.path(), fs::last_write_time(entry.path()) - std::chrono::hours(1));
}

std::map<std::string, fs::file_time_type> Times(const std::string& dir) {
    std::map<std::string, fs::file_time_type> times;
    for (const auto& entry : fs::directory_iterator(dir)) times[entry.path().filename().string()] = entry.last_write_time();
    return times;
}

struct Fixture {
    const char* name;
    void (*make)(const menutext::PasswordCode&);
};

// The first run of the menu program, then its start on page 1 and the
// exit to DOS.
void FirstRun(const menutext::PasswordCode&) {
    ASSERT_EQ(menu::RunMenuProgram(""), 0);
    auto& platform = dynamic_cast<host::HeadlessPlatform&>(console::Platform());
    platform.key(27);
    platform.key(13);
    ASSERT_EQ(menu::RunMenuProgram("1"), 0);
}

class RoundTrip : public MenuTextTest, public ::testing::WithParamInterface<Fixture> {};

TEST_P(RoundTrip, ExportThenImportWritesNothing) {
    GetParam().make(code);
    AgeFiles(dir.menuDir());
    const Files before = Snapshot();
    const auto times = Times(dir.menuDir());

    const std::optional<menutext::FilePlan> plan = Import(Export());
    ASSERT_TRUE(plan) << Errors();
    EXPECT_TRUE(plan->writes.empty() && plan->removals.empty());
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Times(dir.menuDir()), times);
}

INSTANTIATE_TEST_SUITE_P(Menus, RoundTrip,
                         ::testing::Values(Fixture{"FirstRun", FirstRun}, Fixture{"Edited", MakeMenu}),
                         [](const ::testing::TestParamInfo<Fixture>& p) { return std::string(p.param.name); });

// The files of a first run, exported and imported into an empty
// directory, are the files the menu program wrote.
TEST_F(MenuTextTest, AFirstRunMenuImportsIntoAnEmptyDirectoryAsTheMenuProgramWroteIt) {
    FirstRun(code);
    Files first = Snapshot();
    first.erase("karvogo.bat");  // the menu program's launch batch, no menu file
    const std::string text = Export();
    testing_support::HeadlessMenuDir other;
    ASSERT_TRUE(Import(text)) << Errors();
    EXPECT_EQ(FilesIn(other.menuDir()), first);
}

// The demo menu, imported from its text form into D:\MENU (its programs
// are found on PATH, on C: = /), exports to a text that imports to the
// same bytes, there and in a second D:\MENU.
TEST(DemoMenu, ImportedExportsToTheSameBytes) {
    struct MenuOnD {
        testing_support::TempDir root;
        std::unique_ptr<host::HeadlessPlatform> platform;
        std::unique_ptr<console::Session> session;
        MenuOnD() {
            fs::create_directory(root / "MENU");
            fs::copy_file(kDemo / "numro", root / "MENU/numro");
            host::HeadlessPlatform::Options o;
            o.hostDir = root / "MENU";
            o.drives['C'] = "/";
            o.drives['D'] = root.path();
            platform = std::make_unique<host::HeadlessPlatform>(o);
            session = std::make_unique<console::Session>(*platform);
        }
    };
    const menutext::PasswordCode code = menutext::PasswordCode::Menu();
    const std::string demo = testing_support::ReadText((kDemo / "demo-menu.toml").string());

    std::string exported;
    Files first;
    {
        MenuOnD m;
        menutext::Problems problems;
        ASSERT_TRUE(menutext::ImportText(m.platform->dos(), demo, code, problems)) << ::testing::PrintToString(problems.errors());
        first = FilesIn(m.root / "MENU");
        EXPECT_TRUE(first.count("KARVO_.2") == 1 && first.count("2.BAT") == 1);
        exported = menutext::ExportText(m.platform->dos(), code, problems).value_or("");
        menutext::FilePlan plan;
        ASSERT_TRUE(menutext::ImportText(m.platform->dos(), exported, code, problems, &plan));
        EXPECT_TRUE(plan.writes.empty() && plan.removals.empty());
        EXPECT_EQ(FilesIn(m.root / "MENU"), first);
    }
    // Elsewhere the same menu files; the record holds that drive map.
    MenuOnD other;
    menutext::Problems problems;
    ASSERT_TRUE(menutext::ImportText(other.platform->dos(), exported, code, problems));
    Files there = FilesIn(other.root / "MENU");
    EXPECT_EQ(there.erase("KARVO.REC"), 1u);
    first.erase("KARVO.REC");
    EXPECT_EQ(there, first);
}

}  // namespace
}  // namespace menutext_test
