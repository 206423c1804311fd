// A whole menu in its text form: the settings, the pages and their
// applications as a menu file lists them. Texts are CP437 bytes, as they
// go into the menu files; each item remembers where the file gave it, so
// that a problem found later can name the line and column.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "menufiles/names.h"

namespace menutext {

// A place in the text file, 1-based; line 0 when the item was not read
// from a file (a menu exported from a directory, an entry made by `add`).
struct Where {
    int line = 0;
    int column = 0;
};

// One password of the menu as the file gives it.
struct Password {
    enum class Kind { None, Text, Stored };
    Kind kind = Kind::None;
    // Text: the password as typed (at most 16 characters). Stored: the
    // whole field as the menu file holds it (a digest, or, read from a
    // directory, whatever the field holds).
    std::string value;
    Where at;
};

// What an application runs when the file names a program rather than the
// command lines: the lines are made when the menu is written, for the
// directory it is written to.
struct ProgramRun {
    std::vector<std::string> alternatives;  // host paths or names on PATH; the first found is used
    std::string arguments;                  // the command tail, as typed after the program's name
    bool pause = false;
    bool optional = false;                  // left out when no alternative is found
    Where at;
};

struct Application {
    int slot = 0;  // the slot in the menu directory this entry is (1..19)
    Where slotAt;
    std::string name;
    Where nameAt;
    std::vector<std::string> commands;  // the lines of the command field, without their "}"
    Where commandsAt;
    std::optional<ProgramRun> program;  // instead of commands
    Password password;
    Where at;
};

struct Page {
    int number = 0;  // the page in the menu directory this is (1..19)
    Where numberAt;
    std::string name;
    Where nameAt;
    Password password;
    std::vector<Application> applications;
    Where at;
};

// The six colours in the order of the settings record: DesktopColour,
// BoxColour, SpareColour, TitleColour, NoticeColour, HotKeyColour.
inline constexpr std::array<const char*, 6> kColourKeys = {"desktop", "box", "spare", "title", "notice", "hotkey"};

struct Settings {
    std::array<std::optional<int>, 6> colours;  // absent: as the directory holds it
    std::optional<int> lines;                   // absent: as the directory holds it
    Password systemPassword;
    Password dosPassword;
};

struct Menu {
    Settings settings;
    std::vector<Page> pages;
};

using menu::kPages;
using menu::kSlots;

}  // namespace menutext
