// The names of the menu files and the names pages get by default.
#pragma once

#include <string>

namespace menu {

// Pages 1 to kPages, each with slots 1 to kSlots.
constexpr int kPages = 19;
constexpr int kSlots = 19;

inline const std::string kSettingsFile = "KARVO.CNF";
inline const std::string kDirectoryFile = "KARVO_.0";
// The LaunchBatch and the File Location Service's hand-back file.
inline const std::string kLaunchBatchFile = "karvogo.bat";
inline const std::string kHandBackFile = "KARVO.$$$";
// Beside it, what the hand-back's lines name on the host, as the File
// Location Service knew it (a record of one entry, host/menurecord.h).
inline const std::string kHandBackRecordFile = "KARVO.$$R";
// The calculator of the Options menu, and the command that runs it.
inline const std::string kCalculatorFile = "NUMRO.EXE";
inline const std::string kCalculatorCommand = "NUMRO";
// The command that starts the File Location Service.
inline const std::string kLocatorCommand = "KARVO0";

// KARVO_.n, the ApplicationBlock of page n.
std::string PageFileName(int page);
// n.BAT, the PageBatch that starts the menu on page n.
std::string PageBatchName(int page);

// The name of slot 1 of a page that is created.
inline const std::string kFirstApplicationName = "your application here";
// "Menu " and the page number as the number-to-text conversion writes it,
// with the blank it leaves for the sign: "Menu  3". Add Page names a page
// left without a name so.
std::string NumberedPageName(int page);
// The name a page whose file is there gets when the directory holds none:
// "Main Menu" for page 1, the start page of a new menu, else its numbered
// name.
std::string DefaultPageName(int page);

}  // namespace menu
