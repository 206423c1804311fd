// Command lines of arbitrary bytes, one per input line, typed at the
// command processor over a small drive tree (C: and D: in a temporary
// directory, no batch files): parsing, %NAME% expansion, ECHO, SET, CD and
// drive changes never crash, the current directory never leaves its
// drive, the prompt is always that directory, and a program is started
// only as a regular executable file, in the current directory, with its
// own path as argv[0]. Programs are recorded, never run.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "check.h"
#include "host/dosfs.h"
#include "interpreter.h"
#include "tempdir.h"

namespace {

namespace fs = std::filesystem;

class NullIo : public karvosh::Io {
public:
    void write(const std::string& text) override { written += text.size(); }
    void waitKey() override {}
    void clearScreen() override {}
    std::size_t written = 0;
};

void Executable(const std::string& path) {
    testing_support::WriteText(path, "#!/bin/sh\n");
    fs::permissions(path, fs::perms::owner_all);
}

// C:\APPS\WP.EXE, C:\MENU, D:\GAMES\TETRIS.EXE; beside the command processor
// START.EXE and BROKEN.EXE (which cannot be started).
struct Tree {
    testing_support::TempDir root;
    std::string c = root / "c", d = root / "d", bin = root / "bin";
    Tree() {
        for (const std::string& dir : {c + "/APPS", c + "/MENU", d + "/GAMES", bin}) fs::create_directories(dir);
        Executable(c + "/APPS/wp");
        Executable(d + "/GAMES/TETRIS.EXE");
        Executable(bin + "/karvosh");
        Executable(bin + "/start");
        Executable(bin + "/broken");
        testing_support::WriteText(c + "/MENU/KARVO.CNF", "not a program");
    }
};

bool Within(const std::string& path, const std::string& root) {
    return path == root || (path.rfind(root + "/", 0) == 0);
}

bool RegularExecutable(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Tree tree;
    host::DosFs dos(host::DriveMap{{'C', tree.c}, {'D', tree.d}}, tree.c + "/MENU");
    karvosh::Environment env;
    env.set("COMSPEC", tree.bin + "/karvosh");
    env.set("PATH", tree.bin);
    NullIo io;
    std::vector<karvosh::ProgramRequest> started;
    karvosh::ProgramRunner runner = [&](const karvosh::ProgramRequest& r) {
        started.push_back(r);
        karvosh::ProgramOutcome outcome;
        outcome.started = r.path != tree.bin + "/broken";
        if (!outcome.started) outcome.error = "Exec format error";
        return outcome;
    };
    karvosh::Interpreter shell(dos, std::move(env), runner, io, tree.bin);

    const std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t at = 0;
    while (at <= input.size() && !shell.exitRequested()) {
        std::size_t end = input.find('\n', at);
        if (end == std::string::npos) end = input.size();
        std::string line = input.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        at = end + 1;

        const std::size_t before = started.size();
        shell.run(line);

        const char drive = dos.currentDrive();
        FUZZ_CHECK(drive == 'C' || drive == 'D');
        const std::string cwd = dos.currentHostDirectory();
        FUZZ_CHECK(Within(cwd, drive == 'C' ? tree.c : tree.d));
        const std::string text = dos.currentDirectoryText();
        FUZZ_CHECK(text.size() >= 3 && text[0] == drive && text.compare(1, 2, ":\\") == 0);
        FUZZ_CHECK(shell.prompt() == text + ">");
        for (char other : {'C', 'D'}) FUZZ_CHECK(dos.directoryTextOf(other).rfind(std::string(1, other) + ":\\", 0) == 0);

        FUZZ_CHECK(started.size() <= before + 1);  // one line starts one program at most
        for (std::size_t i = before; i < started.size(); ++i) {
            const karvosh::ProgramRequest& r = started[i];
            FUZZ_CHECK(RegularExecutable(r.path));
            FUZZ_CHECK(!r.argv.empty() && r.argv[0] == r.path);
            FUZZ_CHECK(r.cwd == cwd);
        }
    }
    return 0;
}
