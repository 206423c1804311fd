#include "host/handover.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "child.h"
#include "clock.h"
#include "environment.h"
#include "host/commandmark.h"
#include "host/process.h"
#include "host/terminal.h"
#include "terminfo.h"

namespace host {
namespace {

// Set for the command processor a hand-over starts: its process id, which
// is the parent's id for the menu programs its batch files start.
constexpr char kHandOverVariable[] = "KARVO_HANDOVER";

class DosViewPlatform final : public Platform {
public:
    DosViewPlatform(std::unique_ptr<DosFs> dos, bool colour) : colour_(colour), dos_(std::move(dos)) {}

    ~DosViewPlatform() override {
        if (!failure_.empty()) std::fprintf(stderr, "%s: %s\n", term::OwnName().c_str(), failure_.c_str());
        if (!dos_->storeProblem().empty())
            std::fprintf(stderr, "%s: %s\n", term::OwnName().c_str(), dos_->storeProblem().c_str());
    }

    Display& display() override { return display_; }
    int displayRows() override { return display_.rows(); }
    bool colourDisplay() override { return colour_; }
    bool setLineCount(int /*n*/) override { return true; }
    void flush() override {}
    void beep() override {}
    bool pollKey(KeyEvent& /*key*/) override { return false; }
    // Nothing is ever typed here; an Esc ends whatever asks.
    KeyEvent waitKey() override { return KeyEvent{27, 0, false}; }
    bool altKeyDown() override { return false; }
    MouseDriver& mouse() override { return mouse_; }
    std::uint32_t tickCount() override { return clock_.ticks(); }
    LocalTime localTime() override { return clock_.now(); }
    DosFs& dos() override { return *dos_; }
    ChildResult runCommand(const std::string& /*commandLine*/) override {
        return ChildResult{false, 0, "no terminal for a child program"};
    }
    void reportFailure(const std::string& line) override {
        if (failure_.empty()) failure_ = line;
    }

private:
    bool colour_;
    Display display_;
    MouseDriver mouse_;
    std::unique_ptr<DosFs> dos_;
    term::TickClock clock_;
    std::string failure_;
};

}  // namespace

bool OutsideCommandProcessor() { return !StartedByCommandProcessor(); }

bool UnderHandOver() {
    const char* value = std::getenv(kHandOverVariable);
    return value != nullptr && std::to_string(::getppid()) == value;
}

std::string HandOverToCommandProcessor(const std::string& line) {
    const std::string processor = term::CommandProcessor();
    const std::string self = std::to_string(::getpid());
    if (::setenv(kHandOverVariable, self.c_str(), 1) != 0) return std::strerror(errno);
    std::vector<std::string> args{processor, "/C", line};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execvp(processor.c_str(), argv.data());
    const int error = errno;
    ::unsetenv(kHandOverVariable);
    return processor + ": " + std::strerror(error);
}

bool CommandProcessorFound() {
    const std::string processor = term::CommandProcessor();
    if (processor.find('/') != std::string::npos) return ::access(processor.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    for (const std::string& dir : PathDirectories(path ? path : ""))
        if (::access((dir + "/" + processor).c_str(), X_OK) == 0) return true;
    return false;
}

std::string TerminalProblem() {
    int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0 && ::isatty(fd) != 1) {
        ::close(fd);
        fd = -1;
    }
    if (fd < 0 && ::isatty(STDIN_FILENO) != 1) return "no terminal";
    const term::TerminfoEntry entry = term::ReadTerminfo(fd >= 0 ? fd : STDIN_FILENO);
    if (fd >= 0) ::close(fd);
    return term::KindProblem(entry, std::getenv("TERM"));
}

std::unique_ptr<Platform> OpenDosViewPlatform(std::string& error) {
    std::unique_ptr<DosFs> dos = DosFs::OpenHere(error);
    if (!dos) return nullptr;
    return std::make_unique<DosViewPlatform>(std::move(dos), term::DetectTraits().colour);
}

}  // namespace host
