/*
 * Carries the state of a terminal from one process to another as a single line of text, and
 * recognises the terminal's answers. OwedTerminalValue writes the fields in a fixed order, and
 * ParseOwedTerminal splits the line at its colons and takes them back by position, so the two must
 * change together. A value with a wrong shape or an out-of-range number is refused as a whole. The
 * remaining functions keep no state: they identify the terminal, test its modes, find a status
 * answer in bytes already read and give the time.
 */
#include "host/chainterminal.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <time.h>
#include <unistd.h>

#include <charconv>
#include <vector>

namespace host {
namespace {

void Hex(std::string& out, unsigned long long v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, 16);
    out.append(buf, r.ptr);
}

// The whole field must be hex digits, at most 16 of them, which is what 64 bits can hold. On
// false, v may already have been changed: "12g" leaves 0x12 in it.
bool ParseHex(std::string_view field, unsigned long long& v) {
    if (field.empty() || field.size() > 16) return false;
    const auto r = std::from_chars(field.data(), field.data() + field.size(), v, 16);
    return r.ec == std::errc() && r.ptr == field.data() + field.size();
}

// Empty fields are kept, so "a::b" gives three and positions stay true. The views point into s,
// which must outlive them.
std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t next = s.find(sep, at);
        out.push_back(s.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
        if (next == std::string_view::npos) return out;
        at = next + 1;
    }
}

}  // namespace

// DEVICE:OWED:ASKED:FD:IFLAG:OFLAG:CFLAG:LFLAG:LINE:ISPEED:OSPEED:CC, the
// numbers in hex, CC two hex digits per control character.
std::string OwedTerminalValue(const OwedTerminal& o) {
    std::string v = o.device;
    for (unsigned long long n :
         {static_cast<unsigned long long>(o.owed), static_cast<unsigned long long>(o.askedAt),
          static_cast<unsigned long long>(o.reportFd), static_cast<unsigned long long>(o.modes.c_iflag),
          static_cast<unsigned long long>(o.modes.c_oflag), static_cast<unsigned long long>(o.modes.c_cflag),
          static_cast<unsigned long long>(o.modes.c_lflag), static_cast<unsigned long long>(o.modes.c_line),
          static_cast<unsigned long long>(o.modes.c_ispeed), static_cast<unsigned long long>(o.modes.c_ospeed)}) {
        v += ':';
        Hex(v, n);
    }
    v += ':';
    static constexpr char kDigits[] = "0123456789abcdef";
    for (cc_t c : o.modes.c_cc) {
        // Two digits even for small values, because the reader cuts this field by position: 3 is
        // written "03".
        v += kDigits[c >> 4];
        v += kDigits[c & 15];
    }
    return v;
}

std::optional<OwedTerminal> ParseOwedTerminal(std::string_view value) {
    const std::vector<std::string_view> f = Split(value, ':');
    if (f.size() != 12 || f[0].empty() || f[11].size() != 2 * NCCS) return std::nullopt;
    unsigned long long n[10];
    for (int i = 0; i < 10; ++i)
        if (!ParseHex(f[i + 1], n[i])) return std::nullopt;
    OwedTerminal o;
    o.device = std::string(f[0]);
    // Checked before the casts to int. A negative count or descriptor was widened to sixteen
    // digits when written, so it is refused here too.
    if (n[0] > 1000 || n[2] > 1u << 20) return std::nullopt;
    o.owed = static_cast<int>(n[0]);
    o.askedAt = static_cast<std::int64_t>(n[1]);
    o.reportFd = static_cast<int>(n[2]);
    o.modes.c_iflag = static_cast<tcflag_t>(n[3]);
    o.modes.c_oflag = static_cast<tcflag_t>(n[4]);
    o.modes.c_cflag = static_cast<tcflag_t>(n[5]);
    o.modes.c_lflag = static_cast<tcflag_t>(n[6]);
    o.modes.c_line = static_cast<cc_t>(n[7]);
    // The fields as they are (the C library keeps the speeds in c_cflag
    // too, which came above).
    o.modes.c_ispeed = static_cast<speed_t>(n[8]);
    o.modes.c_ospeed = static_cast<speed_t>(n[9]);
    for (int i = 0; i < NCCS; ++i) {
        unsigned long long c = 0;
        if (!ParseHex(f[11].substr(2 * static_cast<std::size_t>(i), 2), c)) return std::nullopt;
        o.modes.c_cc[i] = static_cast<cc_t>(c);
    }
    return o;
}

// The first standard stream that is a terminal decides. The number is written in decimal without a
// colon, so it can stand as the first field of the value: major 136, minor 3 gives "34819".
std::string TerminalDevice(int ttyFd) {
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        struct stat st {};
        if (::isatty(fd) && ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && major(st.st_rdev) != 5)
            return std::to_string(static_cast<unsigned long long>(st.st_rdev));
    }
    struct stat own {};
    if (ttyFd >= 0 && ::fstat(ttyFd, &own) == 0 && major(own.st_rdev) != 5)
        return std::to_string(static_cast<unsigned long long>(own.st_rdev));
    return {};
}

bool RawModes(const termios& t) { return (t.c_lflag & (ICANON | ECHO)) == 0; }

// In "ab", ESC, "[0n" the answer begins at 2 and its length is 4. At least one digit is required.
// An answer cut off at the end of s is not found and length stays unset, so the search has to be
// repeated once more bytes are there.
std::size_t FindStatusAnswer(std::string_view s, std::size_t from, std::size_t& length) {
    for (std::size_t i = s.find('\x1b', from); i != std::string_view::npos; i = s.find('\x1b', i + 1)) {
        std::size_t j = i + 1;
        if (j >= s.size() || s[j] != '[') continue;
        ++j;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
        if (j < s.size() && j > i + 2 && s[j] == 'n') {
            length = j + 1 - i;
            return i;
        }
    }
    return std::string_view::npos;
}

// The clock is common to all processes of the system and is not moved by setting the date, so a
// time taken in one program can be compared in the next.
std::int64_t MonotonicMs() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace host
