// The hand-back file KARVO0 leaves, as arbitrary bytes: the command field
// made of it is always exactly 120 bytes; when everything fits, the lines a
// launch later takes out of the field are the file's lines (the restart
// line "1" at its end being the page number), and the pause flag says
// whether line 5 is "pause".
#include <cstdint>
#include <string>
#include <vector>

#include "check.h"
#include "menu/files.h"
#include "menu/menu.h"

namespace {

// The file's lines: LF ends a line, a CR before it is not part of it, an
// unended last line counts.
std::vector<std::string> FileLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        const bool ended = end != std::string::npos;
        if (!ended) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        at = ended ? end + 1 : end;
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int page = 1 + data[0] % 19;
    const std::vector<std::uint8_t> bytes(data + 1, data + size);
    const menu::HandBack handBack = menu::HandBackField(bytes, page);
    const std::string& field = handBack.field;
    const bool pause = handBack.pause;
    FUZZ_CHECK(field.size() == menu::ApplicationBlock::kCommandSize);

    const std::string text(bytes.begin(), bytes.end());
    const std::vector<std::string> lines = FileLines(text);
    FUZZ_CHECK(pause == (lines.size() >= 5 && lines[4] == "pause"));

    // Each line grows by its "}" and at most one more byte ("1" -> "19").
    if (text.find('}') != std::string::npos || text.size() + 2 * lines.size() > field.size()) return 0;
    // Only the restart line, the last after the command line, names the page.
    std::vector<std::string> expected = lines;
    if (expected.size() > 3 && expected.back() == "1") expected.back() = std::to_string(page);
    FUZZ_CHECK(menu::CommandLines(field) == expected);
    return 0;
}
