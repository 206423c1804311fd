// The menu program a child program serves. The menu names itself in the
// environment of the programs it starts (KARVO_MENU_PID); such a program
// (karvo0, through the command processor) watches that process and ends
// when it does, instead of waiting on a terminal nobody gives back to.
#pragma once

#include <string>
#include <vector>

namespace host::term {

constexpr char kMenuPidVariable[] = "KARVO_MENU_PID";

class MenuWatch {
public:
    MenuWatch() = default;
    // Takes the variable out of the environment (it is for this program
    // only) and watches the process it names, if that process is one of
    // this program's ancestors: a stale or foreign value watches nothing.
    static MenuWatch FromEnvironment();
    ~MenuWatch();
    MenuWatch(MenuWatch&& other) noexcept;
    MenuWatch& operator=(MenuWatch&& other) noexcept;
    MenuWatch(const MenuWatch&) = delete;
    MenuWatch& operator=(const MenuWatch&) = delete;

    // Readable once the menu program has ended; -1 when nothing is watched.
    int fd() const { return fd_; }

private:
    explicit MenuWatch(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// This process's environment with KARVO_MENU_PID set to this process, for
// a child program of the menu.
std::vector<std::string> EnvironmentNamingThisMenu();

}  // namespace host::term
