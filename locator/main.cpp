// karvo0: the File Location Service program.
#include <cstdio>
#include <memory>
#include <string>

#include "console/console.h"
#include "host/terminal.h"
#include "locator/locator.h"

int main() {
    std::string error;
    std::unique_ptr<host::Platform> platform = host::OpenTerminalPlatform(error);
    if (!platform) {
        std::fprintf(stderr, "karvo0: %s\n", error.c_str());
        return host::kNoTerminalStatus;
    }
    console::Session session(*platform);
    // The browser uses the first 25 rows; a display that refuses the
    // setting keeps its own line count.
    console::SetLineCount(25);
    return locator::RunFileLocationService();
}
