#include "host/process.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "host/dosnames.h"

namespace host {
namespace {

std::string ExtensionOf(const std::string& dosName) {
    const std::size_t dot = dosName.rfind('.');
    return dot == std::string::npos ? std::string() : DosUpper(dosName.substr(dot + 1));
}

std::optional<Command> Classify(const DosEntry& e, const std::string& hostPath) {
    if (!e.regular) return std::nullopt;  // a pipe or device named X.BAT is no batch file
    const std::string ext = ExtensionOf(e.dosName);
    if (ext == "BAT") return Command{Command::Kind::Batch, hostPath};
    if (ext == "COM" || ext == "EXE") return Command{Command::Kind::Program, hostPath};
    return std::nullopt;
}

// In a host directory, by the DOS names of its entries: each candidate is
// tried directly (its host names and the name store) before the directory
// is read.
std::optional<Command> FindInHostDir(DosNames& names, const std::string& dir,
                                     const std::vector<std::string>& candidates) {
    if (dir.empty()) return std::nullopt;
    DosNames::Hold hold(names);
    for (const std::string& c : candidates) {
        DosNames::Found f = names.find(dir, c);
        if (!f.entry) continue;
        DosEntry& e = *f.entry;
        if (e.dosName.empty()) e.dosName = names.dosNameOf(dir, e.hostName).value_or(std::string());
        const std::string path = dir == "/" ? "/" + e.hostName : dir + "/" + e.hostName;
        if (auto cmd = Classify(e, path)) return cmd;
    }
    return std::nullopt;
}

// In a directory of the DOS view, given as a DOS path ("" the current one).
std::optional<Command> FindInDosDir(DosFs& fs, const std::string& dosDir,
                                    const std::vector<std::string>& candidates) {
    DosNames::Hold hold(fs.names());
    for (const std::string& c : candidates) {
        std::string path;
        const std::optional<DosEntry> e = fs.lookup(dosDir + c, path);  // none when it leads out of the drive
        if (!e) continue;
        if (auto cmd = Classify(*e, path)) return cmd;
    }
    return std::nullopt;
}

std::optional<Command> FromHostPath(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    const std::size_t slash = path.rfind('/');
    const std::string ext = ExtensionOf(path.substr(slash + 1));
    if (ext == "BAT") return Command{Command::Kind::Batch, path};
    if (::access(path.c_str(), X_OK) == 0) return Command{Command::Kind::Program, path};
    return std::nullopt;
}

}  // namespace

std::vector<std::string> PathDirectories(std::string_view path) {
    std::vector<std::string> dirs;
    std::size_t i = 0;
    while (i <= path.size()) {
        std::size_t j = path.find(':', i);
        if (j == std::string_view::npos) j = path.size();
        const std::string_view dir = path.substr(i, j - i);
        i = j + 1;
        if (!dir.empty() && dir[0] == '/') dirs.emplace_back(dir);
    }
    return dirs;
}

std::optional<Command> ResolveCommand(DosFs& fs, const std::string& name, const SearchPlaces& places) {
    if (name.empty()) return std::nullopt;
    if (name[0] == '/')
        if (auto cmd = FromHostPath(name)) return cmd;

    const bool hasDrive = name.size() >= 2 && name[1] == ':';
    const std::size_t sep = name.find_last_of("\\/");
    std::size_t leafStart = sep != std::string::npos ? sep + 1 : (hasDrive ? 2 : 0);
    const std::string dirPart = name.substr(0, leafStart);
    const std::string leaf = name.substr(leafStart);
    if (leaf.empty() || HasWildcards(leaf)) return std::nullopt;

    std::vector<std::string> candidates;
    if (leaf.find('.') != std::string::npos)
        candidates.push_back(leaf);
    else
        candidates = {leaf + ".COM", leaf + ".EXE", leaf + ".BAT"};

    if (!dirPart.empty()) return FindInDosDir(fs, dirPart, candidates);
    if (auto cmd = FindInDosDir(fs, "", candidates)) return cmd;
    if (auto cmd = FindInHostDir(fs.names(), places.selfDir, candidates)) return cmd;
    // A directory met again (the command processor's own on the PATH, or
    // one the PATH names twice) has already answered no.
    std::vector<std::string> searched{places.selfDir};
    for (std::string& dir : PathDirectories(places.path)) {
        if (std::find(searched.begin(), searched.end(), dir) != searched.end()) continue;
        if (auto cmd = FindInHostDir(fs.names(), dir, candidates)) return cmd;
        searched.push_back(std::move(dir));
    }
    return std::nullopt;
}

}  // namespace host
