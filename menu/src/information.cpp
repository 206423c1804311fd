// The answers to --help and --version.
#include <optional>
#include <string>
#include <vector>

#include "karvo/version.h"
#include "menu/menu.h"

namespace menu {
namespace {

// The page range and the file names are spelled out in this text, so a change to kPages or
// kSettingsFile has to be repeated here by hand.
const char kUsage[] =
    "Usage: karvo [PAGE] [/B]\n"
    "       karvo --help | --version\n"
    "\n"
    "Shows the menu kept in the current directory (the menu directory) on page\n"
    "PAGE, 1 to 19; anything else gives page 1. /B gives monochrome menu colours.\n"
    "\n"
    "Started from a Linux shell, karvo hands itself to the command processor\n"
    "karvosh, which runs the page batch file PAGE.BAT: the applications you\n"
    "launch run through it, the menu comes back after each, and leaving the\n"
    "menu with Esc returns to the shell. In a new directory karvo first writes\n"
    "its settings (KARVO.CNF) and 1.BAT; so a menu is made with\n"
    "\n"
    "    mkdir ~/menu && cd ~/menu && karvo\n"
    "\n"
    "Under karvosh, karvo without PAGE writes 1.BAT and ends; type 1 to start.\n"
    "\n"
    "  -h, --help     show this text and end\n"
    "      --version  show the version and end\n"
    "\n"
    "See karvo(1).\n";

}  // namespace

// Arguments are compared whole and with their case, so -H is not taken for -h.
std::optional<std::string> InformationText(const std::vector<std::string>& args) {
    // All arguments are searched for help before any is tried as --version, so "--version -h"
    // shows the help text.
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") return std::string(kUsage);
    for (const std::string& a : args)
        if (a == "--version") return std::string("karvo (KARVO) " KARVO_VERSION "\n");
    // No value, rather than an empty string, tells the caller that neither option was given.
    return std::nullopt;
}

}  // namespace menu
