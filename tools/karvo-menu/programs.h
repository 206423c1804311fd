// Programs of the host as menu entries: finding a program, where the DOS
// view shows it, and the command lines that start it from the menu the way
// the File Location Service hands a chosen program back (its drive, "CD"
// to its directory, its DOS base name with the arguments, "echo:", an
// optional "pause", then the menu's drive and directory and the page
// number that restarts the menu).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/dosfs.h"

namespace menutext {

// Where the DOS view shows a host file: "C:\USR\BIN" and "ENV.EXE".
struct DosPlace {
    std::string directoryText;
    std::string fileName;
};

// The DOS place of hostFile (an absolute path whose directory is
// canonical) in the DOS view, by the names of the shared name store;
// nothing when it lies outside every drive.
std::optional<DosPlace> DosPlaceOf(host::DosFs& dos, const std::string& hostFile);

// The host path of a program: program itself when it holds a "/" (taken
// from base when relative), else the first match along PATH. It must be a
// regular file with an execute bit. Nothing, with the reason in problem,
// when there is none.
std::optional<std::string> FindProgram(const std::string& program, const std::string& base, std::string& problem);

// The command lines that run hostFile with the command tail (CP437, as
// typed after the program's name) and come back to page of the menu in
// the view's current directory. Nothing, with the reason in problem, when
// the program is outside every drive or the lines do not fit the command
// field.
std::optional<std::vector<std::string>> ProgramLines(host::DosFs& dos, const std::string& hostFile,
                                                     const std::string& tail, bool pause, int page,
                                                     std::string& problem);

// The command tail that hands args to a program unchanged: an argument
// with a blank or a double quote (or an empty one) quoted as the C
// run-time libraries of DOS split a command tail, "%" doubled so that the
// command processor takes it as it is. Nothing, with the reason in
// problem, for an argument that no command line can carry (one with "}").
std::optional<std::string> CommandTail(const std::vector<std::string>& args, std::string& problem);

}  // namespace menutext
