// karvo-menu import-desktop: the desktop's terminal programs as entries.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>
#include <tuple>

#include "cp437text.h"
#include "desktopentry.h"
#include "host/cp437.h"
#include "menutext.h"
#include "programs.h"

namespace fs = std::filesystem;

namespace menutext {

namespace {

// Turns the .desktop files of a list of directories into new applications of a menu directory.
// FindDesktopFiles settles which file stands for an ID, Judge makes a Candidate of it or gives a
// reason against it, and ImportDesktopEntries sorts the candidates and appends them to a Menu in
// memory, from the requested page on. That Menu then goes through PlanImport and CommitPlan while
// the lock taken before the directory was read is still held. A desktop file that cannot be used
// is reported in result.skipped; trouble with the menu directory ends the import.
constexpr std::size_t kNameBytes = 35;

struct Found {
    std::string id;
    std::string path;
};

// The .desktop files of the directories, each desktop file ID once: the
// first directory that has it wins, as the XDG menus take it.
std::vector<Found> FindDesktopFiles(const std::vector<std::string>& directories) {
    std::vector<Found> found;
    std::set<std::string> ids;
    for (const std::string& dir : directories) {
        std::vector<Found> here;
        std::error_code ec;
        fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
        // An error, such as a directory that does not exist, ends the walk of this directory
        // without throwing; what was found so far stays. The file test below has its own error
        // code, so a dangling link is passed over and the walk goes on.
        for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            const fs::path& p = it->path();
            if (p.extension() != ".desktop") continue;
            std::error_code kind;
            if (!fs::is_regular_file(p, kind)) continue;
            here.push_back({desktop::DesktopFileId(p.lexically_relative(dir).string()), p.string()});
        }
        std::sort(here.begin(), here.end(), [](const Found& a, const Found& b) { return a.id < b.id; });
        // An ID is settled before its file is judged, so a user's copy with Hidden=true also
        // suppresses the system's file of the same ID.
        for (Found& f : here)
            if (ids.insert(f.id).second) found.push_back(std::move(f));
    }
    return found;
}

std::optional<std::string> ReadSmallFile(const std::string& path, std::string& problem) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = "it cannot be read";
        return std::nullopt;
    }
    // One byte more than the limit (262145), so that a file over it still shows as too long by the
    // length of the text; the size is not tested here.
    std::string text(desktop::kMaxFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets the end and fail bits, which is the normal case; the bad
    // bit alone means that reading failed.
    if (in.bad()) {
        problem = "it cannot be read";
        return std::nullopt;
    }
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

// A program named by a desktop entry: a full path or a name on PATH.
std::optional<std::string> DesktopProgram(const std::string& program, const std::string& key, std::string& problem) {
    // Something like "bin/tool" would depend on a current directory, which a desktop entry does
    // not have. The index 0 is valid because a "/" was found.
    if (program.find('/') != std::string::npos && program[0] != '/') {
        problem = key + " names " + program + ", neither a full path nor a name";
        return std::nullopt;
    }
    std::string why;
    std::optional<std::string> file = FindProgram(program, "/", why);
    if (!file) problem = key + " " + program + " is not installed: " + why;
    return file;
}

// The name in CP437: the most specific translation that has a CP437 form,
// else the untranslated name, else the first with "?" for what has none.
std::string EntryName(const std::vector<std::string>& names) {
    // The list comes most specific first with the plain Name last, so a Japanese translation falls
    // through to an untranslated "Files". It must not be empty, as the fallback takes its front;
    // Judge checks that beforehand.
    for (const std::string& n : names) {
        std::string out, unused;
        if (ToCp437(n, out, unused)) return out;
    }
    return host::Utf8ToCp437(names.front(), '?');
}

struct Candidate {
    std::string id;
    std::string name;     // CP437, at most 35 bytes
    std::string program;  // host path
    std::string tail;     // the command tail, CP437
};

// Skip comes with a reason that is listed under the file's ID; NotTerminal has none and is merely
// counted, as it is no fault of the entry.
enum class Verdict { Take, Skip, NotTerminal };

// What the entry of one file makes: a candidate, or the reason it is
// skipped.
Verdict Judge(const Found& file, const std::string& locale, Candidate& out, std::string& reason) {
    const std::optional<std::string> text = ReadSmallFile(file.path, reason);
    if (!text) return Verdict::Skip;
    const std::optional<desktop::Entry> entry = desktop::Entry::Parse(*text, reason);
    if (!entry) return Verdict::Skip;
    const std::optional<std::string> type = entry->string("Type", reason);
    if (!type) {
        // A missing key leaves the reason empty while a bad escape fills it, so the caller has to
        // pass in an empty reason for each file.
        if (reason.empty()) reason = "it has no Type";
        return Verdict::Skip;
    }
    if (*type != "Application") return Verdict::NotTerminal;
    for (const char* key : {"Hidden", "NoDisplay"}) {
        const std::optional<bool> set = entry->boolean(key, reason);
        if (!set) return Verdict::Skip;
        if (*set) {
            reason = std::string("it is ") + key;
            return Verdict::Skip;
        }
    }
    const std::optional<bool> terminal = entry->boolean("Terminal", reason);
    if (!terminal) return Verdict::Skip;
    // Tested after Hidden and NoDisplay: a hidden graphical program is listed with its reason, a
    // visible one just counted.
    if (!*terminal) return Verdict::NotTerminal;

    const std::vector<std::string> names = entry->localized("Name", locale);
    if (names.empty()) {
        // localized() drops names with a bad escape without saying so; the plain key is asked for
        // again to tell a malformed Name from a missing one.
        std::string why;
        entry->string("Name", why);
        reason = why.empty() ? "it has no Name" : why;
        return Verdict::Skip;
    }
    const std::optional<std::string> exec = entry->string("Exec", reason);
    if (!exec) {
        if (reason.empty()) reason = "it has no Exec";
        return Verdict::Skip;
    }
    const std::optional<std::vector<std::string>> args = desktop::ExecArguments(*exec, reason);
    if (!args) return Verdict::Skip;
    // TryExec is a test of presence: the path found for it is dropped, and the program to run
    // comes from Exec.
    if (entry->has("TryExec")) {
        const std::optional<std::string> tryExec = entry->string("TryExec", reason);
        if (!tryExec || !DesktopProgram(*tryExec, "TryExec", reason)) return Verdict::Skip;
    }
    // ExecArguments gives nothing when there is no program, so element 0 exists. "htop -d 10 %f"
    // arrives as htop, -d, 10, and the tail is made of the last two.
    const std::optional<std::string> program = DesktopProgram((*args)[0], "Exec's program", reason);
    if (!program) return Verdict::Skip;
    const std::optional<std::string> tail =
        CommandTail(std::vector<std::string>(args->begin() + 1, args->end()), reason);
    if (!tail) return Verdict::Skip;

    out.id = file.id;
    out.name = EntryName(names);
    const std::size_t first = out.name.find_first_not_of(' ');
    if (first == std::string::npos) {
        reason = "its Name is empty";
        return Verdict::Skip;
    }
    // Leading blanks go before the 35 bytes are counted, and trailing ones after the cut, which
    // may itself end on a blank. CP437 has one byte to a character, so the cut splits none.
    out.name = menu::TrimRight(out.name.substr(first, kNameBytes));
    out.program = *program;
    out.tail = *tail;
    return Verdict::Take;
}

// The drive, directory and command lines: what makes two entries run the
// same program with the same arguments.
std::string ProgramKey(const std::vector<std::string>& lines) {
    std::string key;
    // The later lines hold the way back to the menu with its page number, so they would make the
    // same program differ from page to page. The newline keeps "ab", "c" apart from "a", "bc".
    for (std::size_t i = 0; i < 3 && i < lines.size(); ++i) key += lines[i] + '\n';
    return key;
}

std::string Utf8Name(const std::string& cp437) { return ToUtf8(cp437); }

}  // namespace

std::vector<std::string> DesktopApplicationDirectories() {
    std::vector<std::string> dirs;
    const char* home = std::getenv("HOME");
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/')
        dirs.push_back(std::string(dataHome) + "/applications");
    else if (home != nullptr && home[0] == '/')
        dirs.push_back(std::string(home) + "/.local/share/applications");
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    const std::string list = dataDirs != nullptr && dataDirs[0] != '\0' ? dataDirs : "/usr/local/share/:/usr/share/";
    // With "/a/:/b" the first round takes "/a/" and goes on at 4, the second finds no colon, takes
    // "/b" up to the size 6 and sets 7, which ends the loop.
    for (std::size_t at = 0; at <= list.size();) {
        const std::size_t end = std::min(list.find(':', at), list.size());
        std::string dir = list.substr(at, end - at);
        at = end + 1;
        if (dir.empty() || dir[0] != '/') continue;  // a relative entry is no place
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        dirs.push_back(dir + "/applications");
    }
    return dirs;
}

std::string MessagesLocale() {
    // The first variable that is set wins in this order; an empty one counts as not set.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value != nullptr && value[0] != '\0') return value;
    return "C";
}

std::optional<DesktopImportResult> ImportDesktopEntries(host::DosFs& dos, const DesktopImportRequest& request,
                                                        const PasswordCode& code, Problems& problems) {
    const std::optional<host::DirectoryLock> held = HoldMenuDirectory(dos, problems);
    if (!held) return std::nullopt;
    const std::optional<MenuFolder> folder = ReadMenuFolder(dos, true, problems);
    if (!folder) return std::nullopt;
    if (!PageIsThere(*folder, request.page, problems)) return std::nullopt;

    DesktopImportResult result;
    std::vector<Candidate> candidates;
    int notTerminal = 0;
    for (const Found& file : FindDesktopFiles(request.directories)) {
        Candidate c;
        std::string reason;
        switch (Judge(file, request.locale, c, reason)) {
        case Verdict::Take: candidates.push_back(std::move(c)); break;
        case Verdict::Skip: result.skipped.push_back(file.id + ": " + reason); break;
        case Verdict::NotTerminal: ++notTerminal; break;
        }
    }
    // In name order, whatever the case, an accented letter beside its
    // plain one (Éditeur among the E); then by the names themselves and by
    // ID.
    const auto order = [](const Candidate& c) {
        std::string plain;
        for (char ch : c.name) plain += host::DosUpper(host::Cp437ToAscii(static_cast<std::uint8_t>(ch)));
        // The ID is unique after FindDesktopFiles, so no two candidates compare equal and the
        // result does not depend on how std::sort treats ties.
        return std::tuple(plain, c.name, c.id);
    };
    std::sort(candidates.begin(), candidates.end(),
              [&](const Candidate& a, const Candidate& b) { return order(a) < order(b); });

    // This has to hold the whole present menu, since PlanImport removes the pages and entries that
    // its Menu leaves out. The passwords are the stored fields as they are, which the planner
    // recognises and keeps.
    Menu m = MenuOfFolder(*folder);
    std::map<std::string, std::string> onMenu;  // program key to where the menu has it
    for (const Page& page : m.pages)
        for (const Application& app : page.applications)
            onMenu.emplace(ProgramKey(app.commands),
                           "page " + std::to_string(page.number) + ", slot " + std::to_string(app.slot));

    // Moves forward only, and only to pages added here. With 3 pages and 18 applications on the
    // requested page 2, the first candidate gets slot 19 there and the next opens page 4.
    int pageNumber = request.page;
    int full = 0;
    for (const Candidate& c : candidates) {
        // Looked up anew for each candidate, because adding a page may move the vector's elements.
        Page* page = &m.pages[static_cast<std::size_t>(pageNumber - 1)];
        if (page->applications.size() >= static_cast<std::size_t>(kSlots)) {
            // The page is full: on to a new page after the last.
            if (m.pages.size() >= static_cast<std::size_t>(kPages)) {
                ++full;
                continue;
            }
            Page added;
            added.number = static_cast<int>(m.pages.size()) + 1;
            added.name = menu::NumberedPageName(added.number);
            m.pages.push_back(added);
            pageNumber = added.number;
            page = &m.pages.back();
        }
        std::string problem;
        // Made after the page is settled, because the lines lead back to that page.
        const std::optional<std::vector<std::string>> lines =
            ProgramLines(dos, c.program, c.tail, false, pageNumber, problem);
        if (!lines) {
            result.skipped.push_back(c.id + ": " + problem);
            continue;
        }
        const std::string key = ProgramKey(*lines);
        if (const auto there = onMenu.find(key); there != onMenu.end()) {
            result.skipped.push_back(c.id + ": the menu has its program and arguments already (" + there->second + ")");
            continue;
        }
        Application app;
        // The slots in use run from 1 without gaps, so the next number is free, and being beyond
        // the directory's count it marks a new entry for the planner.
        app.slot = static_cast<int>(page->applications.size()) + 1;
        app.name = c.name;
        app.commands = *lines;
        page->applications.push_back(app);
        const std::string where = "page " + std::to_string(pageNumber) + ", slot " + std::to_string(app.slot);
        // Recorded at once, so that a later desktop file for the same program and arguments is
        // skipped too.
        onMenu.emplace(key, where);
        result.added.push_back(where + ": " + Utf8Name(c.name) + " (" + c.id + ")");
    }
    if (full > 0)
        result.skipped.push_back(std::to_string(full) + (full == 1 ? " entry" : " entries") +
                                 ": the menu is full (19 pages of 19 applications)");
    if (notTerminal > 0)
        result.skipped.push_back(std::to_string(notTerminal) +
                                 (notTerminal == 1 ? " entry that is" : " entries that are") +
                                 " no terminal program (not Type=Application with Terminal=true)");
    // With nothing added no plan is made and no menu file is written, but the caller still gets
    // the reasons.
    if (!result.added.empty()) {
        const std::optional<FilePlan> plan = PlanImport(dos, *folder, m, code, problems);
        if (!plan || !CommitPlan(dos, *plan, problems)) return std::nullopt;
    }
    return result;
}

}  // namespace menutext
