// A headless platform over a fresh temporary menu directory, attached to
// the console services for the life of the fixture. Drive C: is the
// temporary root; the menu directory is C:\MENU.
#pragma once

#include <memory>
#include <string>

#include "console/console.h"
#include "host/headless.h"
#include "tempdir.h"

namespace testing_support {

struct HeadlessOptions {
    bool colour = true;
    bool mouse = true;
    int rows = 25;
};

class HeadlessMenuDir {
public:
    explicit HeadlessMenuDir(HeadlessOptions o = {});
    ~HeadlessMenuDir();

    host::HeadlessPlatform& platform() { return *platform_; }
    // Host path of a file in the menu directory.
    std::string file(const std::string& name) const { return menuDir_ + "/" + name; }
    const std::string& root() const { return root_.path(); }
    const std::string& menuDir() const { return menuDir_; }
    // A fresh platform and session (as for a new run of a program); the
    // files stay.
    void restart(HeadlessOptions o);

private:
    TempDir root_;
    std::string menuDir_;
    std::unique_ptr<host::HeadlessPlatform> platform_;
    std::unique_ptr<console::Session> session_;
};

// The text of screen row row as UTF-8, trailing blanks kept.
std::string RowUtf8(host::HeadlessPlatform& p, int row);

}  // namespace testing_support
