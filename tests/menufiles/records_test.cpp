// Field access on the three records and the text helpers.
#include <gtest/gtest.h>

#include "menu/files.h"
#include "menufiles_fixture.h"

namespace menufiles_test {
namespace {

TEST(TextHelpers, PadTrimAndBlank) {
    EXPECT_EQ("ab   ", menu::PadTo("ab", 5));
    // PadTo also cuts, so its result is exactly as wide as asked and fits a fixed field.
    EXPECT_EQ("abcde", menu::PadTo("abcdefg", 5));
    EXPECT_EQ("  ab", menu::TrimRight("  ab   "));
    EXPECT_EQ("", menu::TrimRight("    "));
    // The explicit lengths are needed because a string built from the bare literal would end at
    // the zero byte.
    EXPECT_EQ(std::string("ab\0", 3), menu::TrimRight(std::string("ab\0 ", 4)));  // only blanks go
    EXPECT_TRUE(menu::IsBlank("     "));
    EXPECT_FALSE(menu::IsBlank(std::string(5, '\0')));  // zero bytes are not blanks
    EXPECT_FALSE(menu::IsBlank("   x "));
}

TEST(SettingsRecordFields, WordsAreSignedLittleEndian) {
    menu::SettingsRecord r;
    r.setColour(0, 0x1234);
    // Colour i sits at 14 + 2 * i, so index 5 is at 24. The -2 is stored as FE FF and must come
    // back as -2, not 65534.
    r.setColour(5, -2);
    r.setScreenLines(50);
    EXPECT_EQ(0x34, r.bytes[14]);
    EXPECT_EQ(0x12, r.bytes[15]);
    EXPECT_EQ(0xFE, r.bytes[24]);
    EXPECT_EQ(0xFF, r.bytes[25]);
    EXPECT_EQ(50, r.bytes[26]);
    EXPECT_EQ(0x1234, r.colour(0));
    EXPECT_EQ(-2, r.colour(5));
    EXPECT_EQ(50, r.screenLines());

    r.setSystemPassword("ABC");
    r.setDosPassword(std::string(50, 'D'));  // cut to the field
    EXPECT_EQ(Field("ABC", 45), Slice(Bytes(r.bytes.begin(), r.bytes.end()), 78, 45));
    EXPECT_EQ(std::string(45, 'D'), r.dosPassword());
    // The DOS password ends at 167. A zero here shows that the five surplus characters did not run
    // into the next field.
    EXPECT_EQ(0, r.bytes[168]);
}

TEST(PageDirectoryFields, NamesAndPasswordsAtTheirOffsets) {
    menu::PageDirectory d;
    d.setName(19, "Last");
    d.setPassword(2, "PW");
    // Name n starts at (n - 1) * 35 and password p at 665 + (p - 1) * 16; both count from 1.
    EXPECT_EQ('L', d.bytes[35 * 18]);
    EXPECT_EQ('P', d.bytes[665 + 16]);
    EXPECT_EQ(menu::PadTo("Last", 35), d.name(19));
    EXPECT_EQ(menu::PadTo("PW", 16), d.password(2));
    // A password never set is 16 zero bytes, returned at full length and not as blanks.
    EXPECT_EQ(std::string(16, '\0'), d.password(1));
}

TEST(ApplicationBlockFields, FieldsAreStoredFieldByField) {
    menu::ApplicationBlock b;
    b.setName(2, "Two");
    b.setCommand(3, "WP}");
    b.setPauseFlag(4, '1');
    b.setPassword(19, "X");
    // Each field is kept as a run of 19 values, one per slot, so a slot is not contiguous. Command
    // 3 is at 665 + 2 * 120 = 905.
    EXPECT_EQ('T', b.bytes[35]);
    EXPECT_EQ('W', b.bytes[665 + 2 * 120]);
    EXPECT_EQ('1', b.bytes[2945 + 3]);
    EXPECT_EQ('X', b.bytes[2964 + 18 * 16]);
    EXPECT_EQ(menu::PadTo("WP}", 120), b.command(3));
    EXPECT_EQ('1', b.pauseFlag(4));
}

TEST(ApplicationBlockFields, SlotsMoveAllSevenFieldsAndBlankWhole) {
    menu::ApplicationBlock b;
    // Steps of 7 repeat a byte value only after 256 bytes, so a copy from a nearby wrong offset
    // would be noticed.
    for (std::size_t i = 0; i < b.bytes.size(); ++i) b.bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    const menu::ApplicationBlock before = b;

    b.setSlot(5, before.slot(2));
    // The sizes add up to 194 bytes a slot, and 19 slots make the 3686 bytes of the block.
    const struct { std::size_t offset, size; } fields[] = {
        {0, 35}, {665, 120}, {2945, 1}, {2964, 16}, {3268, 1}, {3287, 1}, {3306, 20}};
    for (const auto& f : fields) {
        for (std::size_t i = 0; i < f.size; ++i) {
            EXPECT_EQ(before.bytes[f.offset + 1 * f.size + i], b.bytes[f.offset + 4 * f.size + i])
                << "field at " << f.offset;
            // Slot 6, next to the target, must not change.
            EXPECT_EQ(before.bytes[f.offset + 5 * f.size + i], b.bytes[f.offset + 5 * f.size + i]);
        }
    }

    b.blankSlot(19);
    // Blanking puts blanks into the flags and reserved bytes too, unlike a new page, where they
    // are zero.
    for (const auto& f : fields)
        for (std::size_t i = 0; i < f.size; ++i) EXPECT_EQ(' ', b.bytes[f.offset + 18 * f.size + i]);
    EXPECT_EQ(before.slot(18).fields, b.slot(18).fields);
}

}  // namespace
}  // namespace menufiles_test
