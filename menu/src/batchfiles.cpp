// The batch files the menu program writes: the PageBatch n.BAT that starts
// the menu on page n, and the LaunchBatch karvogo.bat.
#include <string>
#include <vector>

#include "console/console.h"
#include "menu/menu.h"
#include "menu/state.h"

namespace menu {
namespace {

void WriteBatch(const std::string& name, const std::vector<std::string>& lines) {
    std::vector<std::uint8_t> bytes;
    for (const std::string& line : lines) {
        bytes.insert(bytes.end(), line.begin(), line.end());
        bytes.push_back('\r');
        bytes.push_back('\n');
    }
    host::IoStatus st = console::ReplaceFile(name, bytes);
    if (!st) Fail("cannot write " + name + ": " + st.error);
}

}  // namespace

void RemoveIfPresent(const std::string& name) {
    if (!console::FileExists(name)) return;
    host::IoStatus st = console::RemoveFile(name);
    if (!st) Fail("cannot delete " + name + ": " + st.error);
}

void WritePageBatch(int page) {
    std::string dir = console::CurrentDirectoryText();
    WriteBatch(std::to_string(page) + ".BAT",
               {"@echo off", dir.substr(0, 2), "cd " + dir.substr(2), "KARVO " + std::to_string(page), "KARVOGO"});
}

void WriteIdleLaunchBatch() {
    RemoveIfPresent("karvogo.bat");
    WriteBatch("karvogo.bat", {"cd \\"});
}

std::vector<std::string> CommandLines(const std::string& field) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (true) {
        std::size_t end = field.find('}', pos);
        if (end == std::string::npos) break;
        lines.push_back(field.substr(pos, end - pos));
        pos = end + 1;
    }
    return lines;
}

void WriteLaunchBatch(int slot) {
    std::vector<std::string> lines{"@echo off"};
    for (std::string& l : CommandLines(State().block.command(slot))) lines.push_back(std::move(l));
    WriteBatch("karvogo.bat", lines);
}

}  // namespace menu
