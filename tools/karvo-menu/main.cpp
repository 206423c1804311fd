// karvo-menu: a KARVO menu as text, and entries added from the command line.
//
//   karvo-menu export [DIR]            the menu of DIR as TOML on standard output
//   karvo-menu import [DIR] [FILE]     DIR's menu files from FILE (or standard input)
//   karvo-menu add DIR --page N [--name NAME] [--pause] [--] PROGRAM [ARGS...]
//   karvo-menu list [DIR]              the pages and entries as a table
//
// DIR defaults to the current directory. The DOS drive view comes from
// KARVO_DRIVES, as for the menu programs.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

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
    "       karvo-menu add DIR --page N [--name NAME] [--pause] [--] PROGRAM [ARGS...]\n"
    "       karvo-menu list [DIR]\n"
    "\n"
    "export writes the menu of DIR as TOML on standard output; import writes\n"
    "DIR's menu files from FILE or standard input; add puts PROGRAM (a path or\n"
    "a name on PATH) with its arguments in the first free slot of page N; list\n"
    "shows the pages and their entries. DIR is the current directory when not\n"
    "given. See karvo-menu(1).\n";

int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

void Report(const menutext::Problems& problems) {
    for (const std::string& note : problems.notes()) std::fprintf(stderr, "%s: %s\n", kProgram, note.c_str());
    for (const std::string& error : problems.errors()) std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
}

// The whole of a text file, at most one byte over the limit a menu file
// has (ReadMenuText refuses it then).
std::optional<std::string> ReadInput(const std::string& path, std::string& error) {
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
    while (text.size() <= menutext::kMaxFileBytes && in->read(buffer, sizeof buffer).gcount() > 0)
        text.append(buffer, static_cast<std::size_t>(in->gcount()));
    if (in->bad()) {
        error = "cannot read " + (path == "-" ? std::string("standard input") : path);
        return std::nullopt;
    }
    return text;
}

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
    return std::fflush(stdout) == 0 ? 0 : 1;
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

int Add(const std::vector<std::string>& args) {
    // add DIR --page N [--name NAME] [--pause] [--] PROGRAM [ARGS...]
    if (args.empty()) return Usage();
    const std::string dir = args[0];
    menutext::AddRequest request;
    std::size_t i = 1;
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--") {
            ++i;
            break;
        }
        if (a == "--pause") {
            request.pause = true;
        } else if ((a == "--page" || a == "--name") && i + 1 < args.size()) {
            const std::string& value = args[++i];
            if (a == "--name") {
                request.name = value;
            } else if (auto n = PageNumber(value)) {
                request.page = *n;
            } else {
                std::fprintf(stderr, "%s: --page %s: a page number is 1 to 19\n", kProgram, value.c_str());
                return 2;
            }
        } else if (a.size() > 1 && a[0] == '-') {
            return Usage();
        } else {
            break;
        }
    }
    if (request.page == 0 || i >= args.size()) return Usage();
    request.program = args[i];
    request.arguments.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());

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

int Run(const std::vector<std::string>& args) {
    if (args.empty()) return Usage();
    const std::string& command = args[0];
    if (command == "--help" || command == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (command == "--version") {
        std::puts("karvo-menu (KARVO) " KARVO_VERSION);
        return 0;
    }
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (!rest.empty() && (rest[0] == "--help" || rest[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (command == "export" && rest.size() <= 1) return Export(rest.empty() ? "." : rest[0]);
    if (command == "list" && rest.size() <= 1) return List(rest.empty() ? "." : rest[0]);
    if (command == "import" && rest.size() <= 2)
        return Import(rest.empty() ? "." : rest[0], rest.size() == 2 ? rest[1] : "-");
    if (command == "add") return Add(rest);
    return Usage();
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return Run(args);
    } catch (const menu::RuntimeFailure& failure) {
        std::fprintf(stderr, "%s: %s\n", kProgram, failure.what.c_str());
        return 1;
    }
}
