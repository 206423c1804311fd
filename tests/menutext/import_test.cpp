// What an import writes: the entries and pages a file leaves out go as the
// editor's delete commands remove them; new ones are made as the editor
// makes them.
#include "console/console.h"
#include "console/files.h"
#include "menu/colours.h"
#include "menu/editing.h"
#include "menu/menu.h"
#include "menutext_fixture.h"
#include "pulldown/pulldown.h"
#include "tomlform.h"

namespace menutext_test {
namespace {

// The directory's menu in its text form, with change applied.
template <class Change>
std::string Changed(Change change) {
    menutext::Problems problems;
    std::optional<menutext::MenuFolder> folder = menutext::ReadMenuFolder(console::Dos(), true, problems);
    EXPECT_TRUE(folder.has_value());
    menutext::Menu m = menutext::MenuOfFolder(*folder);
    change(m);
    return menutext::WriteMenuText(m);
}

// The state of a run of the menu program showing page.
menu::ProgramState LoadPage(int page) {
    menu::ProgramState s;
    menu::LoadMenuTables(s.tables);
    menu::LoadSettings(s, "KARVO.CNF");
    s.currentPage = page;
    menu::LoadPage(s);
    return s;
}

using ImportTest = MenuTextTest;

TEST_F(ImportTest, AnEntryLeftOutGoesAsDeleteApplicationRemovesIt) {
    MakeMenu(code);
    const Files before = Snapshot();
    menu::ProgramState s = LoadPage(1);
    menu::DeleteApplication(s, 2);  // the editor's own removal of the separator
    const Bytes expected = Read("KARVO_.1");
    for (const auto& [name, bytes] : before) Write(name, bytes);

    const std::string text = Changed([](menutext::Menu& m) {
        auto& apps = m.pages[0].applications;
        apps.erase(apps.begin() + 1);  // slot 2; slots 1 and 3 keep their numbers
    });
    ASSERT_TRUE(Import(text)) << Errors();
    EXPECT_EQ(Read("KARVO_.1"), expected);
    Files after = Snapshot();
    after.erase("KARVO_.1");
    Files unchanged = before;
    unchanged.erase("KARVO_.1");
    EXPECT_EQ(after, unchanged);
}

TEST_F(ImportTest, APageLeftOutGoesAsDeletePageRemovesIt) {
    MakeMenu(code);
    ASSERT_TRUE(Import(Changed([this](menutext::Menu& m) {
        menutext::Page third = m.pages[1];
        third.number = 3;
        third.name = "Games";
        third.password = {menutext::Password::Kind::Text, "play", {}};
        third.applications[0].name = "Chess";
        m.pages.push_back(third);
    }))) << Errors();
    const Files before = Snapshot();
    menu::PageDirectory old;
    std::copy(before.at("KARVO_.0").begin(), before.at("KARVO_.0").end(), old.bytes.begin());

    ASSERT_TRUE(Import(Changed([](menutext::Menu& m) { m.pages.erase(m.pages.begin() + 1); }))) << Errors();
    const Files after = Snapshot();
    EXPECT_EQ(after.at("KARVO_.1"), before.at("KARVO_.1"));
    EXPECT_EQ(after.at("KARVO_.2"), before.at("KARVO_.3"));  // page 3 moved down, all of it
    EXPECT_EQ(after.count("KARVO_.3") + after.count("3.BAT"), 0u);
    EXPECT_EQ(after.at("2.BAT"), before.at("2.BAT"));
    menu::PageDirectory now;
    std::copy(after.at("KARVO_.0").begin(), after.at("KARVO_.0").end(), now.bytes.begin());
    EXPECT_EQ(now.name(2), old.name(3));
    EXPECT_EQ(now.password(2), old.password(3));
    EXPECT_TRUE(menu::IsBlank(now.name(3)) && menu::IsBlank(now.password(3)));
    EXPECT_EQ(now.name(1), old.name(1));
}

TEST_F(ImportTest, ANewMenuIsMadeAsTheMenuProgramMakesItsFiles) {
    ASSERT_TRUE(Import(R"(
[[page]]
name = "Main Menu"

[[page.application]]
name = "Paused"
commands = ["C:", "CD \\GAMES", "DOOM", "echo:", "pause", "C:", "CD \\MENU", "1"]

[[page.application]]
slot = 4
name = "Next"

[[page]]
name = "Two"

[[page.application]]
name = "Only"
commands = ["C:", "CD \\"]
)")) << Errors();
    const Files files = Snapshot();
    // KARVO.CNF, KARVO_.0, two page files, two page batches, and the
    // record of the directories the entries name.
    EXPECT_EQ(files.size(), 7u);

    menu::ProgramState run;
    run.settings = menu::SettingsRecord::Fresh();
    menu::ApplyColourScheme(run, menu::kSchemeByDisplay);
    const menu::SettingsRecord& fresh = run.settings;
    EXPECT_EQ(files.at("KARVO.CNF"), Bytes(fresh.bytes.begin(), fresh.bytes.end()));

    const menu::ProgramState s = LoadPage(1);
    const menu::ApplicationBlock& block = s.block;
    EXPECT_EQ(block.command(1), menu::PadTo("C:}CD \\GAMES}DOOM}echo:}pause}C:}CD \\MENU}1}", 120));
    EXPECT_EQ(block.pauseFlag(1), '1');
    EXPECT_EQ(s.tables.texts[2][1], "Next");  // the slots in order, none left empty
    EXPECT_TRUE(menu::CommandLines(block.command(2)).empty() && menu::IsBlank(block.password(2)));  // runs nothing, asks nothing
    EXPECT_EQ(s.tables.texts[2][2], "Two");
    for (int page : {1, 2}) {
        const std::string name = std::to_string(page) + ".BAT";
        const Bytes batch = files.at(name);
        menu::WritePageBatch(page);
        EXPECT_EQ(Read(name), batch);
    }
}

}  // namespace
}  // namespace menutext_test
