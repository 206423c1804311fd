/*
 * Loads the terminfo entry that TERM names, reduces it to plain values and judges from them
 * whether the terminal will do. The lookups go through the curses library's current terminal, so
 * they work only between setupterm and del_curterm in ReadTerminfo. What they find is copied into
 * the entry, which KindProblem can then judge without the library.
 */
#include "terminfo.h"

#include <curses.h>
#include <term.h>

#include <string>

namespace host::term {
namespace {

std::string Expanded(const char* text) { return text ? std::string(text) : std::string(); }

// tigetstr has two failure values: null for a capability the entry lacks, and -1 cast to a pointer
// for a name that is no string capability. Neither may be read or expanded.
bool Declared(const char* cap) { return cap != nullptr && cap != reinterpret_cast<const char*>(-1); }

bool RepeatInUsualForm(const char* cap) {
    if (!Declared(cap)) return false;
    // Comparing expanded results accepts any spelling of the parameter arithmetic: for n = 10 the
    // text must be "x", ESC, "[9b". Several counts rule out a capability that matches for one
    // value only.
    for (int n : {2, 10, 80}) {
        if (Expanded(tiparm(cap, 'x', n)) != "x\x1b[" + std::to_string(n - 1) + "b") return false;
    }
    return true;
}

bool EraseInUsualForm(const char* cap) {
    if (!Declared(cap)) return false;
    for (int n : {1, 10, 80}) {
        if (Expanded(tiparm(cap, n)) != "\x1b[" + std::to_string(n) + "X") return false;
    }
    return true;
}

// The key capabilities the key decoder takes, by their terminfo names.
struct KeyCapability {
    const char* name;
    KeyName key;
    int mods;
};
constexpr KeyCapability kKeyCapabilities[] = {
    {"kcuu1", KeyName::Up, 0},    {"kcud1", KeyName::Down, 0},  {"kcub1", KeyName::Left, 0},
    {"kcuf1", KeyName::Right, 0}, {"khome", KeyName::Home, 0},  {"kend", KeyName::End, 0},
    {"kpp", KeyName::PgUp, 0},    {"knp", KeyName::PgDn, 0},    {"kich1", KeyName::Ins, 0},
    {"kdch1", KeyName::Del, 0},   {"kcbt", KeyName::BackTab, 0},
    {"kLFT", KeyName::Left, kModShift}, {"kRIT", KeyName::Right, kModShift},
    {"kHOM", KeyName::Home, kModShift}, {"kEND", KeyName::End, kModShift},
    {"kPRV", KeyName::PgUp, kModShift}, {"kNXT", KeyName::PgDn, kModShift},
    {"kIC", KeyName::Ins, kModShift},   {"kDC", KeyName::Del, kModShift},
};

std::vector<std::pair<std::string, KeyMeaning>> KeySequences() {
    std::vector<std::pair<std::string, KeyMeaning>> keys;
    for (const KeyCapability& k : kKeyCapabilities) {
        const char* cap = tigetstr(k.name);
        if (Declared(cap) && *cap != 0) keys.emplace_back(cap, KeyMeaning{k.key, 0, k.mods});
    }
    for (int n = 1; n <= 12; ++n) {
        const std::string name = "kf" + std::to_string(n);
        const char* cap = tigetstr(name.c_str());
        if (Declared(cap) && *cap != 0) keys.emplace_back(cap, KeyMeaning{FunctionKey(n), 0, 0});
    }
    return keys;
}

}  // namespace

TerminfoEntry ReadTerminfo(int fd) {
    TerminfoEntry entry;
    int status = 0;
    // With a status pointer given, setupterm returns on failure instead of ending the process; the
    // entry then keeps its all-false defaults.
    if (setupterm(nullptr, fd, &status) != OK) return entry;
    entry.found = true;
    entry.cursorAddressing = Declared(tigetstr("cup"));
    entry.repaint.repeat = RepeatInUsualForm(tigetstr("rep"));
    entry.repaint.erase = EraseInUsualForm(tigetstr("ech"));
    // tigetflag gives -1 for a name that is no boolean capability, so a plain truth test would not
    // do.
    entry.repaint.backgroundErase = tigetflag("bce") > 0;
    entry.keys = KeySequences();
    del_curterm(cur_term);
    return entry;
}

std::string KindProblem(const TerminfoEntry& entry, const char* term) {
    if (term == nullptr || *term == 0) return "TERM is not set, so the terminal's kind is not known";
    // cursorAddressing is also false when no entry was found, hence the test of found first.
    if (std::string(term) == "dumb" || (entry.found && !entry.cursorAddressing))
        return std::string("the terminal (TERM=") + term + ") cannot place the cursor";
    return {};
}

}  // namespace host::term
