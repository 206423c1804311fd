// The karvo program: the menu program on the real terminal.
#include <cstdio>
#include <memory>
#include <string>

#include "console/console.h"
#include "host/terminal.h"
#include "menu/menu.h"

int main(int argc, char** argv) {
    std::string error;
    std::unique_ptr<host::Platform> platform = host::OpenTerminalPlatform(error);
    if (!platform) {
        std::fprintf(stderr, "karvo: %s\n", error.c_str());
        return host::kNoTerminalStatus;
    }
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    int status;
    {
        console::Session session(*platform);
        status = menu::RunMenuProgram(commandLine);
    }
    platform.reset();
    return status;
}
