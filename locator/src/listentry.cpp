// The entries of the BrowseList and the 39-character lines made from them.
#include <algorithm>
#include <charconv>
#include <cstring>

#include "locator/locator.h"

namespace locator {
namespace {

constexpr std::size_t kNameAt = 1;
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

// The size column: the byte count after one blank. Nine digits fill the
// column without the blank; a count of ten digits is shown in kilobytes.
void PutSize(std::string& entry, std::uint32_t size) {
    char digits[16];
    const bool kilobytes = size > 999999999u;
    char* end = std::to_chars(digits, digits + sizeof digits, kilobytes ? size / 1024 : size).ptr;
    if (kilobytes) *end++ = 'K';
    PutRight(entry, kKindAt, kKindWidth, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

ListEntry Named(ListEntry::Kind kind, std::string_view name) {
    ListEntry entry;
    entry.kind = kind;
    std::memset(entry.name, ' ', kEntryNameWidth);
    name = name.substr(0, kEntryNameWidth);
    std::memcpy(entry.name, name.data(), name.size());
    return entry;
}

std::string_view NameOf(const ListEntry& entry) { return {entry.name, kEntryNameWidth}; }

// Compares two entries as their lines (below 0: a first): the sort key
// and the name tell almost every pair apart without making the lines.
int CompareLines(const ListEntry& a, const ListEntry& b) {
    const auto keyA = static_cast<unsigned char>(SortKeyOf(a)), keyB = static_cast<unsigned char>(SortKeyOf(b));
    if (keyA != keyB) return keyA < keyB ? -1 : 1;
    // memcmp compares the codes as unsigned, as std::string does.
    if (const int c = std::memcmp(a.name, b.name, kEntryNameWidth); c != 0) return c;
    return LineOf(a).compare(LineOf(b));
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

ListEntry DriveEntry(char letter) {
    const char name[] = {'[', '-', letter, '-', ']'};
    return Named(ListEntry::Kind::Drive, std::string_view(name, sizeof name));
}

ListEntry EntryOf(const console::FindResult& match) {
    ListEntry entry;
    if (match.attr & console::kAttrDirectory) {
        entry = Named(match.name == "."    ? ListEntry::Kind::Root
                      : match.name == ".." ? ListEntry::Kind::Parent
                                           : ListEntry::Kind::Directory,
                      match.name);
    } else {
        entry = Named(ListEntry::Kind::File, match.name);
        entry.size = match.size;
    }
    entry.date = match.date;
    entry.time = match.time;
    return entry;
}

char SortKeyOf(const ListEntry& entry) {
    switch (entry.kind) {
    case ListEntry::Kind::Drive: return kSortKeyDrive;
    case ListEntry::Kind::File: return kSortKeyFile;
    default: return kSortKeyDirectory;
    }
}

std::string LineOf(const ListEntry& entry) {
    std::string line(kEntryWidth, ' ');
    line[0] = SortKeyOf(entry);
    line.replace(kNameAt, kEntryNameWidth, NameOf(entry));
    switch (entry.kind) {
    case ListEntry::Kind::Drive:
        PutRight(line, kKindAt, kKindWidth, "<disk>");
        return line;
    case ListEntry::Kind::Root: PutRight(line, kKindAt, kKindWidth, "<root>"); break;
    case ListEntry::Kind::Parent: PutRight(line, kKindAt, kKindWidth, "<parent>"); break;
    case ListEntry::Kind::Directory: PutRight(line, kKindAt, kKindWidth, "<dir>"); break;
    case ListEntry::Kind::File: PutSize(line, entry.size); break;
    }
    PutDate(line, kDateAt, entry.date);
    PutTime(line, kTimeAt, entry.time);
    return line;
}

std::string MakeDriveEntry(char letter) { return LineOf(DriveEntry(letter)); }

std::string MakeListEntry(const console::FindResult& match) { return LineOf(EntryOf(match)); }

// ------------------------------------------------------------ BrowseList --

void BrowseList::clear() {
    std::vector<std::vector<ListEntry>>().swap(blocks_);
    std::vector<std::string>().swap(hostBlocks_);
    std::vector<std::uint32_t>().swap(order_);
}

void BrowseList::add(const ListEntry& entry, std::string_view hostName) {
    const auto at = static_cast<std::uint32_t>(order_.size());
    if (at % kEntriesABlock == 0) blocks_.emplace_back().reserve(kEntriesABlock);
    ListEntry& kept = blocks_.back().emplace_back(entry);
    // A host name lies within one block of bytes; hostAt counts them from
    // the first block's start.
    hostName = hostName.substr(0, UINT16_MAX);
    if (hostBlocks_.empty() || hostBlocks_.back().size() + hostName.size() > kHostBytesABlock)
        hostBlocks_.emplace_back().reserve(kHostBytesABlock);
    std::string& bytes = hostBlocks_.back();
    kept.hostAt = static_cast<std::uint32_t>((hostBlocks_.size() - 1) * kHostBytesABlock + bytes.size());
    kept.hostLength = static_cast<std::uint16_t>(hostName.size());
    bytes.append(hostName);
    order_.push_back(at);
}

const ListEntry& BrowseList::entry(int number) const { return stored(order_[static_cast<std::size_t>(number - 1)]); }

std::string BrowseList::line(int number) const {
    std::string text = LineOf(entry(number));
    text[0] = ' ';
    return text;
}

std::string_view BrowseList::name(int number) const { return NameOf(entry(number)); }

std::string_view BrowseList::hostName(int number) const {
    const ListEntry& e = entry(number);
    return std::string_view(hostBlocks_[e.hostAt / kHostBytesABlock]).substr(e.hostAt % kHostBytesABlock, e.hostLength);
}

void BrowseList::sort() {
    // Only the numbers move; the order added breaks the ties.
    std::sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int c = CompareLines(stored(a), stored(b));
        return c != 0 ? c < 0 : a < b;
    });
}

}  // namespace locator
