// Text at the command processor's boundary: CP437 inside, the locale's
// encoding outside.
#include <string>

#include <gtest/gtest.h>

#include "host/textcodec.h"

namespace {

using host::TextCodec;

TEST(TextCodec, Utf8BothWays) {
    const TextCodec utf8 = TextCodec::Utf8();
    const struct {
        std::string dos, host;
    } cases[] = {
        {"caf\x82", "caf\xc3\xa9"},
        {"\xc9\xcd\xbb \xb0\xdb", "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97 \xe2\x96\x91\xe2\x96\x88"},  // box, shade
        {"\xff", "\xc2\xa0"},
        // ASCII and the control characters pass as they are: no glyphs
        // for tabs, line ends or the escape of a colour sequence.
        {"a\tb\r\n\x1b[1m\x01\x7f", "a\tb\r\n\x1b[1m\x01\x7f"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8.toHost(c.dos), c.host) << c.dos;
        EXPECT_EQ(utf8.toDos(c.host), c.dos) << c.host;
    }
    for (int code = 0; code < 256; ++code) {
        const std::string one(1, static_cast<char>(code));
        EXPECT_EQ(utf8.toDos(utf8.toHost(one)), one) << code;
    }
}

// What has no CP437 form is dropped, never made a "?" (a DOS wildcard) or
// a control character.
TEST(TextCodec, FromUtf8DropsWhatHasNoCp437Form) {
    const TextCodec utf8 = TextCodec::Utf8();
    EXPECT_EQ(utf8.toDos("a\xC0\xAF\xE0\x80\xAF\xED\xA0\x80" "b"), "ab");  // overlong "/" and a surrogate
    const struct {
        std::string host, dos;
    } cases[] = {
        {"price \xe2\x82\xac" "5", "price 5"},   // the euro sign
        {"\xe2\x98\xba", ""},                    // U+263A, the glyph of code 1
        {"\xf0\x9f\x98\x80!", "!"},              // outside the BMP
        {"a\xff" "b\xc3", "ab"},                 // invalid, and a sequence cut at the end
        {"\xc0\xae" "x", "x"},                   // an overlong "."
        {"\xc3" "a", "a"},                       // a lead byte without its continuation
    };
    for (const auto& c : cases) EXPECT_EQ(utf8.toDos(c.host), c.dos) << c.host;
}

TEST(TextCodec, OtherLocaleEncodings) {
    const TextCodec latin1("ISO-8859-1");
    EXPECT_FALSE(latin1.utf8());
    EXPECT_EQ(latin1.toHost("caf\x82 \xe1"), "caf\xe9 \xdf");
    EXPECT_EQ(latin1.toHost("\xc9\xcd\xbb"), "+=+");  // no box drawing: the screen's stand-ins
    EXPECT_EQ(latin1.toDos("caf\xe9 \xa4"), "caf\x82 ");  // the currency sign has no CP437 form

    std::string exact;
    EXPECT_TRUE(latin1.toHostExact("caf\x82", exact));
    EXPECT_EQ(exact, "caf\xe9");
    EXPECT_FALSE(latin1.toHostExact("\xc9\xcd\xbb", exact));
    EXPECT_EQ(exact, "");

    for (const char* ascii : {"ANSI_X3.4-1968", "NO-SUCH-ENCODING"}) {
        const TextCodec codec(ascii);
        EXPECT_EQ(codec.toHost("caf\x82"), "cafe") << ascii;
        EXPECT_FALSE(codec.toHostExact("caf\x82", exact)) << ascii;
        EXPECT_TRUE(codec.toHostExact("cafe\t\x1b", exact)) << ascii;
        EXPECT_EQ(exact, "cafe\t\x1b");
        EXPECT_EQ(codec.toDos("caf\xc3\xa9!"), "caf!") << ascii;
    }
    EXPECT_TRUE(TextCodec("utf8").utf8());
}

}  // namespace
