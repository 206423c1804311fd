// Command lines of arbitrary bytes typed at the command processor over a
// small drive tree (C: and D: in a temporary directory) that holds batch
// files: a chain, CALLs, a batch that calls itself, one that loops, long
// lines and many variables. An input with a NUL byte is first the content
// of C:\MENU\FUZZ.BAT, then, after the NUL, the command lines; one without
// is only command lines.
//
// Parsing, %NAME% expansion, ECHO, SET, CD, drive changes, CALL, GOTO and
// batch chains never crash or hang (a batch that loops for ever is
// stopped as Ctrl+C would stop it), the current directory never leaves
// its drive, the prompt is always that directory, the environment stays
// within its room, and a program is started only as a regular executable
// file, in the current directory, with its own path as argv[0] and its
// arguments and environment in valid UTF-8. Programs are recorded, never
// run.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "check.h"
#include "host/dosfs.h"
#include "karvosh/interpreter.h"
#include "tempdir.h"

namespace {

namespace fs = std::filesystem;

// Ctrl+C after this many batch lines in one command line.
constexpr int kLinesPerCommand = 100;

class NullIo : public karvosh::Io {
public:
    void write(const std::string& text) override { written += text.size(); }
    void waitKey() override {}
    void clearScreen() override {}
    bool interrupted() override { return ++lines % kLinesPerCommand == 0; }
    std::size_t written = 0;
    int lines = 0;
};

void Executable(const std::string& path) {
    testing_support::WriteText(path, "#!/bin/sh\n");
    fs::permissions(path, fs::perms::owner_all);
}

// C:\APPS\WP.EXE, C:\MENU with its batch files, D:\GAMES\TETRIS.EXE;
// beside the command processor START.EXE and BROKEN.EXE (which cannot be
// started) and TOOLS.BAT.
struct Tree {
    testing_support::TempDir root;
    std::string c = root / "c", d = root / "d", bin = root / "bin", menu = c + "/MENU";
    Tree() {
        for (const std::string& dir : {c + "/APPS", menu, d + "/GAMES", bin}) fs::create_directories(dir);
        Executable(c + "/APPS/wp");
        Executable(d + "/GAMES/TETRIS.EXE");
        Executable(bin + "/karvosh");
        Executable(bin + "/start");
        Executable(bin + "/broken");
        testing_support::WriteText(menu + "/KARVO.CNF", "not a program");
        Batch("1.BAT", "@echo off\r\nC:\r\ncd \\MENU\r\nWP 1\r\nKARVOGO\r\n");
        Batch("KARVOGO.BAT", "@echo off\r\nD:\r\nCD \\GAMES\r\nTETRIS \"a b\" caf\x82\r\necho:\r\nC:\r\nCD \\MENU\r\n");
        Batch("A.BAT", "call b x \"y z\"\r\necho after b\r\nc\r\necho never\r\n");
        Batch("B.BAT", "@echo %0 %1 %2 %3\r\ngoto end\r\n:end\r\nset B=%1\r\n");
        Batch("C.BAT", "%COMSPEC% /C START /Q\r\nSTART \"%B%\"\r\nCALL D:\\GAMES\\NOSUCH\r\n");
        Batch("SELF.BAT", "@echo off\r\nset N=%N%x\r\ncall self %1 %N%\r\n");
        Batch("LOOP.BAT", ":top\r\ncall b loop\r\ngoto top\r\n");
        Batch("LONG.BAT", "echo " + std::string(70000, 'L') + "\r\nset L=" + std::string(30000, 'l') +
                              "\r\nset M=%L%%L%%L%\r\necho %L%%L%%L%%L%%L%\r\n");
        Batch("PING.BAT", "echo ping\r\nPONG\r\n");
        Batch("PONG.BAT", "echo pong\r\nPING\r\n");
        testing_support::WriteText(bin + "/TOOLS.BAT", "@cd \\APPS\r\n");
    }
    void Batch(const std::string& name, const std::string& text) const {
        testing_support::WriteText(menu + "/" + name, text);
    }
};

bool Within(const std::string& path, const std::string& root) {
    return path == root || (path.rfind(root + "/", 0) == 0);
}

bool RegularExecutable(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool ValidUtf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        const std::size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        if (len == 0 || i + len > s.size()) return false;
        for (std::size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += len;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Tree tree;
    std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    if (nul != std::string::npos) {
        tree.Batch("FUZZ.BAT", input.substr(0, nul));
        input.erase(0, nul + 1);
    } else {
        ::unlink((tree.menu + "/FUZZ.BAT").c_str());
    }

    host::DosFs dos(host::DriveMap{{'C', tree.c}, {'D', tree.d}}, tree.menu);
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
        FUZZ_CHECK(shell.environment().size() <= karvosh::kEnvironmentSpace);

        for (std::size_t i = before; i < started.size(); ++i) {
            const karvosh::ProgramRequest& r = started[i];
            FUZZ_CHECK(RegularExecutable(r.path));
            FUZZ_CHECK(!r.argv.empty() && r.argv[0] == r.path);
            for (std::size_t k = 1; k < r.argv.size(); ++k) FUZZ_CHECK(ValidUtf8(r.argv[k]));
            for (const std::string& e : r.env) FUZZ_CHECK(ValidUtf8(e));
        }
        // A program's cwd is the directory current when it started, so only
        // a line without batch files has one to compare with at its end.
        if (started.size() == before + 1 && io.lines == 0) FUZZ_CHECK(started.back().cwd == cwd);
        started.clear();
        io.lines = 0;
    }
    return 0;
}
