// DOS wildcard matching in the fixed 8.3 fields.
#include <string>

#include "host/dosnames.h"

namespace host {
namespace {

char Upper(char c) { return DosUpper(c); }

// One field of the 11-character form: "*" becomes "?" up to the field's
// end, the rest is padded with blanks.
std::string Field(const std::string& part, std::size_t width) {
    std::string out;
    for (char c : part) {
        if (out.size() == width) break;
        if (c == '*') {
            out.append(width - out.size(), '?');
            break;
        }
        out += Upper(c);
    }
    out.append(width - out.size(), ' ');
    return out;
}

std::string Fields(const std::string& name) {
    if (name == "." || name == "..") return Field(name, 8) + Field("", 3);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return Field(name, 8) + Field("", 3);
    return Field(name.substr(0, dot), 8) + Field(name.substr(dot + 1), 3);
}

}  // namespace

bool HasWildcards(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

bool DosWildcardMatch(const std::string& pattern, const std::string& dosName) {
    const std::string p = Fields(pattern);
    const std::string n = Fields(dosName);
    for (std::size_t i = 0; i < p.size(); ++i)
        if (p[i] != '?' && p[i] != n[i]) return false;
    return true;
}

}  // namespace host
