// Adding, editing, deleting and arranging the applications of a page.
#include <gtest/gtest.h>

#include "editing_fixture.h"

namespace editing_test {
namespace {

using menu::PadTo;

// Names are stored blank-padded to 35 characters, so a name read from a page's block has to be
// compared with the padded form.
std::string NameField(const std::string& name) { return PadTo(name, 35); }

// --------------------------------------------------------- choice list --

TEST_F(EditingTest, ChoiceListShowsSeparatorsAsSlashAndStartsOnChosenSlot) {
    SetEntries({"A", "-", "B"});
    struct Case {
        int chosen, highlightRow;
    };
    // The first entry is on row 6, so slot 3 is highlighted on row 8. Slots 0 and 4 lie outside
    // the three entries and fall back to the first.
    for (const Case c : {Case{3, 8}, Case{0, 6}, Case{4, 6}}) {
        S().chosenSlot = c.chosen;
        RunUntilWaiting([&] { menu::ChooseApplication(S()); });
        // Row returns a string counted from 0, so index 21 is screen column 22, the column whose
        // attribute is read below.
        EXPECT_EQ("A", Row(6).substr(21, 1));
        EXPECT_EQ("/", Row(7).substr(21, 1));
        EXPECT_EQ("B", Row(8).substr(21, 1));
        EXPECT_EQ("\xCD", Row(9).substr(21, 1)) << "the bottom frame follows the third entry";
        // No fixed colour is expected; the highlighted row only has to differ from another row
        // with a name on it.
        const int other = c.highlightRow == 6 ? 8 : 6;
        EXPECT_NE(p().display().at(c.highlightRow, 22).attr, p().display().at(other, 22).attr) << c.chosen;
    }

    // The ending key goes back to the caller; Esc still chooses.
    S().chosenSlot = 2;
    // Esc does not clear the slot, so a caller that wants to treat it as a cancel has to test
    // escaped() itself.
    Esc();
    const menu::Choice choice = menu::ChooseApplication(S());
    EXPECT_TRUE(choice.escaped());
    EXPECT_EQ(2, choice.slot);
}

TEST_F(EditingTest, TheNameListReachesFurtherDownOnTallerScreens) {
    struct Case {
        int rows;
        int bottomFrame;  // the row of the list's bottom frame
        bool scrollBar;
    };
    // 14 of 19 names and a scroll bar on 24 and 25 lines; all 19 on 40.
    for (const Case c : {Case{24, 20, true}, Case{25, 20, true}, Case{40, 25, false}}) {
        SCOPED_TRACE(c.rows);
        dir.restart({.colour = true, .mouse = true, .rows = c.rows});
        ASSERT_TRUE(console::SetLineCount(25));
        // The state keeps its own line count, which has to be read again after each restart, or
        // the list would be sized for the previous screen.
        S().screenLines = console::QueryVideoState();
        std::vector<std::string> names;
        for (int i = 1; i <= 19; ++i) names.push_back("App" + std::to_string(i));
        SetEntries(names);
        RunUntilWaiting([&] { menu::ChooseApplication(S()); });
        // Names start on row 6 and end just above the bottom frame: a frame on row 20 leaves rows
        // 6 to 19, which is 14 names, and one on row 25 leaves 19.
        EXPECT_EQ('\xC8', Row(c.bottomFrame)[19]);  // the bottom left corner
        // Where the names do not all fit, the scroll bar's up arrow takes the place of the double
        // frame line in this column.
        EXPECT_EQ(c.scrollBar ? '\x18' : '\xBA', Row(6)[57]);
        EXPECT_EQ(c.scrollBar ? "App14" : "App19", Row(c.bottomFrame - 1).substr(21, 5));
    }
}

// ------------------------------------------------------------------ Add --

TEST_F(EditingTest, AddFillsTheLastEntryThenAFullPageTakesNothing) {
    std::vector<std::string> names;
    // Eighteen names leave just slot 19 free, the last one a page has.
    for (int i = 1; i <= 18; ++i) names.push_back("App" + std::to_string(i));
    SetEntries(names);

    Type("Nineteen");
    Enter();
    menu::AddApplication(S());
    const menu::ApplicationBlock block = DiskBlock(1);
    EXPECT_EQ(NameField("Nineteen"), block.name(19));
    EXPECT_EQ(PadTo(kLocatedCommand, 120), block.command(19));
    EXPECT_EQ('1', block.pauseFlag(19));
    EXPECT_EQ(std::string(16, ' '), block.password(19));
    EXPECT_EQ(NameField("App18"), block.name(18));
    EXPECT_EQ(std::vector<std::string>{"KARVO0"}, p().commands);
    // The new entry becomes the chosen one.
    EXPECT_EQ(19, S().chosenSlot);

    // Full: no box, no key read, nothing written.
    const Bytes before = Read("KARVO_.1");
    Type("Twenty");
    Enter();
    menu::AddApplication(S());
    // The keys typed for "Twenty" are still queued, which shows that no name box read them.
    EXPECT_FALSE(p().scriptDone());
    EXPECT_EQ(before, Read("KARVO_.1"));
    EXPECT_EQ(1u, p().commands.size());
}

TEST_F(EditingTest, AddTakesTheTypedNameOrASeparator) {
    struct Case {
        std::string typed;
        bool esc;
        std::string stored;  // "" when nothing is added
        bool locator;
    };
    const Case cases[] = {
        {"Games", false, "Games", true},
        {"  lead  ", false, "  lead", true},  // trailing blanks go, leading stay
        {"-dash", false, "-dash", true},      // an ordinary entry
        {"/", false, "-", false},             // a separator starts no locator
        {"/any name", false, "-", false},
        {"", false, "", false},
        {"typed", true, "", false},           // Esc leaves the field blank
    };
    for (const Case& c : cases) {
        SetEntries({"First"});
        // Cleared for each case, so the locator check at the end sees just the commands this case
        // started.
        p().commands.clear();
        const Bytes before = Read("KARVO_.1");
        Type(c.typed);
        c.esc ? Esc() : Enter();
        menu::AddApplication(S());
        SCOPED_TRACE(c.typed);
        // A cancelled or empty name must leave the file byte for byte as it was, not merely hide
        // the entry.
        if (c.stored.empty()) {
            EXPECT_EQ(before, Read("KARVO_.1"));
            EXPECT_EQ(std::vector<std::string>{"First"}, Names());
        } else {
            EXPECT_EQ(NameField(c.stored), DiskBlock(1).name(2));
            EXPECT_EQ((std::vector<std::string>{"First", c.stored}), Names());
        }
        // The locator runs for ordinary names, including "-dash", but not for separators or when
        // nothing is added.
        EXPECT_EQ(c.locator, !p().commands.empty());
    }
}

TEST_F(EditingTest, WithoutAnAnswerFromTheLocatorTheEntryStaysAsItWas) {
    // KARVO0 cannot be started (no command processor), or it ends without
    // a hand-back (not found, killed): a box says so, and neither a new
    // entry without a command nor a changed command is saved.
    struct Case {
        bool adding;
        bool started;
    };
    for (const Case c : {Case{true, false}, Case{true, true}, Case{false, false}, Case{false, true}}) {
        SCOPED_TRACE(testing::Message() << (c.adding ? "add" : "relocate") << (c.started ? ", no answer" : ""));
        SetEntries({"First"});
        // EditApplication starts the locator only if this file is present, so the relocate cases
        // need it even though it is empty.
        testing_support::WriteText(dir.file("KARVO0.EXE"), "");
        // The handler stands in for the locator and leaves no hand-back in either case; only the
        // started flag, the exit code and the error text differ.
        p().setCommandHandler([c](const std::string&, host::HeadlessPlatform&) {
            return host::ChildResult{c.started, c.started ? 1 : 0, c.started ? "" : "no command processor"};
        });
        const Bytes before = Read("KARVO_.1");
        const std::string screen = Rows(1, 24);  // the clock runs on row 25
        // The same keys are queued twice: first with an extra Enter that closes the box, then
        // without it, so that the box stays open and can be read.
        auto script = [&] {
            if (c.adding) {
                Type("Games");
                Enter();
            } else {
                Pick(1);
                Enter();  // the name as it is
                Enter();  // YES, relocate
            }
        };
        script();
        Enter();  // closes the box
        c.adding ? menu::AddApplication(S()) : menu::EditApplication(S());
        // If no box had opened, the last Enter would still be in the queue.
        EXPECT_TRUE(p().scriptDone());
        EXPECT_EQ(before, Read("KARVO_.1"));
        EXPECT_EQ(std::vector<std::string>{"First"}, Names());
        // Both the name box and the error box must have put back what they covered.
        EXPECT_EQ(screen, Rows(1, 24));

        // The box, while it waits for that key.
        script();
        RunUntilWaiting([&] { c.adding ? menu::AddApplication(S()) : menu::EditApplication(S()); });
        const std::string box = Rows(10, 16);
        EXPECT_NE(box.find("The File Location Service (KARVO0) could not"), std::string::npos) << box;
        // The system's error text belongs in the box just when the start itself failed; a locator
        // that ran but gave no answer has none to show.
        EXPECT_EQ(c.started, box.find("no command processor") == std::string::npos) << box;
    }
}

TEST_F(EditingTest, EscInTheLocatorAddsNothingAndKeepsARelocatedCommand) {
    // Left with Esc, the File Location Service hands back its drive and
    // directory only: a cancel, taken without a word.
    for (const bool adding : {true, false}) {
        SCOPED_TRACE(adding ? "add" : "relocate");
        SetEntries({"First"});
        testing_support::WriteText(dir.file("KARVO0.EXE"), "");
        p().setCommandHandler([this](const std::string&, host::HeadlessPlatform&) {
            testing_support::WriteText(dir.file("KARVO.$$$"), "C:\r\nCD \\USR\\BIN\r\n");
            return host::ChildResult{true, 0, ""};
        });
        const Bytes before = Read("KARVO_.1");
        if (adding) {
            Type("Games");
            Enter();
        } else {
            Pick(1);
            Enter();  // the name as it is
            Enter();  // YES, relocate
        }
        adding ? menu::AddApplication(S()) : menu::EditApplication(S());
        EXPECT_TRUE(p().scriptDone());  // no box to close
        EXPECT_EQ(before, Read("KARVO_.1"));
        EXPECT_EQ(std::vector<std::string>{"First"}, Names());
        EXPECT_EQ(PadTo("RUNFirst}", 120), S().block.command(1));
    }
}

// A hand-back file that is a link out of the drive, left before the File
// Location Service runs or made in its place: the failure names the link,
// never a locator that could not be run; the entry and what the link
// points to stay as they were.
TEST_F(EditingTest, AHandBackFileThatIsALinkOutOfTheDriveIsNamedAsSuch) {
    const testing_support::TempDir beyond;
    const std::string target = beyond.path() + "/answer";
    testing_support::WriteText(target, kHandBack);
    struct Case {
        const char* what;
        bool before;  // left there before the run, else made by the locator
        const char* failure;
    };
    for (const Case c : {Case{"left before", true, "cannot delete KARVO.$$$: it is a symbolic link leading outside the drive"},
                         Case{"made by the locator", false,
                              "cannot read KARVO.$$$: it is a symbolic link leading outside the drive"}}) {
        SetEntries({"First"});
        std::filesystem::remove(dir.file("KARVO.$$$"));
        if (c.before) std::filesystem::create_symlink(target, dir.file("KARVO.$$$"));
        testing_support::WriteText(dir.file("KARVO0.EXE"), "");
        p().setCommandHandler([&](const std::string&, host::HeadlessPlatform&) {
            std::filesystem::remove(dir.file("KARVO.$$$"));
            std::filesystem::create_symlink(target, dir.file("KARVO.$$$"));
            return host::ChildResult{true, 0, ""};
        });
        const Bytes before = Read("KARVO_.1");
        Type("Games");
        Enter();
        std::string failure;
        try {
            menu::AddApplication(S());
        } catch (const menu::RuntimeFailure& f) {
            failure = f.what;
        }
        EXPECT_EQ(failure, c.failure) << c.what;
        EXPECT_EQ(p().commands.empty(), c.before) << c.what;
        EXPECT_EQ(before, Read("KARVO_.1")) << c.what;
        EXPECT_EQ(testing_support::ReadText(target), kHandBack) << c.what;
        p().commands.clear();
    }
}

// ----------------------------------------------------------------- Edit --

TEST_F(EditingTest, EditTurnsNamesBeginningWithDashOrSlashIntoSeparators) {
    struct Case {
        std::string name;
        std::vector<std::uint8_t> keys;
        std::string stored;
    };
    // The typed form of a separator is "/" and the stored form is "-". An ordinary "-dash" is
    // offered as "/", so a plain Enter accepts that and the rest of the name is lost.
    const Case cases[] = {
        {"-dash", {kEnter}, "-"},              // offered as "/"
        {"-", {kEsc}, "-"},                    // a separator stays one
        {"-", {kEnter}, "-"},
        {"Plain", {kClearField, '/', 'x', kEnter}, "-"},
    };
    for (const Case& c : cases) {
        SetEntries({"First", c.name, "Third"});
        // The list opens on the chosen slot, so one Enter picks the entry under test.
        S().chosenSlot = 2;
        Enter();  // the choice list
        for (std::uint8_t k : c.keys) p().key(k);
        // No Relocate question follows: the script ends here.
        menu::EditApplication(S());
        EXPECT_TRUE(p().scriptDone()) << c.name;
        EXPECT_EQ(NameField(c.stored), DiskBlock(1).name(2)) << c.name;
        EXPECT_EQ(NameField("Third"), DiskBlock(1).name(3));
    }
}

TEST_F(EditingTest, EscInTheEditorKeepsTheNameAsItWas) {
    // An ordinary name that begins with "-" is offered as "/", but leaving
    // the editor with Esc must not turn it into a separator.
    for (const std::string name : {"-dash", "Plain"}) {
        SetEntries({"First", name});
        Pick(2);
        Type("/typed");
        Esc();
        AnswerNo();  // "Relocate this application?": still an entry
        menu::EditApplication(S());
        // An empty queue shows that the No was read, so the relocate question was asked and the
        // entry still counted as an ordinary one.
        EXPECT_TRUE(p().scriptDone()) << name;
        EXPECT_EQ(NameField(name), DiskBlock(1).name(2)) << name;
        EXPECT_EQ((std::vector<std::string>{"First", name}), Names());
    }
}

TEST_F(EditingTest, EditRelocatesOnlyWhenAskedAndTheLocatorIsThere) {
    struct Case {
        bool locatorInstalled;
        bool yes;
        bool runs;
    };
    for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
        SetEntries({"First", "Second"});
        // A locator file left by the previous case would make the case without one pass through
        // the wrong branch.
        std::filesystem::remove(dir.file("KARVO0.EXE"));
        if (c.locatorInstalled) testing_support::WriteText(dir.file("KARVO0.EXE"), "");
        p().commands.clear();
        Pick(2);
        // End puts the cursor behind the offered name, so the typing adds to it and gives "Second
        // x".
        p().extended(79);  // End
        Type(" x");
        Enter();
        c.yes ? Enter() : AnswerNo();
        menu::EditApplication(S());
        const menu::ApplicationBlock block = DiskBlock(1);
        // The new name is saved in each of the three cases, whatever becomes of the command.
        EXPECT_EQ(NameField("Second x"), block.name(2));
        EXPECT_EQ(c.runs, !p().commands.empty());
        // Without a locator run the entry keeps the command it had under its old name,
        // "RUNSecond}".
        EXPECT_EQ(PadTo(c.runs ? kLocatedCommand : "RUNSecond}", 120), block.command(2));
    }
}

TEST_F(EditingTest, ClearingANameHidesTheEntriesAfterItUntilAddFillsIt) {
    SetEntries({"A", "B", "C"});
    Pick(2);
    p().key(kClearField);
    Enter();
    AnswerNo();  // "Relocate this application?"
    menu::EditApplication(S());
    // Clearing a name moves nothing up: slot 2 becomes a gap, and the names are read only as far
    // as the first empty one. "C" is still stored in slot 3.
    EXPECT_EQ(NameField(""), DiskBlock(1).name(2));
    EXPECT_EQ(std::vector<std::string>{"A"}, Names());

    // The choice list ends before the empty entry: End stays on line 1.
    p().extended(79);
    Enter();
    EXPECT_EQ(1, menu::ChooseApplication(S()).slot);

    // Add takes the first empty slot, here 2, and not the one after the last stored entry. Filling
    // the gap brings "C" back into view.
    Type("Z");
    Enter();
    menu::AddApplication(S());
    EXPECT_EQ((std::vector<std::string>{"A", "Z", "C"}), Names());
    // The hidden entry kept its command as well as its name.
    EXPECT_EQ(PadTo("RUNC}", 120), DiskBlock(1).command(3));
}

// --------------------------------------------------------------- Delete --

TEST_F(EditingTest, DeleteMovesTheLaterEntriesUpWithAllTheirFields) {
    SetEntries({"A", "B", "C", "D", "E"});
    // This copy is needed because the command changes the block held in the state.
    const menu::ApplicationBlock before = S().block;
    Pick(3);
    Enter();  // YES
    menu::DeleteApplicationCommand(S());
    const menu::ApplicationBlock after = DiskBlock(1);
    EXPECT_EQ(before.slot(1).fields, after.slot(1).fields);
    EXPECT_EQ(before.slot(2).fields, after.slot(2).fields);
    EXPECT_EQ(before.slot(4).fields, after.slot(3).fields);
    EXPECT_EQ(before.slot(5).fields, after.slot(4).fields);
    // Slot 6 was empty, and its blank fields move up as well; otherwise "E" would be left in slot
    // 5 a second time.
    EXPECT_EQ(before.slot(6).fields, after.slot(5).fields);
    EXPECT_EQ(NameField(""), after.name(5));
    EXPECT_EQ(Bytes(194, ' '), after.slot(19).fields) << "every field of entry 19 blank";
    EXPECT_EQ((std::vector<std::string>{"A", "B", "D", "E"}), Names());
    EXPECT_EQ(after.bytes, S().block.bytes) << "the page is read back";
}

TEST_F(EditingTest, DeleteAsksButNeverTakesEntryOneNorActsOnNo) {
    SetEntries({"A", "B"});
    const Bytes before = Read("KARVO_.1");
    Pick(1);
    Enter();
    menu::DeleteApplicationCommand(S());
    Pick(2);
    AnswerNo();
    menu::DeleteApplicationCommand(S());
    EXPECT_TRUE(p().scriptDone());
    EXPECT_EQ(before, Read("KARVO_.1"));

}

TEST_F(EditingTest, EscInTheDeleteListDeletesNothing) {
    SetEntries({"A", "B"});
    const Bytes before = Read("KARVO_.1");
    // Esc, then the Enter that YES would take: no question comes.
    S().chosenSlot = 2;
    Esc();
    menu::DeleteApplicationCommand(S());
    EXPECT_TRUE(p().scriptDone());
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), Names());
    EXPECT_EQ(before, Read("KARVO_.1"));
    EXPECT_EQ(2, S().chosenSlot);  // the next list opens on it again
}

// -------------------------------------------------------------- Arrange --

TEST_F(EditingTest, ArrangeMovesAnEntryAndClosesUpBehindIt) {
    struct Case {
        int from, to;
        std::vector<std::string> order;
    };
    // The second number is the entry's final position. Moving 2 to 4 shifts "C" and "D" up by one,
    // and moving 4 to 2 shifts "B" and "C" down.
    const Case cases[] = {
        {2, 4, {"A", "C", "D", "B", "E"}},
        {4, 2, {"A", "D", "B", "C", "E"}},
        {1, 5, {"B", "C", "D", "E", "A"}},
        {3, 3, {"A", "B", "C", "D", "E"}},
    };
    for (const Case& c : cases) {
        SetEntries({"A", "B", "C", "D", "E"});
        const menu::ApplicationBlock before = S().block;
        std::filesystem::remove(dir.file("KARVO_.1"));  // written again even when nothing moves
        // These values differ from the ones expected afterwards, so the checks at the end of the
        // loop prove that the command resets the menu choice.
        S().chosenMenu = pulldown::Menu::Edit;
        S().chosenItem = 4;
        Pick(c.from);
        Pick(c.to);
        menu::ArrangeApplications(S());
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        EXPECT_EQ(c.order, Names());
        const menu::ApplicationBlock after = DiskBlock(1);
        for (int slot = 1; slot <= 5; ++slot) {
            // The letter gives the slot an entry came from: after moving 2 to 4, slot 4 holds "B",
            // and "B" was slot 2. All its fields must have moved with the name.
            const int was = c.order[static_cast<std::size_t>(slot - 1)][0] - 'A' + 1;
            EXPECT_EQ(before.slot(was).fields, after.slot(slot).fields) << "entry " << slot;
        }
        EXPECT_EQ(pulldown::Menu::Applications, S().chosenMenu);
        EXPECT_EQ(1, S().chosenItem);
    }
    // The second prompt has 22 characters; with the seven blanks this covers the 29 of "Choose
    // application to move...", so nothing of the first prompt may remain.
    EXPECT_NE(std::string::npos, Row(1).find("Choose new location...       "));
}

}  // namespace
}  // namespace editing_test
