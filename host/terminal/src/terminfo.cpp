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

RepaintCapabilities ReadRepaintCapabilities(int fd) {
    RepaintCapabilities caps;
    int status = 0;
    if (setupterm(nullptr, fd, &status) != OK) return caps;
    caps.repeat = RepeatInUsualForm(tigetstr("rep"));
    caps.erase = EraseInUsualForm(tigetstr("ech"));
    caps.backgroundErase = tigetflag("bce") > 0;
    del_curterm(cur_term);
    return caps;
}

}  // namespace host::term
