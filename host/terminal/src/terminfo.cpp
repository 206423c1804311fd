#include "terminfo.h"

#include <curses.h>
#include <term.h>

#include <string>

namespace host::term {
namespace {

std::string Expanded(const char* text) { return text ? std::string(text) : std::string(); }

bool Declared(const char* cap) { return cap != nullptr && cap != reinterpret_cast<const char*>(-1); }

bool RepeatInUsualForm(const char* cap) {
    if (!Declared(cap)) return false;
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

}  // namespace

TerminfoEntry ReadTerminfo(int fd) {
    TerminfoEntry entry;
    int status = 0;
    if (setupterm(nullptr, fd, &status) != OK) return entry;
    entry.found = true;
    entry.cursorAddressing = Declared(tigetstr("cup"));
    entry.repaint.repeat = RepeatInUsualForm(tigetstr("rep"));
    entry.repaint.erase = EraseInUsualForm(tigetstr("ech"));
    entry.repaint.backgroundErase = tigetflag("bce") > 0;
    del_curterm(cur_term);
    return entry;
}

std::string KindProblem(const TerminfoEntry& entry, const char* term) {
    if (term == nullptr || *term == 0) return "TERM is not set, so the terminal's kind is not known";
    if (std::string(term) == "dumb" || (entry.found && !entry.cursorAddressing))
        return std::string("the terminal (TERM=") + term + ") cannot place the cursor";
    return {};
}

}  // namespace host::term
