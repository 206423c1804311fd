#include "environment.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

#include "host/encoding.h"

namespace host::term {
namespace {

std::string Lower(const char* s) {
    std::string out = s ? s : "";
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool Set(const char* s) { return s && *s; }

// A guess from TERM and COLORTERM: the terminals people use today all do
// colours; the old hardware terminals and "dumb" do not.
bool ColourTerminal(const EnvLookup& env) {
    if (Set(env("COLORTERM"))) return true;
    std::string term = Lower(env("TERM"));
    if (term.empty() || term == "dumb" || term == "unknown") return false;
    if (term.starts_with("vt") || term.ends_with("-m") || term.find("mono") != std::string::npos) return false;
    // Names found anywhere in TERM, and short ones only at its start.
    static constexpr std::string_view kAnywhere[] = {
        "color", "colour", "xterm", "screen", "tmux", "rxvt", "linux", "konsole", "gnome", "kitty",
        "alacritty", "foot", "wezterm", "putty", "cygwin", "ansi", "iterm", "eterm", "mlterm",
        "contour", "ghostty", "mintty", "interix",
    };
    static constexpr std::string_view kStart[] = {"st", "vte", "con", "pcansi", "hurd"};
    for (auto name : kAnywhere)
        if (term.find(name) != std::string::npos) return true;
    for (auto name : kStart)
        if (term.starts_with(name)) return true;
    return false;
}

}  // namespace

TerminalTraits DetectTraits(const EnvLookup& env) {
    TerminalTraits t;
    std::string display = Lower(env("KARVO_DISPLAY"));
    if (display == "mono") t.colour = false;
    else if (display == "color" || display == "colour") t.colour = true;
    else t.colour = !Set(env("NO_COLOR")) && ColourTerminal(env);

    t.utf8 = LocaleEncoding(env).utf8;
    t.linuxConsole = Lower(env("TERM")).rfind("linux", 0) == 0;
    // GNU screen (which names its session in STY; tmux, in TMUX, may run
    // inside it) holds back a lone Esc while mouse reports are asked for,
    // until the next key comes: there the mouse stays off unless asked for.
    const char* mouse = env("KARVO_MOUSE");
    const bool gnuScreen = Set(env("STY")) && !Set(env("TMUX"));
    if (mouse && std::string_view(mouse) == "0") t.mouse = false;
    else if (mouse && std::string_view(mouse) == "1") t.mouse = true;
    else t.mouse = !gnuScreen;
    if (const char* delay = env("KARVO_ESCDELAY"); Set(delay)) {
        char* end = nullptr;
        long ms = std::strtol(delay, &end, 10);
        if (end && *end == 0) t.escapeTimeoutMs = static_cast<int>(std::clamp(ms, 0L, 1000L));
    }
    return t;
}

TerminalTraits DetectTraits() {
    return DetectTraits([](const char* name) -> const char* { return std::getenv(name); });
}

}  // namespace host::term
