// What an entry's batch lines name on the host, and the same lines with
// each recorded path as the DOS view names it now.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "dosfs_impl.h"
#include "host/menurecord.h"
#include "host/process.h"

namespace host {
namespace {

using Kind = RecordedPath::Kind;
using Base = RecordedPath::Base;
using Form = RecordedPath::Form;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::size_t SkipBlanks(const std::string& s, std::size_t i) {
    while (i < s.size() && IsBlank(s[i])) ++i;
    return i;
}

bool IsDriveOnly(const std::string& s, std::size_t from, char& letter) {
    std::size_t end = s.size();
    while (end > from && IsBlank(s[end - 1])) --end;
    if (end - from != 2 || s[from + 1] != ':') return false;
    letter = DosUpper(s[from]);
    return letter >= 'A' && letter <= 'Z';
}

// Characters that end the name of an internal command ("CD\", "ECHO.").
bool EndsCommandWord(char c) { return IsBlank(c) || std::strchr(".:;,=+/\\[]\"(", c) != nullptr; }

// The commands the command processor runs itself.
bool IsInternal(const std::string& word) {
    for (const char* w : {"CALL", "CD", "CHDIR", "CLS", "ECHO", "EXIT", "GOTO", "PAUSE", "REM", "SET"})
        if (word == w) return true;
    return false;
}

// The word at from (up to the first blank), upper-cased.
std::string WordAt(const std::string& s, std::size_t from, std::size_t& end) {
    end = from;
    while (end < s.size() && !IsBlank(s[end])) ++end;
    return DosUpper(s.substr(from, end - from));
}

std::string Join(const std::string& base, const std::vector<std::string>& parts, std::size_t count) {
    std::string path = base;
    for (std::size_t i = 0; i < count && i < parts.size(); ++i) path = JoinHostPath(path, parts[i]);
    return path;
}

// A path recorded from its parts as the view gives them now; paths inside
// the menu directory are kept relative to it.
RecordedPath Recorded(std::size_t line, std::size_t at, std::size_t length, Kind kind, Form form, char drive,
                      const DosPathParts& parts, const std::string& menuDir) {
    RecordedPath p;
    p.line = line;
    p.at = at;
    p.length = length;
    p.kind = kind;
    p.form = form;
    p.drive = drive;
    p.hostParts = parts.hostParts;
    p.dosParts = parts.dosParts;
    const std::string full = Join(parts.root, parts.hostParts, parts.hostParts.size());
    if (InsideRoot(menuDir, full)) {
        // The parts below the menu directory (host names hold no "/").
        std::size_t n = 0;
        if (full != menuDir) {
            const std::string below = full.substr(menuDir == "/" ? 1 : menuDir.size() + 1);
            n = static_cast<std::size_t>(std::count(below.begin(), below.end(), '/')) + 1;
        }
        n = std::min(n, parts.hostParts.size());
        p.base = Base::Menu;
        p.hostParts.erase(p.hostParts.begin(), p.hostParts.end() - static_cast<std::ptrdiff_t>(n));
        p.dosParts.erase(p.dosParts.begin(), p.dosParts.end() - static_cast<std::ptrdiff_t>(n));
    } else {
        p.base = Base::Drive;
        p.root = parts.root;
    }
    return p;
}

// The host directory of a drive's current directory.
std::string DirectoryOf(DosFs& fs, char drive) {
    const char current = fs.currentDrive();
    fs.setDrive(drive);
    std::string dir = fs.currentHostDirectory();
    fs.setDrive(current);
    return dir;
}

// A CD line: records the directory it names and goes there.
void FollowCd(DosFs& fs, const std::vector<std::string>& lines, std::size_t index, std::size_t argFrom,
              const std::string& menuDir, std::vector<RecordedPath>& out) {
    const std::string& line = lines[index];
    std::size_t from = SkipBlanks(line, argFrom);
    std::size_t end = line.size();
    while (end > from && IsBlank(line[end - 1])) --end;
    const std::string arg = line.substr(from, end - from);
    char letter = 0;
    if (arg.empty() || arg.find('"') != std::string::npos || IsDriveOnly(arg, 0, letter)) return;
    const bool withDrive = arg.size() >= 2 && arg[1] == ':';
    const char drive = withDrive ? DosUpper(arg[0]) : fs.currentDrive();
    if (!fs.changeDirectory(arg)) return;
    const std::optional<DosPathParts> parts = fs.partsOf(DirectoryOf(fs, drive));
    if (!parts) return;
    char before = 0;
    Form form = withDrive ? Form::WithDrive : Form::NoDrive;
    if (!withDrive && index > 0 && IsDriveOnly(lines[index - 1], SkipBlanks(lines[index - 1], 0), before) &&
        before == drive)
        form = Form::DriveLine;
    out.push_back(Recorded(index, from, end - from, Kind::Directory, form, parts->drive, *parts, menuDir));
}

// A line that runs a program: records the program when it is found where
// the line stands (in the current directory, or on the path it gives).
void FollowProgram(DosFs& fs, const std::string& line, std::size_t index, std::size_t from,
                   const std::string& menuDir, std::vector<RecordedPath>& out) {
    std::size_t end = from;
    const std::string word = WordAt(line, from, end);
    if (word.empty() || line.substr(from, end - from).find('"') != std::string::npos) return;
    const std::string name = line.substr(from, end - from);
    const std::optional<Command> cmd = ResolveCommand(fs, name, SearchPlaces{});
    if (!cmd) return;
    const std::size_t slash = cmd->hostPath.rfind('/');
    const std::string dir = slash == 0 ? "/" : cmd->hostPath.substr(0, slash);
    const std::string hostName = cmd->hostPath.substr(slash + 1);
    std::optional<DosPathParts> parts = fs.partsOf(dir);
    const std::optional<std::string> dosName = fs.names().dosNameOf(dir, hostName);
    if (!parts || !dosName) return;
    parts->hostParts.push_back(hostName);
    parts->dosParts.push_back(*dosName);
    const bool path = name.find_first_of("\\/:") != std::string::npos;
    const Form form = path ? Form::FullPath : name.find('.') != std::string::npos ? Form::Named : Form::Bare;
    RecordedPath p = Recorded(index, from, end - from, Kind::Program, form, parts->drive, *parts, menuDir);
    struct stat st {};
    p.link = ::lstat(cmd->hostPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    out.push_back(std::move(p));
}

}  // namespace

std::string RecordedHostPath(const RecordedPath& path, const std::string& menuDir) {
    return Join(path.base == Base::Drive ? path.root : menuDir, path.hostParts, path.hostParts.size());
}

std::vector<RecordedPath> RecordLines(DosFs& fs, const std::vector<std::string>& lines, const std::string& menuDir) {
    std::vector<RecordedPath> out;
    const DosFs::Place start = fs.place();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        std::size_t at = SkipBlanks(line, 0);
        if (at < line.size() && line[at] == '@') at = SkipBlanks(line, at + 1);
        if (at >= line.size() || line[at] == ':') continue;
        // The restart line runs the menu's own PageBatch, which the menu
        // writes itself: nothing a name store names.
        if (line.find_first_not_of("0123456789 \t", at) == std::string::npos) continue;
        char letter = 0;
        if (IsDriveOnly(line, at, letter)) {
            fs.setDrive(letter);
            continue;
        }
        std::size_t end = at;
        while (end < line.size() && !EndsCommandWord(line[end])) ++end;
        const std::string command = DosUpper(line.substr(at, end - at));
        if (command == "CD" || command == "CHDIR") {
            FollowCd(fs, lines, i, end, menuDir, out);
            continue;
        }
        // "%COMSPEC% /C NAME" and "CALL NAME" run NAME.
        std::size_t wordEnd = 0;
        std::string word = WordAt(line, at, wordEnd);
        if (word == "%COMSPEC%") {
            const std::size_t option = SkipBlanks(line, wordEnd);
            std::size_t optionEnd = 0;
            if (WordAt(line, option, optionEnd) != "/C") continue;
            at = SkipBlanks(line, optionEnd);
        } else if (command == "CALL" && end < line.size() && IsBlank(line[end])) {
            at = SkipBlanks(line, end);
        } else if (IsInternal(command) || word.find('%') != std::string::npos) {
            continue;  // a command of its own, or a name made from variables
        }
        FollowProgram(fs, line, i, at, menuDir, out);
    }
    fs.restore(start);
    return out;
}

namespace {

// Why the recorded host entry cannot be run or entered now; "" when it
// can. A path recorded without links must still have none.
std::string Unfit(const RecordedPath& p, const std::string& host) {
    const std::string dir = p.kind == Kind::Directory ? host : host.substr(0, std::max<std::size_t>(host.rfind('/'), 1));
    const std::string named = PathInLine(host);
    struct stat st {};
    if (::lstat(host.c_str(), &st) != 0) return named + " is no longer there";
    const std::optional<std::string> real = RealPath(dir);
    if (!real) return named + " is no longer there";
    if (*real != dir) return PathInLine(dir) + " is now a link to " + PathInLine(*real);
    if (p.kind == Kind::Directory) return S_ISDIR(st.st_mode) ? "" : named + " is no longer a directory";
    if (S_ISLNK(st.st_mode) && !p.link) return named + " is now a link";
    struct stat target {};
    if (::stat(host.c_str(), &target) != 0) return named + " is no longer there";
    if (S_ISDIR(target.st_mode)) return named + " is now a directory";
    if (!S_ISREG(target.st_mode)) return named + " is no longer a program";
    return "";
}

// The DOS name a bare command word must have to find this entry first:
// its base name, or the whole name where another entry would be found
// before it (BASE.COM before BASE.EXE) or the base is an internal command.
Form BareOrNamed(DosFs& fs, const std::string& dir, const std::string& hostName, const std::string& dosName) {
    const std::size_t dot = dosName.rfind('.');
    const std::string base = dosName.substr(0, dot);
    if (IsInternal(base)) return Form::FullPath;
    DosNames::Hold hold(fs.names());
    for (const char* ext : {".COM", ".EXE", ".BAT"}) {
        const DosNames::Found f = fs.names().find(dir, base + ext);
        if (f.entry && f.entry->regular) return f.entry->hostName == hostName ? Form::Bare : Form::Named;
    }
    return Form::Named;
}

}  // namespace

std::optional<std::vector<std::string>> RewriteRecordedLines(DosFs& fs, const RecordedEntry& entry,
                                                             const std::string& menuDir, std::string& problem) {
    std::vector<std::string> lines = entry.lines;
    for (const RecordedPath& p : entry.paths) {
        const std::string host = RecordedHostPath(p, menuDir);
        problem = Unfit(p, host);
        if (!problem.empty()) return std::nullopt;
        const std::size_t slash = host.rfind('/');
        const std::string dir = p.kind == Kind::Directory ? host : (slash == 0 ? "/" : host.substr(0, slash));
        const std::optional<DosPathParts> parts = fs.partsOf(dir);
        if (!parts) {
            problem = PathInLine(host) + " is on none of the drives (" + PathInLine(DriveMapText(fs.drives())) + ")";
            return std::nullopt;
        }
        std::string path = "\\";
        for (std::size_t i = 0; i < parts->dosParts.size(); ++i) path.append(i > 0 ? "\\" : "").append(parts->dosParts[i]);
        const std::string drive = std::string(1, parts->drive) + ":";
        std::string text;
        if (p.kind == Kind::Directory) {
            switch (p.form) {
            case Form::DriveLine: {
                std::string& before = lines[p.line - 1];
                before[SkipBlanks(before, 0)] = parts->drive;
                text = path;
                break;
            }
            case Form::WithDrive: text = drive + path; break;
            default:
                if (parts->drive != p.drive) {
                    problem = PathInLine(host) + " is on drive " + drive + " now, and the entry's lines do not change to it";
                    return std::nullopt;
                }
                text = path;
                break;
            }
        } else {
            const std::string hostName = host.substr(slash + 1);
            const std::optional<std::string> dosName = fs.names().dosNameOf(dir, hostName);
            if (!dosName) {
                problem = PathInLine(host) + " has no DOS name";
                return std::nullopt;
            }
            Form form = p.form == Form::Bare ? BareOrNamed(fs, dir, hostName, *dosName) : p.form;
            if (form == Form::FullPath)
                text = drive + path + (path.size() > 1 ? "\\" : "") + *dosName;
            else if (form == Form::Named)
                text = *dosName;
            else
                text = dosName->substr(0, dosName->rfind('.'));
        }
        lines[p.line].replace(p.at, p.length, text);
    }
    problem.clear();
    return lines;
}

}  // namespace host
