#include "programs.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "cp437text.h"
#include "host/dosfs.h"
#include "host/dosnames.h"
#include "host/process.h"
#include "menufiles/records.h"

namespace fs = std::filesystem;

namespace menutext {

namespace {

constexpr std::size_t kCommandBytes = menu::ApplicationBlock::kCommandSize;

// The commands the command processor runs itself: a program of one of
// these names is started by its full DOS path instead.
bool IsInternalCommand(const std::string& word) {
    for (const char* w : {"CALL", "CD", "CHDIR", "CLS", "ECHO", "EXIT", "GOTO", "PAUSE", "REM", "SET"})
        if (word == w) return true;
    return false;
}

bool IsExecutableFile(const fs::path& path) {
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (ec || !fs::is_regular_file(st)) return false;
    constexpr fs::perms kExec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    return (st.permissions() & kExec) != fs::perms::none;
}

}  // namespace

std::optional<DosPlace> DosPlaceOf(host::DosFs& dos, const std::string& hostFile) {
    // The DOS view's own names, from the shared name store: the
    // directory's path, and the name of the file's own entry there (a
    // link keeps its name, as the File Location Service lists it).
    const fs::path file(hostFile);
    const std::string dir = file.parent_path().string();
    const std::optional<std::string> directoryText = dos.dosPathOf(dir);
    if (!directoryText) return std::nullopt;
    const std::optional<std::string> name = dos.names().dosNameOf(dir, file.filename().string());
    if (!name) return std::nullopt;
    return DosPlace{*directoryText, *name};
}

std::optional<std::string> FindProgram(const std::string& program, const std::string& base, std::string& problem) {
    std::vector<fs::path> candidates;
    if (program.find('/') != std::string::npos) {
        candidates.push_back(fs::path(base) / program);  // an absolute program replaces base
    } else {
        const char* path = std::getenv("PATH");
        for (const std::string& dir : host::PathDirectories(path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin"))
            candidates.push_back(fs::path(dir) / program);
    }
    for (const fs::path& candidate : candidates) {
        if (!IsExecutableFile(candidate)) continue;
        std::error_code ec;
        const fs::path dir = fs::canonical(candidate.parent_path(), ec);
        if (ec) continue;
        return (dir / candidate.filename()).string();
    }
    if (program.find('/') != std::string::npos) {
        std::error_code ec;
        problem = program + (fs::exists(candidates[0], ec) ? " is not an executable file" : " does not exist");
    } else {
        problem = program + " is not found on PATH";
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> ProgramLines(host::DosFs& dos, const std::string& hostFile,
                                                     const std::string& tail, bool pause, int page,
                                                     std::string& problem) {
    const std::optional<DosPlace> place = DosPlaceOf(dos, hostFile);
    if (!place) {
        const std::string drives = host::DriveMapText(dos.drives());
        problem = hostFile + " is outside every drive (KARVO_DRIVES " + drives + ")";
        return std::nullopt;
    }
    const std::string& name = place->fileName;
    const std::size_t dot = name.rfind('.');
    const std::string baseName = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);

    std::string command = baseName;
    if (IsInternalCommand(baseName)) {
        const std::string& dir = place->directoryText;
        command = dir + (dir.back() == '\\' ? "" : "\\") + name;
    }
    if (extension == "BAT") command = "%COMSPEC% /C " + command;  // a batch file that returns to the menu
    if (!tail.empty()) command += " " + tail;

    const std::string menuText = dos.currentDirectoryText();
    std::vector<std::string> lines = {place->directoryText.substr(0, 2), "CD " + place->directoryText.substr(2),
                                      command, "echo:"};
    if (pause) lines.push_back("pause");
    lines.push_back(menuText.substr(0, 2));
    lines.push_back("CD " + menuText.substr(2));
    lines.push_back(std::to_string(page));

    std::size_t bytes = 0;
    for (const std::string& line : lines) bytes += line.size() + 1;
    if (bytes > kCommandBytes) {
        problem = "the command lines for " + hostFile + " take " + std::to_string(bytes) +
                  " bytes with their line ends; the field holds " + std::to_string(kCommandBytes);
        return std::nullopt;
    }
    return lines;
}

namespace {

// One argument as the C run-time libraries of DOS read it back: as it is
// when it holds no blank and no double quote; else in double quotes, a
// quote inside as \" and the backslashes before a quote (or before the
// closing one) doubled.
std::string QuotedArgument(const std::string& arg) {
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        out += c;
        backslashes = 0;
    }
    out.append(2 * backslashes, '\\');
    return out + "\"";
}

}  // namespace

std::optional<std::string> CommandTail(const std::vector<std::string>& args, std::string& problem) {
    std::string tail;
    for (const std::string& arg : args) {
        std::string text;
        if (!ToCp437(arg, text, problem)) {
            problem = "argument \"" + arg + "\": " + problem;
            return std::nullopt;
        }
        if (text.find('}') != std::string::npos || text.find('\0') != std::string::npos) {
            problem = "argument \"" + arg + "\" cannot be written in a command line (it holds })";
            return std::nullopt;
        }
        std::string word;
        for (char c : text) word += c == '%' ? std::string("%%") : std::string(1, c);
        tail.append(tail.empty() ? "" : " ").append(QuotedArgument(word));
    }
    return tail;
}

}  // namespace menutext
