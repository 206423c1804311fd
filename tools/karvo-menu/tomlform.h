// The menu's text form in TOML: reading a menu file into a Menu with every
// check that needs nothing but the file, and writing a Menu back out.
//
//   [settings]
//   colours = { desktop = 23, box = 112, spare = 27, title = 79, notice = 48, hotkey = 15 }
//   lines = 25
//   system_password_digest = "a..."     # or system_password = "text"; dos_ alike
//
//   [[page]]
//   number = 1                          # default: one more than the page before
//   name = "Main Menu"
//   password_digest = "a..."            # or password = "text"; absent: none
//
//   [[page.application]]
//   slot = 1                            # default: one more than the entry before
//   name = "List files"
//   commands = ["C:", "CD \\USR\\BIN", "LS -L", "C:", "CD \\MENU", "1"]
//   password = "text"                   # or password_digest; absent: none
//
// An application may name a program instead of its command lines:
//   program = "ls"  or  ["nano", "vi"]  (a name on PATH, or a path; a
//   relative path is taken from the menu directory), arguments = "-l",
//   pause = true, optional = true (left out when no program is found).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model.h"
#include "problems.h"

namespace menutext {

// Limits that keep a hostile file from costing much: a menu file of all
// 19 pages of 19 entries takes well under a tenth of this.
constexpr std::size_t kMaxFileBytes = 1 << 20;
constexpr std::size_t kMaxLineBytes = 4096;

// The menu the text describes; nothing, with the reasons in problems, when
// it is not a valid menu file.
std::optional<Menu> ReadMenuText(std::string_view text, Problems& problems);

// The TOML text of a menu. Stored passwords are written as digests, typed
// ones (which only a menu built in a program holds) as passwords.
std::string WriteMenuText(const Menu& menu);

}  // namespace menutext
