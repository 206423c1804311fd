// Who else can write a menu file: its mode bits, and for a group that may
// write it, whether the user and group databases give it other members.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "host/menudir.h"
#include "tempdir.h"

namespace {

using testing_support::TempDir;
using testing_support::WriteText;

// A group of the user database whose only user is the one whose own group
// it is, and who is not root: Debian's nogroup, with nobody.
bool GroupOfOneOtherUser(gid_t& gid, std::string& name) {
    const passwd* pw = ::getpwnam("nobody");
    if (pw == nullptr || pw->pw_uid == 0) return false;
    const group* gr = ::getgrgid(pw->pw_gid);
    if (gr == nullptr) return false;
    gid = gr->gr_gid;
    name = gr->gr_name;
    return true;
}

TEST(WritableByOthers, NamesWhoElseCanWriteAFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another group needs root";
    gid_t other_gid = 0;
    std::string other_name;
    const bool have_other = GroupOfOneOtherUser(other_gid, other_name);
    gid_t unnamed = 54321;
    while (::getgrgid(unnamed) != nullptr) ++unnamed;

    struct Case {
        const char* what;
        mode_t mode;
        gid_t gid;
        std::string said;  // "" when only this user can write it
    };
    std::vector<Case> cases = {
        {"the owner's alone", 0644, 0, ""},
        {"everyone's", 0666, 0, "can be written by every user"},
        {"a group of no one else", 0664, 0, ""},
        {"a group no database names", 0664, unnamed,
         "can be written by the group gid " + std::to_string(unnamed) + ", which has other members"},
    };
    if (have_other)
        cases.push_back({"a group that is another user's own", 0664, other_gid,
                         "can be written by the group " + other_name + ", which has other members"});

    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = dir / "KARVO.0";
        WriteText(file, "x");
        ASSERT_EQ(::chown(file.c_str(), 0, c.gid), 0);
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        const std::string said = host::WritableByOthers(file);
        if (c.said.empty())
            EXPECT_EQ(said, "");
        else
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
}

}  // namespace
