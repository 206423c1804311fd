// The three fixed-layout records of the menu files: KARVO.CNF
// (SettingsRecord), KARVO_.0 (PageDirectory) and KARVO_.1 to KARVO_.19 (one
// ApplicationBlock per page). Each record is kept as its exact bytes; the
// accessors read and write the fields at their offsets, 16-bit integers
// little-endian.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "karvo/version.h"
#include "menufiles/names.h"

namespace menu {

// The program title: menu 0, the title bar and the title field of a new
// KARVO.CNF.
inline const std::string kProgramTitle = KARVO_TITLE;  // from the project's version

// ------------------------------------------------------------- layout --
//
// Each record is its fields one after the other, from offset 0, nothing in
// between; a field of the PageDirectory or the ApplicationBlock holds the
// 19 pages' or slots' values one after the other. Every offset follows
// from the widths here.
struct Field {
    std::size_t offset;
    std::size_t size;       // of one value
    std::size_t count = 1;  // values, one per page or slot
    constexpr std::size_t end() const { return offset + size * count; }
    // The value of page or slot n (1..count).
    constexpr std::size_t at(int n) const { return offset + static_cast<std::size_t>(n - 1) * size; }
};
// The field that follows previous.
constexpr Field After(const Field& previous, std::size_t size, std::size_t count = 1) {
    return {previous.end(), size, count};
}

namespace settings_layout {
constexpr Field kTitle{0, 14};
constexpr Field kColours = After(kTitle, 2, 6);  // DesktopColour ... HotKeyColour, words
constexpr Field kLines = After(kColours, 2);
constexpr Field kReserved28 = After(kLines, 2);
constexpr Field kEditor = After(kReserved28, 40);
constexpr Field kReserved70 = After(kEditor, 2);
constexpr Field kReserved72 = After(kReserved70, 2);
constexpr Field kReserved74 = After(kReserved72, 4);
constexpr Field kSystemPassword = After(kReserved74, 45);
constexpr Field kDosPassword = After(kSystemPassword, 45);
constexpr Field kReserved168 = After(kDosPassword, 120);
constexpr std::size_t kSize = kReserved168.end();
}  // namespace settings_layout

namespace directory_layout {
constexpr Field kNames{0, 35, kPages};
constexpr Field kPasswords = After(kNames, 16, kPages);
constexpr std::size_t kSize = kPasswords.end();
}  // namespace directory_layout

namespace block_layout {
// The seven fields of a slot, in the order they are stored.
constexpr Field kName{0, 35, kSlots};
constexpr Field kCommand = After(kName, 120, kSlots);
constexpr Field kPause = After(kCommand, 1, kSlots);
constexpr Field kPassword = After(kPause, 16, kSlots);
constexpr Field kReserved1 = After(kPassword, 1, kSlots);
constexpr Field kReserved2 = After(kReserved1, 1, kSlots);
constexpr Field kReserved3 = After(kReserved2, 20, kSlots);
constexpr Field kSlotFields[] = {kName, kCommand, kPause, kPassword, kReserved1, kReserved2, kReserved3};
constexpr std::size_t kSlotBytes = [] {
    std::size_t bytes = 0;
    for (const Field& field : kSlotFields) bytes += field.size;
    return bytes;
}();
constexpr std::size_t kSize = kReserved3.end();
}  // namespace block_layout

// The sizes of the files as the menu program has always written them.
static_assert(settings_layout::kSize == 288);
static_assert(directory_layout::kSize == 969);
static_assert(block_layout::kSize == 3686);
static_assert(block_layout::kSlotBytes * kSlots == block_layout::kSize);
// A page name and an application name take the same field.
static_assert(directory_layout::kNames.size == block_layout::kName.size);

class SettingsRecord {
public:
    static constexpr std::size_t kSize = settings_layout::kSize;
    static constexpr std::size_t kPasswordSize = settings_layout::kSystemPassword.size;
    std::array<std::uint8_t, kSize> bytes{};

    // The six colour words in the order DesktopColour, BoxColour,
    // SpareColour, TitleColour, NoticeColour, HotKeyColour.
    int colour(int index) const;
    void setColour(int index, int value);
    int screenLines() const;
    void setScreenLines(int lines);
    std::string systemPassword() const;  // 45 bytes
    void setSystemPassword(const std::string& field);
    std::string dosPassword() const;     // 45 bytes
    void setDosPassword(const std::string& field);

    // The record of a new KARVO.CNF before its colours are chosen.
    static SettingsRecord Fresh();
    // What a KARVO.CNF is read over: blanks in the text fields, zero bytes
    // in the numbers, so that what a short file does not hold reads as an
    // empty text or a zero.
    static SettingsRecord Template();
};

class PageDirectory {
public:
    static constexpr std::size_t kSize = directory_layout::kSize;
    static constexpr std::size_t kNameSize = directory_layout::kNames.size;
    static constexpr std::size_t kPasswordSize = directory_layout::kPasswords.size;
    std::array<std::uint8_t, kSize> bytes{};

    // page 1..19
    std::string name(int page) const;            // the kNameSize bytes as stored
    void setName(int page, const std::string& name);  // padded or cut to kNameSize
    std::string password(int page) const;        // kPasswordSize bytes
    void setPassword(int page, const std::string& field);

    // What a KARVO_.0 is read over: all blanks (its fields are all text).
    static PageDirectory Template();
};

class ApplicationBlock {
public:
    static constexpr std::size_t kSize = block_layout::kSize;
    static constexpr std::size_t kNameSize = block_layout::kName.size;
    static constexpr std::size_t kCommandSize = block_layout::kCommand.size;
    static constexpr std::size_t kPasswordSize = block_layout::kPassword.size;
    std::array<std::uint8_t, kSize> bytes{};

    // slot 1..19
    std::string name(int slot) const;
    void setName(int slot, const std::string& name);
    std::string command(int slot) const;
    void setCommand(int slot, const std::string& command);  // padded or cut to kCommandSize
    std::uint8_t pauseFlag(int slot) const;
    void setPauseFlag(int slot, std::uint8_t flag);
    std::string password(int slot) const;
    void setPassword(int slot, const std::string& field);

    // All seven fields of a slot move together.
    struct Slot { std::vector<std::uint8_t> fields; };
    Slot slot(int slot) const;
    void setSlot(int slot, const Slot& value);
    void blankSlot(int slot);  // every field blanks

    // What a page file is read over: blank names, commands and passwords,
    // zero pause flags and reserved fields.
    static ApplicationBlock Template();
    // The block of a page the menu creates: zero bytes, the names blank,
    // entry 1 named kFirstApplicationName with a blank password. Nothing of
    // another page comes along, so the new entry runs nothing and no
    // hidden slot holds another page's command.
    static ApplicationBlock NewPage();
};

// Pads text with blanks to width, or cuts it.
std::string PadTo(const std::string& text, std::size_t width);
std::string TrimRight(const std::string& text);
bool IsBlank(const std::string& field);

}  // namespace menu
