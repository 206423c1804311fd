// The keys of a long listing: a typed name jumps to the entry it starts,
// PgUp and PgDn move a page, Home and End go to the ends; the typed name
// shows in the hint row and ends a second after the last letter.
#include "console/text.h"
#include "locator_fixture.h"

namespace locator_test {
namespace {

constexpr std::uint8_t kHome = 71, kEnd = 79, kPgUp = 73, kPgDn = 81;

class BrowseKeysTest : public LocatorTest {
protected:
    // A root holding the programs p0000 ... p(n-1) and, when asked, more.
    void Programs(int n) {
        for (int i = 0; i < n; ++i) {
            std::string name = std::to_string(i);
            File("p" + std::string(4 - name.size(), '0') + name, 0, fs::perms(0755));
        }
    }

    // The name of the entry the browser hands back, chosen with Enter
    // after the script so far (answers: none, no pause).
    std::string Chosen() {
        Enter();
        platform->keys("\r\r");
        EXPECT_EQ(0, locator::RunFileLocationService());
        const std::string back = testing_support::ReadText(root / "KARVO.$$$");
        // Line 3 is the program's base name.
        std::size_t at = 0;
        for (int line = 0; line < 2; ++line) at = back.find("\r\n", at) + 2;
        return back.substr(at, back.find("\r\n", at) - at);
    }

    std::string Hint() const { return Row(25).substr(0, 59); }
};

TEST_F(BrowseKeysTest, TypedLettersReachTheEntryTheyStart) {
    Programs(40);
    File("htop", 0, fs::perms(0755));
    File("hd", 0, fs::perms(0755));
    File("zzz", 0, fs::perms(0755));
    Start();
    platform->keys("ht");
    EXPECT_EQ("HTOP", Chosen());
}

TEST_F(BrowseKeysTest, TheSameLetterAgainStepsToTheNextEntryWithIt) {
    File("hd", 0, fs::perms(0755));
    File("head", 0, fs::perms(0755));
    File("htop", 0, fs::perms(0755));
    Start();
    platform->keys("hhh");  // HD, HEAD, HTOP
    EXPECT_EQ("HTOP", Chosen());
}

TEST_F(BrowseKeysTest, ALetterAfterASecondStartsANewName) {
    File("htop", 0, fs::perms(0755));
    File("tar", 0, fs::perms(0755));
    File("hd", 0, fs::perms(0755));
    Start();
    platform->key('h');
    platform->idle(2 * locator::kTypedNameTicks);
    platform->key('t');  // T, not HT
    EXPECT_EQ("TAR", Chosen());
}

TEST_F(BrowseKeysTest, ANameNoEntryStartsWithBeepsAndStays) {
    File("htop", 0, fs::perms(0755));
    File("hd", 0, fs::perms(0755));
    Start();
    platform->keys("hx");
    EXPECT_EQ("HD", Chosen());
    EXPECT_EQ(1, platform->beeps);
}

TEST_F(BrowseKeysTest, AccentedLettersMatchTheirCapitals) {
    File("caf\xC3\xA9.sh", 0, fs::perms(0755));
    File("cat", 0, fs::perms(0755));
    Start();
    platform->keys("caf\x82");  // é, as the keyboard gives it in CP437
    EXPECT_EQ(console::Cp437("CAFÉSH~1"), Chosen());
}

TEST_F(BrowseKeysTest, AChooserWaitingForTheNextLetterGivesUpAfterItsTicks) {
    Start();
    std::vector<std::string> list(2, std::string(39, ' '));
    locator::PickListState pick = locator::StartPickList(list, 1, 1, 1, {});
    pick.waitTicks = locator::kTypedNameTicks;
    platform->idle(3 * locator::kTypedNameTicks);
    Enter();
    EXPECT_EQ(0, locator::PickList(pick, list).key);
    pick.waitTicks = 0;
    EXPECT_EQ(13, locator::PickList(pick, list).key);
}

TEST_F(BrowseKeysTest, HintRowShowsTheNameWhileItIsTyped) {
    File("htop", 0, fs::perms(0755));
    Start();
    locator::BrowseState browse = List();
    locator::PickListState pick = locator::StartPickList(39, browse.browseList.count(), 1, {});
    locator::TypedName typed;
    ASSERT_TRUE(locator::BrowseKey(pick, browse, 'h', typed));
    ASSERT_TRUE(locator::BrowseKey(pick, browse, 't', typed));
    EXPECT_EQ("HT", typed.text);
    locator::ShowTypedName(25, typed.text);
    EXPECT_EQ(console::PadTo(console::Cp437(" Esc=Exit │ Find: HT"), 59), Hint());
    // Any other key ends it.
    EXPECT_FALSE(locator::BrowseKey(pick, browse, 0, typed));
    EXPECT_EQ("", typed.text);
}

TEST_F(BrowseKeysTest, PagesAndEnds) {
    // [-C-], then P0000 ... P1999: entry n + 2 is P(n).
    Programs(2000);
    Start();
    locator::BrowseState browse = List();
    ASSERT_EQ(2001, browse.browseList.count());
    locator::PickListState pick = locator::StartPickList(39, browse.browseList.count(), 1, {});
    locator::TypedName typed;
    struct Step {
        int key;
        int current;
        int pageFirst;
    } steps[] = {
        {-kEnd, 2001, 1956},   // the last column shows the end
        {-kPgUp, 1955, 1910},  // a page back, the highlight on the same cell
        {-kHome, 1, 1},
        {-kPgDn, 47, 47},
        {-kPgDn, 93, 93},
        {-kPgUp, 47, 47},
        {-kPgUp, 1, 1},
        {-kPgUp, 1, 1},  // at the top it stays
    };
    for (const Step& step : steps) {
        EXPECT_TRUE(locator::BrowseKey(pick, browse, step.key, typed)) << step.key;
        EXPECT_EQ(step.current, pick.current) << step.key;
        EXPECT_EQ(step.pageFirst, pick.pageFirst) << step.key;
    }
    // PgDn near the end goes to the last entry.
    locator::HighlightEntry(pick, 1990);
    EXPECT_TRUE(locator::BrowseKey(pick, browse, -kPgDn, typed));
    EXPECT_EQ(2001, pick.current);
    EXPECT_LE(pick.pageFirst, 2001);
    EXPECT_GT(pick.pageFirst + 46, 2001);
}

TEST_F(BrowseKeysTest, EndReachesTheLastOfTwoThousandPrograms) {
    Programs(2000);
    Start();
    platform->extended(kEnd);
    EXPECT_EQ("P1999", Chosen());
}

}  // namespace
}  // namespace locator_test
