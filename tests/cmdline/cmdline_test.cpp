// Command lines: the option reading of karvo-menu and karvo-demo, and every
// program's answer when its standard output cannot be written.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cmdline.h"
#include "tempdir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadText;
using testing_support::TempDir;

// --- the reader ---

const tools::Option kAddOptions[] = {{"page", true}, {"name", true}, {"pause"}, {"help", false, 'h'}};

// The line is empty when the arguments were refused; errors then holds the reason.
struct Parsed {
    std::optional<tools::CommandLine> line;
    std::string errors;  // what getopt_long wrote on standard error
};

// The default of 2 stops option reading at the second operand, so that in "DIR htop -d 10" the
// "-d" stays with htop. Passing 0 lifts that limit.
Parsed Parse(const std::vector<std::string>& args, std::size_t lastParsed = 2) {
    // The capture must start before the parse and be fetched after it, or the messages would go to
    // the real standard error and errors would stay empty.
    testing::internal::CaptureStderr();
    Parsed p{tools::ParseCommandLine("karvo-menu", args, kAddOptions, lastParsed), ""};
    p.errors = testing::internal::GetCapturedStderr();
    return p;
}

using Options = std::vector<std::pair<std::string, std::string>>;
using Operands = std::vector<std::string>;

// Each row pairs an argument list with the options, in the order read, and the operands expected
// from it. Flags without a value, such as pause, appear with an empty string.
TEST(ParseCommandLine, ReadsOptionsAndOperandsAsGetoptLongDoes) {
    const struct {
        std::vector<std::string> args;
        Options options;
        Operands operands;
    } cases[] = {
        {{"DIR", "--page=3", "htop"}, {{"page", "3"}}, {"DIR", "htop"}},
        {{"DIR", "--page", "3", "htop"}, {{"page", "3"}}, {"DIR", "htop"}},
        {{"--page", "3", "DIR", "htop"}, {{"page", "3"}}, {"DIR", "htop"}},
        // A unique prefix names the option; a value may look like an option.
        {{"DIR", "--na", "--x", "--pau", "--page=1", "htop"},
         {{"name", "--x"}, {"pause", ""}, {"page", "1"}},
         {"DIR", "htop"}},
        // "--" ends the options: what follows is operands, "--page" too.
        {{"DIR", "--page=1", "--", "--page"}, {{"page", "1"}}, {"DIR", "--page"}},
        // The program's own arguments are its own, options or not.
        {{"DIR", "--page=1", "htop", "-d", "10", "--pause", "--"},
         {{"page", "1"}},
         {"DIR", "htop", "-d", "10", "--pause", "--"}},
        // A lone "-" is an operand (standard input, by custom).
        {{"-", "--page=2", "prog"}, {{"page", "2"}}, {"-", "prog"}},
        {{"-h"}, {{"help", ""}}, {}},
        {{}, {}, {}},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        const Parsed p = Parse(c.args);
        // A fatal check, because the next lines dereference the optional. It leaves the whole
        // test, so the rows after a refused one are not tried.
        ASSERT_TRUE(p.line.has_value()) << p.errors;
        EXPECT_EQ(p.line->options, c.options);
        EXPECT_EQ(p.line->operands, c.operands);
        EXPECT_EQ(p.errors, "");
    }
}

// With the usual limit of 2, "--pause" and "c" would both be operands here, since they follow the
// second operand "b".
TEST(ParseCommandLine, WithoutALastParsedOperandOptionsMayFollowEveryOperand) {
    const Parsed p = Parse({"a", "b", "--pause", "c"}, 0);
    ASSERT_TRUE(p.line.has_value());
    EXPECT_EQ(p.line->operands, (Operands{"a", "b", "c"}));
    EXPECT_TRUE(p.line->has("pause"));
    EXPECT_FALSE(p.line->has("page"));
}

// The second "--page" wins over the first, and an option that was not given yields nullopt rather
// than an empty string.
TEST(ParseCommandLine, TheLastOfARepeatedOptionCounts) {
    const Parsed p = Parse({"--page=1", "--page=4", "DIR", "x"});
    ASSERT_TRUE(p.line.has_value());
    EXPECT_EQ(p.line->value("page"), "4");
    EXPECT_EQ(p.line->value("name"), std::nullopt);
}

// Compares the complete message, newline included, so these rows depend on the wording of the C
// library's getopt_long. "--pa" is ambiguous because it begins both page and pause, whereas "--na"
// in the reading test above fits name alone.
TEST(ParseCommandLine, RefusesWithGetoptLongsLine) {
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--frob"}, "karvo-menu: unrecognized option '--frob'\n"},
        {{"DIR", "--bogus", "htop"}, "karvo-menu: unrecognized option '--bogus'\n"},
        {{"DIR", "--page"}, "karvo-menu: option '--page' requires an argument\n"},
        {{"--pa=1"}, "karvo-menu: option '--pa=1' is ambiguous; possibilities: '--page' '--pause'\n"},
        {{"--pause=yes"}, "karvo-menu: option '--pause' doesn't allow an argument\n"},
        {{"-x"}, "karvo-menu: invalid option -- 'x'\n"},
    };
    for (const auto& c : cases) {
        // Labels the row by its first argument, so each row here needs at least one.
        SCOPED_TRACE(c.args[0]);
        const Parsed p = Parse(c.args);
        EXPECT_FALSE(p.line.has_value());
        EXPECT_EQ(p.errors, c.error);
    }
}

// --- the programs ---

std::string Program(const std::string& name) {
    // An unset variable and an empty one are treated alike: both fall back to "bin".
    const char* dir = std::getenv("KARVO_BIN_DIR");
    return (fs::path(dir != nullptr && *dir != '\0' ? dir : "bin") / name).string();
}

// A status of -1 means there was no exit code to report, as when the program is missing.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// Runs the program name with args in dir; standard output goes to out, a file of its
// own unless given (/dev/full).
Outcome RunIn(const TempDir& dir, const std::string& name, const std::vector<std::string>& args,
            const std::string& out = "") {
    const std::string program = Program(name);
    // ADD_FAILURE records the failure and lets the function go on to return a value; gtest's
    // ASSERT macros need a function returning void. Callers then see status -1 in their own
    // checks.
    if (!fs::exists(program)) {
        ADD_FAILURE() << program << " is missing: build the programs";
        return {};
    }
    const std::string outFile = out.empty() ? dir / ".out" : out;
    // The names database goes into the test's own directory under a dot name, which Made skips.
    // The single quotes keep the shell from expanding an argument such as /? as a file pattern;
    // they hold only for text that contains no single quote itself.
    std::string command = "cd '" + dir.path() + "' && KARVO_NAMES='" + dir / ".names.db" + "' '" + program + "'";
    for (const std::string& a : args) command += " '" + a + "'";
    // Input from /dev/null gives a program that reads it an immediate end of file, so a test
    // cannot hang waiting for keys.
    command += " >'" + outFile + "' 2>'" + dir / ".err" + "' </dev/null";
    const int status = std::system(command.c_str());
    Outcome o;
    // std::system returns a wait status, not the exit code, so the code has to be extracted: an
    // exit with 2 is not the plain number 2 in status.
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // A given target is not read back, since reading /dev/full delivers zero bytes without end.
    o.out = out.empty() ? ReadText(outFile) : "";
    o.err = ReadText(dir / ".err");
    // Clears the captures so that a later run in the same directory starts without them. Removing
    // a file that does not exist, as .out when a target was given, is not an error.
    fs::remove(dir / ".out");
    fs::remove(dir / ".err");
    return o;
}

// What a program left in its directory, the files of Run aside.
std::vector<std::string> Made(const TempDir& dir) {
    // The names come in whatever order the directory iterator yields; sort them before comparing
    // with a fixed list.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind(".", 0) != 0) names.push_back(e.path().filename().string());
    return names;
}

TEST(ToolOptions, AnUnknownOptionIsRefusedWithTheUsageAndMakesNothing) {
    const struct {
        const char* program;
        std::vector<std::string> args;
        const char* line;
    } cases[] = {
        {"karvo-demo", {"--bogus"}, "karvo-demo: unrecognized option '--bogus'\n"},
        {"karvo-demo", {"-x", "menu"}, "karvo-demo: invalid option -- 'x'\n"},
        {"karvo-demo", {"menu", "--bogus"}, "karvo-demo: unrecognized option '--bogus'\n"},
        {"karvo-menu", {"--frob"}, "karvo-menu: unrecognized option '--frob'\n"},
        {"karvo-menu", {"list", ".", "--bogus"}, "karvo-menu: unrecognized option '--bogus'\n"},
        {"karvo-menu", {"add", "menu", "--page=1", "--bogus", "true"}, "karvo-menu: unrecognized option '--bogus'\n"},
        {"karvo-menu", {"add", "menu", "--page"}, "karvo-menu: option '--page' requires an argument\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.args[0]);
        // A new directory for each row, so that whatever Made finds comes from this one run.
        TempDir dir;
        const Outcome o = RunIn(dir, c.program, c.args);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.out, "");
        // Compares the first line with its newline. If the output has no newline, npos + 1 wraps
        // to 0, the piece is empty and the check fails as it should.
        EXPECT_EQ(o.err.substr(0, o.err.find('\n') + 1), c.line);
        // The leading newline demands that the usage begins a line of its own after the error
        // message.
        EXPECT_NE(o.err.find("\nusage: " + std::string(c.program) + " "), std::string::npos) << o.err;
        EXPECT_TRUE(Made(dir).empty());
    }
}

TEST(ToolOptions, DosHelpAndHelpAnswerOnStandardOutput) {
    const struct {
        const char* program;
        std::vector<std::string> args;
    } cases[] = {
        {"karvo-demo", {"/?"}}, {"karvo-demo", {"--help"}}, {"karvo-demo", {"-h"}},
        {"karvo-menu", {"/?"}}, {"karvo-menu", {"--help"}}, {"karvo-menu", {"export", "/?"}},
        {"karvo-menu", {"add", "--help"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.args.back());
        TempDir dir;
        const Outcome o = RunIn(dir, c.program, c.args);
        EXPECT_EQ(o.status, 0);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: the usage must be the first thing printed.
        EXPECT_EQ(o.out.rfind("usage: " + std::string(c.program) + " ", 0), 0u) << o.out;
        EXPECT_EQ(o.err, "");
        EXPECT_TRUE(Made(dir).empty());
    }
}

TEST(ToolOptions, AValueGoesWithItsOptionInEitherForm) {
    TempDir dir;
    // Creates the menu that the runs below add to; without it they would have nothing to work on,
    // hence the fatal check.
    ASSERT_EQ(RunIn(dir, "karvo-demo", {"--", "menu"}).status, 0);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"add", "menu", "--page=2", "--name=Equals", "--", "true"},
          std::vector<std::string>{"add", "--page", "2", "--name", "Apart", "menu", "env", "-i", "--pause"},
          std::vector<std::string>{"add", "menu", "--name=Unpaged", "true"}}) {
        // All three additions go into the same menu, and a failed one does not stop the others, so
        // the listing below can still show what arrived.
        const Outcome o = RunIn(dir, "karvo-menu", args);
        EXPECT_EQ(o.status, 0) << o.err;
    }
    const Outcome list = RunIn(dir, "karvo-menu", {"list", "menu"});
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_NE(list.out.find("Equals"), std::string::npos) << list.out;
    // env's own "-i" and "--pause" are its arguments, not karvo-menu's.
    EXPECT_NE(list.out.find("Apart"), std::string::npos) << list.out;
    // The listing shows the command in capitals but its arguments as typed.
    EXPECT_NE(list.out.find("ENV -i --pause ;"), std::string::npos) << list.out;
    // The same line must not go on to a pause step, which would mean that karvo-menu had taken the
    // "--pause" after env for itself.
    EXPECT_EQ(list.out.find("ENV -i --pause ; echo: ; pause"), std::string::npos) << list.out;
    // Without --page, page 1 takes the entry.
    const std::size_t unpaged = list.out.find("Unpaged");
    // Fatal because the position is used next to find the start of the line.
    ASSERT_NE(unpaged, std::string::npos) << list.out;
    // Steps back to the newline before the entry and takes the four characters after it, where the
    // page number stands right-aligned. On the first line rfind gives npos, and adding 1 wraps to
    // 0, again the start of the line.
    EXPECT_EQ(list.out.substr(list.out.rfind('\n', unpaged) + 1, 4), "   1") << list.out;
}

TEST(ToolOptions, ADirectoryNamedLikeAnOptionNeedsTheEndOfTheOptions) {
    TempDir dir;
    EXPECT_EQ(RunIn(dir, "karvo-demo", {"--odd"}).status, 2);
    // Must come before the next run, which creates a directory in this same place.
    EXPECT_TRUE(Made(dir).empty());
    EXPECT_EQ(RunIn(dir, "karvo-demo", {"--", "--odd"}).status, 0);
    EXPECT_TRUE(fs::exists(dir / "--odd/KARVO.CNF"));
}

TEST(StandardOutput, AWriteThatFailsIsReportedAndEndsWithAFailure) {
    TempDir dir;
    // The export and list rows below need an existing menu to have something to write.
    ASSERT_EQ(RunIn(dir, "karvo-demo", {"menu"}).status, 0);
    const struct {
        const char* program;
        std::vector<std::string> args;
    } cases[] = {
        {"karvo", {"--help"}},        {"karvo", {"--version"}},         {"karvo0", {"--help"}},
        {"karvo0", {"--version"}},    {"karvosh", {"/?"}},              {"karvosh", {"--version"}},
        {"karvo-menu", {"--help"}},   {"karvo-menu", {"--version"}},    {"karvo-menu", {"export", "menu"}},
        {"karvo-menu", {"list", "menu"}}, {"karvo-demo", {"--help"}},   {"karvo-demo", {"--version"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.args[0]);
        // Every write to /dev/full fails as if the disk were full, which brings out the error
        // without filling one.
        const Outcome o = RunIn(dir, c.program, c.args, "/dev/full");
        // A failed write ends with 1, which keeps it apart from the 2 of a refused command line.
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err, std::string(c.program) + ": write error: No space left on device\n");
    }
}

}  // namespace
