// The key sequences terminals send, as data: one table from the bytes of a
// sequence to the key it names, filled from the fixed forms of xterm and
// its relatives, VT220, rxvt, screen/tmux and the Linux console, and from
// the key capabilities of the terminal's terminfo entry.
//
// The table only recognises: it says which key a sequence is, with the
// modifiers the sequence carries. What a key then gives the program (a
// BIOS scan code) is the key decoder's mapping, apart from it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

enum class KeyName {
    None,  // a key of the keypad that types a character (KeyMeaning::ch)
    Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    BackTab,
};

// The F key numbered n (1 to 12).
constexpr KeyName FunctionKey(int n) { return static_cast<KeyName>(static_cast<int>(KeyName::F1) + n - 1); }

// Modifier bits a sequence carries (as xterm's ";m" parameter, m - 1).
constexpr int kModShift = 1, kModAlt = 2, kModCtrl = 4, kModMeta = 8;

struct KeyMeaning {
    KeyName name = KeyName::None;
    char ch = 0;   // for KeyName::None: the character the keypad key types
    int mods = 0;  // kModShift, kModAlt, kModCtrl, kModMeta
};

class KeyTable {
public:
    // The fixed forms of the terminals people use.
    static KeyTable Standard();

    // Adds a sequence, or gives one already there another meaning (the
    // terminal's own entry knows it best). Only sequences that begin with
    // Escape are taken; a key whose capability sends a plain byte (a
    // Backspace as ^H) is a plain key anyway.
    void add(std::string_view bytes, const KeyMeaning& key);

    enum class Match {
        Key,     // the longest sequence at the start of the text is a key
        Begun,   // the text is the start of a longer sequence: more may come
        None,    // no sequence of the table begins the text
    };
    // Looks at text, which starts with Escape. A text that is both a key and
    // the start of a longer one counts as begun unless ended is set (no
    // more bytes will come for it).
    Match find(std::string_view text, bool ended, KeyMeaning& key, std::size_t& length) const;

    // How many sequences the table holds.
    std::size_t size() const;

private:
    // The meaning of exactly these bytes, or null.
    const KeyMeaning* exact(std::string_view bytes) const;
    // True when a longer sequence begins with text.
    bool begins(std::string_view text) const;

    using Entry = std::pair<std::string, KeyMeaning>;
    // The fixed forms are a sorted array the compiler made; the terminal's
    // own sequences come here, sorted by their bytes, each once.
    std::vector<Entry> own_;
    std::size_t longest_ = 0;
};

}  // namespace host
