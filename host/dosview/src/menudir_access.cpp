// Who besides this user can write a menu directory or one of its files.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "host/menudir.h"

namespace host {
namespace {

// Buffers for the reentrant lookups, grown while the system asks for more.
template <typename Lookup>
bool WithBuffer(Lookup lookup) {
    std::vector<char> buffer(1024);
    for (;;) {
        const int rc = lookup(buffer);
        if (rc != ERANGE || buffer.size() > (1u << 20)) return rc == 0;
        buffer.resize(buffer.size() * 2);
    }
}

std::string UserName(uid_t uid) {
    struct passwd pw {}, *found = nullptr;
    if (WithBuffer([&](std::vector<char>& b) { return ::getpwuid_r(uid, &pw, b.data(), b.size(), &found); }) && found)
        return pw.pw_name;
    return "uid " + std::to_string(uid);
}

// True when someone other than me and root belongs to the group, as a
// listed member or by the group being their own; a group that cannot be
// read counts as one with others.
bool GroupHasOthers(gid_t gid, uid_t me, std::string& name) {
    struct group gr {}, *found = nullptr;
    std::vector<std::string> members;
    name = "gid " + std::to_string(gid);
    const bool read = WithBuffer([&](std::vector<char>& b) {
        const int rc = ::getgrgid_r(gid, &gr, b.data(), b.size(), &found);
        if (rc == 0 && found != nullptr) {
            name = gr.gr_name;
            for (char** m = gr.gr_mem; m != nullptr && *m != nullptr; ++m) members.emplace_back(*m);
        }
        return rc;
    });
    if (!read || found == nullptr) return true;
    for (const std::string& member : members) {
        struct passwd pw {}, *user = nullptr;
        const bool known = WithBuffer(
            [&](std::vector<char>& b) { return ::getpwnam_r(member.c_str(), &pw, b.data(), b.size(), &user); });
        if (!known || user == nullptr || (pw.pw_uid != me && pw.pw_uid != 0)) return true;
    }
    // Users whose own group it is are not listed as its members.
    bool others = false;
    ::setpwent();
    while (struct passwd* pw = ::getpwent()) {
        if (pw->pw_gid == gid && pw->pw_uid != me && pw->pw_uid != 0) {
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

std::string WritableByOthers(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return "";  // not there: nothing to write
    const uid_t me = ::geteuid();
    if (st.st_uid != me && st.st_uid != 0) return path + " belongs to " + UserName(st.st_uid);
    if (S_ISLNK(st.st_mode)) return "";  // its own bits mean nothing; the menu never follows it
    if ((st.st_mode & S_IWOTH) != 0) return path + " can be written by every user";
    if ((st.st_mode & S_IWGRP) == 0) return "";
    if (HasAccessList(path)) return path + " has an access list that can let other users write it";
    std::string group;
    if (GroupHasOthers(st.st_gid, me, group)) return path + " can be written by the group " + group + ", which has other members";
    return "";
}

}  // namespace host
