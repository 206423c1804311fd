/*
 * Finds the text encoding that the environment's locale settings ask for. A codeset in the locale
 * name that spells UTF-8 settles it; otherwise the C library is asked, and the name's own codeset
 * serves only when no such locale can be opened.
 */
#include "host/encoding.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>

#include "host/cp437.h"

namespace host {
namespace {

// The encoding part of a locale name: after the dot, before any "@".
std::string CodesetOfName(const std::string& name) {
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos) return {};
    // For "de_DE.ISO-8859-15@euro" the count is 17 - 5 - 1 = 11; without "@" it is huge and substr
    // stops at the end.
    return name.substr(dot + 1, name.find('@', dot) - dot - 1);
}

}  // namespace

bool IsUtf8Name(std::string_view codeset) {
    std::string folded;  // "UTF-8", "utf8", "UTF_8" ... as one spelling
    for (char c : codeset)
        if (c != '-' && c != '_') folded += DosUpper(c);
    return folded == "UTF8";
}

TextEncoding LocaleEncoding(const EnvironmentLookup& env) {
    std::string name;
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = env(var);
        // An empty variable counts as unset, so the next one decides.
        if (value != nullptr && *value != 0) {
            name = value;
            break;
        }
    }
    const std::string named = CodesetOfName(name);
    if (IsUtf8Name(named)) return TextEncoding{true, "UTF-8"};
    TextEncoding e;
    // Asked without touching the process's own locale.
    if (locale_t asked = ::newlocale(LC_CTYPE_MASK, name.empty() ? "C" : name.c_str(), locale_t{})) {
        const char* codeset = ::nl_langinfo_l(CODESET, asked);
        // Copied into the string before freelocale, which may end the life of codeset.
        e.codeset = codeset != nullptr && *codeset != 0 ? codeset : "ANSI_X3.4-1968";
        ::freelocale(asked);
    } else {
        e.codeset = named.empty() ? "ANSI_X3.4-1968" : named;
    }
    e.utf8 = IsUtf8Name(e.codeset);
    if (e.utf8) e.codeset = "UTF-8";
    return e;
}

TextEncoding LocaleEncoding() {
    return LocaleEncoding([](const char* name) -> const char* { return std::getenv(name); });
}

}  // namespace host
