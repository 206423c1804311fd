// The 39-character lines of the BrowseList.

#include "console/text.h"
#include "locator/locator.h"

namespace locator {
namespace {

std::string PadLeft(const std::string& text, std::size_t width) {
    if (text.size() >= width) return text.substr(text.size() - width);
    return std::string(width - text.size(), ' ') + text;
}

// The size column: the byte count after one blank. Nine digits fill the
// column without the blank; a count of ten digits is shown in kilobytes.
std::string SizeText(std::uint32_t size) {
    std::string digits = std::to_string(size);
    if (digits.size() > 9) digits = std::to_string(size / 1024) + "K";
    return PadLeft(" " + digits, 9);
}

std::string Stamp(const host::FindResult& match) {
    return "  " + DosDateText(match.date) + " " + DosTimeText(match.time);
}

}  // namespace

std::string DosDateText(std::uint16_t packedDate) {
    unsigned day = packedDate & 0x1Fu;
    unsigned month = (packedDate >> 5) & 0x0Fu;
    unsigned year = 1980u + (packedDate >> 9);
    return console::TwoDigits(month) + "-" + console::TwoDigits(day) + "-" + console::TwoDigits(year);
}

std::string DosTimeText(std::uint16_t packedTime) {
    unsigned minutes = (packedTime >> 5) & 0x3Fu;
    unsigned hours = packedTime >> 11;
    return console::TwoDigits(hours) + ":" + console::TwoDigits(minutes);
}

std::string MakeDriveEntry(char letter) {
    std::string name = std::string("[-") + letter + "-]";
    return std::string(1, kSortKeyDrive) + console::PadTo(name, 13) + PadLeft("<disk>", 9) + std::string(16, ' ');
}

std::string MakeListEntry(const host::FindResult& match) {
    if (match.attr & host::kAttrDirectory) {
        const char* kind = match.name == "." ? "<root>" : match.name == ".." ? "<parent>" : "<dir>";
        return std::string(1, kSortKeyDirectory) + console::PadTo(match.name, 13) + PadLeft(kind, 9) + Stamp(match);
    }
    return std::string(1, kSortKeyFile) + console::PadTo(match.name, 13) + SizeText(match.size) + Stamp(match);
}

}  // namespace locator
