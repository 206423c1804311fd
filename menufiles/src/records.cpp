// Field access on the three fixed-layout records. Every field is read and
// written byte by byte at its offset (the layout in menufiles/records.h);
// integers are 16-bit little-endian and signed.
#include <algorithm>
#include <cstdint>

#include "host/fixedtext.h"
#include "menufiles/records.h"

namespace menu {

namespace {

// Turns the accessors of the settings, the page directory and the application block into reads and
// writes of each record's bytes array. Text getters return the full field width, padding included,
// so emptiness is a question for IsBlank and the padding goes with TrimRight. The factories Fresh,
// Template and NewPage build on the same helpers and differ in which fields they leave zero and
// which they fill with blanks, a difference that IsBlank sees.
constexpr std::uint8_t kBlank = 32;

template <std::size_t N>
int ReadWord(const std::array<std::uint8_t, N>& bytes, std::size_t offset) {
    // The bytes widen to int before the shift, so the high byte is not lost: 0x2C followed by 0x01
    // gives 0x012C, which is 300.
    const auto raw = static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
    // The detour through the signed 16-bit type restores negative values: 0xFFFF comes back as -1,
    // not 65535.
    return static_cast<std::int16_t>(raw);
}

template <std::size_t N>
void WriteWord(std::array<std::uint8_t, N>& bytes, std::size_t offset, int value) {
    // Keeps the low 16 bits without a range check: 40000 is stored as it is but reads back as
    // -25536.
    const auto raw = static_cast<std::uint16_t>(value);
    bytes[offset] = static_cast<std::uint8_t>(raw & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>(raw >> 8);
}

// The value of a field (of page or slot n for a field with one a page or
// slot).
template <std::size_t N>
std::string ReadText(const std::array<std::uint8_t, N>& bytes, const Field& field, int n = 1) {
    // Pages and slots count from 1, and n must lie within the field's own range; nothing here
    // checks it.
    const std::size_t at = field.at(n);
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at + field.size));
}

// Stores text left-aligned in the field, blank-padded or cut.
template <std::size_t N>
void WriteText(std::array<std::uint8_t, N>& bytes, const Field& field, const std::string& text, int n = 1) {
    const std::size_t at = field.at(n);
    // Writes the whole field each time, so no tail of a longer old value survives a shorter new
    // one. Text beyond the field's size is dropped without notice.
    for (std::size_t i = 0; i < field.size; ++i)
        bytes[at + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : kBlank;
}

// Callers count colours from 0 while at() counts from 1, so index 0 maps to at(1).
std::size_t ColourOffset(int index) { return settings_layout::kColours.at(index + 1); }

}  // namespace

// ------------------------------------------------------------ helpers --

std::string PadTo(const std::string& text, std::size_t width) { return host::PadTo(text, width); }

std::string TrimRight(const std::string& text) { return std::string(host::TrimRight(text)); }

// An empty string counts as blank, but zero bytes do not: a text field left at zero in a new
// record is not blank by this test.
bool IsBlank(const std::string& field) {
    return std::all_of(field.begin(), field.end(), [](char c) { return c == static_cast<char>(kBlank); });
}

// ---------------------------------------------------- SettingsRecord --

namespace sl = settings_layout;

int SettingsRecord::colour(int index) const { return ReadWord(bytes, ColourOffset(index)); }

void SettingsRecord::setColour(int index, int value) { WriteWord(bytes, ColourOffset(index), value); }

int SettingsRecord::screenLines() const { return ReadWord(bytes, sl::kLines.offset); }

void SettingsRecord::setScreenLines(int lines) { WriteWord(bytes, sl::kLines.offset, lines); }

std::string SettingsRecord::systemPassword() const { return ReadText(bytes, sl::kSystemPassword); }

void SettingsRecord::setSystemPassword(const std::string& field) { WriteText(bytes, sl::kSystemPassword, field); }

std::string SettingsRecord::dosPassword() const { return ReadText(bytes, sl::kDosPassword); }

void SettingsRecord::setDosPassword(const std::string& field) { WriteText(bytes, sl::kDosPassword, field); }

SettingsRecord SettingsRecord::Fresh() {
    SettingsRecord record;  // all zero bytes
    WriteText(record.bytes, sl::kTitle, kProgramTitle);
    WriteText(record.bytes, sl::kEditor, "ED");
    // Empty text fills the field with blanks, so both passwords pass IsBlank; left at zero they
    // would not.
    record.setSystemPassword("");
    record.setDosPassword("");
    // Numeric fields that get no value in this function, the colours among them, stay zero.
    WriteWord(record.bytes, sl::kReserved70.offset, 1);
    WriteWord(record.bytes, sl::kReserved72.offset, 1);
    WriteWord(record.bytes, sl::kReserved28.offset, 1);
    record.setScreenLines(25);
    return record;
}

// The neutral start, in contrast to Fresh: the text fields are blank and no number is set, so
// screenLines() gives 0 here and 25 there.
SettingsRecord SettingsRecord::Template() {
    SettingsRecord record;
    WriteText(record.bytes, sl::kTitle, "");
    WriteText(record.bytes, sl::kEditor, "");
    record.setSystemPassword("");
    record.setDosPassword("");
    return record;
}

// ----------------------------------------------------- PageDirectory --

namespace dl = directory_layout;

std::string PageDirectory::name(int page) const { return ReadText(bytes, dl::kNames, page); }

void PageDirectory::setName(int page, const std::string& name) { WriteText(bytes, dl::kNames, name, page); }

std::string PageDirectory::password(int page) const { return ReadText(bytes, dl::kPasswords, page); }

void PageDirectory::setPassword(int page, const std::string& field) { WriteText(bytes, dl::kPasswords, field, page); }

PageDirectory PageDirectory::Template() {
    PageDirectory directory;
    // Fills the entire record, not just the names and passwords, so every page starts with a blank
    // name and a blank password.
    directory.bytes.fill(kBlank);
    return directory;
}

// -------------------------------------------------- ApplicationBlock --

namespace bl = block_layout;

std::string ApplicationBlock::name(int slot) const { return ReadText(bytes, bl::kName, slot); }

void ApplicationBlock::setName(int slot, const std::string& name) { WriteText(bytes, bl::kName, name, slot); }

std::string ApplicationBlock::command(int slot) const { return ReadText(bytes, bl::kCommand, slot); }

void ApplicationBlock::setCommand(int slot, const std::string& command) {
    WriteText(bytes, bl::kCommand, command, slot);
}

std::uint8_t ApplicationBlock::pauseFlag(int slot) const { return bytes[bl::kPause.at(slot)]; }

void ApplicationBlock::setPauseFlag(int slot, std::uint8_t flag) { bytes[bl::kPause.at(slot)] = flag; }

std::string ApplicationBlock::password(int slot) const { return ReadText(bytes, bl::kPassword, slot); }

void ApplicationBlock::setPassword(int slot, const std::string& field) {
    WriteText(bytes, bl::kPassword, field, slot);
}

// Packs the slot's fields end to end in the order of kSlotFields, wherever they lie in the block.
// setSlot unpacks in the same order, so a value taken from one slot can be put into another
// unchanged; reordering the table must affect both alike.
ApplicationBlock::Slot ApplicationBlock::slot(int slot) const {
    Slot value;
    value.fields.reserve(bl::kSlotBytes);
    for (const Field& f : bl::kSlotFields) {
        const std::size_t at = f.at(slot);
        value.fields.insert(value.fields.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                            bytes.begin() + static_cast<std::ptrdiff_t>(at + f.size));
    }
    return value;
}

void ApplicationBlock::setSlot(int slot, const Slot& value) {
    // Runs on across the fields and is not reset for each one: if the first field takes 10 bytes,
    // the second starts at byte 10 of the packed value.
    std::size_t from = 0;
    for (const Field& f : bl::kSlotFields) {
        const std::size_t at = f.at(slot);
        // A value shorter than the slot is completed with blanks, so an empty Slot blanks all
        // these fields. Surplus bytes are ignored.
        for (std::size_t i = 0; i < f.size; ++i, ++from)
            bytes[at + i] = from < value.fields.size() ? value.fields[from] : kBlank;
    }
}

// Gives the same result as setSlot with an empty Slot. Each field in the table gets the byte 32,
// not the zero that a new block starts with.
void ApplicationBlock::blankSlot(int slot) {
    for (const Field& f : bl::kSlotFields)
        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(f.at(slot)), f.size, kBlank);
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
    // Unlike Template, this blanks only the names of all slots and the password of slot 1. The
    // commands and the other passwords keep their zero bytes, so IsBlank is false for them until
    // something is stored there.
    ApplicationBlock block;
    for (int slot = 1; slot <= kSlots; ++slot) block.setName(slot, "");
    block.setName(1, kFirstApplicationName);
    block.setPassword(1, "");
    return block;
}

}  // namespace menu
