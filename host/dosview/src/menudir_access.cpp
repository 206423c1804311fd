// Who besides this user can write a menu directory or one of its files.
//
// Users and groups are asked of the C library, so that those a directory
// service keeps count as well as those of /etc/passwd and /etc/group. A
// group it cannot name counts as one with other members.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "host/dosfs.h"
#include "host/menudir.h"

namespace host {
namespace {

// Room for one record of the user or group database; grown while the C
// library says it is too small.
class RecordBuffer {
public:
    char* data() { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }
    bool grow() {
        if (bytes_.size() >= (1u << 20)) return false;
        bytes_.resize(bytes_.size() * 2);
        return true;
    }

private:
    std::vector<char> bytes_ = std::vector<char>(4096);
};

std::string UserName(uid_t uid) {
    RecordBuffer buf;
    passwd pw{};
    passwd* found = nullptr;
    int rc = 0;
    while ((rc = ::getpwuid_r(uid, &pw, buf.data(), buf.size(), &found)) == ERANGE && buf.grow()) {
    }
    if (rc == 0 && found != nullptr) return found->pw_name;
    return "uid " + std::to_string(uid);
}

// The user of a name, if the user database knows it.
bool UserId(const char* name, uid_t& uid) {
    RecordBuffer buf;
    passwd pw{};
    passwd* found = nullptr;
    int rc = 0;
    while ((rc = ::getpwnam_r(name, &pw, buf.data(), buf.size(), &found)) == ERANGE && buf.grow()) {
    }
    if (rc != 0 || found == nullptr) return false;
    uid = found->pw_uid;
    return true;
}

// True when someone other than me and root belongs to the group, as a
// listed member or by the group being their own.
bool GroupHasOthers(gid_t gid, uid_t me, std::string& name) {
    name = "gid " + std::to_string(gid);
    const auto isOther = [&](uid_t uid) { return uid != me && uid != 0; };
    {
        RecordBuffer buf;
        group gr{};
        group* found = nullptr;
        int rc = 0;
        while ((rc = ::getgrgid_r(gid, &gr, buf.data(), buf.size(), &found)) == ERANGE && buf.grow()) {
        }
        if (rc != 0 || found == nullptr) return true;
        name = found->gr_name;
        for (char** member = found->gr_mem; member != nullptr && *member != nullptr; ++member) {
            uid_t uid = 0;
            if (!UserId(*member, uid)) return true;  // a member the user database does not know
            if (isOther(uid)) return true;
        }
    }
    // Users whose own group it is. A directory service that does not list
    // its users here is asked no further: its groups are named above.
    bool others = false;
    RecordBuffer buf;
    passwd pw{};
    passwd* found = nullptr;
    ::setpwent();
    for (;;) {
        const int rc = ::getpwent_r(&pw, buf.data(), buf.size(), &found);
        if (rc == ERANGE && buf.grow()) continue;
        if (rc != 0 || found == nullptr) break;
        if (found->pw_gid == gid && isOther(found->pw_uid)) {
            others = true;
            break;
        }
    }
    ::endpwent();
    return others;
}

bool HasAccessList(const std::string& path) {
    return ::lgetxattr(path.c_str(), "system.posix_acl_access", nullptr, 0) > 0;
}

}  // namespace

std::string WritableByOthers(const std::string& file) {
    const std::string& path = file;
    const std::string named = PathInLine(file);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return "";  // not there: nothing to write
    const uid_t me = ::geteuid();
    if (st.st_uid != me && st.st_uid != 0) return named + " belongs to " + PathInLine(UserName(st.st_uid));
    if (S_ISLNK(st.st_mode)) return "";  // its own bits mean nothing; the menu never follows it
    if ((st.st_mode & S_IWOTH) != 0) return named + " can be written by every user";
    if ((st.st_mode & S_IWGRP) == 0) return "";
    if (HasAccessList(path)) return named + " has an access list that can let other users write it";
    std::string group;
    if (GroupHasOthers(st.st_gid, me, group))
        return named + " can be written by the group " + PathInLine(group) + ", which has other members";
    return "";
}

}  // namespace host
