// The batch files of a menu directory: the PageBatch n.BAT that starts the
// menu on page n, the LaunchBatch karvogo.bat, and the command fields
// whose lines they hold.
#include "menufiles/menufiles.h"

namespace menu {

std::vector<std::uint8_t> BatchBytes(const std::vector<std::string>& lines) {
    std::vector<std::uint8_t> bytes;
    for (const std::string& line : lines) {
        bytes.insert(bytes.end(), line.begin(), line.end());
        bytes.push_back('\r');
        bytes.push_back('\n');
    }
    return bytes;
}

std::vector<std::string> PageBatchLines(const std::string& directoryText, int page) {
    return {"@echo off", directoryText.substr(0, 2), "cd " + directoryText.substr(2), "KARVO " + std::to_string(page),
            "KARVOGO"};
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

void WriteBatch(host::DosFs& dos, const std::string& name, const std::vector<std::string>& lines) {
    const host::Durability durability = name == kLaunchBatchFile ? host::Durability::Transient : host::Durability::Flushed;
    const host::IoStatus st = dos.replaceFile(name, BatchBytes(lines), host::NewFileAccess::Shared, durability);
    if (!st) Fail("cannot write " + name + ": " + st.error);
}

}  // namespace menu
