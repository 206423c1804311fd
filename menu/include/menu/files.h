// The menu files: KARVO.CNF (SettingsRecord), KARVO_.0 (PageDirectory) and
// KARVO_.1 to KARVO_.19 (one ApplicationBlock per page). Each record is
// kept as its exact bytes; the accessors read and write the fields at their
// offsets, 16-bit integers little-endian.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace menu {

// ------------------------------------------------- names and counts --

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

class SettingsRecord {
public:
    static constexpr std::size_t kSize = 288;
    static constexpr std::size_t kPasswordSize = 45;
    std::array<std::uint8_t, kSize> bytes{};

    // The six colour words in the order DesktopColour, BoxColour,
    // SpareColour, TitleColour, NoticeColour, HotKeyColour (offsets 14-24).
    int colour(int index) const;
    void setColour(int index, int value);
    int screenLines() const;           // offset 26
    void setScreenLines(int lines);
    std::string systemPassword() const;  // offset 78, 45 bytes
    void setSystemPassword(const std::string& field);
    std::string dosPassword() const;     // offset 123, 45 bytes
    void setDosPassword(const std::string& field);

    // The record of a new KARVO.CNF before its colours are chosen.
    static SettingsRecord Fresh();
};

class PageDirectory {
public:
    static constexpr std::size_t kSize = 969;
    static constexpr std::size_t kNameSize = 35;
    static constexpr std::size_t kPasswordSize = 16;
    std::array<std::uint8_t, kSize> bytes{};

    // page 1..19
    std::string name(int page) const;            // the 35 bytes as stored
    void setName(int page, const std::string& name);  // padded or cut to 35
    std::string password(int page) const;        // 16 bytes
    void setPassword(int page, const std::string& field);
};

class ApplicationBlock {
public:
    static constexpr std::size_t kSize = 3686;
    static constexpr std::size_t kNameSize = 35;
    static constexpr std::size_t kCommandSize = 120;
    static constexpr std::size_t kPasswordSize = 16;
    std::array<std::uint8_t, kSize> bytes{};

    // slot 1..19
    std::string name(int slot) const;
    void setName(int slot, const std::string& name);
    std::string command(int slot) const;
    void setCommand(int slot, const std::string& command);  // padded or cut to 120
    std::uint8_t pauseFlag(int slot) const;
    void setPauseFlag(int slot, std::uint8_t flag);
    std::string password(int slot) const;
    void setPassword(int slot, const std::string& field);

    // All seven fields of a slot move together.
    struct Slot { std::vector<std::uint8_t> fields; };
    Slot slot(int slot) const;
    void setSlot(int slot, const Slot& value);
    void blankSlot(int slot);  // every field blanks
};

// Pads text with blanks to width, or cuts it.
std::string PadTo(const std::string& text, std::size_t width);
std::string TrimRight(const std::string& text);
bool IsBlank(const std::string& field);

struct ProgramState;

// The operations on the program's state (menu/state.h). A file that cannot
// be read or written throws RuntimeFailure.
void LoadSettings(ProgramState& state, const std::string& fileName);
void SaveSettings(ProgramState& state, const std::string& fileName);
void NewSettingsFile(ProgramState& state);  // builds and saves a new KARVO.CNF
// Loads page state.currentPage (creating it when it is not there) into the
// block, the directory and the menu tables' application and page columns.
// A page whose file is on disk but whose name the directory lacks gets a
// name back, so that it is not taken for a free page; with
// PageNames::Later only the current page does, and RecoverPageNames must
// run before anything reads the page column or adds a page (the start does
// it as soon as its first screen is shown).
enum class PageNames { Now, Later };
void LoadPage(ProgramState& state, PageNames names = PageNames::Now);
void RecoverPageNames(ProgramState& state);
// Writes the names of the menu tables into the block and the directory,
// and both to their files.
void SavePage(ProgramState& state);
// The first page without a name in the menu tables; kPages + 1 when all
// are in use.
int FirstFreePage(const ProgramState& state);
// Writes the ApplicationBlock alone to the current page file.
void WriteApplicationBlock(const ProgramState& state);
// Writes the PageDirectory alone to KARVO_.0.
void WritePageDirectory(const ProgramState& state);

}  // namespace menu
