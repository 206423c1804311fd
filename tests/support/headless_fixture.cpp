/*
 * Keeps a temporary drive C with its MENU directory on disk while each restart replaces the
 * headless platform and console session, so files outlive a simulated program start.
 */
#include "headless_fixture.h"

#include <filesystem>

namespace testing_support {

HeadlessMenuDir::HeadlessMenuDir(HeadlessOptions o) : menuDir_(root_.path() + "/MENU") {
    std::filesystem::create_directory(menuDir_);
    restart(o);
}

HeadlessMenuDir::~HeadlessMenuDir() {
    session_.reset();
    platform_.reset();
}

void HeadlessMenuDir::restart(HeadlessOptions o) {
    // The session was built on the old platform, so it must end before the assignment below
    // destroys that platform.
    session_.reset();
    host::HeadlessPlatform::Options opt;
    opt.rows = o.rows;
    opt.colour = o.colour;
    opt.mouse = o.mouse;
    opt.hostDir = menuDir_;
    opt.drives['C'] = root_.path();
    platform_ = std::make_unique<host::HeadlessPlatform>(opt);
    session_ = std::make_unique<console::Session>(*platform_);
}

std::string RowUtf8(host::HeadlessPlatform& p, int row) { return console::Utf8(p.rowText(row)); }

}  // namespace testing_support
