// Writes the seed corpus of the fuzz targets: make_seeds DIR fills
// DIR/<target>/ (the tree in tests/fuzz/corpus). The menu files and the
// hand-back files are made by the programs' own code; the command lines and
// the terminal input are the kind users and terminals send.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "headless_fixture.h"
#include "host/menurecord.h"
#include "locator/locator.h"
#include "menu/files.h"
#include "menu/menu.h"
#include "menu/state.h"
#include "pulldown/pulldown.h"
#include "tempdir.h"

namespace {

using fuzz::Bytes;

// Set once by main from argv[1] before a seed function runs; Seed puts it in front of every path
// it writes.
std::string g_out;

// create_directories does nothing for a directory that is already there, so a target's first seed
// makes it and later ones reuse it. The name becomes the file name, so it must be unique within
// its target.
void Seed(const std::string& target, const std::string& name, const Bytes& bytes) {
    std::filesystem::create_directories(g_out + "/" + target);
    testing_support::WriteBytes(g_out + "/" + target + "/" + name, bytes);
}

// Copies by length, not up to a terminator, so a NUL inside text survives; the own-batch seed
// depends on that. No line end is added.
Bytes Of(const std::string& text) { return Bytes(text.begin(), text.end()); }

// ------------------------------------------------------------ menu files --

// The files of the menu directory as a menufiles input that loads page.
Bytes MenuInput(testing_support::HeadlessMenuDir& dir, int page, const std::vector<std::string>& names) {
    fuzz::MenuFilesInput in;
    in.page = page;
    // A name without a file on disk is left out rather than packed as an empty file, so one fixed
    // list serves every state of the directory.
    for (const std::string& n : names)
        if (testing_support::Exists(dir.file(n))) in.files.push_back({n, testing_support::ReadBytes(dir.file(n))});
    return fuzz::PackMenuFiles(in);
}

// The state a run of the menu program starts from: the built-in menu
// table loaded.
menu::ProgramState StartRun() {
    // Only the tables are filled here. The caller still has to make a settings file and load a
    // page before it edits entries.
    menu::ProgramState s;
    menu::LoadMenuTables(s.tables);
    return s;
}

// Every line gets CR LF, the last one too: {"C:", "1"} becomes 43 3A 0D 0A 31 0D 0A.
std::vector<std::uint8_t> HandBackBytes(const std::vector<std::string>& lines) {
    Bytes out;
    for (const std::string& l : lines) {
        out.insert(out.end(), l.begin(), l.end());
        out.push_back('\r');
        out.push_back('\n');
    }
    return out;
}

// Describes a browse that began in C:\MENU and ended elsewhere: 'D' and "\\GAMES" give the lines
// "D:" and "CD \GAMES". An empty command leaves program unset, and pause then has no effect.
std::vector<std::string> HandBack(char drive, const std::string& dir, const std::string& command, bool pause) {
    locator::BrowseState s;
    s.startDrive = 'C';
    s.startDirectory = "C:\\MENU";
    s.driveLine = std::string(1, drive) + ":";
    s.directoryLine = "CD " + dir;
    std::optional<locator::ProgramChoice> program;
    if (!command.empty()) program = locator::ProgramChoice{command, pause};
    return locator::HandBackLines(s, program);
}

void MenuSeeds() {
    const std::vector<std::string> all = {"KARVO.CNF", "KARVO_.0", "KARVO_.1", "KARVO_.2", "KARVO_.3"};
    {  // a new menu as the first run makes it
        testing_support::HeadlessMenuDir dir;
        menu::ProgramState s = StartRun();
        menu::NewSettingsFile(s);
        menu::LoadSettings(s, "KARVO.CNF");
        menu::LoadPage(s);
        Seed("menufiles", "new-menu", MenuInput(dir, 1, all));
        // Packed directly, without a directory behind it: page 5 is to be loaded and no file at
        // all is supplied.
        Seed("menufiles", "no-files", fuzz::PackMenuFiles({5, {}}));
    }
    {  // two pages with entries, passwords and a pause flag; monochrome
        testing_support::HeadlessMenuDir dir({false, false, 25});
        menu::ProgramState s = StartRun();
        menu::NewSettingsFile(s);
        // The text goes into the record's field as it stands; it only has to look like stored
        // bytes, not match a password.
        s.settings.setSystemPassword("\x01\x02 hashed");
        menu::SaveSettings(s, "KARVO.CNF");
        menu::LoadPage(s);
        // The first index is the entry or page, the second the column: column 1 holds the loaded
        // page's application names, column 2 the page names. So texts[3][2] below names page 3.
        s.tables.texts[1][1] = "Word processor";
        s.tables.texts[2][1] = "Games";
        // The field takes the same way as a real selection: HandBack makes the lines,
        // HandBackBytes the file, and HandBackField turns that file into the command field.
        s.block.setCommand(1, menu::HandBackField(HandBackBytes(HandBack('C', "\\APPS\\WP", "WP /N", false)), 1).field);
        const menu::HandBack games = menu::HandBackField(HandBackBytes(HandBack('D', "\\GAMES", "%COMSPEC% /C START", true)), 1);
        s.block.setCommand(2, games.field);
        // The pause comes back beside the command, not inside it, and has a field of its own in
        // the block.
        if (games.pause) s.block.setPauseFlag(2, '1');
        s.block.setPassword(2, "pw-hash-bytes");
        s.tables.texts[3][2] = "Tools";
        // Saved before currentPage moves to 3, because LoadPage refills s.block and the entries
        // set above would be lost.
        menu::SavePage(s);
        s.currentPage = 3;
        menu::LoadPage(s);
        s.directory.setPassword(3, "page-hash");
        menu::SavePage(s);
        Seed("menufiles", "two-pages", MenuInput(dir, 3, all));
        Seed("menufiles", "two-pages-load-1", MenuInput(dir, 1, all));

        // KARVO_.0 cut short: the page files still on disk get their names back
        Bytes directory = testing_support::ReadBytes(dir.file("KARVO_.0"));
        // The cut file stays on disk, so the uncoloured-short-page seed further down carries this
        // 40-byte KARVO_.0 as well.
        directory.resize(40);
        testing_support::WriteBytes(dir.file("KARVO_.0"), directory);
        Seed("menufiles", "short-directory", MenuInput(dir, 3, all));

        // a settings record never given colours, and a short page file
        Bytes cnf = testing_support::ReadBytes(dir.file("KARVO.CNF"));
        // Bytes 14 to 25 are the six colour words, two bytes each. With all of them zero the
        // record counts as uncoloured, and loading takes a preset.
        for (std::size_t i = 14; i < 26; ++i) cnf[i] = 0;
        testing_support::WriteBytes(dir.file("KARVO.CNF"), cnf);
        Bytes page = testing_support::ReadBytes(dir.file("KARVO_.1"));
        page.resize(700);
        testing_support::WriteBytes(dir.file("KARVO_.1"), page);
        Seed("menufiles", "uncoloured-short-page", MenuInput(dir, 1, all));
    }
}

// -------------------------------------------------------------- hand-back --

void HandBackSeeds() {
    // The input's first byte is the page less one, so page 12 is stored as 11 and the file follows
    // from the second byte. A page of 0 would wrap to 255.
    auto seed = [](const std::string& name, int page, const Bytes& file) {
        Bytes b{static_cast<std::uint8_t>(page - 1)};
        b.insert(b.end(), file.begin(), file.end());
        Seed("handback", name, b);
    };
    seed("program", 1, HandBackBytes(HandBack('C', "\\APPS\\WP", "WP /N", false)));
    seed("pause-page-12", 12, HandBackBytes(HandBack('D', "\\GAMES", "%COMSPEC% /C START", true)));
    // The empty command stands for leaving the browser without choosing a program.
    seed("esc", 1, HandBackBytes(HandBack('C', "\\", "", false)));
    // The CD line has 42 characters and the command 54, so the two make 96 even before anything
    // joins them.
    seed("too-long", 3, HandBackBytes(HandBack('C', "\\A\\VERY\\DEEP\\DIRECTORY\\TREE\\OF\\PROGRAMS",
                                               "PROGRAM.EXE /WITH /MANY /ARGUMENTS /THAT /DO /NOT /FIT", true)));
    // Written by hand because HandBackBytes ends each line with CR LF; here the lines end in LF
    // alone and the last has no end at all.
    seed("lf-only", 2, Of("C:\nCD \\APPS\nWP\necho:\npause\nC:\nCD \\MENU\n1"));
}

// ---------------------------------------------------------------- karvosh --

void KarvoshSeeds() {
    Seed("karvosh", "launch", Of("@echo off\nC:\nCD \\APPS\nWP /N\necho:\nC:\nCD \\MENU\n"));
    Seed("karvosh", "child-command-processor", Of("%COMSPEC% /C START /Q\n"));
    // After the first CD .. the directory is the root, so the three-fold .. tries to climb above
    // it.
    Seed("karvosh", "cd", Of("CD \\APPS\nCD ..\nCD ..\\..\\..\nCD\nCHDIR \\MENU\nCD\\\nCD.\n"));
    Seed("karvosh", "drives", Of("D:\nCD GAMES\nTETRIS\nC:\nCD D:\\\nCD D:\nE:\nCD E:\\X\n"));
    // Covers a doubled percent sign, a variable used after it was emptied, and %1 and a lone %
    // outside a batch file.
    Seed("karvosh", "variables", Of("SET X=APPS\nCD \\%X%\necho %X% %PATH% 100%%\nSET X=\necho %X%\n%1 %\n"));
    Seed("karvosh", "echo", Of("ECHO.\nECHO:\nECHO ON\nECHO\nECHO off\nREM nothing\nPAUSE\nCLS\nEXIT 3\nWP\n"));
    Seed("karvosh", "programs", Of("BROKEN\nNOSUCH\nC:\\APPS\\WP.EXE a b\n\\APPS\\WP\nCALL START\nGOTO END\n"));
    // The batch files of the target's tree, and a FUZZ.BAT of its own
    // (its content, a NUL, then the command lines).
    Seed("karvosh", "menu-chain", Of("1\nA\nCALL A\nPING\nC\n"));
    Seed("karvosh", "self-call", Of("SELF one\nCALL SELF\necho next\n"));
    Seed("karvosh", "long-lines", Of("LONG\nSET\nLOOP\n"));
    Seed("karvosh", "quotes-and-code-page",
         Of("WP \"a b\" c\\\" \"d\\\\\" caf\x82 \xc9\xcd\xbb\n\"\"\nSET X=\x82\xe1\nWP %X% \"%X% y\"\n"));
    // The std::string around the first part matters: adding '\0' to a bare literal would be
    // pointer arithmetic and append nothing.
    Seed("karvosh", "own-batch",
         Of(std::string("@echo off\r\nif %1.==. goto none\r\nshift\r\n:none\r\ncall fuzz %1 x\r\n"
                        "set V=%V%%0\r\nWP %0 \"%1\" %V%\r\ngoto :none\r\n") +
            '\0' + "FUZZ a\nCALL FUZZ \"b c\"\n"));
}

// ------------------------------------------------------------ key decoder --

void Keys(const std::string& name, std::vector<fuzz::KeyStep> steps, bool latin1 = false) {
    // 25 is the escape timeout in milliseconds for every key seed. In the timed run JustEarly
    // therefore means 24 ms after the last byte and HalfTimeout 12.
    Seed("keydecoder", name, fuzz::PackKeys({latin1, 25, std::move(steps)}));
}

void KeySeeds() {
    using B = fuzz::Before;
    // The Flush after the lone Escape settles it as a key of its own; otherwise it could join the
    // "a" that follows, as "\x1bx" in one chunk does.
    Keys("xterm", {{B::Nothing, "\x1b[A"}, {B::LongPause, "\x1bOP"}, {B::LongPause, "\x1b[15;2~"},
                   {B::LongPause, "\x1b[1;5C"}, {B::LongPause, "\x1b[3~\x1b[6~\x1b[H\x1b[F"},
                   {B::LongPause, "\x1bx"}, {B::LongPause, "\x1b"}, {B::Flush, "a\r\x7f"}});
    Keys("tmux", {{B::Nothing, "\x1b[1~"}, {B::LongPause, "\x1b[4~"}, {B::LongPause, "\x1bOA\x1bOB"},
                  {B::LongPause, "\x1b[Z"}, {B::LongPause, "\x1b[24~"}});
    Keys("linux-console", {{B::Nothing, "\x1b[[A"}, {B::LongPause, "\x1b[[E"}, {B::LongPause, "\x1b[1~\x1b[25~"}});
    Keys("rxvt", {{B::Nothing, "\x1b[a"}, {B::LongPause, "\x1bOa"}, {B::LongPause, "\x1b\x1b[A"},
                  {B::LongPause, "\x1b[2$\x1b[11^"}});
    // The numbers are button, column and row; a final M is a press, m a release. 32 added to the
    // button marks motion, and 64 is the wheel.
    Keys("sgr-mouse", {{B::Nothing, "\x1b[<0;10;5M"}, {B::OneMs, "\x1b[<0;10;5m"}, {B::LongPause, "\x1b[<32;12;6M"},
                       {B::LongPause, "\x1b[<2;1;1M\x1b[<2;1;1m"}, {B::LongPause, "\x1b[<64;3;3M"}});
    // In the short form each value is one byte with 32 added: a space is button 0, '!' is 1, and
    // '#' is 3, a release. The last step spells the numbers out in decimal.
    Keys("legacy-mouse", {{B::Nothing, "\x1b[M !!"}, {B::LongPause, "\x1b[M#!!"}, {B::LongPause, "\x1b[32;10;5M"}});
    // The first cut falls inside a number: "1" and "0" must join to column 10. The empty chunk
    // after Timeout lets time pass without a new byte.
    Keys("split", {{B::Nothing, "\x1b[<0;1"}, {B::OneMs, "0;5M"}, {B::Nothing, "\x1b"}, {B::JustEarly, "[B"},
                   {B::Nothing, "\xc3"}, {B::OneMs, "\xa9"}, {B::Nothing, "\x1b["}, {B::Timeout, ""},
                   {B::Nothing, "\x1bO"}, {B::Flush, "x"}, {B::Reset, "\x1b[<0;3;3M"}});
    Keys("utf8", {{B::Nothing, "caf\xc3\xa9 \xe2\x94\x8c\xe2\x94\x80\xe2\x94\x90 \xf0\x9f\x98\x80 \xe2\x98\xba"}});
    // E9 is a whole character here, while in UTF-8 it would open a three-byte sequence.
    Keys("latin1", {{B::Nothing, "caf\xe9 \xa3\x85"}}, true);
    // Forty digits are far beyond a 64-bit integer, yet the sequence is only 43 bytes long.
    Keys("overlong", {{B::Nothing, "\x1b[" + std::string(40, '1') + "A"}, {B::HalfTimeout, "q"}});
}

// ------------------------------------------------------------ menu record --

// A record's body, as the menurecord target takes it: what follows the
// header that MenuRecordBytes puts in front of it.
Bytes RecordBody(const host::MenuRecord& record) {
    const Bytes file = host::MenuRecordBytes(record);
    // The header is 32 bytes: 8 of signature, 4 of version, 4 of length and 16 of digest. The
    // target computes a fresh one for the body.
    return Bytes(file.begin() + 32, file.end());
}

void RecordSeeds() {
    using P = host::RecordedPath;
    host::MenuRecord r;
    r.drives = {{'C', "/"}, {'H', "/home/alice"}};
    const std::vector<std::string> lines = {"C:", "CD \\APPS\\PHOTO-~1", "RUN", "echo:", "C:", "CD \\MENU", "1"};
    r.entries.push_back({1, 2, lines,
                         {{1, 3, 14, P::Kind::Directory, P::Base::Drive, P::Form::DriveLine, 'C', "/",
                           {"apps", "photo-viewer-new"}, {"APPS", "PHOTO-~1"}, false},
                          {2, 0, 3, P::Kind::Program, P::Base::Drive, P::Form::Bare, 'C', "/",
                           {"apps", "photo-viewer-new", "run"}, {"APPS", "PHOTO-~1", "RUN.EXE"}, false},
                          {5, 3, 5, P::Kind::Directory, P::Base::Menu, P::Form::DriveLine, 'C', "", {}, {}, false}}});
    Seed("menurecord", "photo-viewer", RecordBody(r));
    r.entries.push_back({3, 19, {"H:", "CD BIN", "%COMSPEC% /C LS -l", "CD H:\\X"},
                         {{1, 3, 3, P::Kind::Directory, P::Base::Drive, P::Form::DriveLine, 'H', "/home/alice",
                           {"bin"}, {"BIN"}, false},
                          {2, 13, 2, P::Kind::Program, P::Base::Drive, P::Form::Named, 'H', "/home/alice",
                           {"bin", "ls"}, {"BIN", "LS.EXE"}, true},
                          {3, 3, 4, P::Kind::Directory, P::Base::Menu, P::Form::WithDrive, 'H', "", {"x"}, {"X"}, false}}});
    Seed("menurecord", "two-entries", RecordBody(r));
    // Keeps its own header, because the target also parses its input just as it stands.
    Seed("menurecord", "whole-file", host::MenuRecordBytes(r));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds DIR\n");
        return 2;
    }
    g_out = argv[1];
    MenuSeeds();
    HandBackSeeds();
    KarvoshSeeds();
    KeySeeds();
    RecordSeeds();
    return 0;
}
