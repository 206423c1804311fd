// Where a program from the PATH starts: the search path's directories and
// the user's home directory.
#include <sys/stat.h>

#include "host/process.h"

namespace host {
namespace {

bool SameDirectory(const struct stat& a, const std::string& path) {
    struct stat b {};
    return ::stat(path.c_str(), &b) == 0 && S_ISDIR(b.st_mode) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool OnSearchPath(const std::string& hostDir, std::string_view path) {
    struct stat dir {};
    if (::stat(hostDir.c_str(), &dir) != 0) return false;
    for (const std::string& entry : PathDirectories(path))
        if (entry == hostDir || SameDirectory(dir, entry)) return true;
    return false;
}

std::string HomeDirectory(const std::string& home) {
    if (!home.empty() && home[0] == '/' && IsDirectory(home)) return home;
    return {};
}

}  // namespace host
