/*
 * Turns a host path into an OfflineMenu in stages: the canonical directory, the drive map, then a
 * DOS view built from both; the first failure ends it.
 */
#include "menudir.h"

#include <cstdio>
#include <system_error>

namespace fs = std::filesystem;

namespace tools {

std::optional<OfflineMenu> OpenOfflineMenu(const char* program, const std::string& path, int& exitCode) {
    // Preset for the failure returns; a bad drive map raises it to 2 and success clears it.
    exitCode = 1;
    OfflineMenu m;
    std::error_code ec;
    m.dir = fs::canonical(path, ec);
    if (ec) {
        std::fprintf(stderr, "%s: %s: %s\n", program, path.c_str(), ec.message().c_str());
        return std::nullopt;
    }
    if (!fs::is_directory(m.dir, ec)) {
        std::fprintf(stderr, "%s: %s is not a directory\n", program, path.c_str());
        return std::nullopt;
    }
    std::string error;
    std::optional<host::DriveMap> drives = host::DriveMapFromEnvironment(error);
    if (!drives) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        exitCode = 2;
        return std::nullopt;
    }
    m.drives = *drives;

    m.dos = std::make_unique<host::DosFs>(m.drives, m.dir.string());
    // The match is on exact text, so it relies on dir being canonical, with symlinks and ".."
    // already resolved.
    if (m.dos->currentHostDirectory() != m.dir.string()) {
        std::fprintf(stderr, "%s: %s is on none of the drives\n", program, m.dir.c_str());
        return std::nullopt;
    }
    exitCode = 0;
    return m;
}

}  // namespace tools
