// The karvo program: the menu program on the real terminal.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "host/handover.h"
#include "host/output.h"
#include "host/terminal.h"
#include "menu/menu.h"
#include "menu/state.h"
#include "menufiles/entryrecord.h"

namespace {

// The status of a start refused before anything was shown or written.
constexpr int kRefusedStatus = 2;

// Started from a Linux shell, when the menu cannot run at once: the files
// the start needs, then the command processor in this program's place,
// running the page batch.
int HandOverFromShell(const std::string& commandLine) {
    if (const std::string problem = host::TerminalProblem(); !problem.empty()) {
        std::fprintf(stderr, "karvo: %s\n", problem.c_str());
        return host::kNoTerminalStatus;
    }
    std::string error;
    std::unique_ptr<host::Platform> files = host::OpenDosViewPlatform(error);
    if (!files) {
        std::fprintf(stderr, "karvo: %s\n", error.c_str());
        return host::kNoTerminalStatus;
    }
    int page;
    {
        console::Session session(*files);
        page = menu::PrepareHandOver(commandLine);
    }
    files.reset();  // a failure's line is printed here
    if (page == 0) return 1;
    error = host::HandOverToCommandProcessor(std::to_string(page));
    std::fprintf(stderr, "karvo: cannot start the command processor: %s\n", error.c_str());
    return 1;
}

// Started from a Linux shell: where the page batch is the one the menu
// writes itself, the menu runs at once, as that batch would start it, and
// only a launch hands over to the command processor, which runs the rest
// of the batch (KARVOGO) and carries the chain from there. The user waits
// for one program before the first screen, not three. Leaving the menu
// ends where the batch would have ended, in the shell.
int StartFromShell(const std::string& commandLine) {
    if (!host::TerminalProblem().empty() || !host::CommandProcessorFound()) return HandOverFromShell(commandLine);
    std::string error;
    std::unique_ptr<host::Platform> platform = host::OpenTerminalPlatform(error);
    if (!platform) return HandOverFromShell(commandLine);  // says why
    int page = 0, status = 0;
    bool direct = false;
    menu::ProgramState state;
    {
        console::Session session(*platform);
        page = menu::PrepareHandOver(commandLine);
        direct = page != 0 && menu::StandardPageBatch(page);
        if (direct) status = menu::RunMenuProgram(state, std::to_string(page), true);
    }
    platform.reset();  // the terminal as it was; a failure's line is printed here
    if (page == 0) return 1;
    if (!direct) {
        error = host::HandOverToCommandProcessor(std::to_string(page));
    } else {
        if (!state.launched) return status;
        error = host::HandOverToCommandProcessor("KARVOGO");
    }
    std::fprintf(stderr, "karvo: cannot start the command processor: %s\n", error.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (std::optional<std::string> text = menu::InformationText(args)) {
        std::fputs(text->c_str(), stdout);
        return host::FlushStandardOutput("karvo") ? 0 : 1;
    }
    std::string commandLine;
    for (std::size_t i = 0; i < args.size(); ++i) commandLine += (i > 0 ? " " : "") + args[i];
    const bool fromShell = host::OutsideCommandProcessor();
    // A menu of another directory, started from the shell a launch started,
    // brought its own drives: this one starts from its own.
    if (fromShell) host::ForgetRecordedDrives();
    if (const std::string refusal = host::StartRefusal(menu::FilesThatRun(), fromShell); !refusal.empty()) {
        // A batch chain that started it ends here.
        std::string unused;
        if (!fromShell)
            if (std::unique_ptr<host::Platform> files = host::OpenDosViewPlatform(unused)) {
                console::Session session(*files);
                menu::EndWithoutTerminal(commandLine);
            }
        std::fprintf(stderr, "karvo: %s\n", refusal.c_str());
        return kRefusedStatus;
    }
    if (fromShell) return StartFromShell(commandLine);

    std::string error;
    std::unique_ptr<host::Platform> platform = host::OpenTerminalPlatform(error);
    if (!platform) {
        // The menu cannot run, but a batch chain that started it must end
        // here: the LaunchBatch is put back through the DOS view alone.
        std::string unused;
        if (std::unique_ptr<host::Platform> files = host::OpenDosViewPlatform(unused)) {
            console::Session session(*files);
            menu::EndWithoutTerminal(commandLine);
        }
        std::fprintf(stderr, "karvo: %s\n", error.c_str());
        return host::kNoTerminalStatus;
    }
    int status;
    {
        console::Session session(*platform);
        status = menu::RunMenuProgram(commandLine, host::UnderHandOver());
    }
    platform.reset();
    return status;
}
