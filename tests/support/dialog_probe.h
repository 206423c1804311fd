// A headless bench for the list box and the colour picker: a platform
// that can photograph the screen while a dialog is open, with a console
// session and (optionally) a mouse attached.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "host/headless.h"
#include "tempdir.h"

namespace probe {

// Scan code of the photograph marker: an extended key no dialog acts on.
constexpr std::uint8_t kShotScan = 0xFE;

class ProbePlatform : public host::HeadlessPlatform {
public:
    using HeadlessPlatform::HeadlessPlatform;

    // Scripts a photograph of the screen at this point of the script.
    void shot() { extended(kShotScan); }
    // A press and its release reported together, as a fast click arrives.
    void quickClick(int row, int col, int button = host::MouseDriver::kLeft) {
        mouseAt(row, col, button);
        mouseAt(row, col, 0);
    }

    bool pollKey(host::KeyEvent& key) override {
        bool got = HeadlessPlatform::pollKey(key);
        if (got && key.ch == 0 && key.scan == kShotScan) shots.push_back(display());
        return got;
    }

    std::vector<host::Display> shots;
};

struct Bench {
    explicit Bench(bool mouse = true) {
        host::HeadlessPlatform::Options o;
        o.hostDir = dir.path();
        o.mouse = mouse;
        platform = std::make_unique<ProbePlatform>(o);
        session = std::make_unique<console::Session>(*platform);
        console::MouseReset();
        console::MouseShow();
    }

    ProbePlatform& p() { return *platform; }
    const host::Cell& cell(int row, int col) const { return platform->display().at(row, col); }
    const host::Cell& shotCell(std::size_t shot, int row, int col) const {
        return platform->shots.at(shot).at(row, col);
    }

    testing_support::TempDir dir;
    std::unique_ptr<ProbePlatform> platform;
    std::unique_ptr<console::Session> session;
};

}  // namespace probe
