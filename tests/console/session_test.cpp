// A Session's records: made on first use, one per type, gone with the
// session; a session made inside another stands in for it until it ends.
#include <gtest/gtest.h>

#include <string>

#include "console/session.h"
#include "host/headless.h"
#include "tempdir.h"

namespace {

struct Notes : console::SessionRecord {
    std::string text;
};
struct Count : console::SessionRecord {
    int value = 0;
};

// Outer and inner platforms get the same host directory, so what differs between the sessions
// below cannot come from their files.
host::HeadlessPlatform::Options At(const testing_support::TempDir& dir) {
    host::HeadlessPlatform::Options o;
    o.hostDir = dir.path();
    return o;
}

TEST(SessionTest, EachSessionHasItsOwnRecordsAndTheOuterOnesComeBack) {
    testing_support::TempDir dir;
    host::HeadlessPlatform outerPlatform(At(dir));
    // The session refers to the platform, so the platform is declared first and destroyed last.
    console::Session outer(outerPlatform);
    console::SessionRecordOf<Notes>().text = "outer";
    console::SessionRecordOf<Count>().value = 3;
    EXPECT_EQ(console::SessionRecordOf<Notes>().text, "outer");
    EXPECT_EQ(&console::Platform(), &outerPlatform);
    {
        host::HeadlessPlatform innerPlatform(At(dir));
        console::Session inner(innerPlatform);
        EXPECT_EQ(&console::Platform(), &innerPlatform);
        // The outer records are already filled, so default values here show that the inner session
        // made its own.
        EXPECT_EQ(console::SessionRecordOf<Notes>().text, "");
        EXPECT_EQ(console::SessionRecordOf<Count>().value, 0);
        console::SessionRecordOf<Notes>().text = "inner";
    }
    // Leaving the block ended the inner session, then its platform. The outer platform and both
    // outer records answer again, untouched by the text "inner".
    EXPECT_EQ(&console::Platform(), &outerPlatform);
    EXPECT_EQ(console::SessionRecordOf<Notes>().text, "outer");
    EXPECT_EQ(console::SessionRecordOf<Count>().value, 3);
}

TEST(SessionTest, ANewSessionAfterAnEndedOneStartsClean) {
    testing_support::TempDir dir;
    for (int run = 0; run < 2; ++run) {
        host::HeadlessPlatform platform(At(dir));
        console::Session session(platform);
        // The second run is the real check: a record that outlived the first session would still
        // hold the 7 written below.
        EXPECT_EQ(console::SessionRecordOf<Count>().value, 0) << "run " << run;
        console::SessionRecordOf<Count>().value = 7;
    }
}

}  // namespace
