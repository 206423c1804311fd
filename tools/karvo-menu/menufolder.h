// The menu files of a menu directory as they are on disk, and the menu
// they make as the menu program would show it. Everything is read through
// the DOS view given, whose current directory is the menu directory.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/dosfs.h"
#include "host/menurecord.h"
#include "menufiles/records.h"
#include "model.h"
#include "problems.h"

namespace menutext {

using Bytes = std::vector<std::uint8_t>;

struct MenuFolder {
    std::string directoryText;  // "C:\MENU"

    bool hasSettings = false;
    menu::SettingsRecord settings;  // as read; a new record when KARVO.CNF is missing
    bool hasDirectory = false;
    menu::PageDirectory directory;  // as read; as a first run starts it when KARVO_.0 is missing

    // The pages in use (1 up to the first page without a name; page 1
    // always), their names as the menu shows them (a page whose file is
    // there but whose name is blank gets the name the menu gives it), and
    // their ApplicationBlocks (a page without its file as the menu would
    // create it).
    int pageCount = 1;
    std::array<std::string, kPages + 1> pageNames;
    std::array<menu::ApplicationBlock, kPages + 1> blocks;
    std::array<bool, kPages + 1> pageFilePresent{};

    // Every menu file present, by name: KARVO.CNF, KARVO_.0 to KARVO_.19,
    // 1.BAT to 19.BAT.
    std::map<std::string, Bytes> files;

    // The record of what the entries name (host/menurecord.h), and the
    // directory's canonical host path, which it is relative to.
    host::RecordReading record;
    std::string hostDir;
};

using menu::PageBatchName;
using menu::PageFileName;

// The applications in use on a page: slot 1 up to the first slot without
// a name.
int ApplicationCount(const menu::ApplicationBlock& block);

// Reads the menu directory. With menuRequired, a directory without
// KARVO.CNF is refused as not a menu directory; a file of the wrong size
// is refused as damaged either way.
std::optional<MenuFolder> ReadMenuFolder(host::DosFs& dos, bool menuRequired, Problems& problems);

// True when the menu has page `page`; otherwise says so in one error line.
bool PageIsThere(const MenuFolder& folder, int page, Problems& problems);

}  // namespace menutext
