// A small program on the real terminal platform, driven by the pty tests.
//
//   helper wait       draws "READY" and reads keys until 'q'; then prints
//                     the keys it read ("KEYS x72 k113", then " CLICK"
//                     where a click reached it) after closing
//   helper clock      draws "READY" and a line of 20 box-drawing
//                     characters on row 3, then, like a menu loop drawing
//                     its clock after every poll, "CLOCK" on row 2; ends at
//                     'q' ("clock pointer": with the mouse pointer shown)
//   helper run LINE   hands LINE to the command processor, then prints
//                     "STARTED=1 STATUS=n" or "STARTED=0 ERROR=reason"
//   helper fail TEXT  reports TEXT as a failure and ends
//   helper keyboard   as wait, but never resets the mouse (a keyboard-only
//                     program)
//   helper echo       draws "READY", then each key it reads on row 4
//                     ("KEY k97"); ends at 'q'
//   helper pending    draws "READY"; a key draws nothing, but the poll pass
//                     after it draws "CHOSEN n" (n counting them), as a
//                     menu takes a hot key's choice on the pass after the
//                     key; ends at 'q'
// When input ends for good it reports "LOST reason" and ends with status 1.
// The report also goes to the file named by KARVO_HELPER_REPORT, if set.
// Without a terminal it prints the error and ends with status 2.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "host/terminal.h"

namespace {

void Draw(host::Platform& platform, int row, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        platform.display().at(row, static_cast<int>(i) + 1).ch = static_cast<std::uint8_t>(text[i]);
    platform.display().touch();
}

std::string Run(host::Platform& platform, const std::string& mode, const std::string& arg) {
    if (mode == "wait") {
        Draw(platform, 1, "READY");
        std::string report = "KEYS";
        for (;;) {
            host::KeyEvent k = platform.waitKey();
            report += k.ch ? " k" + std::to_string(k.ch) : " x" + std::to_string(k.scan);
            if (k.alt) report += "a";
            if (k.ch == 'q') {
                // A click that reached the program.
                int down = 0, count = 0, x = 0, y = 0;
                platform.mouse().apply();
                platform.mouse().presses(1, down, count, x, y);
                if (count > 0) report += " CLICK";
                return report;
            }
        }
    }
    if (mode == "clock") {
        if (arg == "pointer") platform.mouse().show();
        Draw(platform, 1, "READY");
        Draw(platform, 3, std::string(20, '\xC4'));
        for (;;) {
            host::KeyEvent k;
            bool got = platform.pollKey(k);
            Draw(platform, 2, "CLOCK");
            if (got && k.ch == 'q') return "DONE";
        }
    }
    if (mode == "echo") {
        Draw(platform, 1, "READY");
        for (;;) {
            host::KeyEvent k = platform.waitKey();
            Draw(platform, 4, "KEY k" + std::to_string(k.ch) + "   ");
            if (k.ch == 'q') return "DONE";
        }
    }
    if (mode == "pending") {
        Draw(platform, 1, "READY");
        bool pending = false;
        int chosen = 0;
        for (;;) {
            host::KeyEvent k;
            const bool got = platform.pollKey(k);
            if (pending) Draw(platform, 2, "CHOSEN " + std::to_string(++chosen));
            pending = got;
            if (got && k.ch == 'q') return "DONE";
        }
    }
    if (mode == "run") {
        host::ChildResult r = platform.runCommand(arg);
        return r.started ? "STARTED=1 STATUS=" + std::to_string(r.status) : "STARTED=0 ERROR=" + r.error;
    }
    if (mode == "fail") platform.reportFailure(arg);
    return "";
}

}  // namespace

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
    int status = 0;
    try {
        report = Run(*platform, mode, arg);
    } catch (const host::TerminalLost& lost) {
        report = "LOST " + lost.what;
        status = 1;
    }
    platform.reset();
    if (const char* file = std::getenv("KARVO_HELPER_REPORT")) std::ofstream(file) << report << "\n";
    if (!report.empty()) std::printf("%s\n", report.c_str());
    return status;
}
