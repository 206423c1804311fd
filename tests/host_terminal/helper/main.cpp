// A small program on the real terminal platform, driven by the pty tests.
//
//   helper wait       draws "READY" and reads keys until 'q'; then prints
//                     the keys it read ("KEYS x72 k113") after closing
//   helper run LINE   hands LINE to the command processor, then prints
//                     "STARTED=1 STATUS=n" or "STARTED=0 ERROR=reason"
//   helper fail TEXT  reports TEXT as a failure and ends
//   helper keyboard   as wait, but never resets the mouse (a keyboard-only
//                     program)
// Without a terminal it prints the error and ends with status 2.
#include <cstdio>
#include <string>

#include "host/terminal.h"

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "wait";
    std::string arg = argc > 2 ? argv[2] : "";
    std::string error;
    auto platform = host::OpenTerminalPlatform(error);
    if (!platform) {
        std::printf("ERROR=%s\n", error.c_str());
        return host::kNoTerminalStatus;
    }
    // Like the menu program, reset the mouse first, unless keyboard-only.
    if (mode == "keyboard") mode = "wait";
    else platform->mouse().reset();
    std::string report;
    if (mode == "wait") {
        const std::string ready = "READY";
        for (std::size_t i = 0; i < ready.size(); ++i) platform->display().at(1, static_cast<int>(i) + 1).ch = static_cast<std::uint8_t>(ready[i]);
        platform->display().touch();
        report = "KEYS";
        for (;;) {
            host::KeyEvent k = platform->waitKey();
            report += k.ch ? " k" + std::to_string(k.ch) : " x" + std::to_string(k.scan);
            if (k.alt) report += "a";
            if (k.ch == 'q') break;
        }
    } else if (mode == "run") {
        host::ChildResult r = platform->runCommand(arg);
        report = r.started ? "STARTED=1 STATUS=" + std::to_string(r.status) : "STARTED=0 ERROR=" + r.error;
    } else if (mode == "fail") {
        platform->reportFailure(arg);
    }
    platform.reset();
    if (!report.empty()) std::printf("%s\n", report.c_str());
    return 0;
}
