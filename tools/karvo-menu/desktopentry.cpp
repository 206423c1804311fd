// Reading desktop entries.
#include "desktopentry.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "host/utf8.h"

namespace desktop {
namespace {

// The line (1-based) at which the text stops being UTF-8; 0 when it is.
int FirstNonUtf8Line(std::string_view s) {
    const std::size_t valid = host::Utf8PrefixLength(s);
    if (valid == s.size()) return 0;
    return 1 + static_cast<int>(std::count(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(valid), '\n'));
}

bool IsKeyChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }

// "Name" or "Name[de_DE@euro]".
bool IsKey(std::string_view key) {
    // Without a bracket, open is npos and base is the whole key. With one, base must still be
    // non-empty, so "[de]" alone is no key.
    const std::size_t open = key.find('[');
    const std::string_view base = key.substr(0, open);
    if (base.empty() || !std::all_of(base.begin(), base.end(), IsKeyChar)) return false;
    if (open == std::string_view::npos) return true;
    const std::string_view locale = key.substr(open + 1);
    // The size check asks for at least one character before the closing bracket, so "Name[]" is
    // refused. The scan below leaves out that last bracket, which would otherwise fail it.
    if (locale.size() < 2 || locale.back() != ']') return false;
    return std::none_of(locale.begin(), locale.end() - 1, [](char c) {
        return c == '[' || c == ']' || c == '=' || c == ' ' || static_cast<unsigned char>(c) < 0x20;
    });
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Undoes the backslash escapes of a stored value. An unknown escape or a backslash at the very end
// fails the whole value; the end is tested first because the switch reads the character after the
// backslash.
std::optional<std::string> Unescape(std::string_view raw, std::string& problem) {
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            out += raw[i];
            continue;
        }
        if (i + 1 == raw.size()) {
            problem = "it ends in a lone \\";
            return std::nullopt;
        }
        switch (raw[++i]) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        default:
            problem = std::string("the escape \\") + raw[i] + " is not one of \\s \\n \\t \\r \\\\";
            return std::nullopt;
        }
    }
    return out;
}

std::string LineProblem(int line, const std::string& what) { return "line " + std::to_string(line) + " " + what; }

}  // namespace

// Checks the text line by line and stops at the first problem. Lines of every group are checked,
// but only the keys of [Desktop Entry] are kept. Values are stored with their escapes intact;
// string() undoes them, so a bad escape surfaces when its key is read and not here.
std::optional<Entry> Entry::Parse(std::string_view text, std::string& problem) {
    if (text.size() > kMaxFileBytes) {
        problem = "it is larger than " + std::to_string(kMaxFileBytes / 1024) + " KiB";
        return std::nullopt;
    }
    if (const int bad = FirstNonUtf8Line(text); bad != 0) {
        problem = LineProblem(bad, "is not UTF-8");
        return std::nullopt;
    }
    Entry entry;
    std::set<std::string> groups;
    std::set<std::string> keysOfGroup;
    bool inGroup = false, inMain = false;
    int number = 0;
    // Stepping to end + 1 is what ends the loop: for "a\nb", at goes 0, 2, 4 and stops past size
    // 3. Text that ends in a newline yields one more empty line, which is skipped as blank.
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // a file written on another system
        const std::string_view trimmed = Trim(line);
        // A non-empty trimmed line also guarantees that front() and back() below have a character
        // to read. A # counts as a comment only in the first column; after a blank, the line goes
        // on to the key check.
        if (trimmed.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            // The header must fill the line: a blank after the closing bracket leaves name empty,
            // and so do "[" and "[]", which are all refused.
            const std::string_view name = line.back() == ']' ? line.substr(1, line.size() - 2) : std::string_view();
            if (name.empty() || std::any_of(name.begin(), name.end(), [](char c) {
                    return c == '[' || c == ']' || static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E;
                })) {
                problem = LineProblem(number, "is no group header");
                return std::nullopt;
            }
            if (!groups.insert(std::string(name)).second) {
                problem = LineProblem(number, "repeats the group [" + std::string(name) + "]");
                return std::nullopt;
            }
            inGroup = true;
            inMain = name == "Desktop Entry";
            // Keys need to be unique only within their group, so the set starts afresh at each
            // header.
            keysOfGroup.clear();
            continue;
        }
        const std::size_t eq = line.find('=');
        const std::string key(eq == std::string_view::npos ? std::string_view() : Trim(line.substr(0, eq)));
        if (eq == std::string_view::npos || !IsKey(key)) {
            problem = LineProblem(number, "is not a key, a group header or a comment");
            return std::nullopt;
        }
        if (!inGroup) {
            problem = LineProblem(number, "comes before any group");
            return std::nullopt;
        }
        // A translated key is a key of its own: Name and Name[de] may stand together, while a
        // second Name[de] is refused.
        if (!keysOfGroup.insert(key).second) {
            problem = LineProblem(number, "gives " + key + " a second time");
            return std::nullopt;
        }
        // The line is split at its first =, so the value may hold more of them.
        if (inMain) entry.keys_[key] = std::string(Trim(line.substr(eq + 1)));
    }
    if (groups.count("Desktop Entry") == 0) {
        problem = "it has no [Desktop Entry] group";
        return std::nullopt;
    }
    return entry;
}

// A nullopt has two meanings, told apart by problem: empty when the key is absent, filled when its
// value has a bad escape. On success problem is not touched.
std::optional<std::string> Entry::string(const std::string& key, std::string& problem) const {
    const auto it = keys_.find(key);
    if (it == keys_.end()) {
        problem.clear();
        return std::nullopt;
    }
    std::string why;
    std::optional<std::string> value = Unescape(it->second, why);
    if (!value) problem = key + ": " + why;
    return value;
}

// A missing key counts as false, so nullopt means only a value that is neither word. The
// comparison is exact: "True" and "1" are refused.
std::optional<bool> Entry::boolean(const std::string& key, std::string& problem) const {
    const auto it = keys_.find(key);
    if (it == keys_.end()) return false;
    if (it->second == "true") return true;
    if (it->second == "false") return false;
    problem = key + "=" + it->second + " is neither true nor false";
    return std::nullopt;
}

// Gives the values found for a locale, best match first. For de_DE.UTF-8@euro it tries de_DE@euro,
// de_DE, de@euro, de and then the plain key. Keys that are absent or have a bad escape are passed
// over silently, so the result can be empty.
std::vector<std::string> Entry::localized(const std::string& key, std::string_view locale) const {
    // lang_COUNTRY.ENCODING@MODIFIER: the encoding plays no part.
    std::string_view lang = locale, country, modifier;
    // The parts are cut off from the back. The modifier has to go before the encoding, because
    // cutting at the dot first would drop the modifier along with it.
    if (const std::size_t at = lang.find('@'); at != std::string_view::npos) {
        modifier = lang.substr(at + 1);
        lang = lang.substr(0, at);
    }
    if (const std::size_t dot = lang.find('.'); dot != std::string_view::npos) lang = lang.substr(0, dot);
    if (const std::size_t bar = lang.find('_'); bar != std::string_view::npos) {
        country = lang.substr(bar + 1);
        lang = lang.substr(0, bar);
    }
    std::vector<std::string> names;
    // C and POSIX name no language, so for them only the plain key is looked up.
    if (!lang.empty() && lang != "C" && lang != "POSIX") {
        const std::string l(lang), c(country), m(modifier);
        if (!c.empty() && !m.empty()) names.push_back(l + "_" + c + "@" + m);
        if (!c.empty()) names.push_back(l + "_" + c);
        if (!m.empty()) names.push_back(l + "@" + m);
        names.push_back(l);
    }
    std::vector<std::string> values;
    std::string unused;
    for (const std::string& n : names)
        if (auto v = string(key + "[" + n + "]", unused)) values.push_back(std::move(*v));
    if (auto v = string(key, unused)) values.push_back(std::move(*v));
    return values;
}

// Splits an Exec value into the program and its arguments: each turn of the loop skips blanks,
// reads one argument with its quotes removed, then expands the field codes in it. For example, "my
// app" %f --zoom=50%% gives the two arguments my app and --zoom=50%.
std::optional<std::vector<std::string>> ExecArguments(std::string_view exec, std::string& problem) {
    static const char kReserved[] = "\"'\\><~|&;$*?#()`";
    std::vector<std::string> args;
    std::size_t i = 0;
    while (true) {
        while (i < exec.size() && (exec[i] == ' ' || exec[i] == '\t' || exec[i] == '\n')) ++i;
        if (i == exec.size()) break;
        std::string arg;
        if (exec[i] == '"') {
            // The loop starts past the opening quote and leaves i on the closing one, which is
            // stepped over afterwards. An escaped character is added without its backslash, so an
            // escaped quote does not end the argument.
            for (++i;; ++i) {
                if (i == exec.size()) {
                    problem = "Exec has a quote that is not closed";
                    return std::nullopt;
                }
                if (exec[i] == '"') break;
                if (exec[i] == '\\') {
                    if (i + 1 == exec.size() || std::strchr("\"`$\\", exec[i + 1]) == nullptr) {
                        problem = "Exec has a \\ inside quotes before something other than \" ` $ \\";
                        return std::nullopt;
                    }
                    ++i;
                }
                arg += exec[i];
            }
            ++i;
            // A closing quote must end the argument: "a"b is refused, not joined into ab.
            if (i < exec.size() && exec[i] != ' ' && exec[i] != '\t' && exec[i] != '\n') {
                problem = "Exec has a quoted argument that does not end at a blank";
                return std::nullopt;
            }
        } else {
            for (; i < exec.size() && exec[i] != ' ' && exec[i] != '\t' && exec[i] != '\n'; ++i) {
                // The backslash is among the reserved characters, so escapes work only inside
                // quotes.
                if (std::strchr(kReserved, exec[i]) != nullptr) {
                    problem = std::string("Exec has ") + exec[i] + " outside quotes";
                    return std::nullopt;
                }
                arg += exec[i];
            }
        }
        // The field codes: the file names and addresses a desktop would
        // hand over; a menu entry runs the program alone.
        std::string expanded;
        // Remembers that a field code was dropped, so that an argument left empty by one can be
        // told from an argument written as "".
        bool hadCode = false;
        for (std::size_t k = 0; k < arg.size(); ++k) {
            if (arg[k] != '%') {
                expanded += arg[k];
                continue;
            }
            if (k + 1 == arg.size()) {
                problem = "Exec ends an argument in a lone %";
                return std::nullopt;
            }
            const char code = arg[++k];
            if (code == '%') {
                expanded += '%';
            } else if (std::strchr("fFuUickdDnNvm", code) != nullptr) {
                hadCode = true;
            } else {
                problem = std::string("Exec has the unknown field code %") + code;
                return std::nullopt;
            }
        }
        // A lone %f disappears altogether, while "" stays as an empty argument and --file=%f stays
        // as --file= with nothing after it.
        if (hadCode && expanded.empty()) continue;
        args.push_back(std::move(expanded));
    }
    // args is empty when the value is blank or holds nothing but dropped field codes; args[0] is
    // empty when the program is written as "".
    if (args.empty() || args[0].empty()) {
        problem = "Exec names no program";
        return std::nullopt;
    }
    // Only the program is held to this; later arguments such as --zoom=2 keep their =.
    if (args[0].find('=') != std::string::npos) {
        problem = "Exec's program " + args[0] + " holds =";
        return std::nullopt;
    }
    return args;
}

// The path should be relative to the directory searched, since every slash becomes a dash:
// sub/app.desktop gives sub-app.desktop. Different paths can share an id, as a file already named
// sub-app.desktop would here.
std::string DesktopFileId(std::string_view relativePath) {
    std::string id(relativePath);
    std::replace(id.begin(), id.end(), '/', '-');
    return id;
}

}  // namespace desktop
