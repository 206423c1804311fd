// karvosh: the command processor that runs the menu's batch files.
//   karvosh            a prompt where commands are typed
//   karvosh /C LINE    runs LINE (and any batch chain it starts), then ends
//   karvosh /K LINE    runs LINE, then gives the prompt
//   karvosh /?         usage (also --help and -h)
//   karvosh --version  the version
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "host/cp437.h"
#include "host/dosfs.h"
#include "host/output.h"
#include "host/process.h"
#include "host/shellterminal.h"
#include "karvo/version.h"
#include "karvosh/interpreter.h"
#include "karvosh/terminalio.h"

namespace {

const char kUsage[] =
    "Starts the KARVO command processor.\n"
    "\n"
    "KARVOSH [/C command | /K command]\n"
    "\n"
    "  /C command  Runs the command and ends when it, and any batch file it\n"
    "              passes control to, has ended.\n"
    "  /K command  Runs the command and then gives the prompt.\n"
    "  /?          Shows this text (so do --help and -h).\n"
    "  --version   Shows the version.\n"
    "\n"
    "Without an option it gives a prompt where commands are typed.\n";

}  // namespace

int main(int argc, char** argv) {
    enum class Mode { Prompt, Once, ThenPrompt } mode = Mode::Prompt;
    std::string line;
    if (argc > 1) {
        const std::string option = host::DosUpper(argv[1]);
        if (option == "/?" || option == "--HELP" || option == "-H") {
            std::fputs(kUsage, stdout);
            return host::FlushStandardOutput("karvosh") ? 0 : 1;
        }
        if (option == "--VERSION") {
            std::fputs("karvosh (KARVO) " KARVO_VERSION "\n", stdout);
            return host::FlushStandardOutput("karvosh") ? 0 : 1;
        }
        if (option.rfind("/C", 0) == 0 || option.rfind("/K", 0) == 0) {
            mode = option[1] == 'C' ? Mode::Once : Mode::ThenPrompt;
            line = std::string(argv[1]).substr(2);  // "/CDIR" is "/C DIR"
            for (int i = 2; i < argc; ++i) line.append(line.empty() ? "" : " ").append(argv[i]);
        } else {
            std::fprintf(stderr, "karvosh: unknown option %s\n%s", argv[1], kUsage);
            return 2;
        }
    }

    std::string error;
    std::unique_ptr<host::DosFs> view = host::DosFs::OpenHere(error);
    if (!view) {
        std::fprintf(stderr, "karvosh: %s\n", error.c_str());
        return 2;
    }
    host::DosFs& fs = *view;
    fs.onStoreProblem([](const std::string& notice) { std::fprintf(stderr, "karvosh: %s\n", notice.c_str()); });

    const std::string self = host::ExecutablePath(argv[0]);
    ::setenv("COMSPEC", self.c_str(), 1);
    karvosh::Environment env = karvosh::Environment::FromArray(host::ProcessEnvironment());
    const std::string selfDir = self.substr(0, self.rfind('/') == 0 ? 1 : self.rfind('/'));

    host::IgnoreJobControlStops();
    karvosh::TerminalIo io(host::TextCodec::FromLocale());
    // While a program runs, the names of the directory it was started from
    // are read and kept: the chain's next commands (the menu's launch batch,
    // the page batch, the menu itself) are looked up there, and in a
    // directory of thousands of files that lookup is most of a launch. So
    // are those of the large directories a command was searched in
    // (/usr/bin), where each name's case spellings were tried.
    io.whileRunning([&fs] {
        fs.names().keepNames(fs.currentHostDirectory());
        fs.names().keepSearchedNames();
    });
    karvosh::Interpreter shell(
        fs, std::move(env), [&io](const karvosh::ProgramRequest& r) { return io.run(r); }, io, selfDir,
        io.codec());
    // Run once from a Linux shell (as karvo hands itself over), the chain
    // ends there, where karvo brings the menu back.
    if (mode == Mode::Once) shell.setMenuCommand("karvo");
    if (mode != Mode::Prompt) {
        shell.run(io.codec().toDos(line));  // typed at a Linux shell: the locale's text
        if (mode == Mode::Once || shell.exitRequested() || io.lost()) return shell.status();
        io.write("\n");
    }
    host::CatchInterruptsAtPrompt();
    for (;;) {
        if (shell.echo()) io.write(shell.prompt());
        const karvosh::LineRead read = io.readLine(line);
        if (read == karvosh::LineRead::Interrupted) {
            io.write("\n");
            continue;
        }
        if (read == karvosh::LineRead::End) {
            if (!io.lost()) io.write("\n");
            break;
        }
        shell.run(line);
        if (shell.exitRequested() || io.lost()) break;
        io.write("\n");
    }
    return shell.status();
}
