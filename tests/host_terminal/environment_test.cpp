/*
 * Checks what DetectTraits concludes from environment variables about colour, UTF-8, the mouse,
 * the Linux console and the Escape delay. The tests go through With, which answers lookups from a
 * map, so the shell that runs them has no influence. Colour has a table of cases; the other traits
 * are checked one by one.
 */
#include "../../host/terminal/src/environment.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using host::term::DetectTraits;
using host::term::TerminalTraits;

TerminalTraits With(const std::map<std::string, std::string>& vars) {
    // An absent name gives nullptr, a variable set to nothing gives "", as getenv does. The
    // pointers lead into the strings of vars, which live until the full expression in the caller
    // ends.
    return DetectTraits([&vars](const char* name) -> const char* {
        auto it = vars.find(name);
        return it == vars.end() ? nullptr : it->second.c_str();
    });
}

struct ColourCase {
    std::map<std::string, std::string> env;
    bool colour;
};

class ColourDetection : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ColourDetection, FromTermColortermNoColorAndOverride) {
    const ColourCase& c = GetParam();
    // Lists the variables for the failure message, since the case has no name of its own.
    std::string shown;
    for (const auto& [k, v] : c.env) shown += k + "=" + v + " ";
    EXPECT_EQ(With(c.env).colour, c.colour) << shown;
}

// The last rows settle precedence: an empty NO_COLOR does not count, a filled one beats TERM, and
// KARVO_DISPLAY beats both, so dumb with NO_COLOR=1 and color still expects colour.
INSTANTIATE_TEST_SUITE_P(Table, ColourDetection, ::testing::Values(
    ColourCase{{{"TERM", "xterm-256color"}}, true},
    ColourCase{{{"TERM", "screen"}}, true},
    ColourCase{{{"TERM", "tmux-256color"}}, true},
    ColourCase{{{"TERM", "linux"}}, true},
    ColourCase{{{"TERM", "rxvt-unicode"}}, true},
    ColourCase{{{"TERM", "dumb"}}, false},
    ColourCase{{}, false},
    ColourCase{{{"TERM", "vt100"}}, false},
    ColourCase{{{"TERM", "xterm-mono"}}, false},
    ColourCase{{{"TERM", "something-new"}, {"COLORTERM", "truecolor"}}, true},
    ColourCase{{{"TERM", "xterm-256color"}, {"NO_COLOR", "1"}}, false},
    ColourCase{{{"TERM", "xterm-256color"}, {"NO_COLOR", ""}}, true},
    ColourCase{{{"TERM", "xterm-256color"}, {"KARVO_DISPLAY", "mono"}}, false},
    ColourCase{{{"TERM", "dumb"}, {"NO_COLOR", "1"}, {"KARVO_DISPLAY", "color"}}, true}));

// The first variable set decides even when its answer is no: LC_ALL=C hides a UTF-8 LANG.
TEST(TerminalTraits, Utf8FollowsTheFirstLocaleVariableSet) {
    EXPECT_TRUE(With({{"LANG", "en_US.UTF-8"}}).utf8);
    EXPECT_TRUE(With({{"LC_CTYPE", "de_DE.utf8"}, {"LANG", "C"}}).utf8);
    EXPECT_FALSE(With({{"LC_ALL", "C"}, {"LANG", "en_US.UTF-8"}}).utf8);
    EXPECT_FALSE(With({}).utf8);
}

TEST(TerminalTraits, MouseConsoleAndEscapeDelay) {
    EXPECT_TRUE(With({}).mouse);
    EXPECT_FALSE(With({{"KARVO_MOUSE", "0"}}).mouse);
    // GNU screen holds back a lone Esc while the mouse is reported.
    EXPECT_FALSE(With({{"STY", "123.pts-0.host"}}).mouse);
    // An explicit KARVO_MOUSE=1 outweighs STY, and so does TMUX in the next line.
    EXPECT_TRUE(With({{"STY", "123.pts-0.host"}, {"KARVO_MOUSE", "1"}}).mouse);
    EXPECT_TRUE(With({{"STY", "123.pts-0.host"}, {"TMUX", "/tmp/tmux-0/default,1,0"}}).mouse);
    EXPECT_TRUE(With({{"TERM", "linux"}}).linuxConsole);
    EXPECT_FALSE(With({{"TERM", "xterm"}}).linuxConsole);
    EXPECT_EQ(With({}).escapeTimeoutMs, 25);
    EXPECT_EQ(With({{"KARVO_ESCDELAY", "10"}}).escapeTimeoutMs, 10);
    // A value that is no number leaves the default of 25.
    EXPECT_EQ(With({{"KARVO_ESCDELAY", "soon"}}).escapeTimeoutMs, 25);
}

}  // namespace
