// Desktop entries (the .desktop files of the XDG application menus) read
// by the rules freedesktop.org gives for them, as far as an import of
// terminal programs needs them.
//
// A file is UTF-8 text of lines: comments ("#") and blank lines, group
// headers ("[Desktop Entry]"), and entries "Key=Value" (blanks around the
// "=" ignored; a key of A-Z a-z 0-9 and "-", with an optional "[locale]").
// A file that breaks these rules is refused whole: text that is no UTF-8,
// a line of no kind, a key twice in a group, a group twice, no [Desktop
// Entry] group. The values of the keys a caller asks for are checked when
// asked for: the escapes \s \n \t \r \\ of a string, "true" or "false" for
// a boolean, the quoting and the field codes of Exec.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

// The largest file read; a larger one is refused.
constexpr std::size_t kMaxFileBytes = 256 * 1024;

// The entries of the [Desktop Entry] group, by key ("Name", "Name[de]"),
// values as the file has them (escapes not yet undone).
class Entry {
public:
    // Parses the file's text; nothing, with the reason in problem, for a
    // file that breaks the rules above.
    static std::optional<Entry> Parse(std::string_view text, std::string& problem);

    bool has(const std::string& key) const { return keys_.count(key) != 0; }
    // The value of a string or localestring key with its escapes undone;
    // nothing, with the reason, when it is missing ("" problem) or holds
    // an escape the rules do not know.
    std::optional<std::string> string(const std::string& key, std::string& problem) const;
    // A boolean key: missing is false; nothing, with the reason, for a
    // value other than "true" or "false".
    std::optional<bool> boolean(const std::string& key, std::string& problem) const;
    // The localestring key for a locale ("de_DE.UTF-8@euro"): the values
    // of key[de_DE@euro], key[de_DE], key[de@euro], key[de] that are
    // there, most specific first, then key itself; unescaped, those with
    // a bad escape left out.
    std::vector<std::string> localized(const std::string& key, std::string_view locale) const;

private:
    std::map<std::string, std::string> keys_;
};

// The arguments of an Exec value (its string escapes already undone): split
// at blanks, quoted arguments unquoted ("..." with \" \` \$ \\ inside), the
// field codes (%f %F %u %U %i %c %k and the deprecated %d %D %n %N %v %m)
// removed (an argument that was field codes alone goes), "%%" made "%".
// Nothing, with the reason, for an unfinished quote, a reserved character
// outside quotes, an unknown field code, "=" in the program's name, or no
// program at all.
std::optional<std::vector<std::string>> ExecArguments(std::string_view exec, std::string& problem);

// The desktop file ID of a file found at relative path under an
// applications directory: its "/" made "-" ("kde/konsole.desktop" is
// "kde-konsole.desktop").
std::string DesktopFileId(std::string_view relativePath);

}  // namespace desktop
