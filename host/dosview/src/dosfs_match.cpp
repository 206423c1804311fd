// DOS wildcard matching in the fixed 8.3 fields.
#include <string>
#include <string_view>

#include "host/dosnames.h"

namespace host {
namespace {

// One field of the 11-character form: "*" becomes "?" up to the field's
// end, the rest is padded with blanks.
void Field(std::string_view part, std::size_t width, char* out) {
    std::size_t n = 0;
    for (char c : part) {
        if (n == width) break;
        if (c == '*') {
            while (n < width) out[n++] = '?';
            break;
        }
        out[n++] = DosUpper(c);
    }
    while (n < width) out[n++] = ' ';
}

void Fields(std::string_view name, char* out) {
    const std::size_t dot = name.rfind('.');
    if (name == "." || name == ".." || dot == std::string_view::npos) {
        Field(name, 8, out);
        Field({}, 3, out + 8);
        return;
    }
    Field(name.substr(0, dot), 8, out);
    Field(name.substr(dot + 1), 3, out + 8);
}

}  // namespace

bool HasWildcards(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

DosPattern::Fields DosPattern::FieldsOf(std::string_view name) {
    Fields f;
    host::Fields(name, f.data());
    return f;
}

DosPattern::DosPattern(std::string_view pattern) : fields_(FieldsOf(pattern)) {}

bool DosPattern::matches(const Fields& name) const {
    for (std::size_t i = 0; i < name.size(); ++i)
        if (fields_[i] != '?' && fields_[i] != name[i]) return false;
    return true;
}

}  // namespace host
