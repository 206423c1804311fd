// The table of key sequences: the fixed forms, the terminal's own keys over
// them, and when a text is a key, the start of one, or neither.
#include "host/keytable.h"

#include <gtest/gtest.h>

#include "host/keydecoder.h"

namespace {

using host::KeyMeaning;
using host::KeyName;
using host::KeyTable;

std::string Found(const KeyTable& t, std::string_view text, bool ended = false) {
    KeyMeaning key;
    std::size_t length = 0;
    switch (t.find(text, ended, key, length)) {
        case KeyTable::Match::Begun: return "begun";
        case KeyTable::Match::None: return "none";
        case KeyTable::Match::Key: break;
    }
    return "key" + std::to_string(static_cast<int>(key.name)) + (key.ch ? std::string("/") + key.ch : "") + "m" +
           std::to_string(key.mods) + "l" + std::to_string(length);
}

std::string Key(KeyName name, int mods, std::size_t length) {
    return "key" + std::to_string(static_cast<int>(name)) + "m" + std::to_string(mods) + "l" + std::to_string(length);
}

TEST(KeyTable, TheFixedFormsOfTheTerminalFamilies) {
    const KeyTable t = KeyTable::Standard();
    EXPECT_EQ(Found(t, "\x1b[A"), Key(KeyName::Up, 0, 3));
    EXPECT_EQ(Found(t, "\x1bOA"), Key(KeyName::Up, 0, 3));
    EXPECT_EQ(Found(t, "\x1b[1;5A"), Key(KeyName::Up, host::kModCtrl, 6));
    EXPECT_EQ(Found(t, "\x1bO5P"), Key(KeyName::F1, host::kModCtrl, 4));
    EXPECT_EQ(Found(t, "\x1b[24;3~"), Key(KeyName::F12, host::kModAlt, 7));
    EXPECT_EQ(Found(t, "\x1b[25~"), Key(KeyName::F3, host::kModShift, 5));  // rxvt's F13
    EXPECT_EQ(Found(t, "\x1b[2$"), Key(KeyName::Ins, host::kModShift, 4));  // rxvt's Shift form
    EXPECT_EQ(Found(t, "\x1b[[C"), Key(KeyName::F3, 0, 4));                 // the Linux console
    EXPECT_EQ(Found(t, "\x1bOj"), "key0/*m0l3");                             // the keypad's *
    // The longest sequence at the start is the key; what follows is left.
    EXPECT_EQ(Found(t, "\x1b[Bxyz"), Key(KeyName::Down, 0, 3));
    EXPECT_GT(t.size(), 800u);
}

TEST(KeyTable, BegunUntilNoMoreCanCome) {
    const KeyTable t = KeyTable::Standard();
    for (const char* start : {"\x1b[", "\x1bO", "\x1b[2", "\x1b[2;5", "\x1b[[", "\x1b[1;"}) {
        EXPECT_EQ(Found(t, start), "begun") << testing::PrintToString(start);
        EXPECT_EQ(Found(t, start, true), "none") << testing::PrintToString(start);
    }
    EXPECT_EQ(Found(t, "\x1b[<0;1;1M"), "none");  // a mouse report is no key
    EXPECT_EQ(Found(t, "\x1b[2;5R"), "none");     // nor the answer to a cursor request
    EXPECT_EQ(Found(t, "\x1bx"), "none");
}

TEST(KeyTable, TheTerminalsOwnKeysComeOverTheFixedForms) {
    KeyTable t = KeyTable::Standard();
    const std::size_t before = t.size();
    t.add("\x1b[224z", KeyMeaning{KeyName::F1, 0, 0});  // a sun console's F1
    t.add("\x1b[11~", KeyMeaning{KeyName::F11, 0, 0});  // known, with another meaning
    t.add("\x08", KeyMeaning{KeyName::Del, 0, 0});      // no Escape: a plain key anyway
    EXPECT_EQ(t.size(), before + 1);
    EXPECT_EQ(Found(t, "\x1b[224z"), Key(KeyName::F1, 0, 6));
    EXPECT_EQ(Found(t, "\x1b[224"), "begun");
    EXPECT_EQ(Found(t, "\x1b[11~"), Key(KeyName::F11, 0, 5));

    host::KeyDecoder d;
    d.addKeys({{"\x1b[224z", KeyMeaning{KeyName::F1, 0, 0}}});
    const std::vector<host::InputEvent> got = d.feed("\x1b[224z", 0);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].key.scan, 59);
}

}  // namespace
