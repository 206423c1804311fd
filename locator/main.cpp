// karvo0: the File Location Service program.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "host/output.h"
#include "host/terminal.h"
#include "karvo/version.h"
#include "locator/locator.h"

namespace {

constexpr const char* kUsage =
    "Usage: karvo0\n"
    "       karvo0 --help | --version\n"
    "\n"
    "The File Location Service of the KARVO menu system. The menu program\n"
    "starts it to let you point to the program a menu entry is to run; it\n"
    "takes no arguments. It browses from the root of the current drive and\n"
    "writes its answer into KARVO.$$$ in the directory it was started in.\n"
    "\n"
    "Keys: Up, Down, Left, Right move the highlight, PgUp and PgDn a page,\n"
    "Home and End to the first and last entry; typing the start of a name\n"
    "goes to the entry it starts; Enter opens a drive or directory or\n"
    "chooses a program; Esc leaves without choosing.\n"
    "\n"
    "  -h, --help     show this text and end\n"
    "      --version  show the version and end\n"
    "\n"
    "See karvo0(1).\n";

}  // namespace

int main(int argc, char** argv) {
    // Asked before anything else happens: nothing is read or written and
    // no screen is drawn. Any other argument is ignored.
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    for (std::string_view arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return host::FlushStandardOutput("karvo0") ? 0 : 1;
        }
    }
    for (std::string_view arg : args) {
        if (arg == "--version") {
            std::printf("karvo0 (KARVO) %s\n", KARVO_VERSION);
            return host::FlushStandardOutput("karvo0") ? 0 : 1;
        }
    }

    std::string error;
    std::unique_ptr<host::Platform> platform = host::OpenTerminalPlatform(error);
    if (!platform) {
        std::fprintf(stderr, "karvo0: %s\n", error.c_str());
        return host::kNoTerminalStatus;
    }
    console::Session session(*platform);
    try {
        // The browser is laid out for the rows the display has; the grid
        // takes them all.
        console::SetLineCount(console::QueryVideoState());
        return locator::RunFileLocationService();
    } catch (const host::TerminalLost& lost) {
        // The terminal or the menu program has gone: nobody waits for an
        // answer, so none is written.
        console::ReportFailure(lost.what);
        return 1;
    }
}
