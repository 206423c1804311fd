// Field access on the three fixed-layout records. Every field is read and
// written byte by byte at its offset; integers are 16-bit little-endian and
// signed.
#include <algorithm>
#include <cstdint>

#include "host/fixedtext.h"
#include "menufiles/records.h"

namespace menu {

namespace {

constexpr std::uint8_t kBlank = 32;

template <std::size_t N>
int ReadWord(const std::array<std::uint8_t, N>& bytes, std::size_t offset) {
    const auto raw = static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
    return static_cast<std::int16_t>(raw);
}

template <std::size_t N>
void WriteWord(std::array<std::uint8_t, N>& bytes, std::size_t offset, int value) {
    const auto raw = static_cast<std::uint16_t>(value);
    bytes[offset] = static_cast<std::uint8_t>(raw & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>(raw >> 8);
}

template <std::size_t N>
std::string ReadText(const std::array<std::uint8_t, N>& bytes, std::size_t offset, std::size_t size) {
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                       bytes.begin() + static_cast<std::ptrdiff_t>(offset + size));
}

// Stores text left-aligned in the field, blank-padded or cut.
template <std::size_t N>
void WriteText(std::array<std::uint8_t, N>& bytes, std::size_t offset, std::size_t size,
               const std::string& text) {
    for (std::size_t i = 0; i < size; ++i)
        bytes[offset + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : kBlank;
}

// Settings record fields.
constexpr std::size_t kTitleOffset = 0;
constexpr std::size_t kTitleSize = 14;
constexpr std::size_t kColourOffset = 14;
constexpr std::size_t kLinesOffset = 26;
constexpr std::size_t kReserved28 = 28;
constexpr std::size_t kEditorOffset = 30;
constexpr std::size_t kEditorSize = 40;
constexpr std::size_t kReserved70 = 70;
constexpr std::size_t kReserved72 = 72;
constexpr std::size_t kSystemPasswordOffset = 78;
constexpr std::size_t kDosPasswordOffset = 123;

// Page directory fields.
constexpr std::size_t kPageNamesOffset = 0;
constexpr std::size_t kPagePasswordsOffset = 665;

// Application block fields: each holds the 19 slots' values one after the
// other.
struct FieldLayout {
    std::size_t offset;
    std::size_t size;
};
constexpr FieldLayout kSlotFields[] = {
    {0, 35},     // name
    {665, 120},  // command
    {2945, 1},   // pause flag
    {2964, 16},  // password
    {3268, 1},   // reserved
    {3287, 1},   // reserved
    {3306, 20},  // reserved
};
constexpr std::size_t kSlotBytes = 35 + 120 + 1 + 16 + 1 + 1 + 20;

std::size_t SlotOffset(const FieldLayout& field, int slot) {
    return field.offset + static_cast<std::size_t>(slot - 1) * field.size;
}

std::size_t PageIndex(int page) { return static_cast<std::size_t>(page - 1); }

}  // namespace

// ------------------------------------------------------------ helpers --

std::string PadTo(const std::string& text, std::size_t width) { return host::PadTo(text, width); }

std::string TrimRight(const std::string& text) { return std::string(host::TrimRight(text)); }

bool IsBlank(const std::string& field) {
    return std::all_of(field.begin(), field.end(), [](char c) { return c == static_cast<char>(kBlank); });
}

// ---------------------------------------------------- SettingsRecord --

int SettingsRecord::colour(int index) const {
    return ReadWord(bytes, kColourOffset + 2 * static_cast<std::size_t>(index));
}

void SettingsRecord::setColour(int index, int value) {
    WriteWord(bytes, kColourOffset + 2 * static_cast<std::size_t>(index), value);
}

int SettingsRecord::screenLines() const { return ReadWord(bytes, kLinesOffset); }

void SettingsRecord::setScreenLines(int lines) { WriteWord(bytes, kLinesOffset, lines); }

std::string SettingsRecord::systemPassword() const {
    return ReadText(bytes, kSystemPasswordOffset, kPasswordSize);
}

void SettingsRecord::setSystemPassword(const std::string& field) {
    WriteText(bytes, kSystemPasswordOffset, kPasswordSize, field);
}

std::string SettingsRecord::dosPassword() const { return ReadText(bytes, kDosPasswordOffset, kPasswordSize); }

void SettingsRecord::setDosPassword(const std::string& field) {
    WriteText(bytes, kDosPasswordOffset, kPasswordSize, field);
}

SettingsRecord SettingsRecord::Fresh() {
    SettingsRecord record;  // all zero bytes
    WriteText(record.bytes, kTitleOffset, kTitleSize, kProgramTitle);
    WriteText(record.bytes, kEditorOffset, kEditorSize, "ED");
    record.setSystemPassword("");
    record.setDosPassword("");
    WriteWord(record.bytes, kReserved70, 1);
    WriteWord(record.bytes, kReserved72, 1);
    WriteWord(record.bytes, kReserved28, 1);
    record.setScreenLines(25);
    return record;
}

SettingsRecord SettingsRecord::Template() {
    SettingsRecord record;
    WriteText(record.bytes, kTitleOffset, kTitleSize, "");
    WriteText(record.bytes, kEditorOffset, kEditorSize, "");
    record.setSystemPassword("");
    record.setDosPassword("");
    return record;
}

// ----------------------------------------------------- PageDirectory --

std::string PageDirectory::name(int page) const {
    return ReadText(bytes, kPageNamesOffset + PageIndex(page) * kNameSize, kNameSize);
}

void PageDirectory::setName(int page, const std::string& name) {
    WriteText(bytes, kPageNamesOffset + PageIndex(page) * kNameSize, kNameSize, name);
}

std::string PageDirectory::password(int page) const {
    return ReadText(bytes, kPagePasswordsOffset + PageIndex(page) * kPasswordSize, kPasswordSize);
}

void PageDirectory::setPassword(int page, const std::string& field) {
    WriteText(bytes, kPagePasswordsOffset + PageIndex(page) * kPasswordSize, kPasswordSize, field);
}

PageDirectory PageDirectory::Template() {
    PageDirectory directory;
    directory.bytes.fill(kBlank);
    return directory;
}

// -------------------------------------------------- ApplicationBlock --

namespace {
enum SlotField { kName, kCommand, kPause, kPassword };
}

std::string ApplicationBlock::name(int slot) const {
    const auto& f = kSlotFields[kName];
    return ReadText(bytes, SlotOffset(f, slot), f.size);
}

void ApplicationBlock::setName(int slot, const std::string& name) {
    const auto& f = kSlotFields[kName];
    WriteText(bytes, SlotOffset(f, slot), f.size, name);
}

std::string ApplicationBlock::command(int slot) const {
    const auto& f = kSlotFields[kCommand];
    return ReadText(bytes, SlotOffset(f, slot), f.size);
}

void ApplicationBlock::setCommand(int slot, const std::string& command) {
    const auto& f = kSlotFields[kCommand];
    WriteText(bytes, SlotOffset(f, slot), f.size, command);
}

std::uint8_t ApplicationBlock::pauseFlag(int slot) const {
    return bytes[SlotOffset(kSlotFields[kPause], slot)];
}

void ApplicationBlock::setPauseFlag(int slot, std::uint8_t flag) {
    bytes[SlotOffset(kSlotFields[kPause], slot)] = flag;
}

std::string ApplicationBlock::password(int slot) const {
    const auto& f = kSlotFields[kPassword];
    return ReadText(bytes, SlotOffset(f, slot), f.size);
}

void ApplicationBlock::setPassword(int slot, const std::string& field) {
    const auto& f = kSlotFields[kPassword];
    WriteText(bytes, SlotOffset(f, slot), f.size, field);
}

ApplicationBlock::Slot ApplicationBlock::slot(int slot) const {
    Slot value;
    value.fields.reserve(kSlotBytes);
    for (const auto& f : kSlotFields) {
        const std::size_t at = SlotOffset(f, slot);
        value.fields.insert(value.fields.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                            bytes.begin() + static_cast<std::ptrdiff_t>(at + f.size));
    }
    return value;
}

void ApplicationBlock::setSlot(int slot, const Slot& value) {
    std::size_t from = 0;
    for (const auto& f : kSlotFields) {
        const std::size_t at = SlotOffset(f, slot);
        for (std::size_t i = 0; i < f.size; ++i, ++from)
            bytes[at + i] = from < value.fields.size() ? value.fields[from] : kBlank;
    }
}

void ApplicationBlock::blankSlot(int slot) {
    for (const auto& f : kSlotFields) {
        const std::size_t at = SlotOffset(f, slot);
        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), f.size, kBlank);
    }
}

ApplicationBlock ApplicationBlock::Template() {
    ApplicationBlock block;  // zero: pause flags and the reserved fields
    for (int slot = 1; slot <= kSlots; ++slot) {
        block.setName(slot, "");
        block.setCommand(slot, "");
        block.setPassword(slot, "");
    }
    return block;
}

ApplicationBlock ApplicationBlock::NewPage() {
    ApplicationBlock block;
    for (int slot = 1; slot <= kSlots; ++slot) block.setName(slot, "");
    block.setName(1, kFirstApplicationName);
    block.setPassword(1, "");
    return block;
}

}  // namespace menu
