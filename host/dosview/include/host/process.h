// The process service: finding the program or batch file a command name
// stands for in the DOS view, and (host/spawn.h) starting a program as a
// child process and waiting for it. The menu program and the command
// processor both find and start their programs here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/dosfs.h"
#include "host/spawn.h"

namespace host {

// --- Finding the program a command name stands for ---

struct Command {
    enum class Kind { Program, Batch };
    Kind kind = Kind::Program;
    std::string hostPath;
};

// The directories of a PATH value ("/usr/bin:/bin"), in order; empty and
// relative entries are left out, as a program never runs from a place
// that depends on the current directory.
std::vector<std::string> PathDirectories(std::string_view path);

struct SearchPlaces {
    std::string selfDir;  // the directory of the command processor (host path)
    std::string path;     // the host PATH: host directories separated by ":"
};

// True when hostDir is one of the directories of a PATH value, as the same
// directory (links followed: /bin is /usr/bin where one links to the
// other).
bool OnSearchPath(const std::string& hostDir, std::string_view path);
// The user's home directory: home (the HOME variable) when it is an
// absolute path to a directory; "" otherwise.
std::string HomeDirectory(const std::string& home);

// A name with a drive or a path is looked up there only; a name with an
// extension only as given, a bare name as NAME.COM, NAME.EXE, NAME.BAT.
// A bare name is looked for in the current directory of the DOS view, then
// in places.selfDir, then in each directory of places.path, each by the DOS
// names of that directory (so an executable host file "ls" is LS.EXE),
// through the name store of the view: the candidates are tried directly
// and a directory is read only where they cannot settle it.
// What runs is decided by the DOS name's extension: BAT a batch file, COM
// and EXE a program. A name starting with "/" is first tried as an absolute
// host path (COMSPEC holds one): a file ending in ".bat" is a batch file,
// any other executable file a program.
std::optional<Command> ResolveCommand(DosFs& fs, const std::string& name, const SearchPlaces& places);

}  // namespace host
