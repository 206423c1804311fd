// The menu files cut short at every length, or longer than their record:
// the menu still starts and ends normally and never rewrites them.
#include <gtest/gtest.h>

#include "headless_fixture.h"
#include "menu/menu.h"

using testing_support::HeadlessMenuDir;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

namespace {

using Bytes = std::vector<std::uint8_t>;

// One snapshot of the three files. A test changes a copy and compares it field by field with what
// a run leaves behind.
struct MenuFiles {
    Bytes settings, directory, page;
};

class TruncationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This run's result is ignored; only the second must return 0, and the baseline is read
        // after it.
        menu::RunMenuProgram("");
        Exit();
        ASSERT_EQ(menu::RunMenuProgram("1"), 0);
        original_ = Read();
        // The exact sizes fix how many lengths the short-file test covers: 288 + 969 + 3686 = 4943
        // menu runs.
        ASSERT_EQ(original_.settings.size(), 288u);
        ASSERT_EQ(original_.directory.size(), 969u);
        ASSERT_EQ(original_.page.size(), 3686u);
    }

    MenuFiles Read() {
        return {ReadBytes(dir_.file("KARVO.CNF")), ReadBytes(dir_.file("KARVO_.0")), ReadBytes(dir_.file("KARVO_.1"))};
    }
    void Write(const MenuFiles& f) {
        WriteBytes(dir_.file("KARVO.CNF"), f.settings);
        WriteBytes(dir_.file("KARVO_.0"), f.directory);
        WriteBytes(dir_.file("KARVO_.1"), f.page);
    }
    // Only queues Escape (27) and Enter (13) on a restarted platform, so it has to come before the
    // run that reads them.
    void Exit() {
        dir_.restart({});
        dir_.platform().key(27);
        dir_.platform().key(13);
    }
    // Starts and leaves the menu on files as given; they must come out as
    // they went in.
    void ExpectUntouched(const MenuFiles& files, const std::string& what) {
        // All three files are written each time, so nothing carries over from an earlier case.
        Write(files);
        Exit();
        ASSERT_EQ(menu::RunMenuProgram("1"), 0) << what;
        MenuFiles after = Read();
        EXPECT_EQ(after.settings, files.settings) << what;
        EXPECT_EQ(after.directory, files.directory) << what;
        EXPECT_EQ(after.page, files.page) << what;
        EXPECT_TRUE(dir_.platform().failures.empty()) << what;
    }

    HeadlessMenuDir dir_;
    MenuFiles original_;
};

TEST_F(TruncationTest, EveryShortLengthOfEachFileStartsWithoutRewritingIt) {
    // Just one file is cut at a time, from empty up to one byte short of whole.
    for (Bytes MenuFiles::*file : {&MenuFiles::settings, &MenuFiles::directory, &MenuFiles::page}) {
        const Bytes& whole = original_.*file;
        for (std::size_t length = 0; length < whole.size(); ++length) {
            MenuFiles cut = original_;
            (cut.*file).resize(length);
            ExpectUntouched(cut, "length " + std::to_string(length) + " of a " + std::to_string(whole.size()) +
                                     "-byte file");
            // A failed ASSERT in the helper returns only from the helper, so the loop must stop
            // itself.
            if (HasFailure()) return;
        }
    }
}

TEST_F(TruncationTest, FilesLongerThanTheirRecordKeepTheirTail) {
    MenuFiles longer = original_;
    // The tail bytes vary, wrapping at 256 (i = 37 gives 259, stored as 3); settings grows from
    // 288 to 588 bytes.
    for (Bytes* f : {&longer.settings, &longer.directory, &longer.page})
        for (int i = 0; i < 300; ++i) f->push_back(static_cast<std::uint8_t>(i * 7));
    ExpectUntouched(longer, "files with 300 extra bytes");
}

}  // namespace
