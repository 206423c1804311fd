// A menu directory opened for the programs that write menus offline: the
// DOS view of the KARVO_DRIVES map, started in the directory, on which the
// menu's files (menufiles) are read and written.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "host/dosfs.h"

namespace tools {

struct OfflineMenu {
    std::filesystem::path dir;  // the host directory, canonical
    host::DriveMap drives;
    std::unique_ptr<host::DosFs> dos;
};

// Opens path (which must exist). On failure prints "program: reason" and
// sets exitCode (1, or 2 for a bad drive map).
std::optional<OfflineMenu> OpenOfflineMenu(const char* program, const std::string& path, int& exitCode);

}  // namespace tools
