// A run-time failure of the menu's files: a file that cannot be read or
// written, a password digest that cannot be computed. The menu program
// ends through its ClosingScreen and then reports it; the tools report it
// and end.
#pragma once

#include <string>

namespace menu {

struct RuntimeFailure {
    std::string what;  // "cannot write KARVO_.1: Permission denied"
};
[[noreturn]] void Fail(const std::string& what);

}  // namespace menu
