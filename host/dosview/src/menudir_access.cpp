// Who besides this user can write a menu directory or one of its files.
//
// Users and groups are asked of the C library, so that those a directory
// service keeps count as well as those of /etc/passwd and /etc/group. A
// static build, which cannot load the library's name service modules,
// reads those two files itself. A group that cannot be named counts as one
// with other members.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "host/dosfs.h"
#include "host/menudir.h"

namespace host {
namespace {

#ifdef KARVO_USER_FILES_ONLY

// The colon-separated fields of each line of a file like /etc/passwd.
std::vector<std::vector<std::string>> Records(const char* path) {
    std::vector<std::vector<std::string>> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields(1);
        for (char c : line) {
            if (c == ':') fields.emplace_back();
            else fields.back() += c;
        }
        out.push_back(std::move(fields));
    }
    return out;
}

bool Number(const std::string& text, unsigned long& value) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    value = std::strtoul(text.c_str(), nullptr, 10);
    return true;
}

std::string UserName(uid_t uid) {
    unsigned long n = 0;
    for (const auto& r : Records("/etc/passwd"))
        if (r.size() > 2 && Number(r[2], n) && n == uid) return r[0];
    return "uid " + std::to_string(uid);
}

// True when someone other than me and root belongs to the group, as a
// listed member or by the group being their own.
bool GroupHasOthers(gid_t gid, uid_t me, std::string& name) {
    name = "gid " + std::to_string(gid);
    const auto users = Records("/etc/passwd");
    unsigned long n = 0;
    bool known = false;
    std::vector<std::string> members;
    for (const auto& r : Records("/etc/group")) {
        if (r.size() < 3 || !Number(r[2], n) || n != gid) continue;
        known = true;
        name = r[0];
        if (r.size() > 3) {
            std::string m;
            for (char c : r[3] + ",") {
                if (c != ',') {
                    m += c;
                } else if (!m.empty()) {
                    members.push_back(m);
                    m.clear();
                }
            }
        }
    }
    if (!known) return true;
    const auto isOther = [&](unsigned long uid) { return uid != me && uid != 0; };
    for (const std::string& member : members) {
        bool found = false;
        for (const auto& r : users) {
            if (r.size() > 2 && r[0] == member && Number(r[2], n)) {
                found = true;
                if (isOther(n)) return true;
            }
        }
        if (!found) return true;  // a member this machine's files do not know
    }
    unsigned long g = 0;
    for (const auto& r : users)
        if (r.size() > 3 && Number(r[2], n) && Number(r[3], g) && g == gid && isOther(n)) return true;
    return false;
}

#else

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

// One reentrant lookup (getpwuid_r and its kin), asked again with more
// room while the record does not fit: the record found, or null.
template <class Record, class Lookup>
Record* Ask(Record& record, RecordBuffer& buf, Lookup lookup) {
    Record* found = nullptr;
    int rc = 0;
    while ((rc = lookup(&record, buf.data(), buf.size(), &found)) == ERANGE && buf.grow()) {
    }
    return rc == 0 ? found : nullptr;
}

std::string UserName(uid_t uid) {
    RecordBuffer buf;
    passwd pw{};
    const auto lookup = [uid](passwd* p, char* b, std::size_t n, passwd** r) { return ::getpwuid_r(uid, p, b, n, r); };
    if (const passwd* found = Ask(pw, buf, lookup)) return found->pw_name;
    return "uid " + std::to_string(uid);
}

// The user of a name, if the user database knows it.
bool UserId(const char* name, uid_t& uid) {
    RecordBuffer buf;
    passwd pw{};
    const auto lookup = [name](passwd* p, char* b, std::size_t n, passwd** r) { return ::getpwnam_r(name, p, b, n, r); };
    const passwd* found = Ask(pw, buf, lookup);
    if (found == nullptr) return false;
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
        const auto lookup = [gid](group* g, char* b, std::size_t n, group** r) { return ::getgrgid_r(gid, g, b, n, r); };
        const group* found = Ask(gr, buf, lookup);
        if (found == nullptr) return true;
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

#endif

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
