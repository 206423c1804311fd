// Adding, renaming and deleting pages.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "console/files.h"
#include "editing_fixture.h"

namespace editing_test {
namespace {

using menu::PadTo;

// A name as the stored records return it: PadTo brings it to the 35 characters of the field, so an
// exact comparison checks the padding too.
std::string NameField(const std::string& name) { return PadTo(name, 35); }
// What the 16-character password field of a page without a password holds.
const std::string kNoPassword(16, ' ');

class PagesTest : public EditingTest {
protected:
    // Reads column 2 of the menu tables in memory for all 19 pages, empty names included, so it
    // shows what the menu displays and not what the directory file holds.
    std::vector<std::string> PageNames() {
        std::vector<std::string> names;
        for (int page = 1; page <= 19; ++page)
            names.push_back(S().tables.texts[static_cast<std::size_t>(page)][2]);
        return names;
    }
    // The page names of the Page menu up to the first empty one.
    std::vector<std::string> PagesInUse() {
        std::vector<std::string> names;
        for (const std::string& n : PageNames()) {
            // Stops at the first gap: a name behind an empty slot is not reported, so comparing
            // the result also proves that the used pages follow each other without holes.
            if (n.empty()) break;
            names.push_back(n);
        }
        return names;
    }
    // Row text counts from 0, so offset 19 is screen column 20; 35 is the full width of a name,
    // trailing blanks included.
    std::string StatusPageName() { return Row(S().screenLines).substr(19, 35); }
};

// ----------------------------------------------------------------- Add --

TEST_F(PagesTest, AddPageCreatesTheNextPageAndItsBatchAndShowsPageOne) {
    AddPages({"Two", "Three"});
    // AddPages ends with page 1 loaded, so this entry goes to page 1; it must come before page 3
    // is made the current one.
    SetEntries({"Main app"});
    S().currentPage = 3;
    menu::LoadPage(S());

    Type("Games");
    Enter();
    menu::AddPage(S());

    // Pages 1 to 3 are in use, so the new page must be number 4, with KARVO_.4 and 4.BAT.
    const menu::ApplicationBlock added = DiskBlock(4);
    EXPECT_EQ(NameField("your application here"), added.name(1));
    EXPECT_EQ(NameField(""), added.name(2));
    EXPECT_TRUE(Exists("4.BAT"));
    const menu::PageDirectory directory = DiskDirectory();
    EXPECT_EQ(NameField("Games"), directory.name(4));
    EXPECT_EQ(kNoPassword, directory.password(4));
    EXPECT_EQ(NameField("Two"), directory.name(2));
    EXPECT_EQ((std::vector<std::string>{"Main Menu", "Two", "Three", "Games"}), PagesInUse());

    // The command started from page 3, so these checks show that page 1 was really loaded again:
    // its file name, its entry and its name on the status line.
    EXPECT_EQ(1, S().currentPage);
    EXPECT_EQ("KARVO_.1", S().pageFileName);
    EXPECT_EQ(std::vector<std::string>{"Main app"}, Names());
    EXPECT_EQ(NameField("Main Menu"), StatusPageName());
}

// Add Page stopped after each of its writes, as a kill on a slow disk
// stops it: the next start finds either no new page, or the page with the
// name typed and the batch that brings the menu back to it; never a page
// without its name ("Menu  3").
TEST_F(PagesTest, AddPageStoppedAfterAnyWriteLeavesNoPageOrThePageWithItsName) {
    struct Killed {};
    AddPages({"Two"});
    std::map<std::string, Bytes> before;
    for (const auto& e : std::filesystem::directory_iterator(dir.menuDir()))
        before[e.path().filename().string()] = testing_support::ReadBytes(e.path().string());
    int writes = 0;  // of a whole Add Page, counted on the first pass
    for (int stopAfter = 0;; ++stopAfter) {
        for (const auto& e : std::filesystem::directory_iterator(dir.menuDir())) std::filesystem::remove(e.path());
        for (const auto& [name, bytes] : before) testing_support::WriteBytes(dir.file(name), bytes);
        S() = menu::ProgramState{};
        S().tables.texts[0][0] = menu::kProgramTitle;
        menu::LoadMenuTables(S().tables);
        menu::LoadSettings(S(), "KARVO.CNF");
        menu::LoadPage(S());

        int done = 0;
        console::Dos().afterEachWrite([&](const std::string&) {
            if (++done == stopAfter) throw Killed{};
        });
        Type("Games");
        Enter();
        bool killed = false;
        try {
            menu::AddPage(S());
        } catch (const Killed&) {
            killed = true;
        }
        console::Dos().afterEachWrite(nullptr);
        if (stopAfter == 0) writes = done;
        if (stopAfter > 0 && !killed) break;  // past the last write

        // The next start.
        menu::ProgramState next;
        next.tables.texts[0][0] = menu::kProgramTitle;
        menu::LoadMenuTables(next.tables);
        menu::LoadSettings(next, "KARVO.CNF");
        menu::LoadPage(next);
        menu::RecoverPageNames(next);
        const std::string name = next.tables.texts[3][2];
        EXPECT_TRUE(name.empty() || name == "Games") << "stopped after write " << stopAfter << ": page 3 is " << name;
        if (name == "Games") {
            EXPECT_TRUE(Exists("3.BAT")) << "stopped after write " << stopAfter;
            next.currentPage = 3;
            menu::LoadPage(next);
            EXPECT_EQ(next.tables.texts[1][1], "your application here") << "stopped after write " << stopAfter;
        }
        EXPECT_EQ(next.tables.texts[2][2], "Two") << "stopped after write " << stopAfter;
    }
    EXPECT_GE(writes, 3);  // the batch, the directory and the page file, each a kill point
}

TEST_F(PagesTest, ANewPageTakesNothingFromThePageShownBefore) {
    AddPages({"Two"});
    S().currentPage = 2;
    menu::LoadPage(S());
    SetEntries({"Secret", "Other"});  // commands, pause flags and passwords
    Type("New");
    Enter();
    menu::AddPage(S());

    // Every hidden field is as on the first page of a new menu: zero bytes,
    // with a blank password for the placeholder.
    const menu::ApplicationBlock added = DiskBlock(3);
    menu::ApplicationBlock fresh;
    for (int slot = 1; slot <= 19; ++slot) fresh.setName(slot, slot == 1 ? "your application here" : "");
    fresh.setPassword(1, "");
    EXPECT_EQ(fresh.bytes, added.bytes);

    // Its placeholder launches nothing but the menu again.
    menu::ChoosePage(S(), 3);
    ASSERT_EQ(3, S().currentPage);
    ASSERT_TRUE(menu::Launch(S(), 1));
    EXPECT_EQ("@echo off\r\nC:\r\nCD \\MENU\r\n3\r\n", testing_support::ReadText(dir.file("karvogo.bat")));
    EXPECT_TRUE(p().scriptDone());  // no password was asked
}

TEST_F(PagesTest, AddPageWithoutANameGivesTheDefaultName) {
    AddPages({"Two", "Three", "Four"});
    for (bool esc : {false, true}) {
        // Takes back the page that the round before added, so that 5 is the free number in both
        // rounds. In the first round there is no file yet, which remove accepts.
        std::filesystem::remove(dir.file("KARVO_.5"));
        S().tables.texts[5][2].clear();
        menu::SavePage(S());
        Type("lost");
        if (esc) {
            Esc();
        } else {  // typed and then cleared again
            p().key(kClearField);
            Enter();
        }
        menu::AddPage(S());
        EXPECT_EQ(NameField("Menu  5"), DiskDirectory().name(5)) << esc;
        EXPECT_EQ("Menu  5", S().tables.texts[5][2]);
        EXPECT_TRUE(Exists("KARVO_.5"));
    }
}

TEST_F(PagesTest, AddPageWithAllPagesInUseChangesNothing) {
    std::vector<std::string> names;
    // Pages 2 to 19 together with page 1 fill all 19 places.
    for (int page = 2; page <= 19; ++page) names.push_back("P" + std::to_string(page));
    AddPages(names);
    S().currentPage = 7;
    menu::LoadPage(S());
    const Bytes directory = Read("KARVO_.0");
    // Removed so that finding it afterwards shows that the batch of page 1 was written again,
    // although no page was added.
    std::filesystem::remove(dir.file("1.BAT"));

    Type("Twenty");
    Enter();
    menu::AddPage(S());
    EXPECT_EQ(directory, Read("KARVO_.0"));
    // The directory comparison covers only the disk; this one makes sure that the name was not put
    // over page 1 in memory either.
    EXPECT_EQ("Main Menu", S().tables.texts[1][2]);
    EXPECT_TRUE(Exists("1.BAT"));
    EXPECT_EQ(1, S().currentPage);
}

// ---------------------------------------------------------------- Edit --

TEST_F(PagesTest, EditPageRenamesOrFallsBackToNoName) {
    AddPages({"Two", "Three"});
    struct Case {
        std::vector<std::uint8_t> keys;
        std::string name;
    };
    // The editor opens with the old name in it, so the first two cases clear it before they type
    // or leave it empty.
    const Case cases[] = {
        {{kClearField, 'N', 'e', 'w', kEnter}, "New"},
        {{kClearField, kEnter}, "no name"},
        {{'X', kEsc}, "Two"},  // Esc in the editor keeps the name
    };
    for (const Case& c : cases) {
        // Each case leaves its own name behind, so page 2 is named "Two" again in memory and on
        // disk; the Esc case depends on it.
        S().tables.texts[2][2] = "Two";
        menu::SavePage(S());
        Pick(2);
        for (std::uint8_t k : c.keys) p().key(k);
        menu::EditPage(S());
        EXPECT_EQ(NameField(c.name), DiskDirectory().name(2));
        EXPECT_EQ(c.name, S().tables.texts[2][2]);
        EXPECT_EQ(NameField("Three"), DiskDirectory().name(3));
    }

    // Esc in the list: no editor, the names are saved as they are.
    std::filesystem::remove(dir.file("KARVO_.0"));
    Esc();
    menu::EditPage(S());
    EXPECT_TRUE(p().scriptDone());
    EXPECT_EQ(NameField("Three"), DiskDirectory().name(3));
    EXPECT_EQ(1, S().currentPage);
}

TEST_F(PagesTest, EditPageWithNoPageInUseEditsNothing) {
    // A page directory whose page 1 has neither a name nor a file: the Page
    // menu and the list are empty, whatever page is shown.
    AddPages({"Two"});
    menu::PageDirectory directory = DiskDirectory();
    directory.setName(1, "");
    testing_support::WriteBytes(dir.file("KARVO_.0"), Bytes(directory.bytes.begin(), directory.bytes.end()));
    std::remove(dir.file("KARVO_.1").c_str());
    S().currentPage = 2;
    // Loading a page also brings the page names in from the changed directory; until then the
    // tables in memory still name page 1.
    menu::LoadPage(S());
    // The directory still names page 2, but the list ends at the first empty name, which is now
    // page 1.
    ASSERT_TRUE(PagesInUse().empty());

    Enter();  // the empty list
    menu::EditPage(S());
    // An editor would wait for a key that the script does not have and end the run with
    // ScriptExhausted.
    EXPECT_TRUE(p().scriptDone()) << "no editor opens";
    EXPECT_EQ(NameField("Two"), DiskDirectory().name(2));
    EXPECT_TRUE(PagesInUse().empty());
}

// -------------------------------------------------------------- Delete --

TEST_F(PagesTest, DeletePageMovesTheLaterPagesDown) {
    AddPages({"Two", "Three", "Four"});
    // Whole files are kept, so that the moved pages can be compared byte for byte under their new
    // numbers.
    const Bytes three = Read("KARVO_.3");
    const Bytes four = Read("KARVO_.4");
    const menu::PageDirectory before = DiskDirectory();
    S().currentPage = 3;  // the page shown does not matter
    menu::LoadPage(S());

    Pick(2);
    Enter();  // YES
    menu::DeletePage(S());

    EXPECT_EQ(three, Read("KARVO_.2"));
    EXPECT_EQ(four, Read("KARVO_.3"));
    // Four pages become three, so the files of the highest number go, whichever page was deleted;
    // batches 2 and 3 are still needed.
    EXPECT_FALSE(Exists("KARVO_.4"));
    EXPECT_FALSE(Exists("4.BAT"));
    EXPECT_TRUE(Exists("2.BAT"));
    EXPECT_TRUE(Exists("3.BAT"));

    const menu::PageDirectory after = DiskDirectory();
    EXPECT_EQ(before.name(1), after.name(1));
    // Name and password must move together: 3 goes to 2, 4 goes to 3, and record 4 is blanked.
    // AddPages gave each page a different password, so a mix-up would show.
    EXPECT_EQ(before.name(3), after.name(2));
    EXPECT_EQ(before.password(3), after.password(2));
    EXPECT_EQ(before.name(4), after.name(3));
    EXPECT_EQ(before.password(4), after.password(3));
    EXPECT_EQ(NameField(""), after.name(4));
    EXPECT_EQ(kNoPassword, after.password(4));

    EXPECT_EQ((std::vector<std::string>{"Main Menu", "Three", "Four"}), PagesInUse());
    EXPECT_EQ(1, S().currentPage);
    EXPECT_EQ(NameField("Main Menu"), StatusPageName());

    // The former page 3 is page 2 now, entries unchanged.
    S().currentPage = 2;
    menu::LoadPage(S());
    EXPECT_EQ(std::vector<std::string>{"App of Three"}, Names());
}

TEST_F(PagesTest, DeletingTheLastPageRemovesItsFiles) {
    AddPages({"Two", "Three"});
    // No page follows the deleted one, so nothing may be moved and page 2 must keep its bytes.
    const Bytes two = Read("KARVO_.2");
    Pick(3);
    Enter();
    menu::DeletePage(S());
    EXPECT_FALSE(Exists("KARVO_.3"));
    EXPECT_FALSE(Exists("3.BAT"));
    EXPECT_EQ(two, Read("KARVO_.2"));
    EXPECT_EQ((std::vector<std::string>{"Main Menu", "Two"}), PagesInUse());
}

TEST_F(PagesTest, PageOneIsNeverDeletedAndNoDeletesNothing) {
    AddPages({"Two", "Three"});
    const Bytes directory = Read("KARVO_.0");
    const Bytes two = Read("KARVO_.2");
    struct Case {
        int page;
        bool yes;
    };
    // Page 1 is refused although the answer is YES; page 2 could be deleted but the answer is NO.
    for (const Case c : {Case{1, true}, Case{2, false}}) {
        // Every round starts on page 3, otherwise the check for page 1 at the end would prove
        // nothing.
        S().currentPage = 3;
        menu::LoadPage(S());
        Pick(c.page);
        // YES is highlighted first, so Enter alone takes it; AnswerNo moves right before it
        // presses Enter.
        c.yes ? Enter() : AnswerNo();
        menu::DeletePage(S());
        EXPECT_EQ(directory, Read("KARVO_.0"));
        EXPECT_EQ(two, Read("KARVO_.2"));
        EXPECT_TRUE(Exists("KARVO_.3"));
        EXPECT_EQ(1, S().currentPage) << "back on page 1 in every case";
    }
}

TEST_F(PagesTest, EscInTheDeleteListDeletesNothingAndStaysOnThePage) {
    AddPages({"Two", "Three"});
    const auto files = Files();
    S().currentPage = 3;
    menu::LoadPage(S());
    S().chosenSlot = 2;
    Esc();
    menu::DeletePage(S());
    EXPECT_TRUE(p().scriptDone());  // no question was asked
    EXPECT_EQ(files, Files());
    EXPECT_EQ(3, S().currentPage);
    EXPECT_EQ((std::vector<std::string>{"Main Menu", "Two", "Three"}), PagesInUse());
}

}  // namespace
}  // namespace editing_test
