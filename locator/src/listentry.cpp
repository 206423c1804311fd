// The 39-character lines of the BrowseList. A listing may hold a hundred
// thousand of them, so each is written into one string in place.
#include <algorithm>
#include <charconv>

#include "locator/locator.h"

namespace locator {
namespace {

constexpr std::size_t kNameAt = 1, kNameWidth = 13;
constexpr std::size_t kKindAt = 14, kKindWidth = 9;
constexpr std::size_t kDateAt = 25, kTimeAt = 34;

// Copies text into entry from at on, right-aligned in width cells (its
// last width characters when it is longer).
void PutRight(std::string& entry, std::size_t at, std::size_t width, std::string_view text) {
    if (text.size() > width) text.remove_prefix(text.size() - width);
    entry.replace(at + width - text.size(), text.size(), text);
}

// value mod 100 as two digits.
void PutTwoDigits(std::string& entry, std::size_t at, unsigned value) {
    entry[at] = static_cast<char>('0' + value / 10 % 10);
    entry[at + 1] = static_cast<char>('0' + value % 10);
}

void PutDate(std::string& entry, std::size_t at, std::uint16_t packed) {
    PutTwoDigits(entry, at, (packed >> 5) & 0x0Fu);
    entry[at + 2] = '-';
    PutTwoDigits(entry, at + 3, packed & 0x1Fu);
    entry[at + 5] = '-';
    PutTwoDigits(entry, at + 6, 1980u + (packed >> 9));
}

void PutTime(std::string& entry, std::size_t at, std::uint16_t packed) {
    PutTwoDigits(entry, at, packed >> 11);
    entry[at + 2] = ':';
    PutTwoDigits(entry, at + 3, (packed >> 5) & 0x3Fu);
}

// A line of blanks with its sort key and name.
std::string Started(char sortKey, std::string_view name) {
    std::string entry(kEntryWidth, ' ');
    entry[0] = sortKey;
    entry.replace(kNameAt, std::min(name.size(), kNameWidth), name.substr(0, kNameWidth));
    return entry;
}

// The size column: the byte count after one blank. Nine digits fill the
// column without the blank; a count of ten digits is shown in kilobytes.
void PutSize(std::string& entry, std::uint32_t size) {
    char digits[16];
    const bool kilobytes = size > 999999999u;
    char* end = std::to_chars(digits, digits + sizeof digits, kilobytes ? size / 1024 : size).ptr;
    if (kilobytes) *end++ = 'K';
    PutRight(entry, kKindAt, kKindWidth, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

}  // namespace

std::string DosDateText(std::uint16_t packedDate) {
    std::string text(8, ' ');
    PutDate(text, 0, packedDate);
    return text;
}

std::string DosTimeText(std::uint16_t packedTime) {
    std::string text(5, ' ');
    PutTime(text, 0, packedTime);
    return text;
}

std::string MakeDriveEntry(char letter) {
    std::string entry = Started(kSortKeyDrive, std::string("[-") + letter + "-]");
    PutRight(entry, kKindAt, kKindWidth, "<disk>");
    return entry;
}

std::string MakeListEntry(const console::FindResult& match) {
    const bool directory = match.attr & console::kAttrDirectory;
    std::string entry = Started(directory ? kSortKeyDirectory : kSortKeyFile, match.name);
    if (directory)
        PutRight(entry, kKindAt, kKindWidth, match.name == "." ? "<root>" : match.name == ".." ? "<parent>" : "<dir>");
    else
        PutSize(entry, match.size);
    PutDate(entry, kDateAt, match.date);
    PutTime(entry, kTimeAt, match.time);
    return entry;
}

}  // namespace locator
