// The one UTF-8 decoder: whole characters, and how much of what is no
// character it covers.
#include "host/utf8.h"

#include "host/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Kind = host::Utf8Step::Kind;

TEST(DecodeUtf8, WellFormedAndIllFormedSequences) {
    struct Case {
        std::string bytes;
        Kind kind;
        char32_t c;
        std::size_t length;
    };
    const Case cases[] = {
        {"A", Kind::Char, U'A', 1},
        {"\xC2\x80", Kind::Char, 0x80, 2},
        {"\xDF\xBF", Kind::Char, 0x7FF, 2},
        {"\xE0\xA0\x80", Kind::Char, 0x800, 3},
        {"\xEF\xBF\xBF", Kind::Char, 0xFFFF, 3},
        {"\xF0\x90\x80\x80", Kind::Char, 0x10000, 4},
        {"\xF4\x8F\xBF\xBF", Kind::Char, 0x10FFFF, 4},
        {"\xC3\xA9x", Kind::Char, 0xE9, 2},
        // Overlong forms of "/", which must never read as "/".
        {"\xC0\xAF", Kind::Invalid, 0, 1},
        {"\xE0\x80\xAF", Kind::Invalid, 0, 1},
        {"\xF0\x80\x80\xAF", Kind::Invalid, 0, 1},
        {"\xC1\xBF", Kind::Invalid, 0, 1},
        // Surrogates, beyond U+10FFFF, bytes no character starts with.
        {"\xED\xA0\x80", Kind::Invalid, 0, 1},
        {"\xF4\x90\x80\x80", Kind::Invalid, 0, 1},
        {"\xF5\x80\x80\x80", Kind::Invalid, 0, 1},
        {"\xFF", Kind::Invalid, 0, 1},
        {"\x80", Kind::Invalid, 0, 1},
        // A character broken off: the bytes that could belong to it.
        {"\xE2\x82x", Kind::Invalid, 0, 2},
        {"\xF0\x9F\x98" "A", Kind::Invalid, 0, 3},
        // Cut off by the end of the text.
        {"\xE2\x82", Kind::Incomplete, 0, 2},
        {"\xF0", Kind::Incomplete, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        const host::Utf8Step step = host::DecodeUtf8(c.bytes, 0);
        EXPECT_EQ(step.kind, c.kind);
        EXPECT_EQ(step.length, c.length);
        if (c.kind == Kind::Char) {
            EXPECT_EQ(step.c, c.c);
        }
    }
}

// The screen's policy: one stand-in for each stretch that is no character;
// an overlong "/" is no "/".
TEST(Utf8ToCp437, EachStretchThatIsNoCharacterIsOneStandIn) {
    EXPECT_EQ(host::Utf8ToCp437("\xC0\xAF"), "??");
    EXPECT_EQ(host::Utf8ToCp437("\xE0\x80\xAF"), "???");
    EXPECT_EQ(host::Utf8ToCp437("caf\xC3\xA9 \xE2\x82 \xE2\x82\xAC"), "caf\x82 ? ?");  // broken, then the euro
    EXPECT_EQ(host::Utf8ToCp437("end\xE2\x82"), "end?");
}

// Where text stops being UTF-8: at the first byte no character covers.
TEST(Utf8PrefixLength, StopsAtTheFirstByteThatIsNoCharacter) {
    EXPECT_EQ(host::Utf8PrefixLength(""), 0u);
    EXPECT_EQ(host::Utf8PrefixLength("caf\xC3\xA9"), 5u);
    EXPECT_EQ(host::Utf8PrefixLength("a/\xE0\x80\xAF"), 2u);  // an overlong "/"
    EXPECT_EQ(host::Utf8PrefixLength("ab\xE2\x82"), 2u);       // cut off
    EXPECT_EQ(host::Utf8PrefixLength("a\xED\xA0\x80z"), 1u);   // a surrogate
}

}  // namespace
