// The three fixed-layout records of the menu files: KARVO.CNF
// (SettingsRecord), KARVO_.0 (PageDirectory) and KARVO_.1 to KARVO_.19 (one
// ApplicationBlock per page). Each record is kept as its exact bytes; the
// accessors read and write the fields at their offsets, 16-bit integers
// little-endian.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "karvo/version.h"
#include "menufiles/names.h"

namespace menu {

// The program title: menu 0, the title bar and the title field of a new
// KARVO.CNF.
inline const std::string kProgramTitle = KARVO_TITLE;  // from the project's version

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
    // What a KARVO.CNF is read over: blanks in the text fields, zero bytes
    // in the numbers, so that what a short file does not hold reads as an
    // empty text or a zero.
    static SettingsRecord Template();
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

    // What a KARVO_.0 is read over: all blanks (its fields are all text).
    static PageDirectory Template();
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
