// The drive map: "C=/;D=/mnt/data;H=/home/alice".
#include <cstdlib>
#include <string>

#include "host/cp437.h"
#include "host/dosfs.h"

namespace host {
namespace {

// "/a//b/" -> "/a/b"; "." components dropped. False for ".." components.
bool NormalizeRoot(const std::string& path, std::string& out) {
    out.clear();
    std::size_t i = 0;
    while (i < path.size()) {
        while (i < path.size() && path[i] == '/') ++i;
        // A trailing slash leaves i at the end of path, so find gives npos and part comes out
        // empty; "/a//b/" yields "a", "b" and one empty part that is skipped.
        std::size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        const std::string part = path.substr(i, j - i);
        i = j;
        if (part.empty() || part == ".") continue;
        if (part == "..") return false;
        out += "/" + part;
    }
    // "/" and "/." leave no component, and the root itself is written as a single slash.
    if (out.empty()) out = '/';
    return true;
}

}  // namespace

// Splits text at ";" and checks each item in turn; the first bad one ends the parse with error set
// and no partial map. Blanks are not trimmed: in "C=/; D=/x" the second item starts with a blank
// and is refused.
std::optional<DriveMap> ParseDriveMap(const std::string& text, std::string& error) {
    DriveMap map;
    std::size_t pos = 0;
    // The bound is inclusive so that pos, set one past each separator, ends the loop only at size
    // + 1; "C=/" has size 3 and leaves pos at 4.
    while (pos <= text.size()) {
        std::size_t end = text.find(';', pos);
        if (end == std::string::npos) end = text.size();
        const std::string item = text.substr(pos, end - pos);
        pos = end + 1;
        if (item.empty()) continue;  // "C=/;" and ";;" are allowed
        const std::string quoted = "\"" + item + "\"";
        // Three characters at least also guarantee that path below is not empty when its first
        // character is read.
        if (item.size() < 3 || item[1] != '=') {
            error = "KARVO_DRIVES: " + quoted + " is not of the form LETTER=/directory";
            return std::nullopt;
        }
        const char letter = DosUpper(item[0]);
        if (letter < 'A' || letter > 'Z') {
            error = "KARVO_DRIVES: " + quoted + " does not start with a drive letter A to Z";
            return std::nullopt;
        }
        const std::string path = item.substr(2);
        if (path[0] != '/') {
            error = "KARVO_DRIVES: the directory of drive " + std::string(1, letter) + ": must be an absolute path, not " +
                    "\"" + path + "\"";
            return std::nullopt;
        }
        std::string root;
        if (!NormalizeRoot(path, root)) {
            error = "KARVO_DRIVES: the directory of drive " + std::string(1, letter) + ": must not contain \"..\"";
            return std::nullopt;
        }
        // Letters are compared in upper case, so "c=/a;C=/a" is refused too, even with equal
        // directories.
        if (map.count(letter)) {
            error = "KARVO_DRIVES: drive " + std::string(1, letter) + ": is given twice";
            return std::nullopt;
        }
        map[letter] = root;
    }
    if (map.empty()) {
        error = "KARVO_DRIVES: no drive is given (expected for example C=/;D=/mnt/data)";
        return std::nullopt;
    }
    error.clear();
    return map;
}

std::string DriveConflict(const DriveMap& drives, const DriveMap& recorded, const std::vector<char>& used) {
    for (char letter : used) {
        const auto now = drives.find(letter);
        const auto then = recorded.find(letter);
        // Only a drive present in both maps can conflict. The roots are compared as text, so both
        // maps need the same normalized spelling.
        if (now == drives.end() || then == recorded.end() || now->second == then->second) continue;
        const std::string d = std::string(1, letter) + ":";
        return "KARVO_DRIVES maps " + d + " to " + PathInLine(now->second) + ", but this menu's entries were made with " +
               d + " as " + PathInLine(then->second) + " (leave KARVO_DRIVES unset to use the menu's own drives)";
    }
    return "";
}

namespace {
constexpr char kDrivesVariable[] = "KARVO_DRIVES";
constexpr char kRecordedDrivesVariable[] = "KARVO_RECORDED_DRIVES";
}  // namespace

bool DrivesGiven() {
    const char* drives = std::getenv(kDrivesVariable);
    const char* recorded = std::getenv(kRecordedDrivesVariable);
    // Equal texts mean the value came from UseRecordedDrives, or says the same, and does not count
    // as given.
    return drives != nullptr && (recorded == nullptr || std::string(drives) != recorded);
}

void ForgetRecordedDrives() {
    // This test must run before the recorded variable is unset: without that one, DrivesGiven
    // takes any set map as given and the recorded drives would stay.
    if (std::getenv(kDrivesVariable) != nullptr && !DrivesGiven()) ::unsetenv(kDrivesVariable);
    ::unsetenv(kRecordedDrivesVariable);
}

void UseRecordedDrives(const DriveMap& drives) {
    const std::string text = DriveMapText(drives);
    ::setenv(kDrivesVariable, text.c_str(), 1);
    ::setenv(kRecordedDrivesVariable, text.c_str(), 1);
}

std::optional<DriveMap> DriveMapFromEnvironment(std::string& error) {
    const char* value = std::getenv(kDrivesVariable);
    // Only an unset variable gives the default C: drive; one set to an empty text reaches
    // ParseDriveMap and fails for having no drive.
    if (value == nullptr) {
        error.clear();
        return DriveMap{{'C', "/"}};
    }
    return ParseDriveMap(value, error);
}

}  // namespace host
