// Splitting a command line: the name, a program's arguments as the DOS C
// run-time libraries split them, a batch file's parameters.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "karvosh/commandline.h"

namespace {

using Words = std::vector<std::string>;

// Backslashes are literal unless a quote follows them. Then each pair yields one backslash, and an
// odd one left over makes the quote literal: three before a quote give \" and four give two
// backslashes and an opening quote.
TEST(CommandLine, ArgumentsSplitLikeTheDosRunTime) {
    const struct {
        const char* tail;
        Words args;
    } cases[] = {
        {R"( "a b c" d e)", {"a b c", "d", "e"}},
        {R"("[%s]" "a b" c)", {"[%s]", "a b", "c"}},
        {R"("ab\"c" "\\" d)", {"ab\"c", "\\", "d"}},
        {R"(a\\\b d"e f"g h)", {R"(a\\\b)", "de fg", "h"}},
        {R"(a\\\"b c d)", {R"(a\"b)", "c", "d"}},
        {R"(a\\\\"b c" d e)", {R"(a\\b c)", "d", "e"}},
        {R"(C:\DIR\ \APPS\WP.EXE)", {R"(C:\DIR\)", R"(\APPS\WP.EXE)"}},
        {R"(a "" b)", {"a", "", "b"}},
        {"\t x \t y\t", {"x", "y"}},
        {R"("open to the end)", {"open to the end"}},
        {"", {}},
        {"   ", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(karvosh::SplitArguments(c.tail), c.args) << c.tail;
}

// The name loses its quotes and the tail keeps its leading blank. Here a backslash before a quote
// does not escape it, so the quoted directory ends there and TOOL joins it.
TEST(CommandLine, TheNameAndTheParametersOfABatch) {
    const struct {
        const char* line;
        const char* name;
        const char* tail;
    } names[] = {
        {"  PRINTF \"[%s]\" x", "PRINTF", " \"[%s]\" x"},
        {R"("C:\MY DIR\"TOOL /q)", R"(C:\MY DIR\TOOL)", " /q"},
        {"WP", "WP", ""},
    };
    for (const auto& n : names) {
        const karvosh::CommandWords w = karvosh::SplitCommand(n.line);
        EXPECT_EQ(w.name, n.name) << n.line;
        EXPECT_EQ(w.tail, n.tail) << n.line;
    }
    // Unlike program arguments, batch parameters keep their quotes. Quotes still protect blanks,
    // and an unclosed one runs to the end.
    EXPECT_EQ(karvosh::SplitParameters(R"( "a b" c "" d"e f" "open)"),
              (Words{R"("a b")", "c", R"("")", R"(d"e f")", R"("open)"}));
}

}  // namespace
