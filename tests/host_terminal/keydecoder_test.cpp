/*
 * Feeds byte sequences to a KeyDecoder at made-up times and compares the events that come out,
 * written as short text. For the table, Decode runs a fresh decoder through the chunks of a case
 * and Describe turns its events into the notation of the expected column. Times are plain numbers
 * handed to feed and flushTimeout, so no test waits for a real clock. The tests after the table
 * hold a decoder themselves, to look at its state between calls.
 */
#include "host/keydecoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using host::InputEvent;
using host::KeyDecoder;

// "k<code>" an ordinary key, "x<scan>" an extended key, "+a" when it came
// with Alt; "m<row>,<col>,<buttons>" a mouse report; "c<row>,<col>" a
// cursor position report; "u" a character without a CP437 code; "s" a
// status report.
std::string Describe(const std::vector<InputEvent>& events) {
    std::string out;
    for (const InputEvent& e : events) {
        // No separator goes before the first event, so input that is dropped whole gives an empty
        // string, which several cases expect.
        if (!out.empty()) out += ' ';
        if (e.kind == InputEvent::Kind::Mouse) {
            // Row comes first here, while an SGR report sends the column first: ESC [ < 0 ; 10 ; 5
            // M reads m5,10,1.
            out += "m" + std::to_string(e.mouse.row) + "," + std::to_string(e.mouse.col) + "," +
                   std::to_string(e.mouse.buttons);
            continue;
        }
        // Not every text of this shape ends up here: ESC [ 2 ; 5 R gives c2,5, but ESC [ 1 ; 2 R
        // is also what xterm sends for Shift+F3 and is described as x86.
        if (e.kind == InputEvent::Kind::Cursor) {
            out += "c" + std::to_string(e.cursor.row) + "," + std::to_string(e.cursor.col);
            continue;
        }
        if (e.kind == InputEvent::Kind::Untypable) {
            out += "u";
            continue;
        }
        if (e.kind == InputEvent::Kind::Status) {
            out += "s";
            continue;
        }
        // A ch of 0 marks an extended key, known by its scan code alone. That is why Ctrl+@, whose
        // byte is NUL, appears as x3 and not as k0.
        out += e.key.ch ? "k" + std::to_string(e.key.ch) : "x" + std::to_string(e.key.scan);
        if (e.key.alt) out += "+a";
    }
    return out;
}

// One read from the terminal. atMs counts from the start of the case, not from the chunk before,
// so the times must not fall.
struct Chunk {
    int atMs;
    std::string bytes;
};

struct Case {
    const char* what;
    std::vector<Chunk> chunks;
    const char* want;
};

// Feeds the chunks at their times, then lets any held-back bytes time out.
std::string Decode(const std::vector<Chunk>& chunks) {
    KeyDecoder d;
    std::vector<InputEvent> all;
    int last = 0;
    for (const Chunk& c : chunks) {
        // The time matters as much as the bytes, for feed settles an overdue Escape before it
        // takes the new ones. No flush comes between chunks, yet Escape at 0 and x at 100 give k27
        // k120, while x at 5 joins it as Alt+X, x45+a.
        auto got = d.feed(c.bytes, c.atMs);
        all.insert(all.end(), got.begin(), got.end());
        last = c.atMs;
    }
    // A second is long enough for both waits: the short one for a lone Escape and the longer one
    // for a begun sequence, which in the table can still be completed after 100 ms.
    auto rest = d.flushTimeout(last + 1000);
    all.insert(all.end(), rest.begin(), rest.end());
    // Whatever the input was, nothing may stay held once the waits are over; an unfinished
    // sequence is dropped or turned into keys.
    EXPECT_FALSE(d.pending());
    return Describe(all);
}

class RecordedInput : public ::testing::TestWithParam<Case> {};

TEST_P(RecordedInput, DecodesToBiosKeys) {
    const Case& c = GetParam();
    EXPECT_EQ(Decode(c.chunks), c.want) << c.what;
}

// Some literals are split, as in "\x1b" "A", because a hex escape takes in every hex digit that
// follows and would swallow the A. The NUL case needs a counted string, since a plain literal
// would end at the NUL. Mouse buttons add up as bits, left 1, right 2, middle 4: pressing right,
// then middle, then letting right go gives 2, 6, 4. The legacy mouse form sends each position as a
// character 32 higher, so "!" (33) means 1.
const Case kCases[] = {
    // xterm and relatives
    {"xterm Up (normal cursor keys)", {{0, "\x1b[A"}}, "x72"},
    {"xterm Down/Right/Left (application cursor keys)", {{0, "\x1bOB\x1bOC\x1bOD"}}, "x80 x77 x75"},
    {"xterm Home/End CSI", {{0, "\x1b[H\x1b[F"}}, "x71 x79"},
    {"xterm Home/End SS3", {{0, "\x1bOH\x1bOF"}}, "x71 x79"},
    {"xterm F1-F4", {{0, "\x1bOP\x1bOQ\x1bOR\x1bOS"}}, "x59 x60 x61 x62"},
    {"xterm F5-F12", {{0, "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~"}},
     "x63 x64 x65 x66 x67 x68 x133 x134"},
    {"xterm Ins Del PgUp PgDn", {{0, "\x1b[2~\x1b[3~\x1b[5~\x1b[6~"}}, "x82 x83 x73 x81"},
    {"xterm Shift+Tab", {{0, "\x1b[Z"}}, "x15"},
    {"xterm Ctrl+Up, Ctrl+Right, Ctrl+End", {{0, "\x1b[1;5A\x1b[1;5C\x1b[1;5F"}}, "x141 x116 x117"},
    {"xterm Alt+Up, Alt+PgDn keep their codes", {{0, "\x1b[1;3A\x1b[6;3~"}}, "x72+a x81+a"},
    {"xterm Alt+F1, Alt+F5, Shift+F3, Ctrl+F12", {{0, "\x1b[1;3P\x1b[15;3~\x1b[1;2R\x1b[24;5~"}},
     "x104+a x108+a x86 x138"},
    {"xterm meta bit counts as Alt", {{0, "\x1b[1;9B"}}, "x80+a"},
    // screen / tmux
    {"tmux Home End", {{0, "\x1b[1~\x1b[4~"}}, "x71 x79"},
    {"tmux F1 F12", {{0, "\x1bOP\x1b[24~"}}, "x59 x134"},
    // rxvt
    {"rxvt Home End", {{0, "\x1b[7~\x1b[8~"}}, "x71 x79"},
    {"rxvt F1-F4", {{0, "\x1b[11~\x1b[12~\x1b[13~\x1b[14~"}}, "x59 x60 x61 x62"},
    {"rxvt shifted arrows", {{0, "\x1b[a\x1b[b\x1b[c\x1b[d"}}, "x72 x80 x77 x75"},
    {"rxvt Ctrl arrows", {{0, "\x1bOa\x1bOd"}}, "x141 x115"},
    {"rxvt Shift+Ins, Ctrl+Home", {{0, "\x1b[2$\x1b[7^"}}, "x82 x119"},
    {"rxvt Alt+Up as Escape before the sequence", {{0, "\x1b\x1b[A"}}, "x72+a"},
    {"rxvt Shift+F3 and Shift+F10", {{0, "\x1b[25~\x1b[34~"}}, "x86 x93"},
    // Linux console
    {"console F1-F5", {{0, "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E"}}, "x59 x60 x61 x62 x63"},
    {"console F6 F11 Home End", {{0, "\x1b[17~\x1b[23~\x1b[1~\x1b[4~"}}, "x64 x133 x71 x79"},
    // Alt by an Escape prefix
    {"Alt+letters in both cases", {{0, "\x1bq\x1b" "A\x1bm\x1bZ\x1bl"}}, "x16+a x30+a x50+a x44+a x38+a"},
    {"Alt+digits", {{0, "\x1b" "1\x1b" "9\x1b" "0"}}, "x120+a x128+a x129+a"},
    {"Alt with other characters", {{0, "\x1b.\x1b\r\x1b\x7f"}}, "k46+a k13+a k8+a"},
    {"Alt with a UTF-8 character", {{0, "\x1b\xc3\xa9"}}, "k130+a"},
    // Escape and timing
    {"lone Esc once the timeout has passed", {{0, "\x1b"}}, "k27"},
    {"Esc, then a key after the timeout", {{0, "\x1b"}, {100, "x"}}, "k27 k120"},
    {"Esc and a key within the timeout is Alt", {{0, "\x1b"}, {5, "x"}}, "x45+a"},
    {"Esc Esc after the timeout is two Escs", {{0, "\x1b\x1b"}}, "k27 k27"},
    {"ESC [ alone is Alt+[", {{0, "\x1b["}}, "k91+a"},
    {"ESC O alone is Alt+O", {{0, "\x1bO"}}, "x24+a"},
    {"ESC [ then the rest a tenth of a second later", {{0, "\x1b["}, {100, "D"}}, "x75"},
    {"ESC O then the rest a tenth of a second later", {{0, "\x1bO"}, {100, "P"}}, "x59"},
    {"Alt and ESC [ with the rest late", {{0, "\x1b\x1b["}, {100, "A"}}, "x72+a"},
    {"an unfinished sequence that times out is dropped", {{0, "\x1b[1;5"}}, ""},
    {"sequence split across two feeds", {{0, "\x1b[1;"}, {3, "5A"}}, "x141"},
    {"sequence split after the Escape", {{0, "a\x1b"}, {2, "[Bb"}}, "k97 x80 k98"},
    // A begun sequence whose rest comes later than the escape timeout (a
    // slow link) still waits for it: none of its pieces become keys.
    {"late rest of a key sequence", {{0, "\x1b[1;"}, {40, "5A"}}, "x141"},
    {"late rest of an SS3 sequence", {{0, "\x1bO5"}, {60, "P"}}, "x94"},
    {"late rest of a Linux console F key", {{0, "\x1b[["}, {40, "B"}}, "x60"},
    {"late rest of an SGR mouse report", {{0, "\x1b[<0;1"}, {80, "2;3M"}}, "m3,12,1"},
    {"late rest of a UTF-8 character", {{0, "\xe2\x94"}, {40, "\x82"}}, "k179"},
    // Control keys and text
    {"Backspace as DEL and as BS", {{0, "\x7f\x08"}}, "k8 k8"},
    {"Enter, Tab, Ctrl+C, Ctrl+P, Ctrl+Y", {{0, "\r\t\x03\x10\x19"}}, "k13 k9 k3 k16 k25"},
    {"Ctrl+@ (NUL)", {{0, std::string(1, '\0')}}, "x3"},
    {"UTF-8 letters and box drawing", {{0, "\xc3\xa9\xc3\x9f\xe2\x94\x82"}}, "k130 k225 k179"},
    {"UTF-8 split across feeds", {{0, "\xe2\x94"}, {1, "\x82"}}, "k179"},
    {"no CP437 form: euro sign and an emoji give no key", {{0, "a\xe2\x82\xac\xf0\x9f\x98\x80" "b"}}, "k97 u u k98"},
    {"glyphs of control codes give no key", {{0, "\xe2\x86\x92\xe2\x98\xba"}}, "u u"},
    {"one untypable character a character, Japanese too", {{0, "\xe6\x97\xa5\xe6\x9c\xac"}}, "u u"},
    {"broken UTF-8 is dropped byte by byte", {{0, "\xc3" "a\x80\xff" "b"}}, "k97 k98"},
    {"an overlong / and a surrogate are no characters", {{0, "\xc0\xaf\xe0\x80\xaf\xed\xa0\x80/"}}, "k47"},
    // Mouse
    {"SGR press, drag, release", {{0, "\x1b[<0;10;5M\x1b[<32;11;5M\x1b[<0;11;5m"}}, "m5,10,1 m5,11,1 m5,11,0"},
    {"SGR right and middle", {{0, "\x1b[<2;3;4M\x1b[<1;3;4M\x1b[<2;3;4m"}}, "m4,3,2 m4,3,6 m4,3,4"},
    {"SGR move with no button held", {{0, "\x1b[<35;7;8M"}}, "m8,7,0"},
    {"SGR wheel ignored", {{0, "\x1b[<64;3;4M\x1b[<65;3;4M"}}, ""},
    {"SGR report split across feeds", {{0, "\x1b[<0;1"}, {2, "2;3M"}}, "m3,12,1"},
    {"legacy mouse press and release", {{0, "\x1b[M !!\x1b[M#!!"}}, "m1,1,1 m1,1,0"},
    // Answers of the terminal
    {"a cursor position report below row 1", {{0, "\x1b[2;5R"}}, "c2,5"},
    {"row 1 is Shift+F3, as xterm sends it", {{0, "\x1b[1;2R"}}, "x86"},
    {"a status report between keys", {{0, "a\x1b[0nb"}}, "k97 s k98"},
    // Sequences that are not keys
    {"bracketed paste marks and focus reports dropped", {{0, "\x1b[200~\x1b[I\x1b[O"}}, ""},
    {"an overlong sequence is skipped to its end", {{0, "\x1b[" + std::string(100, '1') + "Az"}}, "k122"},
    {"a sequence cut by another Escape", {{0, "\x1b[1\x1b[B"}}, "x80"},
};

// Each row becomes a test numbered by its place, so a row put in the middle renumbers those after
// it; the what text in the failure message tells them apart.
INSTANTIATE_TEST_SUITE_P(Table, RecordedInput, ::testing::ValuesIn(kCases));

TEST(KeyDecoder, HoldsAnIncompleteSequenceBackUntilTheRestComes) {
    KeyDecoder d;
    EXPECT_TRUE(d.feed("\x1b[2", 0).empty());
    EXPECT_TRUE(d.pending());
    EXPECT_TRUE(d.flushTimeout(10).empty());  // not yet due
    // The held ESC [ 2 and these two bytes together make ESC [ 24 ~, which is F12. Neither part
    // may give an event of its own.
    EXPECT_EQ(Describe(d.feed("4~", 12)), "x134");
    EXPECT_FALSE(d.pending());
}

TEST(KeyDecoder, EscapeTimeoutIsSettable) {
    KeyDecoder d;
    d.setEscapeTimeout(200);
    EXPECT_TRUE(d.feed("\x1b", 0).empty());
    EXPECT_TRUE(d.flushTimeout(100).empty());
    // Held since 0 with a wait of 200, so at 100 there are 100 ms left.
    EXPECT_EQ(d.msUntilTimeout(100), 100);
    // At 150 the Escape is still waiting, so w becomes Alt+W. With the default wait, a key 100 ms
    // after the Escape stays separate, as the table shows.
    EXPECT_EQ(Describe(d.feed("w", 150)), "x17+a");
}

TEST(KeyDecoder, LatinOneTerminal) {
    KeyDecoder d;
    // From here a high byte is a character by itself; in UTF-8 mode 0xe9 would open a three-byte
    // character and wait for the rest.
    d.setUtf8(false);
    EXPECT_EQ(Describe(d.feed("\xe9\x85z", 0)), "k130 k122");  // é, a C1 byte dropped
    EXPECT_EQ(Describe(d.feed("\xa4", 0)), "u");                 // ¤ has no CP437 form
}

TEST(KeyDecoder, ResetForgetsHeldBytesAndButtons) {
    KeyDecoder d;
    // Leaves both kinds of state behind: a complete press that holds button 1, and a second report
    // cut off after its opening.
    d.feed("\x1b[<0;1;1M\x1b[<", 0);
    EXPECT_EQ(d.buttons(), 1);
    d.reset();
    EXPECT_EQ(d.buttons(), 0);
    EXPECT_FALSE(d.pending());
    // Without the reset, this k would land behind the held start of the mouse report.
    EXPECT_EQ(Describe(d.feed("k", 1)), "k107");
}

// Random bytes in random pieces: the decoder never fails, never holds
// more than it can settle, and plain text after it comes through.
TEST(KeyDecoder, SurvivesArbitraryInput) {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 rng(1234);
    static constexpr char kPieces[] = "\x1b[O;<0123456789~ABCDHFPQRSMm$^@\x7f\xc3\xe2\x94\x82\xf0";
    // The length is given to leave out the literal's closing NUL.
    const std::string alphabet(kPieces, sizeof kPieces - 1);
    KeyDecoder d;
    std::int64_t now = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string piece;
        int n = static_cast<int>(rng() % 8) + 1;
        for (int i = 0; i < n; ++i) {
            // About a quarter of the bytes are arbitrary; the others come from the characters
            // sequences are built of, so that many sequences get begun, cut and completed.
            piece += (rng() % 4 == 0) ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
        }
        // Steps of 0 to 39 ms make some pieces arrive together and others after a pause.
        now += rng() % 40;
        // The events are not looked at; what counts is that the decoder gets through and can be
        // emptied below.
        d.feed(piece, now);
    }
    d.flushTimeout(now + 1000);
    EXPECT_FALSE(d.pending());
    EXPECT_EQ(Describe(d.feed("ok", now + 2000)), "k111 k107");
}

}  // namespace
