// Handing over to the File Location Service and taking its answer back.
#include <string>
#include <vector>

#include "console/console.h"
#include "menu/files.h"
#include "menu/menu.h"
#include "menu/state.h"

namespace menu {
namespace {

const std::string kHandBack = "KARVO.$$$";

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

}  // namespace

std::string HandBackField(const std::vector<std::uint8_t>& bytes, int page, bool& pause) {
    std::string field;
    int number = 0;
    pause = false;
    for (std::string& line : SplitLines(bytes)) {
        ++number;
        if (line == "pause" && number == 5) pause = true;
        if (line == "1") line = std::to_string(page);
        field += line + "}";
    }
    return PadTo(field, ApplicationBlock::kCommandSize);
}

bool LocatorAvailable() { return console::CommandAvailable("KARVO0"); }

void RunLocator() {
    ProgramState& s = State();
    // An answer left by an earlier run must never be taken for this one's.
    RemoveIfPresent(kHandBack);
    host::ChildResult r = console::RunCommand("KARVO0");
    if (!r.started) Fail("cannot start the File Location Service: " + r.error);
    if (!console::FileExists(kHandBack)) return;

    std::vector<std::uint8_t> bytes;
    host::IoStatus st = console::ReadFile(kHandBack, bytes);
    if (!st) Fail("cannot read " + kHandBack + ": " + st.error);
    bool pause = false;
    s.block.setCommand(s.chosenSlot, HandBackField(bytes, s.currentPage, pause));
    if (pause) s.block.setPauseFlag(s.chosenSlot, '1');
    SavePage();
    DrawDesktop();
    DrawStatusLine();
}

}  // namespace menu
