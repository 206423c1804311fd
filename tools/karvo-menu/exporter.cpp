// A menu directory as its text form.
#include <algorithm>

#include "cp437text.h"
#include "host/menurecord.h"
#include "host/utf8.h"
#include "menufiles/menufiles.h"
#include "menufiles/passwordfields.h"
#include "menutext.h"
#include "tomlform.h"

namespace menutext {

namespace {

// Reads a menu directory and gives its text form. MenuOfFolder copies the records into a Menu,
// HashReadablePasswords replaces readable passwords in that copy, and ProgramOf then tries to
// trade the command lines of each application for the host path of its program before
// WriteMenuText writes the result. Where ProgramOf gives nothing, the lines stay and are written
// literally, mostly with a note saying why. A blank password field is taken as no password, any
// other as a stored one. The desktop import uses MenuOfFolder as well, without the later steps.
Password FieldPassword(const std::string& field) {
    Password p;
    if (menu::FormOf(field) != menu::FieldForm::Blank) {
        p.kind = Password::Kind::Stored;
        p.value = field;
    }
    return p;
}

void HashIfReadable(Password& p, const std::string& what, const PasswordCode& code, Problems& problems) {
    if (p.kind != Password::Kind::Stored || menu::FormOf(p.value) != menu::FieldForm::Readable) return;
    // The password is the leading part of the field. The field's full length is passed on, since
    // the settings and the pages have fields of different sizes and the digest has to fit its own.
    p.value = code.store(p.value.substr(0, menu::kPasswordLength), p.value.size());
    problems.note(what + " is kept readable in the menu files; it is written here as a digest of it");
}

bool IsDriveLine(const std::string& line) {
    return line.size() == 2 && line[1] == ':' && ((line[0] >= 'A' && line[0] <= 'Z') || (line[0] >= 'a' && line[0] <= 'z'));
}

// At least one character must follow the blank: "CD \MENU" passes, "CD " and "CD\MENU" do not.
bool IsCdLine(const std::string& line) {
    return line.size() > 3 && (line[0] == 'C' || line[0] == 'c') && (line[1] == 'D' || line[1] == 'd') && line[2] == ' ';
}

// A path the text form can carry: UTF-8 without control characters (a
// character without a CP437 form is fine there).
bool Printable(const std::string& path) {
    if (host::Utf8PrefixLength(path) != path.size()) return false;
    return std::none_of(path.begin(), path.end(), [](char c) {
        // Where char is signed, the bytes of a multibyte UTF-8 character are negative and would
        // count as control characters without this cast.
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

// The program an entry runs where its lines have the shape the File
// Location Service hands back (drive, CD, the command with its tail,
// "echo:", an optional "pause", the menu's drive and CD, the page): the
// host path the menu's record has for it (else what the lines resolve to
// now), the tail and the pause. Nothing for any other command, or where
// the program is not there now: its lines are written as they are.
std::optional<ProgramRun> ProgramOf(host::DosFs& dos, const MenuFolder& folder, int page, int slot,
                                    const std::vector<std::string>& lines, const std::string& name, Problems& problems) {
    const std::size_t n = lines.size();
    if (n < 7 || n > 8 || (n == 8 && lines[4] != "pause")) return std::nullopt;
    if (!IsDriveLine(lines[0]) || !IsCdLine(lines[1]) || lines[3] != "echo:" || !IsDriveLine(lines[n - 3]) ||
        !IsCdLine(lines[n - 2]) || lines[n - 1].empty() || lines[n - 1].find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    std::string command = lines[2];
    const std::string comspec = "%COMSPEC% /C ";
    // "%COMSPEC% /C RUN.BAT /X" becomes "RUN.BAT /X" with the arguments "/X"; that the prefix was
    // there is kept for the batch file test below.
    const bool returns = command.compare(0, comspec.size(), comspec) == 0;
    if (returns) command.erase(0, comspec.size());
    const std::size_t blank = command.find(' ');
    ProgramRun run;
    run.arguments = blank == std::string::npos ? "" : command.substr(blank + 1);
    run.pause = n == 8;

    bool ambiguous = false;
    const host::RecordedEntry* known =
        folder.record.state == host::RecordReading::State::Good ? folder.record.record.find(page, slot, lines, ambiguous) : nullptr;
    // The recorded paths win over resolving the lines now, because a DOS name may by now stand for
    // another host file.
    const std::vector<host::RecordedPath> paths =
        known ? known->paths : host::RecordLines(dos, lines, folder.hostDir);
    const host::RecordedPath* program = nullptr;
    const host::RecordedPath* directory = nullptr;
    for (const host::RecordedPath& p : paths) {
        // Lines count from 0 here: 2 is the command, 1 the CD. The pointers go into paths, which
        // has to outlive them.
        if (p.line == 2 && p.kind == host::RecordedPath::Kind::Program) program = &p;
        if (p.line == 1 && p.kind == host::RecordedPath::Kind::Directory) directory = &p;
    }
    std::string what = "\"";
    what += ToUtf8(name);
    what += "\" on page " + std::to_string(page);
    if (program == nullptr) {
        problems.note(what + ": its program cannot be told from its DOS names here; its lines are written as they are");
        return std::nullopt;
    }
    const std::string host = host::RecordedHostPath(*program, folder.hostDir);
    // "/opt/ed/ed.com" gives "/opt/ed". The minimum of 1 keeps the "/" for a program directly in
    // the root.
    const std::string dir = host.substr(0, std::max<std::size_t>(host.rfind('/'), 1));
    const std::string& dosName = program->dosParts.back();
    const bool batch = dosName.size() > 4 && dosName.compare(dosName.size() - 4, 4, ".BAT") == 0;
    std::string why;
    // Writing the program drops the lines, so anything the program form cannot express must be
    // caught here. The first reason found is the one reported. A batch file has to go through
    // %COMSPEC% and any other program must not: RUN.BAT called directly is refused, and so is an
    // .EXE behind the prefix.
    if (std::string problem; !host::RewriteRecordedLines(dos, {page, slot, lines, {*program}}, folder.hostDir, problem))
        why = problem;
    else if (directory != nullptr && host::RecordedHostPath(*directory, folder.hostDir) != dir)
        why = "it runs a program of another directory than the one it changes to";
    else if (batch != returns)
        why = batch ? "its batch file takes over the command processor" : "it runs a program through %COMSPEC%";
    else if (!Printable(host))
        why = "its program's path cannot be written as text";
    if (!why.empty()) {
        problems.note(what + ": " + why + "; its lines are written as they are");
        return std::nullopt;
    }
    // A program inside the menu directory goes with the directory.
    std::string path = host;
    // The parts "TOOLS" and "ED.COM" give "./TOOLS/ED.COM", which still holds when the menu
    // directory is moved or copied; the full host path would not.
    if (program->base == host::RecordedPath::Base::Menu) {
        path = ".";
        for (const std::string& part : program->hostParts) path += "/" + part;
    }
    run.alternatives.push_back(path);
    return run;
}

}  // namespace

PasswordCode PasswordCode::Menu() {
    PasswordCode code;
    // The size is that of the field to fill, so one function serves the short and the long
    // password fields.
    code.store = [](const std::string& password, std::size_t size) {
        return menu::StoredForm(menu::PasswordText(password), size);
    };
    code.matches = [](const std::string& password, const std::string& field) {
        return menu::PasswordMatches(password, field);
    };
    return code;
}

Menu MenuOfFolder(const MenuFolder& folder) {
    Menu m;
    for (std::size_t i = 0; i < kColourKeys.size(); ++i) m.settings.colours[i] = folder.settings.colour(static_cast<int>(i));
    m.settings.lines = folder.settings.screenLines();
    m.settings.systemPassword = FieldPassword(folder.settings.systemPassword());
    m.settings.dosPassword = FieldPassword(folder.settings.dosPassword());
    // Pages are numbered from 1 and the folder's arrays are indexed by that number, while m.pages
    // starts at 0: page 3 ends up in m.pages[2], which the desktop import relies on.
    for (int number = 1; number <= folder.pageCount; ++number) {
        const auto n = static_cast<std::size_t>(number);
        Page page;
        page.number = number;
        page.name = folder.pageNames[n];
        page.password = FieldPassword(folder.directory.password(number));
        const menu::ApplicationBlock& block = folder.blocks[n];
        // Slots after the last entry in use are not copied, so they do not appear in the text
        // form.
        const int count = ApplicationCount(block);
        for (int slot = 1; slot <= count; ++slot) {
            Application app;
            app.slot = slot;
            app.name = menu::TrimRight(block.name(slot));
            app.commands = menu::CommandLines(block.command(slot));
            app.password = FieldPassword(block.password(slot));
            page.applications.push_back(app);
        }
        m.pages.push_back(page);
    }
    return m;
}

// Changes the Menu alone; the fields in the directory's files stay readable until something writes
// them.
void HashReadablePasswords(Menu& m, const PasswordCode& code, Problems& problems) {
    HashIfReadable(m.settings.systemPassword, "the system password", code, problems);
    HashIfReadable(m.settings.dosPassword, "the DOS password", code, problems);
    for (Page& page : m.pages) {
        const std::string p = "page " + std::to_string(page.number);
        HashIfReadable(page.password, "the password of " + p, code, problems);
        for (Application& app : page.applications)
            HashIfReadable(app.password, "the password of " + p + ", slot " + std::to_string(app.slot), code,
                           problems);
    }
}

std::optional<std::string> ExportText(host::DosFs& dos, const PasswordCode& code, Problems& problems) {
    const std::optional<MenuFolder> folder = ReadMenuFolder(dos, true, problems);
    if (!folder) return std::nullopt;
    Menu m = MenuOfFolder(*folder);
    HashReadablePasswords(m, code, problems);
    // An entry that runs a program names it by its host path, which means
    // the same for any user and on any machine that has it; its DOS names
    // may not.
    for (Page& page : m.pages) {
        for (Application& app : page.applications) {
            // This needs the command lines, so they are cleared only once a program has been
            // found. The importer goes by the program when there is one and takes the lines
            // otherwise.
            if (auto run = ProgramOf(dos, *folder, page.number, app.slot, app.commands, app.name, problems)) {
                app.program = std::move(run);
                app.commands.clear();
            }
        }
    }
    return WriteMenuText(m);
}

}  // namespace menutext
