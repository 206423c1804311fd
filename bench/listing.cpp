// Times KARVO0's listing of a directory of 2000 program files: the
// directory search through the DOS view, the entries, the sort.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "console/console.h"
#include "host/headless.h"
#include "locator/locator.h"

namespace fs = std::filesystem;

// Fills a scratch directory with 2000 small files, maps it as drive C and times seven builds of
// the listing over one BrowseState. The process id in the directory's name keeps two runs at once
// apart.
int main() {
    fs::path root = fs::temp_directory_path() / ("karvo-bench-listing-" + std::to_string(::getpid()));
    fs::create_directories(root / "MENU");
    for (int i = 0; i < 2000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "prog%04d", i);
        fs::path p = root / name;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its permissions change.
        std::ofstream(p) << "#!/bin/sh\n";
        fs::permissions(p, fs::perms::owner_all, fs::perm_options::add);
    }
    host::HeadlessPlatform::Options options;
    options.hostDir = (root / "MENU").string();
    options.drives = host::DriveMap{{'C', root.string()}};
    host::HeadlessPlatform platform(options);
    // Console services abort without a live Session. Declared after the platform, it is also
    // destroyed before it.
    console::Session session(platform);

    locator::BrowseState state;
    locator::StartBrowsing(state);
    std::vector<double> ms;
    for (int i = 0; i < 7; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        locator::BuildListing(state);
        auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    // Of seven sorted times index 3 is the median, so one slow run hardly moves the figure.
    std::printf("listing_2000_ms %.2f entries %d\n", ms[ms.size() / 2], state.count);
    fs::remove_all(root);
    return 0;
}
