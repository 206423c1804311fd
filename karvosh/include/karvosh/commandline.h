// Splitting a command line into a command's name and its arguments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace karvosh {

struct CommandWords {
    std::string name;  // the command's name without its quotes
    std::string tail;  // the rest of the line, from the blank after the name
};

// The first word of the line: up to the first blank outside double quotes,
// with the quotes removed. Backslashes are literal here (a DOS path may end
// in one before its closing quote).
CommandWords SplitCommand(std::string_view line);

// A program's arguments from the rest of its line, split as the C run-time
// libraries of DOS split a command tail:
//  - arguments are separated by blanks (spaces and tabs);
//  - a double-quoted stretch belongs to one argument, blanks and all,
//    without its quotes; it may stand inside a word (a"b c"d is "ab cd"),
//    and one the line ends in runs to the end;
//  - "" is an empty argument;
//  - backslashes are literal (C:\DIR\ stays as it is) unless they come
//    right before a double quote: 2n of them and the quote give n
//    backslashes, the quote opening or closing a stretch; 2n+1 of them and
//    the quote give n backslashes and a literal quote (\" is ").
std::vector<std::string> SplitArguments(std::string_view tail);

// A batch file's parameters (%1 ...): split at blanks, a double-quoted
// stretch kept in one parameter with its quotes, so that a parameter
// handed on to a program is one argument again.
std::vector<std::string> SplitParameters(std::string_view tail);

}  // namespace karvosh
