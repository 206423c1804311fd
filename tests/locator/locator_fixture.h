// A headless KARVO0 over a temporary drive C: (and, when asked, D:).
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "console/console.h"
#include "host/headless.h"
#include "locator/locator.h"
#include "tempdir.h"

namespace locator_test {

namespace fs = std::filesystem;

constexpr std::uint8_t kUp = 72, kDown = 80, kLeft = 75, kRight = 77, kF1 = 59;

class LocatorTest : public ::testing::Test {
protected:
    testing_support::TempDir root;
    int rows = 25;  // the display's row count for the next Start

    // Starts the platform in the host directory sub of drive C:.
    void Start(const std::string& sub = "", host::DriveMap extra = {}) {
        session.reset();
        platform.reset();
        host::HeadlessPlatform::Options options;
        options.hostDir = sub.empty() ? root.path() : root / sub;
        options.drives = std::move(extra);
        options.drives['C'] = root.path();
        options.mouse = false;
        options.rows = rows;
        platform = std::make_unique<host::HeadlessPlatform>(options);
        session = std::make_unique<console::Session>(*platform);
    }

    void TearDown() override {
        session.reset();
        platform.reset();
    }

    void Dir(const std::string& rel) { fs::create_directories(root / rel); }

    void File(const std::string& rel, std::size_t size = 0, fs::perms mode = fs::perms(0644)) {
        fs::path p = root / rel;
        fs::create_directories(p.parent_path());
        testing_support::WriteText(p.string(), std::string(size, 'x'));
        fs::permissions(p, mode);
    }

    // Sets the modification time of a host file in local time.
    void Stamp(const std::string& rel, int year, int month, int day, int hour, int minute) {
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_isdst = -1;
        utimbuf times{};
        times.actime = times.modtime = std::mktime(&t);
        ASSERT_EQ(0, utime((root / rel).c_str(), &times));
    }

    void Down(int n = 1) {
        for (int i = 0; i < n; ++i) platform->extended(kDown);
    }
    void Right(int n = 1) {
        for (int i = 0; i < n; ++i) platform->extended(kRight);
    }
    void Enter() { platform->key(13); }
    void Esc() { platform->key(27); }

    // The listing of the current directory, sort keys already blanked.
    locator::BrowseState List() {
        locator::BrowseState state;
        locator::BuildListing(state);
        return state;
    }

    // Names (columns 2 to 14, trailing blanks removed) of a listing.
    static std::vector<std::string> Names(const locator::BrowseState& state) {
        std::vector<std::string> names;
        for (int i = 1; i <= state.browseList.count(); ++i) {
            std::string n = state.browseList.line(i).substr(1, 13);
            n.erase(n.find_last_not_of(' ') + 1);
            names.push_back(n);
        }
        return names;
    }

    // The host names of a listing's entries.
    static std::vector<std::string> HostNames(const locator::BrowseState& state) {
        std::vector<std::string> names;
        for (int i = 1; i <= state.browseList.count(); ++i) names.emplace_back(state.browseList.hostName(i));
        return names;
    }

    std::string Row(int row) const { return platform->rowText(row); }

    std::unique_ptr<host::HeadlessPlatform> platform;
    std::unique_ptr<console::Session> session;
};

}  // namespace locator_test
