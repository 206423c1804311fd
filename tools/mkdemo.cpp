// karvo-demo DIR: makes DIR a ready menu directory for trying KARVO out.
//
// It writes what a user would otherwise build by hand through the menu
// program: KARVO.CNF with the colour preset, page 1 "Main Menu" and page 2
// "Tools" with entries that run programs found on this system, the
// PageBatches 1.BAT and 2.BAT, and a calculator NUMRO (an executable
// script named numro, NUMRO.EXE in the DOS view) for the Options menu.
//
// No terminal is needed: the menu program's own file code runs on a
// headless platform whose DOS view starts in DIR. Each entry's command
// field is laid out the way the File Location Service hands a program back
// (drive, CD line, command, "echo:", optional "pause", the menu's drive and
// directory, the page number), with DOS names taken from the same DOS view
// the command processor resolves them through.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "host/dosfs.h"
#include "host/dosnames.h"
#include "host/headless.h"
#include "menu/files.h"
#include "menu/menu.h"
#include "menu/state.h"
#include "pulldown/pulldown.h"
#include "menudir.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSlots = 19;

// One menu entry as it is to be stored.
struct Entry {
    std::string name;   // "-" for a separator line
    std::string field;  // the command field; empty for a separator
    bool pause = false;
};

// What an entry should run: the first program of candidates found on
// PATH, with its arguments.
struct Wanted {
    std::string name;
    std::vector<std::string> candidates;
    std::string arguments;
    bool pause = false;
};

struct Place {
    std::string directoryText;  // "C:\USR\BIN"
    std::string baseName;       // "LS"
};

std::vector<std::string> PathDirectories() {
    const char* path = std::getenv("PATH");
    std::string text = path != nullptr && *path != '\0' ? path : "/usr/local/bin:/usr/bin:/bin";
    std::vector<std::string> dirs;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(':', start);
        if (end == std::string::npos) end = text.size();
        std::string dir = text.substr(start, end - start);
        if (!dir.empty() && dir[0] == '/') dirs.push_back(dir);
        start = end + 1;
    }
    return dirs;
}

// The drive whose root is the longest prefix of hostDir, and the rest of
// the path below that root; nothing when no drive holds it.
std::optional<std::pair<char, std::string>> DriveOf(const std::string& hostDir, const host::DriveMap& drives) {
    std::optional<std::pair<char, std::string>> best;
    std::size_t bestLength = 0;
    for (const auto& [letter, root] : drives) {
        std::string rest;
        if (root == "/") {
            rest = hostDir.substr(1);
        } else if (hostDir == root) {
            rest = "";
        } else if (hostDir.compare(0, root.size() + 1, root + "/") == 0) {
            rest = hostDir.substr(root.size() + 1);
        } else {
            continue;
        }
        if (!best || root.size() > bestLength) {
            best = std::make_pair(letter, rest);
            bestLength = root.size();
        }
    }
    return best;
}

// The DOS directory text of a host directory, as the DOS view shows it
// after a CD there. The menu directory is current again afterwards.
std::optional<std::string> DosDirectoryText(const std::string& hostDir, const host::DriveMap& drives,
                                            const std::string& menuText) {
    auto drive = DriveOf(hostDir, drives);
    if (!drive) return std::nullopt;
    std::string path = "\\" + drive->second;
    for (char& c : path)
        if (c == '/') c = '\\';
    std::optional<std::string> text;
    if (console::SetDrive(drive->first) && console::ChangeDirectory(path)) text = console::CurrentDirectoryText();
    console::SetDrive(menuText[0]);
    console::ChangeDirectory(menuText);
    return text;
}

// Where the command processor will find a program: its directory in DOS
// form and its base name.
std::optional<Place> FindProgram(host::DosNames& names, const std::string& hostName, const host::DriveMap& drives,
                                 const std::string& menuText) {
    for (const std::string& dir : PathDirectories()) {
        const host::DosNames::Found found = names.find(dir, hostName);
        if (!found.entry || found.entry->hostName != hostName || !found.entry->executable) continue;
        const std::optional<std::string> dosName = names.dosNameOf(dir, hostName);
        if (!dosName) continue;
        std::optional<std::string> text = DosDirectoryText(dir, drives, menuText);
        if (!text) continue;
        std::string base = *dosName;
        if (base.size() > 4) base.resize(base.size() - 4);  // the dot and the extension
        return Place{*text, base};
    }
    return std::nullopt;
}

// The command field of a program run from its own directory, returning to
// page of the menu in menuText, as the File Location Service hands it back.
std::string CommandField(const Place& place, const std::string& arguments, bool pause,
                         const std::string& menuText, int page) {
    std::vector<std::string> lines;
    lines.push_back(place.directoryText.substr(0, 2));
    lines.push_back("CD " + place.directoryText.substr(2));
    lines.push_back(arguments.empty() ? place.baseName : place.baseName + " " + arguments);
    lines.push_back("echo:");
    if (pause) lines.push_back("pause");
    lines.push_back(menuText.substr(0, 2));
    lines.push_back("CD " + menuText.substr(2));
    lines.push_back(std::to_string(page));
    std::string field;
    for (const std::string& line : lines) field += line + "}";
    return field;
}

std::vector<Entry> MakeEntries(host::DosNames& names, const std::vector<Wanted>& wanted,
                               const host::DriveMap& drives, const std::string& menuText, int page) {
    std::vector<Entry> entries;
    for (const Wanted& w : wanted) {
        if (w.name == "-") {
            entries.push_back({"-", "", false});
            continue;
        }
        std::optional<Place> place;
        for (const std::string& candidate : w.candidates) {
            if (candidate == "NUMRO") {
                place = Place{menuText, "NUMRO"};  // the calculator beside the menu
            } else {
                place = FindProgram(names, candidate, drives, menuText);
            }
            if (place) break;
        }
        if (!place) continue;  // not on this system
        std::string field = CommandField(*place, w.arguments, w.pause, menuText, page);
        if (field.size() > menu::ApplicationBlock::kCommandSize) {
            std::fprintf(stderr, "karvo-demo: %s left out: its command does not fit in 120 characters\n",
                         w.name.c_str());
            continue;
        }
        entries.push_back({w.name, field, w.pause});
    }
    return entries;
}

// Puts the entries into the slots of the current page; the slots after
// them are emptied.
void FillPage(const std::vector<Entry>& entries) {
    menu::ProgramState& s = menu::State();
    for (int slot = 1; slot <= kSlots; ++slot) {
        const auto i = static_cast<std::size_t>(slot - 1);
        const Entry* e = i < entries.size() ? &entries[i] : nullptr;
        s.tables.texts[static_cast<std::size_t>(slot)][1] = e != nullptr ? e->name : "";
        s.block.setCommand(slot, e != nullptr ? e->field : "");
        s.block.setPassword(slot, "");
        s.block.setPauseFlag(slot, e != nullptr && e->pause ? static_cast<std::uint8_t>('1') : 0);
    }
}

const char kCalculatorScript[] =
    "#!/bin/sh\n"
    "# NUMRO, the calculator of the KARVO demo menu: an interactive bc session.\n"
    "printf '\\033[0m\\033[H\\033[2J'\n"
    "echo \"NUMRO calculator \xE2\x80\x94 type expressions, quit to return\"\n"
    "if command -v bc >/dev/null 2>&1; then exec bc -q; fi\n"
    "echo \"(bc is not installed: whole numbers only)\"\n"
    "while printf '> ' && read -r line; do\n"
    "  [ \"$line\" = quit ] && break\n"
    "  [ -n \"$line\" ] && { ( echo $(( $line )) ) 2>/dev/null || echo '?'; }\n"
    "done\n";

bool WriteCalculator(const fs::path& dir) {
    const fs::path path = dir / "numro";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << kCalculatorScript;
        if (!out) return false;
    }
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec, ec);
    return !ec;
}

void BuildMenu(host::DosNames& names, const host::DriveMap& drives) {
    menu::ResetState();
    menu::ProgramState& s = menu::State();
    const std::string menuText = console::CurrentDirectoryText();

    const std::vector<Wanted> mainMenu = {
        {"Directory listing", {"ls"}, "-l %HOME%", true},
        {"Disk usage", {"df"}, "-h", true},
        {"Calendar", {"cal", "date"}, "", true},
        {"-", {}, "", false},
        {"Text editor", {"nano", "vi"}, "", false},
        {"Shell (type exit to return)", {"bash", "sh"}, "", false},
    };
    const std::vector<Wanted> tools = {
        {"System monitor (q to quit)", {"top"}, "", false},
        {"Memory usage", {"free"}, "-h", true},
        {"Uptime and load", {"uptime"}, "", true},
        {"Running processes", {"ps"}, "-ef", true},
        {"-", {}, "", false},
        {"NUMRO calculator", {"NUMRO"}, "", false},
    };
    const std::vector<Entry> page1 = MakeEntries(names, mainMenu, drives, menuText, 1);
    const std::vector<Entry> page2 = MakeEntries(names, tools, drives, menuText, 2);

    menu::NewSettingsFile();
    menu::LoadSettings("KARVO.CNF");
    pulldown::LoadMenuTable(s.tables);

    s.currentPage = 1;
    menu::LoadPage();
    FillPage(page1);
    s.tables.texts[2][2] = "Tools";
    s.directory.setPassword(2, "");
    menu::SavePage();
    menu::WritePageBatch(1);

    // Page 2 is made the way Add Page makes a page: named, then loaded.
    s.currentPage = 2;
    menu::LoadPage();
    FillPage(page2);
    menu::SavePage();
    menu::WritePageBatch(2);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]) == "--help") {
        std::fprintf(stderr, "usage: karvo-demo DIRECTORY\n"
                             "Makes DIRECTORY a ready KARVO menu directory (two pages and the NUMRO calculator).\n");
        return 2;
    }
    std::error_code ec;
    fs::create_directories(argv[1], ec);
    int status = 0;
    std::optional<tools::OfflineMenu> menuDir = tools::OpenOfflineMenu("karvo-demo", argv[1], status);
    if (!menuDir) return status;
    const fs::path& dir = menuDir->dir;
    if (console::FileExists("KARVO.CNF")) {
        std::fprintf(stderr, "karvo-demo: %s already holds a menu (KARVO.CNF); nothing written\n", dir.c_str());
        return 1;
    }

    try {
        BuildMenu(menuDir->platform->dos().names(), menuDir->drives);
    } catch (const menu::RuntimeFailure& failure) {
        std::fprintf(stderr, "karvo-demo: %s\n", failure.what.c_str());
        return 1;
    }
    if (!WriteCalculator(dir)) {
        std::fprintf(stderr, "karvo-demo: cannot write %s/numro\n", dir.c_str());
        return 1;
    }
    std::printf("karvo-demo: menu written in %s (%s); start it with: karvosh /C 1\n", dir.c_str(),
                console::CurrentDirectoryText().c_str());
    return 0;
}
