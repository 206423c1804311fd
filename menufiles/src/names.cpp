// The names of the menu files and the names pages get by default.
#include "menufiles/names.h"

namespace menu {

std::string PageFileName(int page) { return "KARVO_." + std::to_string(page); }

std::string PageBatchName(int page) { return std::to_string(page) + ".BAT"; }

std::string NumberedPageName(int page) { return "Menu  " + std::to_string(page); }

std::string DefaultPageName(int page) { return page == 1 ? "Main Menu" : NumberedPageName(page); }

}  // namespace menu
