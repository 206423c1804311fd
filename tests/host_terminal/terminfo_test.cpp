// What the terminfo entry tells: the keys' sequences, whether the terminal
// can place the cursor, and why a full-screen program cannot run in it.
#include "../../host/terminal/src/terminfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace {

using host::term::KindProblem;
using host::term::TerminfoEntry;

TEST(Terminfo, AnXtermEntryGivesItsKeysAndCursorAddressing) {
    const char* was = std::getenv("TERM");
    const std::string saved = was ? was : "";
    ::setenv("TERM", "xterm", 1);
    const TerminfoEntry e = host::term::ReadTerminfo(STDIN_FILENO);
    if (was) ::setenv("TERM", saved.c_str(), 1);
    else ::unsetenv("TERM");
    if (!e.found) GTEST_SKIP() << "no terminfo entry for xterm here";
    EXPECT_TRUE(e.cursorAddressing);
    bool up = false, f1 = false;
    for (const auto& [bytes, key] : e.keys) {
        if (bytes == "\x1bOA" && key.name == host::KeyName::Up) up = true;
        if (bytes == "\x1bOP" && key.name == host::KeyName::F1) f1 = true;
    }
    EXPECT_TRUE(up);
    EXPECT_TRUE(f1);
}

TEST(Terminfo, TheKindsOfTerminalAFullScreenProgramCannotRunIn) {
    TerminfoEntry found;
    found.found = true;
    found.cursorAddressing = true;
    TerminfoEntry printer = found;
    printer.cursorAddressing = false;
    const TerminfoEntry unknown;
    EXPECT_EQ(KindProblem(found, "xterm"), "");
    EXPECT_EQ(KindProblem(unknown, "xterm-kitty"), "");  // no entry here: taken for a terminal like xterm
    EXPECT_EQ(KindProblem(found, "dumb"), "the terminal (TERM=dumb) cannot place the cursor");
    EXPECT_EQ(KindProblem(printer, "lpr"), "the terminal (TERM=lpr) cannot place the cursor");
    EXPECT_EQ(KindProblem(unknown, nullptr), "TERM is not set, so the terminal's kind is not known");
    EXPECT_EQ(KindProblem(unknown, ""), "TERM is not set, so the terminal's kind is not known");
}

}  // namespace
