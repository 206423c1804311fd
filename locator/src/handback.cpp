// The hand-back file KARVO.$$$: what the menu program stores into the
// command field of the entry being added or relocated.
#include "console/console.h"
#include "console/files.h"
#include "locator/locator.h"

namespace locator {
namespace {

// A file of the start directory ("C:\MENU" or "C:\").
std::string StartPath(const std::string& startDirectory, const std::string& name) {
    std::string path = startDirectory;
    if (!path.empty() && path.back() != '\\') path += '\\';
    return path + name;
}

}  // namespace

std::vector<std::string> HandBackLines(const BrowseState& state, const std::optional<ProgramChoice>& program) {
    std::vector<std::string> lines{state.driveLine, state.directoryLine};
    if (!program) return lines;
    lines.push_back(program->command);
    lines.push_back("echo:");
    if (program->pause) lines.push_back("pause");
    lines.push_back(std::string(1, state.startDrive) + ":");
    std::string path = state.startDirectory.size() > 2 ? state.startDirectory.substr(2) : "\\";
    lines.push_back("CD " + path);
    lines.push_back("1");
    return lines;
}

console::IoStatus WriteHandBack(const BrowseState& state, const std::optional<ProgramChoice>& program) {
    console::ShowCursor(true);
    console::SetDrive(state.startDrive);
    console::ChangeDirectory(state.startDirectory);

    std::vector<std::uint8_t> data;
    for (const std::string& line : HandBackLines(state, program)) {
        data.insert(data.end(), line.begin(), line.end());
        data.push_back('\r');
        data.push_back('\n');
    }
    // The file is replaced whole. When that fails, an earlier hand-back
    // must not be taken for this run's answer, so it goes too. Beside it,
    // what its lines name on the host, as this program's DOS names gave
    // it (where the name store keeps nothing, no other program knows
    // them); the menu resolves the lines itself where that is missing.
    const std::string path = StartPath(state.startDirectory, "KARVO.$$$");
    const std::string record = StartPath(state.startDirectory, "KARVO.$$R");
    const console::IoStatus status = console::ReplaceFile(path, data);
    if (!status || !console::ReplaceFile(record, console::RecordOfLines(HandBackLines(state, program))))
        console::RemoveFile(record);
    if (!status) console::RemoveFile(path);
    return status;
}

}  // namespace locator
