// The menu program's own file code, run without a terminal: a headless
// platform whose DOS view starts in a menu directory on the KARVO_DRIVES
// map. Shared by the programs that write menu directories offline.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "console/console.h"
#include "host/dosfs.h"
#include "host/headless.h"

namespace tools {

struct OfflineMenu {
    std::filesystem::path dir;  // the host directory, canonical
    host::DriveMap drives;
    std::unique_ptr<host::HeadlessPlatform> platform;
    std::unique_ptr<console::Session> session;
};

// Opens path (which must exist) with the console services attached. On
// failure prints "program: reason" and sets exitCode (1, or 2 for a bad
// drive map).
std::optional<OfflineMenu> OpenOfflineMenu(const char* program, const std::string& path, int& exitCode);

}  // namespace tools
