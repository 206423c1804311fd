// The one answer to "what encoding does the terminal's text use".
#include "host/encoding.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

host::TextEncoding With(const std::map<std::string, std::string>& vars) {
    return host::LocaleEncoding([&vars](const char* name) -> const char* {
        auto it = vars.find(name);
        return it == vars.end() ? nullptr : it->second.c_str();
    });
}

TEST(LocaleEncoding, FromTheFirstLocaleVariableSetInstalledOrNot) {
    struct Case {
        std::map<std::string, std::string> env;
        bool utf8;
        const char* codeset;
    };
    const Case cases[] = {
        // Not installed here, as over ssh: the name decides.
        {{{"LANG", "de_DE.UTF-8"}}, true, "UTF-8"},
        {{{"LC_CTYPE", "ja_JP.utf8"}, {"LANG", "C"}}, true, "UTF-8"},
        {{{"LANG", "fr_FR.ISO-8859-15@euro"}}, false, "ISO-8859-15"},
        {{{"LANG", "xx_YY"}}, false, "ANSI_X3.4-1968"},
        // The C library's own answer for what it has.
        {{{"LANG", "C.UTF-8"}}, true, "UTF-8"},
        {{{"LC_ALL", "C"}, {"LANG", "en_US.UTF-8"}}, false, "ANSI_X3.4-1968"},
        {{{"LC_ALL", ""}, {"LANG", "POSIX"}}, false, "ANSI_X3.4-1968"},
        {{}, false, "ANSI_X3.4-1968"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& [k, v] : c.env) shown += k + "=" + v + " ";
        const host::TextEncoding e = With(c.env);
        EXPECT_EQ(e.utf8, c.utf8) << shown;
        EXPECT_EQ(e.codeset, c.codeset) << shown;
    }
}

}  // namespace
