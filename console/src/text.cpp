// Padding, trimming and upper-casing of CP437 texts.
#include "console/text.h"

#include "host/cp437.h"

namespace console {

// The DOS rule: only a to z change.
char UpperCase(char c) { return host::DosUpper(c); }

std::string UpperCase(std::string_view text) { return host::DosUpper(std::string(text)); }

char NameUpperCase(char c) { return host::DosNameUpper(c); }

std::string TwoDigits(int value) {
    const int v = (value % 100 + 100) % 100;
    return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
}

}  // namespace console
