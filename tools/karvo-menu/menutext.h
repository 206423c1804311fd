// karvo-menu's work on a menu directory: a menu as text and back, an entry
// added from the command line, and a listing. Everything runs on the DOS
// view given, whose current directory is the menu directory; the menu
// files are read and written through it with the menu program's own
// records (menufiles).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/menudir.h"
#include "menufolder.h"
#include "model.h"
#include "problems.h"

namespace menutext {

// How a password becomes a stored digest and how one is checked: the menu
// program's own password code (Argon2id), unless a caller brings another.
struct PasswordCode {
    std::function<std::string(const std::string& password, std::size_t fieldSize)> store;
    std::function<bool(const std::string& password, const std::string& field)> matches;
    static PasswordCode Menu();
};

// The files an import writes and removes; a file whose bytes would not
// change is not written.
struct FilePlan {
    std::vector<std::pair<std::string, Bytes>> writes;
    std::vector<std::string> removals;
};

// --- export ---
// The menu the directory holds, its passwords as the fields hold them.
Menu MenuOfFolder(const MenuFolder& folder);
// Every password field that holds a readable password gets a digest of
// it instead, with a note saying so; the menu files are not touched.
void HashReadablePasswords(Menu& menu, const PasswordCode& code, Problems& problems);
// The menu of the current directory as TOML text.
std::optional<std::string> ExportText(host::DosFs& dos, const PasswordCode& code, Problems& problems);

// --- import ---
// The files that make the directory hold menu: what the menu gives is
// written, what it has no key for keeps what the directory holds, and a
// page or application it does not list is removed as the editor's delete
// commands remove it.
std::optional<FilePlan> PlanImport(host::DosFs& dos, const MenuFolder& folder, const Menu& menu,
                                   const PasswordCode& code, Problems& problems);
// The menu directory held against a menu program while it is read and
// written (karvo holds it while it runs); nothing, with the error, when a
// menu program has it.
std::optional<host::DirectoryLock> HoldMenuDirectory(host::DosFs& dos, Problems& problems);
// Writes the plan: every file to write is checked (a read-only file, a
// link) and written beside the menu files, so that a refusal, a full disk
// or a read-only directory is found before any menu file changes; then each
// file is put in place whole, and the pages left over are removed.
bool CommitPlan(host::DosFs& dos, const FilePlan& plan, Problems& problems);
// Holds the directory, reads, checks and writes in one go: false (and
// nothing written) when anything is wrong.
bool ImportMenu(host::DosFs& dos, const Menu& menu, const PasswordCode& code, Problems& problems,
                FilePlan* done = nullptr);
bool ImportText(host::DosFs& dos, std::string_view text, const PasswordCode& code, Problems& problems,
                FilePlan* done = nullptr);

// --- add ---
struct AddRequest {
    int page = 0;
    std::optional<std::string> name;  // UTF-8; default: the program's file name
    bool pause = false;
    std::string program;              // a path or a name on PATH
    std::vector<std::string> arguments;
};
// Adds the program in the first free slot of the page; the slot, or
// nothing when it cannot be added.
std::optional<int> AddProgram(host::DosFs& dos, const AddRequest& request, const PasswordCode& code,
                              Problems& problems);

// --- import-desktop ---
struct DesktopImportRequest {
    int page = 1;                          // filled first, then new pages after the last
    std::vector<std::string> directories;  // applications directories, the first wins for a desktop file ID
    std::string locale;                    // whose Name[xx] is taken ("de_DE.UTF-8")
};
struct DesktopImportResult {
    std::vector<std::string> added;    // "page 1, slot 3: Htop (htop.desktop)"
    std::vector<std::string> skipped;  // "foo.desktop: it is NoDisplay", and counts
};
// The applications directories of the XDG menus, in order:
// $XDG_DATA_HOME/applications (~/.local/share by default), then those of
// each directory of $XDG_DATA_DIRS (/usr/local/share:/usr/share by
// default); relative ones are left out.
std::vector<std::string> DesktopApplicationDirectories();
// The locale of messages: LC_ALL, LC_MESSAGES or LANG, the first set.
std::string MessagesLocale();
// Adds, in name order, every desktop entry that is an application run in
// a terminal (Type=Application, Terminal=true), is neither Hidden nor
// NoDisplay, and whose TryExec (or Exec's program) is installed: its name
// from Name (the locale's translation where it has a CP437 form), its
// command from Exec without the field codes, as karvo-menu add would. An
// entry whose program and arguments the menu has already is skipped. The
// page's free slots are filled, then new pages. Everything is written in
// one go; nothing when nothing is added. What was added and what was
// skipped (and why) comes back; nothing, with the errors, when the menu
// cannot be read or written.
std::optional<DesktopImportResult> ImportDesktopEntries(host::DosFs& dos, const DesktopImportRequest& request,
                                                        const PasswordCode& code, Problems& problems);

// --- list ---
// The pages and their entries as one table of text (UTF-8).
std::optional<std::string> ListText(host::DosFs& dos, Problems& problems);

// --- passwords ---
// A password field of the menu: the system or the DOS password of
// KARVO.CNF, a page's password in KARVO_.0, or an application's in its
// page file.
struct PasswordField {
    enum class Kind { System, Dos, Page, Application };
    Kind kind = Kind::System;
    int page = 0;  // Page, Application: 1 to 19
    int slot = 0;  // Application: 1 to 19
};
// Clears the field (blanks: no password) with the directory held against a
// menu program; every other byte of its file stays. The line that says
// what was done (a field that is not set is left as it is), or nothing
// with the error when the menu program runs, the page or the application
// is not there, or the file cannot be written.
std::optional<std::string> ClearPassword(host::DosFs& dos, const PasswordField& field, Problems& problems);

}  // namespace menutext
