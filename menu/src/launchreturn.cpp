// The return to the menu at the end of a launch.
#include <string>
#include <vector>

#include "console/console.h"
#include "console/text.h"
#include "menu/menu.h"

namespace menu {
namespace {

bool IsDriveLine(const std::string& line) {
    return line.size() == 2 && line[1] == ':' && console::UpperCase(line[0]) >= 'A' &&
           console::UpperCase(line[0]) <= 'Z';
}

bool IsDirectoryLine(const std::string& line) {
    return line.size() > 3 && console::UpperCase(line.substr(0, 3)) == "CD ";
}

bool IsPageLine(const std::string& line) {
    if (line.empty() || line.size() > 2) return false;
    for (char c : line)
        if (c < '0' || c > '9') return false;
    const int page = std::stoi(line);
    return page >= 1 && page <= 19;
}

bool EndsWithReturn(const std::vector<std::string>& lines) {
    const std::size_t n = lines.size();
    return n >= 3 && IsDriveLine(lines[n - 3]) && IsDirectoryLine(lines[n - 2]) && IsPageLine(lines[n - 1]);
}

}  // namespace

std::vector<std::string> WithReturn(std::vector<std::string> lines, int page) {
    if (EndsWithReturn(lines)) return lines;
    const std::string here = console::CurrentDirectoryText();
    lines.push_back(here.substr(0, 2));
    lines.push_back("CD " + here.substr(2));
    lines.push_back(std::to_string(page));
    return lines;
}

}  // namespace menu
