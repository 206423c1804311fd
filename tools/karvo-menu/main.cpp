// karvo-menu: a KARVO menu as text, and entries added from the command line.
//
//   karvo-menu export [DIR]            the menu of DIR as TOML on standard output
//   karvo-menu import [DIR] [FILE]     DIR's menu files from FILE (or standard input)
//   karvo-menu add DIR [--page N] [--name NAME] [--pause] [--] PROGRAM [ARGS...]
//   karvo-menu list [DIR]              the pages and entries as a table
//   karvo-menu import-desktop DIR [--page N]   the desktop's terminal programs as entries
//   karvo-menu passwords DIR --clear system|dos|page N|application PAGE SLOT
//                                      a password field cleared
//
// DIR defaults to the current directory. The DOS drive view comes from
// KARVO_DRIVES, as for the menu programs. Each subcommand is a row of
// kCommands: its options, how many operands it takes, and its work.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cmdline.h"
#include "host/output.h"
#include "karvo/version.h"
#include "menufiles/failure.h"
#include "menudir.h"
#include "menutext.h"
#include "tomlform.h"

namespace {

const char kProgram[] = "karvo-menu";

const char kUsage[] =
    "usage: karvo-menu export [DIR]\n"
    "       karvo-menu import [DIR] [FILE]\n"
    "       karvo-menu add DIR [--page N] [--name NAME] [--pause] [--] PROGRAM [ARGS...]\n"
    "       karvo-menu list [DIR]\n"
    "       karvo-menu import-desktop DIR [--page N]\n"
    "       karvo-menu passwords DIR --clear system|dos|page N|application PAGE SLOT\n"
    "       karvo-menu --help | --version\n"
    "\n"
    "export writes the menu of DIR as TOML on standard output; import writes\n"
    "DIR's menu files from FILE or standard input; add puts PROGRAM (a path or\n"
    "a name on PATH) with its arguments in the first free slot of page N, or of\n"
    "page 1; list shows the pages and their entries; passwords --clear removes\n"
    "a password that is forgotten or damaged; import-desktop adds the terminal\n"
    "programs of the desktop's application menus, filling page N (or page 1)\n"
    "and then new pages. DIR is the current directory when not given. Options\n"
    "take their value as --page=N or --page N; -- ends them. See\n"
    "karvo-menu(1).\n";

// A wrong command line ends with status 2, apart from the 1 of a run that failed. The help options
// print the same text on standard output with status 0.
int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

int Help() {
    std::fputs(kUsage, stdout);
    return 0;
}

// Notes come before errors, and both go to standard error, so an export piped into a file holds
// nothing but the TOML. The exit status is not decided here: a run with notes alone can still
// succeed.
void Report(const menutext::Problems& problems) {
    for (const std::string& note : problems.notes()) std::fprintf(stderr, "%s: %s\n", kProgram, note.c_str());
    for (const std::string& error : problems.errors()) std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
}

// The whole of a text file, at most one byte over the limit a menu file
// has (ReadMenuText refuses it then).
std::optional<std::string> ReadInput(const std::string& path, std::string& error) {
    // Both sources are read through one istream pointer. The ifstream is declared outside the
    // branch because the pointer must stay valid until the loop below has ended.
    std::ifstream file;
    std::istream* in = &std::cin;
    if (path != "-") {
        file.open(path, std::ios::binary);
        if (!file) {
            error = "cannot read " + path;
            return std::nullopt;
        }
        in = &file;
    }
    std::string text;
    char buffer[65536];
    // The size is tested before each read, so the loop ends after the chunk that takes text past
    // the limit, and the excess stays visible to the size check that follows. A short last chunk
    // sets the stream's fail bit but still has a count above 0, so it is appended; the next read
    // counts 0 and ends the loop.
    while (text.size() <= menutext::kMaxFileBytes && in->read(buffer, sizeof buffer).gcount() > 0)
        text.append(buffer, static_cast<std::size_t>(in->gcount()));
    // Reaching the end of the input sets the eof and fail bits, so only bad() tells a real read
    // error from a normal end.
    if (in->bad()) {
        error = "cannot read " + (path == "-" ? std::string("standard input") : path);
        return std::nullopt;
    }
    return text;
}

// Digits alone and at most two of them, so stoi can neither throw nor overflow, and a sign or
// blank is refused. The result is 0 to 99: "07" gives 7, and 0 passes here but is turned away by
// Add.
std::optional<int> PageNumber(const std::string& text) {
    if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoi(text);
}

int Export(const std::string& dir) {
    int status = 0;
    auto opened = tools::OpenOfflineMenu(kProgram, dir, status);
    if (!opened) return status;
    menutext::Problems problems;
    const std::optional<std::string> text = menutext::ExportText(*opened->dos, menutext::PasswordCode::Menu(), problems);
    Report(problems);
    if (!text) return 1;
    std::fwrite(text->data(), 1, text->size(), stdout);
    return 0;
}

int Import(const std::string& dir, const std::string& file) {
    std::string error;
    const std::optional<std::string> text = ReadInput(file, error);
    if (!text) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
        return 1;
    }
    int status = 0;
    auto opened = tools::OpenOfflineMenu(kProgram, dir, status);
    if (!opened) return status;
    menutext::Problems problems(file == "-" ? "standard input" : file);
    menutext::FilePlan done;
    const bool ok = menutext::ImportText(*opened->dos, *text, menutext::PasswordCode::Menu(), problems, &done);
    Report(problems);
    if (!ok) return 1;
    std::printf("%s: %zu %s written, %zu removed in %s\n", kProgram, done.writes.size(),
                done.writes.size() == 1 ? "file" : "files", done.removals.size(), opened->dir.c_str());
    return 0;
}

int Add(const std::string& dir, const menutext::AddRequest& request) {
    int status = 0;
    auto opened = tools::OpenOfflineMenu(kProgram, dir, status);
    if (!opened) return status;
    menutext::Problems problems;
    const std::optional<int> slot = menutext::AddProgram(*opened->dos, request, menutext::PasswordCode::Menu(), problems);
    Report(problems);
    if (!slot) return 1;
    std::printf("%s: %s is on page %d, slot %d\n", kProgram, request.program.c_str(), request.page, *slot);
    return 0;
}

int List(const std::string& dir) {
    int status = 0;
    auto opened = tools::OpenOfflineMenu(kProgram, dir, status);
    if (!opened) return status;
    menutext::Problems problems;
    const std::optional<std::string> text = menutext::ListText(*opened->dos, problems);
    Report(problems);
    if (!text) return 1;
    std::fputs(text->c_str(), stdout);
    return 0;
}

int ImportDesktop(const std::string& dir, const menutext::DesktopImportRequest& request) {
    int status = 0;
    auto opened = tools::OpenOfflineMenu(kProgram, dir, status);
    if (!opened) return status;
    menutext::Problems problems;
    const std::optional<menutext::DesktopImportResult> result =
        menutext::ImportDesktopEntries(*opened->dos, request, menutext::PasswordCode::Menu(), problems);
    Report(problems);
    if (!result) return 1;
    for (const std::string& line : result->added) std::printf("%s: added %s\n", kProgram, line.c_str());
    for (const std::string& line : result->skipped) std::printf("%s: skipped %s\n", kProgram, line.c_str());
    std::printf("%s: %zu added in %s\n", kProgram, result->added.size(), opened->dir.c_str());
    return 0;
}

// --- the subcommands ---

std::string OperandOr(const tools::CommandLine& line, std::size_t i, const std::string& fallback) {
    return i < line.operands.size() ? line.operands[i] : fallback;
}

int RunExport(const tools::CommandLine& line) { return Export(OperandOr(line, 0, ".")); }

int RunImport(const tools::CommandLine& line) { return Import(OperandOr(line, 0, "."), OperandOr(line, 1, "-")); }

int RunList(const tools::CommandLine& line) { return List(OperandOr(line, 0, ".")); }

// The page option's value: 1 to 19, else nothing after saying so.
std::optional<int> PageOption(const tools::CommandLine& line) {
    const std::string page = line.value("page").value_or("1");
    const std::optional<int> number = PageNumber(page);
    if (!number || *number < 1 || *number > 19) {
        std::fprintf(stderr, "%s: --page %s: a page number is 1 to 19\n", kProgram, page.c_str());
        return std::nullopt;
    }
    return number;
}

int RunAdd(const tools::CommandLine& line) {
    menutext::AddRequest request;
    const std::optional<int> number = PageOption(line);
    if (!number) return 2;
    request.page = *number;
    request.name = line.value("name");
    request.pause = line.has("pause");
    request.program = line.operands[1];
    request.arguments.assign(line.operands.begin() + 2, line.operands.end());
    return Add(line.operands[0], request);
}

int RunImportDesktop(const tools::CommandLine& line) {
    menutext::DesktopImportRequest request;
    const std::optional<int> page = PageOption(line);
    if (!page) return 2;
    request.page = *page;
    request.directories = menutext::DesktopApplicationDirectories();
    request.locale = menutext::MessagesLocale();
    return ImportDesktop(line.operands[0], request);
}

// passwords DIR --clear system|dos|page N|application PAGE SLOT: the
// numbers are the operands after DIR.
int RunPasswords(const tools::CommandLine& line) {
    using Kind = menutext::PasswordField::Kind;
    const std::optional<std::string> clear = line.value("clear");
    if (!clear) return Usage();
    menutext::PasswordField field;
    std::size_t numbers = 0;
    if (*clear == "system") {
        field.kind = Kind::System;
    } else if (*clear == "dos") {
        field.kind = Kind::Dos;
    } else if (*clear == "page") {
        field.kind = Kind::Page;
        numbers = 1;
    } else if (*clear == "application") {
        field.kind = Kind::Application;
        numbers = 2;
    } else {
        std::fprintf(stderr, "%s: --clear %s: system, dos, page or application\n", kProgram, clear->c_str());
        return 2;
    }
    if (line.operands.size() != 1 + numbers) return Usage();
    for (std::size_t i = 1; i <= numbers; ++i) {
        const std::optional<int> n = PageNumber(line.operands[i]);
        if (!n || *n < 1 || *n > 19) {
            std::fprintf(stderr, "%s: %s: a %s number is 1 to 19\n", kProgram, line.operands[i].c_str(),
                         i == 1 ? "page" : "slot");
            return 2;
        }
        (i == 1 ? field.page : field.slot) = *n;
    }
    int status = 0;
    auto opened = tools::OpenOfflineMenu(kProgram, line.operands[0], status);
    if (!opened) return status;
    menutext::Problems problems;
    const std::optional<std::string> done = menutext::ClearPassword(*opened->dos, field, problems);
    Report(problems);
    if (!done) return 1;
    std::printf("%s: %s\n", kProgram, done->c_str());
    return 0;
}

constexpr std::size_t kAny = static_cast<std::size_t>(-1);

// A subcommand: its options besides --help, the fewest and most operands
// it takes, the operand after which the rest is taken as it stands (0:
// none), and its work.
struct Command {
    const char* name;
    std::vector<tools::Option> options;
    std::size_t fewest;
    std::size_t most;
    std::size_t lastParsed;
    int (*run)(const tools::CommandLine&);
};

const Command kCommands[] = {
    {"export", {}, 0, 1, 0, RunExport},
    {"import", {}, 0, 2, 0, RunImport},
    // add DIR PROGRAM [ARGS...]: the program's own arguments are its own.
    {"add", {{"page", true}, {"name", true}, {"pause"}}, 2, kAny, 2, RunAdd},
    {"list", {}, 0, 1, 0, RunList},
    {"import-desktop", {{"page", true}}, 1, 1, 0, RunImportDesktop},
    // passwords DIR --clear WHAT [PAGE [SLOT]]
    {"passwords", {{"clear", true}}, 1, 3, 0, RunPasswords},
};

int RunCommand(const Command& command, const std::vector<std::string>& args) {
    if (!args.empty() && tools::IsDosHelp(args[0])) return Help();
    std::vector<tools::Option> known = command.options;
    known.push_back({"help", false, 'h'});
    const std::optional<tools::CommandLine> line = tools::ParseCommandLine(kProgram, args, known, command.lastParsed);
    if (!line) return Usage();
    if (line->has("help")) return Help();
    if (line->operands.size() < command.fewest || line->operands.size() > command.most) return Usage();
    return command.run(*line);
}

int Run(const std::vector<std::string>& args) {
    if (!args.empty() && tools::IsDosHelp(args[0])) return Help();
    static const tools::Option kOptions[] = {{"help", false, 'h'}, {"version"}};
    const std::optional<tools::CommandLine> line = tools::ParseCommandLine(kProgram, args, kOptions, 1);
    if (!line) return Usage();
    if (line->has("help")) return Help();
    if (line->has("version")) {
        std::puts("karvo-menu (KARVO) " KARVO_VERSION);
        return 0;
    }
    if (line->operands.empty()) return Usage();
    const std::string& name = line->operands[0];
    for (const Command& command : kCommands)
        if (name == command.name) return RunCommand(command, {line->operands.begin() + 1, line->operands.end()});
    std::fprintf(stderr, "%s: unknown command '%s'\n", kProgram, name.c_str());
    return Usage();
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    int status;
    try {
        status = Run(args);
    } catch (const menu::RuntimeFailure& failure) {
        std::fprintf(stderr, "%s: %s\n", kProgram, failure.what.c_str());
        status = 1;
    }
    // What went to standard output (an export, a listing, the usage) is
    // all there, or the status says it is not.
    return host::FlushStandardOutput(kProgram) ? status : std::max(status, 1);
}
