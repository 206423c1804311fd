// karvo-demo DIR: makes DIR a ready menu directory for trying KARVO out.
//
// It imports the demo menu's text form (tools/demo/demo-menu.toml, built
// into this program) into DIR the way `karvo-menu import DIR FILE` does,
// after writing the calculator NUMRO beside it (tools/demo/numro, an
// executable script named numro: NUMRO.EXE in the DOS view). The entries
// name their programs, so the command lines are made for this machine and
// this directory. A directory that already holds a menu is left alone.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "cmdline.h"
#include "demo_texts.h"
#include "host/output.h"
#include "karvo/version.h"
#include "menufiles/failure.h"
#include "menufiles/names.h"
#include "menudir.h"
#include "menutext.h"

namespace fs = std::filesystem;

namespace {

bool WriteCalculator(const fs::path& dir) {
    const fs::path path = dir / "numro";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(demo::kCalculator), static_cast<std::streamsize>(sizeof demo::kCalculator));
        if (!out) return false;
    }
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec, ec);
    return !ec;
}

int MakeDemo(const std::string& where) {
    std::error_code ec;
    fs::create_directories(where, ec);
    int status = 0;
    std::optional<tools::OfflineMenu> menuDir = tools::OpenOfflineMenu("karvo-demo", where, status);
    if (!menuDir) return status;
    const fs::path& dir = menuDir->dir;
    host::DosFs& dos = *menuDir->dos;
    if (dos.fileExists(menu::kSettingsFile)) {
        std::fprintf(stderr, "karvo-demo: %s already holds a menu (KARVO.CNF); nothing written\n", dir.c_str());
        return 1;
    }
    if (!WriteCalculator(dir)) {
        std::fprintf(stderr, "karvo-demo: cannot write %s/numro\n", dir.c_str());
        return 1;
    }
    try {
        menutext::Problems problems("demo-menu.toml");
        const std::string text(reinterpret_cast<const char*>(demo::kMenu), sizeof demo::kMenu);
        const bool ok = menutext::ImportText(dos, text, menutext::PasswordCode::Menu(), problems);
        for (const std::string& e : problems.errors()) std::fprintf(stderr, "karvo-demo: %s\n", e.c_str());
        if (!ok) return 1;
    } catch (const menu::RuntimeFailure& failure) {
        std::fprintf(stderr, "karvo-demo: %s\n", failure.what.c_str());
        return 1;
    }
    std::printf("karvo-demo: menu written in %s (%s); start it with: cd %s && karvo\n", dir.c_str(),
                dos.currentDirectoryText().c_str(), dir.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    static const char kUsage[] =
        "usage: karvo-demo [--] DIRECTORY\n"
        "       karvo-demo --help | --version\n"
        "Makes DIRECTORY a ready KARVO menu directory (two pages and the NUMRO calculator).\n";
    const std::vector<std::string> args(argv + 1, argv + argc);
    int status = 0;
    // "/?" is help, as for the command processor; any other word that
    // looks like an option is one (a directory of that name needs "--").
    if (!args.empty() && tools::IsDosHelp(args[0])) {
        std::fputs(kUsage, stdout);
    } else {
        static const tools::Option kOptions[] = {{"help", false, 'h'}, {"version"}};
        const std::optional<tools::CommandLine> line = tools::ParseCommandLine("karvo-demo", args, kOptions);
        if (!line || (!line->has("help") && !line->has("version") && line->operands.size() != 1)) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        if (line->has("help")) std::fputs(kUsage, stdout);
        else if (line->has("version")) std::puts("karvo-demo (KARVO) " KARVO_VERSION);
        else status = MakeDemo(line->operands[0]);
    }
    return host::FlushStandardOutput("karvo-demo") ? status : std::max(status, 1);
}
