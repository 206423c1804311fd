// The fields of a process's line in /proc/PID/stat, read with plain system
// calls: no stream of the C++ library is made, so a program that reads
// it at its start does not set up the library's locales for it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host {

// The fields after the command name ("pid (name) state ppid ..."): the
// state is the first of them, field 3 of the line; nothing where the line
// cannot be read. The command name may hold blanks and parentheses; the
// last ")" ends it.
std::optional<std::vector<std::string>> ProcessStatFields(long pid);

// Field number n of the line (counted from 1, as proc(5) does; 3 and on)
// as a number; 0 where it is missing or the line cannot be read.
unsigned long long ProcessStatNumber(long pid, std::size_t n);

}  // namespace host
