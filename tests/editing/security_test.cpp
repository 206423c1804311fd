// Setting, changing and removing passwords, and the system password's
// lock on the editing commands.
#include <gtest/gtest.h>

#include <functional>

#include "editing_fixture.h"

namespace editing_test {
namespace {

const std::string kBlanks16(16, ' ');
// A system password field after removal: blanks over the whole 45 characters that
// SetSystemPassword also uses.
const std::string kBlanks45(45, ' ');

// Screen rows come with their trailing blanks, which the expected title bars do not have.
std::string Trimmed(const std::string& text) { return menu::TrimRight(text); }

// The printable stored form: the letter a, then salt and digest characters.
bool IsDigest(const std::string& field) { return !field.empty() && field[0] == 'a'; }

// ------------------------------------------- application, page and DOS --

// One of the three commands that share the password dialog.
struct Guarded {
    // Used in failure messages, and to pick out the DOS command, which has no choice list.
    const char* name;
    std::function<void()> run;
    std::function<void()> choose;         // the choice-list keys
    std::function<std::string()> onDisk;  // the field as stored
    // The file that holds the field. Tests delete it before a run to see whether the command
    // saves.
    const char* file;
    const char* titleBar;                             // after verification
    const char* removeQuestion;
};

class SecurityTest : public EditingTest {
protected:
    // SetEntries fills and saves page 1; AddPages then makes page 2 and loads page 1 again. Each
    // test therefore starts on page 1 with entries A and B.
    SecurityTest() {
        SetEntries({"A", "B"});
        AddPages({"Two"});
    }

    // The application and page commands work on item 2 of their lists, while DOS queues no choice
    // keys. The fields are read back from disk, so a change made only in memory does not count.
    // The functions hold this fixture and must not outlive it.
    std::vector<Guarded> Commands() {
        return {
            {"application", [this] { menu::ApplicationSecurity(S()); }, [this] { Pick(2); },
             [this] { return DiskBlock(1).password(2); }, "KARVO_.1",
             "Enter NEW APPLICATION PASSWORD again for verification", "Remove application password?"},
            {"page", [this] { menu::PageSecurity(S()); }, [this] { Pick(2); },
             [this] { return DiskDirectory().password(2); }, "KARVO_.0",
             "Enter NEW PAGE PASSWORD again for verification", "Remove page password?"},
            {"DOS", [this] { menu::DosSecurity(S()); }, [] {},
             [this] { return DiskSettings().dosPassword(); }, "KARVO.CNF",
             "Enter NEW DOS PASSWORD again for verification", "Remove DOS password?"},
        };
    }

    // Gives every guarded field a password, stored readable, as an older
    // file may hold it.
    void SetReadablePasswords() {
        // SavePage stores the entry and page passwords; the DOS password is part of the settings
        // record and needs its own save.
        S().block.setPassword(2, menu::PasswordText("OLD"));
        S().directory.setPassword(2, menu::PasswordText("OLD"));
        menu::SavePage(S());
        S().settings.setDosPassword(menu::PasswordText("OLD"));
        menu::SaveSettings(S(), "KARVO.CNF");
    }

    // Stores a digest directly, without the dialog. The lock on the edit items is not touched, so
    // tests that depend on it set it themselves.
    void SetSystemPassword(const std::string& password) {
        S().settings.setSystemPassword(menu::StoredForm(menu::PasswordText(password), 45));
        menu::SaveSettings(S(), "KARVO.CNF");
    }

    // True only when items 1 to 12 are all in the state asked for and item 13 is free. A partly
    // locked menu fails for both arguments, so EditItemsLocked(false) is not the opposite of
    // EditItemsLocked(true).
    bool EditItemsLocked(bool locked) {
        bool all = true;
        for (int item = 1; item <= 12; ++item)
            all = all && (S().tables.states[static_cast<std::size_t>(item)][3] != 0) == locked;
        return all && S().tables.states[13][3] == 0;
    }
};

TEST_F(SecurityTest, NewPasswordIsVerifiedAndStoredAsADigest) {
    for (const Guarded& g : Commands()) {
        g.choose();
        Password("Secret");
        Password("SECRET");  // case does not matter
        g.run();
        const std::string field = g.onDisk();
        EXPECT_TRUE(IsDigest(field)) << g.name;
        EXPECT_TRUE(menu::PasswordMatches("SECRET", field)) << g.name;
        // The second prompt's title is still on row 1 after the command ends; it starts at column
        // 15, offset 14.
        EXPECT_EQ(g.titleBar, Trimmed(Row(1).substr(14))) << g.name;
    }
    EXPECT_EQ(0, p().beeps);
    // Entry 1 still has the readable password that SetEntries made from "PW" and its name.
    EXPECT_EQ(menu::PasswordText("PWA"), DiskBlock(1).password(1)) << "only the chosen entry";
}

TEST_F(SecurityTest, MismatchOrEscBeepsOrStopsAndChangesNothing) {
    SetReadablePasswords();
    struct Script {
        std::vector<std::string> answers;  // "\x1B" for Esc
        int beeps;
    };
    const Script scripts[] = {
        {{"abc", "abd"}, 1},
        {{"abc", "\x1B"}, 1},  // Esc at verification differs too
        {{"\x1B"}, 0},
    };
    for (const Guarded& g : Commands()) {
        for (const Script& sc : scripts) {
            const Bytes before = Read(g.file);
            std::filesystem::remove(dir.file(g.file));  // a save would bring it back
            // The platform keeps counting beeps across runs, so each script starts again from
            // zero.
            p().beeps = 0;
            g.choose();
            for (const std::string& a : sc.answers) a == "\x1B" ? Esc() : Password(a);
            g.run();
            // Every key was used, and a further prompt would have ended in ScriptExhausted: Esc at
            // the first prompt therefore skips the verification.
            EXPECT_TRUE(p().scriptDone());
            EXPECT_EQ(sc.beeps, p().beeps) << g.name;
            EXPECT_FALSE(Exists(g.file)) << g.name << ": nothing saved";
            // The next script reads this file first, and the tests of the other fields need their
            // records back as well.
            testing_support::WriteBytes(dir.file(g.file), before);
        }
    }
}

TEST_F(SecurityTest, EscInTheChoiceListAsksNoPassword) {
    for (const Guarded& g : Commands()) {
        if (std::string(g.name) == "DOS") continue;
        const Bytes before = Read(g.file);
        // This one key must be enough; a password prompt after the list would find no key and
        // throw.
        Esc();
        g.run();
        EXPECT_TRUE(p().scriptDone()) << g.name;
        EXPECT_EQ(before, Read(g.file)) << g.name;
    }
}

TEST_F(SecurityTest, EmptyPasswordRemovesOnlyAfterYes) {
    for (const Guarded& g : Commands()) {
        // The question comes only when there is a password to remove, so each command starts with
        // one.
        SetReadablePasswords();
        const std::string old = g.onDisk();

        // The question, while it waits for an answer.
        g.choose();
        Enter();
        // The script ends at the question and the run is abandoned there. The keys for the list
        // and the empty password must be queued again for each later run.
        RunUntilWaiting(g.run);
        // The box may break the question over several rows, so they are joined before the search.
        EXPECT_NE(std::string::npos, Rows(6, 13).find(g.removeQuestion)) << g.name;

        for (bool esc : {false, true}) {
            g.choose();
            Enter();
            esc ? Esc() : AnswerNo();
            g.run();
            EXPECT_EQ(old, g.onDisk()) << g.name;
        }
        g.choose();
        Enter();
        Enter();  // YES
        g.run();
        EXPECT_TRUE(menu::IsBlank(g.onDisk())) << g.name;

        // No password to remove: no question, and the record is saved.
        std::filesystem::remove(dir.file(g.file));
        g.choose();
        Enter();
        g.run();
        EXPECT_TRUE(p().scriptDone()) << g.name;
        EXPECT_TRUE(menu::IsBlank(g.onDisk())) << g.name;
    }
}

// ------------------------------------------------------------ System --

TEST_F(SecurityTest, WithoutSystemPasswordTheQuestionComesAtOnceWithNoHighlighted) {
    // Locked beforehand, so that the free items found later are the work of the command.
    menu::SetSystemAccessLock(S(), true);
    const Bytes settings = Read("KARVO.CNF");
    RunUntilWaiting([&] { menu::SystemSecurity(S()); });
    EXPECT_EQ(std::string::npos, Row(1).find("SYSTEM PASSWORD")) << "no prompt";
    EXPECT_NE(std::string::npos, Rows(6, 13).find("CHANGE SYSTEM PASSWORD?"));
    // Row offsets count from 0 and display columns from 1: offset 26 is column 27, where the
    // attribute is read below. Attribute 15 marks the highlighted button, 112 the other one.
    EXPECT_EQ("    NO    ", Row(15).substr(26, 10));
    EXPECT_EQ("   YES    ", Row(15).substr(42, 10));
    EXPECT_EQ(15, p().display().at(15, 27).attr) << "NO is the default";
    EXPECT_EQ(112, p().display().at(15, 43).attr);

    // Enter takes the highlighted NO: the items are unlocked all the same, and the settings file
    // keeps its bytes.
    Enter();
    menu::SystemSecurity(S());
    EXPECT_TRUE(EditItemsLocked(false));
    EXPECT_EQ(settings, Read("KARVO.CNF"));

    // YES, then an empty new password: nothing to remove, no question.
    p().key('Y');
    Enter();
    menu::SystemSecurity(S());
    EXPECT_TRUE(p().scriptDone());
    EXPECT_EQ(settings, Read("KARVO.CNF"));
}

TEST_F(SecurityTest, SettingTheSystemPasswordAsksTheImportantQuestion) {
    p().key('Y');
    Password("Boss");
    Password("boss");
    // The typed passwords match, so the run gets as far as the last question and stops there for
    // lack of keys.
    RunUntilWaiting([&] { menu::SystemSecurity(S()); });
    const std::string question = Rows(6, 13);
    EXPECT_NE(std::string::npos, question.find("IMPORTANT!"));
    EXPECT_NE(std::string::npos, question.find("CHANGE"));
    EXPECT_NE(std::string::npos, question.find("write it"));
    EXPECT_EQ("Enter NEW SYSTEM PASSWORD again for verification", Trimmed(Row(1).substr(14)));

    // The run above was cut off before it stored anything, so the whole dialog is played again,
    // now with the final answer.
    p().key('Y');
    Password("Boss");
    Password("boss");
    Enter();  // YES
    menu::SystemSecurity(S());
    const std::string field = DiskSettings().systemPassword();
    EXPECT_TRUE(IsDigest(field));
    EXPECT_TRUE(menu::PasswordMatches("BOSS", field));
    EXPECT_TRUE(EditItemsLocked(false));

    // A mismatch beeps and keeps it.
    const Bytes settings = Read("KARVO.CNF");
    // A system password exists now, so the command asks for it before the change question; only
    // then come the two new ones, which differ.
    Password("boss");
    p().key('Y');
    Password("new");
    Password("other");
    menu::SystemSecurity(S());
    // The count was never reset, so this also shows that the successful run before did not beep.
    EXPECT_EQ(1, p().beeps);
    EXPECT_EQ(settings, Read("KARVO.CNF"));
}

TEST_F(SecurityTest, SystemPasswordLocksAndUnlocksTheEditItems) {
    SetSystemPassword("boss");
    RunUntilWaiting([&] { menu::SystemSecurity(S()); });
    // The screen holds CP437 bytes, so the expected text with its arrow characters has to be
    // converted first.
    EXPECT_EQ(console::Cp437("Enter the SYSTEM PASSWORD    ( ◄┘ TURNS ACCESS OFF )"), Trimmed(Row(1).substr(14)));

    menu::SetSystemAccessLock(S(), false);
    for (const std::string& wrong : {std::string("wrong"), std::string(""), std::string("\x1B")}) {
        // Unlocked before each attempt, so that the lock found afterwards comes from this answer
        // and not from the one before.
        menu::SetSystemAccessLock(S(), false);
        wrong == "\x1B" ? Esc() : Password(wrong);
        menu::SystemSecurity(S());  // nothing else is shown
        EXPECT_TRUE(p().scriptDone());
        EXPECT_TRUE(EditItemsLocked(true)) << wrong;
    }

    // The last attempt left the items locked, so it is the right password that frees them;
    // answering NO to the change does not lock them again.
    Password("BOSS");
    Enter();  // NO: keep the password
    menu::SystemSecurity(S());
    EXPECT_TRUE(EditItemsLocked(false));
    EXPECT_TRUE(menu::PasswordMatches("BOSS", DiskSettings().systemPassword()));
}

TEST_F(SecurityTest, RemovingTheSystemPasswordUnlocksForGood) {
    SetSystemPassword("boss");
    menu::SetSystemAccessLock(S(), true);
    Password("boss");
    p().key('Y');
    Enter();  // an empty new password
    // Stops at the removal question, which must not carry the advice to write the password down
    // that a new password gets.
    RunUntilWaiting([&] { menu::SystemSecurity(S()); });
    const std::string question = Rows(6, 13);
    EXPECT_NE(std::string::npos, question.find("REMOVE"));
    EXPECT_EQ(std::string::npos, question.find("write"));

    // NO keeps it; the access given stays.
    Password("boss");
    p().key('Y');
    Enter();
    AnswerNo();
    menu::SystemSecurity(S());
    EXPECT_TRUE(menu::IsSet(DiskSettings().systemPassword()));
    EXPECT_TRUE(EditItemsLocked(false));

    // The run before left the items free; they are locked again so that this run has something to
    // unlock.
    menu::SetSystemAccessLock(S(), true);
    Password("boss");
    p().key('Y');
    Enter();
    Enter();  // YES
    menu::SystemSecurity(S());
    // Removal writes blanks, not zero bytes, over the whole field.
    EXPECT_EQ(kBlanks45, DiskSettings().systemPassword());
    EXPECT_TRUE(EditItemsLocked(false));

    // With none set, a later System Security leaves the items unlocked.
    Enter();
    menu::SystemSecurity(S());
    EXPECT_TRUE(EditItemsLocked(false));
}

TEST_F(SecurityTest, NoPasswordReachesAFileInClearText) {
    for (const Guarded& g : Commands()) {
        g.choose();
        Password("plainword");
        Password("plainword");
        g.run();
    }
    // No system password is set yet, so the first key already answers the change question; the
    // last Enter accepts the question about the new password.
    p().key('Y');
    Password("plainword");
    Password("plainword");
    Enter();
    menu::SystemSecurity(S());

    // Makes sure that a password was really stored, since the search below would also succeed if
    // nothing had been saved.
    EXPECT_TRUE(IsDigest(DiskSettings().systemPassword()));
    // Looks through every file of the menu directory, batches included, not only the three that
    // have password fields.
    for (const auto& entry : std::filesystem::directory_iterator(dir.menuDir())) {
        const std::string text = testing_support::ReadText(entry.path().string());
        // Both spellings are searched, since case does not matter to a password, and the two
        // halves in capitals catch a word that was cut or split.
        for (const char* clear : {"PLAINWORD", "plainword", "PLAIN", "WORD"})
            EXPECT_EQ(std::string::npos, text.find(clear)) << entry.path() << " holds " << clear;
    }
}

}  // namespace
}  // namespace editing_test
