// Handing over to the File Location Service and taking its answer back.
#include <string>
#include <vector>

#include "console/console.h"
#include "console/files.h"
#include "dialogs/boxes.h"
#include "dialogs/theme.h"
#include "dialogs/wait.h"
#include "menu/files.h"
#include "menu/menu.h"
#include "menu/record.h"
#include "menu/state.h"

namespace menu {
namespace {

constexpr int kNoAnswerRow = 10;
constexpr int kNoAnswerWidth = 44;

// The lines of the bytes, without their CR LF or LF; a last line without
// one counts as well.
std::vector<std::string> SplitLines(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::string> lines;
    std::string line;
    auto finishLine = [&] {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        line.clear();
    };
    for (std::uint8_t b : bytes) {
        if (b == '\n') {
            finishLine();
        } else {
            line += static_cast<char>(b);
        }
    }
    if (!line.empty()) finishLine();
    return lines;
}

// Says that no answer came, and waits for a key or a click.
void NoAnswer(const ProgramState& s, const std::string& reason) {
    const int colour = s.colours.box;
    std::string text = "The File Location Service (KARVO0) could not be run";
    if (!reason.empty()) text += ": " + reason;
    text += ". The entry is left as it was.";
    const int width = dialogs::MessageBox(text, kNoAnswerRow, kNoAnswerWidth, colour);
    dialogs::WaitKeyOrClick();
    dialogs::MessageBox("", kNoAnswerRow, width, colour);
}

// What the File Location Service said its lines name: the paths of its
// record when that is whole and names these very lines, each kept where
// the field holds its line as handed back (not the restart line, which
// became the page number); nothing else.
std::optional<std::vector<host::RecordedPath>> HandBackPaths(const std::vector<std::uint8_t>& handBack,
                                                             const std::vector<std::string>& field) {
    if (!console::FileExists(kHandBackRecordFile)) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    if (!console::ReadFile(kHandBackRecordFile, bytes, host::kMostMenuRecordBytes)) return std::nullopt;
    const host::RecordReading r = host::ParseMenuRecord(bytes, kHandBackRecordFile);
    if (r.state != host::RecordReading::State::Good || r.record.entries.size() != 1) return std::nullopt;
    const host::RecordedEntry& e = r.record.entries[0];
    if (e.lines != SplitLines(handBack)) return std::nullopt;
    std::vector<host::RecordedPath> paths;
    for (const host::RecordedPath& p : e.paths)
        if (p.line < field.size() && field[p.line] == e.lines[p.line]) paths.push_back(p);
    return paths;
}

}  // namespace

// The restart line is the hand-back's last line, "1", after the drive,
// directory and command lines. Only it becomes the page number: a program
// called 1 (line 3, or a partial file's last line) keeps its name.
HandBack HandBackField(const std::vector<std::uint8_t>& bytes, int page) {
    constexpr std::size_t kCommandLine = 3;
    std::vector<std::string> lines = SplitLines(bytes);
    if (lines.size() > kCommandLine && lines.back() == "1") lines.back() = std::to_string(page);
    HandBack handBack;
    handBack.pause = lines.size() >= 5 && lines[4] == "pause";
    handBack.program = lines.size() >= kCommandLine;
    for (const std::string& line : lines) handBack.field += line + "}";
    handBack.field = PadTo(handBack.field, ApplicationBlock::kCommandSize);
    return handBack;
}

bool LocatorAvailable() { return console::CommandAvailable(kLocatorCommand); }

bool RunLocator(ProgramState& s, int slot) {
    // An answer left by an earlier run must never be taken for this one's.
    RemoveIfPresent(kHandBackFile);
    RemoveIfPresent(kHandBackRecordFile);
    host::ChildResult r = console::RunCommand(kLocatorCommand);
    if (!r.started || !console::FileExists(kHandBackFile)) {
        NoAnswer(s, r.started ? "" : r.error);
        return false;
    }

    // Far more than a 120-byte command field can take, however its lines
    // are cut: a huge file is never read whole.
    constexpr std::size_t kMostHandBackBytes = 4096;
    std::vector<std::uint8_t> bytes;
    host::IoStatus st = console::ReadFile(kHandBackFile, bytes, kMostHandBackBytes);
    if (!st) Fail("cannot read " + kHandBackFile + ": " + st.error);
    const HandBack handBack = HandBackField(bytes, s.currentPage);
    // Esc in the File Location Service: the entry stays as it was.
    if (!handBack.program) {
        RemoveIfPresent(kHandBackRecordFile);
        return false;
    }
    s.block.setCommand(slot, handBack.field);
    if (handBack.pause) s.block.setPauseFlag(slot, '1');
    // The record first: a page saved without it would run the entry by
    // its DOS names alone.
    const std::optional<std::vector<host::RecordedPath>> paths = HandBackPaths(bytes, CommandLines(handBack.field));
    RecordEntry(s, slot, paths ? &*paths : nullptr);
    RemoveIfPresent(kHandBackRecordFile);
    SavePage(s);
    DrawDesktop(s);
    DrawStatusLine(s);
    return true;
}

}  // namespace menu
