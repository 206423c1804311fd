// The one place that includes the TOML library, compiled here whole
// (header-only form) without exceptions: a parse reports its error as a
// value.
#define TOML_HEADER_ONLY 1
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "cp437text.h"
#include "host/cp437.h"
#include "host/utf8.h"
#include "menufiles/records.h"
#include "tomlform.h"

namespace menutext {

namespace {

constexpr std::size_t kNameBytes = menu::ApplicationBlock::kNameSize;
constexpr std::size_t kCommandBytes = menu::ApplicationBlock::kCommandSize;
constexpr std::size_t kPasswordChars = 16;
// A stored digest must fill its field exactly: 16 bytes for a page or an application, 45 for the
// two passwords in [settings].
constexpr std::size_t kShortPasswordField = 16;
constexpr std::size_t kLongPasswordField = 45;

// The parser of this release of the library runs into undefined behaviour
// when its whitespace test meets most characters from U+00A1 to U+FEFF
// (a test with no answer for them), which happens even in valid files (a
// line-ending backslash in a multi-line string followed by "é"). So the
// parser never sees those characters: every character from U+0080 to
// U+FFFF goes to it as the one 0xF0000 above it, in the private-use plane
// that the test answers, one character for one so that lines and columns
// stay; the strings are mapped back as they are read. A file that holds
// characters of that plane itself is refused (none of them has a CP437
// form). Text from a broken UTF-8 sequence on is passed as it is, for the
// parser to report.
constexpr char32_t kShift = 0xF0000;

bool ShiftForParser(std::string_view text, std::string& out, Where& refused) {
    out.clear();
    out.reserve(text.size() + text.size() / 2);
    int line = 1, column = 1;
    std::size_t at = 0;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {  // a byte order mark, which the parser skips
        out += text.substr(0, 3);
        at = 3;
    }
    while (at < text.size()) {
        const auto b = static_cast<unsigned char>(text[at]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++at;
            if (b == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
            continue;
        }
        const host::Utf8Step step = host::DecodeUtf8(text, at);
        if (step.kind != host::Utf8Step::Kind::Char) {
            out += text.substr(at);  // broken: the parser says where
            return true;
        }
        const char32_t c = step.c;
        if (c >= kShift) {
            refused = {line, column};
            return false;
        }
        host::AppendUtf8(out, c <= 0xFFFF ? c + kShift : c);
        at += step.length;
        ++column;
    }
    return true;
}

// A text from the parser with the shifted characters back in place.
std::string Unshift(std::string_view parsed) {
    std::string out;
    out.reserve(parsed.size());
    std::size_t at = 0;
    while (at < parsed.size()) {
        if (static_cast<unsigned char>(parsed[at]) == 0xF3) {  // U+C0000 to U+FFFFF
            const host::Utf8Step step = host::DecodeUtf8(parsed, at);
            if (step.kind == host::Utf8Step::Kind::Char && step.c >= kShift && step.c <= kShift + 0xFFFF) {
                host::AppendUtf8(out, step.c - kShift);
                at += step.length;
                continue;
            }
        }
        out += parsed[at++];
    }
    return out;
}

// The casts to int cannot overflow: ReadMenuText refuses files above kMaxFileBytes, so no line or
// column number gets near the limit of an int.
Where At(const toml::source_region& region) {
    return {static_cast<int>(region.begin.line), static_cast<int>(region.begin.column)};
}
Where At(const toml::node& node) { return At(node.source()); }
Where At(const toml::key& key) { return At(key.source()); }

// Reads the tables of one file, collecting every problem it finds.
class Reader {
public:
    explicit Reader(Problems& problems) : problems_(problems) {}

    std::optional<Menu> read(const toml::table& top);

private:
    // Belongs to the caller and must outlive the Reader. It is also how failure travels:
    // checkKeys(), settings() and password() give their callers no failure result, so read() asks
    // it at the end whether a menu may be returned.
    Problems& problems_;

    void error(const Where& at, const std::string& text) { problems_.error(at, text); }

    // Every key of table must be one of known; what names the table in
    // the message.
    void checkKeys(const toml::table& table, const std::set<std::string>& known, const std::string& what);

    std::optional<std::int64_t> integer(const toml::node& node, const std::string& what, std::int64_t low,
                                        std::int64_t high);
    std::optional<bool> boolean(const toml::node& node, const std::string& what);
    // A string in CP437 bytes; a zero character is refused unless
    // zeroAllowed (digests of the first release hold any byte).
    std::optional<std::string> text(const toml::node& node, const std::string& what, bool zeroAllowed = false);
    // A name of a page or application: not blank, at most 35 bytes.
    std::optional<std::string> name(const toml::node& node, const std::string& what);
    Password password(const toml::table& table, const std::string& key, std::size_t fieldSize,
                      const std::string& what);

    void settings(const toml::table& table, Settings& out);
    std::optional<Page> page(const toml::table& table, int defaultNumber);
    std::optional<Application> application(const toml::table& table, int defaultSlot);
    std::optional<std::vector<std::string>> commands(const toml::node& node);
    std::optional<ProgramRun> program(const toml::table& table);
};

// Goes on after an unknown key, so that one run reports all of them in the table. The place given
// is that of the key, not of its value.
void Reader::checkKeys(const toml::table& table, const std::set<std::string>& known, const std::string& what) {
    for (auto&& [key, node] : table) {
        (void)node;
        // The key is compared in its shifted form, which is enough because the known keys are
        // plain ASCII. Unshift is needed just for showing it in the message.
        if (known.count(std::string(key.str())) == 0) {
            std::string list;
            for (const std::string& k : known) list += (list.empty() ? "" : ", ") + k;
            error(At(key), "unknown key \"" + Unshift(key.str()) + "\" in " + what + " (known: " + list + ")");
        }
    }
}

// Both bounds are allowed values. A float such as 3.0 or a quoted "3" is not converted but refused
// as the wrong type.
std::optional<std::int64_t> Reader::integer(const toml::node& node, const std::string& what, std::int64_t low,
                                            std::int64_t high) {
    const auto* value = node.as_integer();
    if (value == nullptr) {
        error(At(node), what + " must be a whole number");
        return std::nullopt;
    }
    const std::int64_t n = value->get();
    if (n < low || n > high) {
        error(At(node), what + " is " + std::to_string(n) + "; it must be " + std::to_string(low) + " to " +
                            std::to_string(high));
        return std::nullopt;
    }
    return n;
}

std::optional<bool> Reader::boolean(const toml::node& node, const std::string& what) {
    const auto* value = node.as_boolean();
    if (value == nullptr) {
        error(At(node), what + " must be true or false");
        return std::nullopt;
    }
    return value->get();
}

std::optional<std::string> Reader::text(const toml::node& node, const std::string& what, bool zeroAllowed) {
    const auto* value = node.as_string();
    if (value == nullptr) {
        error(At(node), what + " must be a string");
        return std::nullopt;
    }
    std::string out, problem;
    // Unshift has to come before the conversion, since the shifted characters have no CP437 form.
    // Callers measure the result, so their limits count CP437 bytes and not UTF-8 ones.
    if (!ToCp437(Unshift(value->get()), out, problem)) {
        error(At(node), what + ": " + problem);
        return std::nullopt;
    }
    if (!zeroAllowed && out.find('\0') != std::string::npos) {
        error(At(node), what + ": the character U+0000 has no place in it");
        return std::nullopt;
    }
    return out;
}

std::optional<std::string> Reader::name(const toml::node& node, const std::string& what) {
    std::optional<std::string> value = text(node, what);
    if (!value) return std::nullopt;
    // Holds for the empty string and for one made of spaces alone, since neither has a character
    // other than a space.
    if (value->find_first_not_of(' ') == std::string::npos) {
        error(At(node), what + " is empty");
        return std::nullopt;
    }
    if (value->size() > kNameBytes) {
        error(At(node), what + " is " + std::to_string(value->size()) + " characters long; at most " +
                            std::to_string(kNameBytes) + " fit");
        return std::nullopt;
    }
    return value;
}

// Reads key or key_digest, whichever is there. With neither, or after an error, the returned
// Password keeps its default kind and the error stands just in problems_, so a caller cannot tell
// the two cases apart from the result.
Password Reader::password(const toml::table& table, const std::string& key, std::size_t fieldSize,
                          const std::string& what) {
    Password out;
    const toml::node* typed = table.get(key);
    const toml::node* digest = table.get(key + "_digest");
    if (typed != nullptr && digest != nullptr) {
        error(At(*digest), what + ": give " + key + " or " + key + "_digest, not both");
        return out;
    }
    if (typed != nullptr) {
        // Set before the checks, so that the length messages below can point to the value.
        out.at = At(*typed);
        std::optional<std::string> value = text(*typed, what + " " + key);
        if (!value) return out;
        if (value->size() > kPasswordChars) {
            error(out.at, what + " " + key + " is " + std::to_string(value->size()) + " characters long; at most " +
                              std::to_string(kPasswordChars) + " are taken");
            return out;
        }
        // The typed text is kept as it is and not hashed here; the kind tells later code,
        // WritePassword among it, which of the two forms value holds.
        out.kind = Password::Kind::Text;
        out.value = *value;
    } else if (digest != nullptr) {
        out.at = At(*digest);
        // The digest is a CP437 string standing for raw bytes, hence zeroAllowed. Its length is
        // then compared as equal and not as a maximum, because a shorter one would not be a whole
        // stored field.
        std::optional<std::string> value = text(*digest, what + " " + key + "_digest", true);
        if (!value) return out;
        if (value->size() != fieldSize) {
            error(out.at, what + " " + key + "_digest is " + std::to_string(value->size()) +
                              " characters long; a stored digest here has " + std::to_string(fieldSize));
            return out;
        }
        out.kind = Password::Kind::Stored;
        out.value = *value;
    }
    return out;
}

// A key that is absent or refused leaves its field in out untouched. WriteMenuText in turn writes
// just the colours and lines that are set.
void Reader::settings(const toml::table& table, Settings& out) {
    checkKeys(table,
              {"colours", "lines", "system_password", "system_password_digest", "dos_password", "dos_password_digest"},
              "[settings]");
    if (const toml::node* colours = table.get("colours")) {
        if (const toml::table* t = colours->as_table()) {
            checkKeys(*t, {"desktop", "box", "spare", "title", "notice", "hotkey"}, "colours");
            // The position of a name in kColourKeys is also the index of its value in out.colours.
            // A name added there must be added to the set above too, or checkKeys refuses it.
            for (std::size_t i = 0; i < kColourKeys.size(); ++i)
                if (const toml::node* c = t->get(kColourKeys[i]))
                    if (auto v = integer(*c, std::string("colour ") + kColourKeys[i], 0, 255))
                        out.colours[i] = static_cast<int>(*v);
        } else {
            error(At(*colours), "colours must be a table, e.g. { desktop = 23, box = 112 }");
        }
    }
    if (const toml::node* lines = table.get("lines"))
        if (auto v = integer(*lines, "lines", 0, 255)) out.lines = static_cast<int>(*v);
    out.systemPassword = password(table, "system_password", kLongPasswordField, "[settings]");
    out.dosPassword = password(table, "dos_password", kLongPasswordField, "[settings]");
}

// Looks at the whole array even after a bad line, so that each bad line gets its message. An empty
// array is valid and gives an empty list.
std::optional<std::vector<std::string>> Reader::commands(const toml::node& node) {
    const toml::array* array = node.as_array();
    if (array == nullptr) {
        error(At(node), "commands must be an array of strings, one a line");
        return std::nullopt;
    }
    std::vector<std::string> lines;
    std::size_t bytes = 0;
    bool ok = true;
    for (const toml::node& item : *array) {
        std::optional<std::string> line = text(item, "a command line");
        if (!line) {
            ok = false;
            continue;
        }
        if (line->find('}') != std::string::npos) {
            error(At(item), "a command line cannot hold \"}\": the menu file ends each line with it");
            ok = false;
            continue;
        }
        // The extra byte is the line end: "C:" takes 3. The six lines "C:", "CD \USR\BIN", "LS
        // -L", "C:", "CD \MENU" and "1" take 29 + 6 = 35 of the 120 bytes.
        bytes += line->size() + 1;
        lines.push_back(*line);
    }
    // Judged just when all lines were accepted, since refused lines are not in the sum and the
    // number in the message would be too low.
    if (ok && bytes > kCommandBytes) {
        error(At(node), "the command lines take " + std::to_string(bytes) + " bytes with their line ends; the field holds " +
                            std::to_string(kCommandBytes));
        return std::nullopt;
    }
    if (!ok) return std::nullopt;
    return lines;
}

// The caller must have made sure that table has the key "program", because it is looked up and
// dereferenced without a test.
std::optional<ProgramRun> Reader::program(const toml::table& table) {
    ProgramRun run;
    const toml::node& node = *table.get("program");
    run.at = At(node);
    bool ok = true;
    // Takes one name, from a plain string or from an array item. A bad one clears ok but does not
    // stop the loop, so the others are checked too.
    const auto alternative = [&](const toml::node& item) {
        const auto* value = item.as_string();
        if (value == nullptr || value->get().empty() || value->get().find('\0') != std::string::npos) {
            error(At(item), "program must name a program: a path or a name on PATH");
            ok = false;
            return;
        }
        // Kept in UTF-8, unlike arguments and command lines, which text() turns into CP437.
        // WriteMenuText must therefore write these names with QuotedUtf8 and not with Quoted.
        run.alternatives.push_back(Unshift(value->get()));
    };
    // The order of the array is kept in run.alternatives. A single string gives a list of one, so
    // later code meets one shape.
    if (const toml::array* array = node.as_array()) {
        for (const toml::node& item : *array) alternative(item);
        if (array->empty()) {
            error(run.at, "program lists no program");
            ok = false;
        }
    } else {
        alternative(node);
    }
    if (const toml::node* arguments = table.get("arguments")) {
        if (auto value = text(*arguments, "arguments")) {
            if (value->find('}') != std::string::npos) {
                error(At(*arguments), "arguments cannot hold \"}\": the menu file ends each line with it");
                ok = false;
            }
            // Also reached after the "}" error above; that does no harm, as ok is false by then
            // and run is dropped.
            run.arguments = *value;
        } else {
            ok = false;
        }
    }
    if (const toml::node* pause = table.get("pause")) {
        if (auto value = boolean(*pause, "pause")) run.pause = *value;
        else ok = false;
    }
    if (const toml::node* optional = table.get("optional")) {
        if (auto value = boolean(*optional, "optional")) run.optional = *value;
        else ok = false;
    }
    if (!ok) return std::nullopt;
    return run;
}

// defaultSlot is used when the table has no slot key. It may be one past kSlots, when the entry
// before took the last slot, and is then an error here.
std::optional<Application> Reader::application(const toml::table& table, int defaultSlot) {
    checkKeys(table,
              {"slot", "name", "commands", "program", "arguments", "pause", "optional", "password", "password_digest"},
              "[[page.application]]");
    Application app;
    app.at = At(table);
    app.slot = defaultSlot;
    // Without a slot key the table's own place stands in, so that page() has a position to give if
    // the slot turns out to be taken.
    app.slotAt = app.at;
    bool ok = true;
    if (const toml::node* slot = table.get("slot")) {
        app.slotAt = At(*slot);
        // The default is left out of account when a slot is given, so an entry after the last slot
        // can still name a free lower one.
        if (auto v = integer(*slot, "slot", 1, kSlots)) app.slot = static_cast<int>(*v);
        else ok = false;
    } else if (defaultSlot > kSlots) {
        error(app.at, "this application would take slot " + std::to_string(defaultSlot) + "; a page has " +
                          std::to_string(kSlots) + " slots");
        ok = false;
    }
    if (const toml::node* n = table.get("name")) {
        app.nameAt = At(*n);
        if (auto v = name(*n, "application name")) app.name = *v;
        else ok = false;
    } else {
        error(app.at, "this application has no name");
        ok = false;
    }
    const toml::node* commandList = table.get("commands");
    // An application holds command lines or a program, never both. With program present, the keys
    // arguments, pause and optional are read by program().
    if (table.get("program") != nullptr) {
        if (commandList != nullptr) {
            error(At(*commandList), "give commands or program, not both");
            ok = false;
        } else if (auto run = program(table)) {
            app.program = *run;
        } else {
            ok = false;
        }
    } else {
        // These keys mean something just beside program, so alone or next to commands they are
        // reported and not silently dropped.
        for (const char* key : {"arguments", "pause", "optional"})
            if (const toml::node* n = table.get(key)) {
                error(At(*n), std::string(key) + " goes with program");
                ok = false;
            }
        // Neither commands nor program is required: such an application is returned with an empty
        // command list.
        if (commandList != nullptr) {
            app.commandsAt = At(*commandList);
            if (auto lines = commands(*commandList)) app.commands = *lines;
            else ok = false;
        }
    }
    // A bad password does not clear ok. The application is still returned, so its slot takes part
    // in the duplicate check, and the recorded error stops the menu in read().
    app.password = password(table, "password", kShortPasswordField, "application");
    if (!ok) return std::nullopt;
    return app;
}

// Checks number, name, password and applications one after the other without stopping at the first
// error. One exception is an application key that is no array, which leaves nothing more to look
// at.
std::optional<Page> Reader::page(const toml::table& table, int defaultNumber) {
    checkKeys(table, {"number", "name", "password", "password_digest", "application"}, "[[page]]");
    Page page;
    page.at = At(table);
    page.number = defaultNumber;
    page.numberAt = page.at;
    bool ok = true;
    if (const toml::node* number = table.get("number")) {
        page.numberAt = At(*number);
        if (auto v = integer(*number, "page number", 1, kPages)) page.number = static_cast<int>(*v);
        else ok = false;
    } else if (defaultNumber > kPages) {
        error(page.at, "this page would be page " + std::to_string(defaultNumber) + "; a menu has " +
                           std::to_string(kPages) + " pages");
        ok = false;
    }
    if (const toml::node* n = table.get("name")) {
        page.nameAt = At(*n);
        if (auto v = name(*n, "page name")) page.name = *v;
        else ok = false;
    } else {
        error(page.at, "this page has no name");
        ok = false;
    }
    page.password = password(table, "password", kShortPasswordField, "page");

    if (const toml::node* list = table.get("application")) {
        const toml::array* array = list->as_array();
        if (array == nullptr) {
            error(At(*list), "application must be an array of tables: [[page.application]]");
            return std::nullopt;
        }
        // Maps each slot to the place where it was first given, for the duplicate message.
        std::map<int, Where> seen;
        int next = 1;
        for (const toml::node& item : *array) {
            const toml::table* t = item.as_table();
            if (t == nullptr) {
                error(At(item), "an application must be a table: [[page.application]]");
                ok = false;
                continue;
            }
            std::optional<Application> app = application(*t, next);
            if (!app) {
                ok = false;
                // The slot of a refused entry is unknown, so it is counted as having taken the
                // default. Otherwise the next entry without a slot would get the same number.
                ++next;
                continue;
            }
            // Numbering goes on from the slot actually used: after an entry with slot = 5, one
            // without the key gets 6. A later slot = 2 is allowed and makes the one after it
            // default to 3.
            next = app->slot + 1;
            // emplace leaves an existing entry alone, so on a duplicate `it` still points to the
            // first use, whose line the message gives.
            if (auto [it, fresh] = seen.emplace(app->slot, app->slotAt); !fresh) {
                error(app->slotAt, "slot " + std::to_string(app->slot) + " of page " + std::to_string(page.number) +
                                       " is listed twice (first at line " + std::to_string(it->second.line) + ")");
                ok = false;
                continue;
            }
            page.applications.push_back(*app);
        }
        if (array->size() > static_cast<std::size_t>(kSlots)) {
            error(At(*list), "page " + std::to_string(page.number) + " lists " + std::to_string(array->size()) +
                                 " applications; a page has " + std::to_string(kSlots) + " slots");
            ok = false;
        }
    }
    // Asked just when nothing else failed: if all entries were refused, the list is empty for
    // reasons already reported.
    if (ok && page.applications.empty()) {
        error(page.at, "page " + std::to_string(page.number) + " lists no application; a page always has its first entry");
        ok = false;
    }
    if (!ok) return std::nullopt;
    // The file may list slots in any order, but the result has them ascending. Duplicates were
    // turned away above, so no two compare equal and the sort need not be stable.
    std::sort(page.applications.begin(), page.applications.end(),
              [](const Application& a, const Application& b) { return a.slot < b.slot; });
    return page;
}

// Reads all it can and leaves the decision to the end: a bad page is skipped while the others are
// still checked, so one run shows the problems of the whole file.
std::optional<Menu> Reader::read(const toml::table& top) {
    checkKeys(top, {"settings", "page"}, "the file");
    Menu menu;
    if (const toml::node* settings = top.get("settings")) {
        if (const toml::table* t = settings->as_table())
            this->settings(*t, menu.settings);
        else
            error(At(*settings), "settings must be a table: [settings]");
    }
    const toml::node* list = top.get("page");
    // Null both when page is absent and when it is no array, so the branches below must test list
    // first to give the right message.
    const toml::array* pages = list != nullptr ? list->as_array() : nullptr;
    if (list == nullptr) {
        // There is no node to take a place from, so the start of the file is given.
        error({1, 1}, "the file lists no page: a menu needs at least [[page]] number 1");
    } else if (pages == nullptr) {
        error(At(*list), "page must be an array of tables: [[page]]");
    } else {
        std::map<int, Where> seen;
        int next = 1;
        for (const toml::node& item : *pages) {
            const toml::table* t = item.as_table();
            if (t == nullptr) {
                error(At(item), "a page must be a table: [[page]]");
                continue;
            }
            // this-> is needed, because the variable being declared already hides the method of
            // the same name.
            std::optional<Page> page = this->page(*t, next);
            if (!page) {
                ++next;
                continue;
            }
            // Works as the slots do in page(): a page without a number follows the last accepted
            // one, and a refused page counts as one.
            next = page->number + 1;
            if (auto [it, fresh] = seen.emplace(page->number, page->numberAt); !fresh) {
                error(page->numberAt, "page " + std::to_string(page->number) + " is listed twice (first at line " +
                                          std::to_string(it->second.line) + ")");
                continue;
            }
            menu.pages.push_back(*page);
        }
        if (pages->size() > static_cast<std::size_t>(kPages))
            error(At(*list), "the file lists " + std::to_string(pages->size()) + " pages; a menu has " +
                                 std::to_string(kPages));
        if (pages->empty()) error(At(*list), "the file lists no page");
    }
    // The one gate for all errors. The loop above skips bad pages without a flag of its own, so
    // without this test a menu with pages or passwords left out would be returned.
    if (problems_.failed()) return std::nullopt;
    std::sort(menu.pages.begin(), menu.pages.end(), [](const Page& a, const Page& b) { return a.number < b.number; });
    return menu;
}

// ------------------------------------------------------------- writing --

// A string as TOML writes it: a literal string where one can hold it
// (DOS paths read best without doubled backslashes), else a basic one.
std::string QuotedUtf8(const std::string& utf8) {
    // The formatter prints nodes, so the string is wrapped in a TOML value first. The flag for
    // Unicode strings keeps a character such as "é" readable in place of an escape.
    std::ostringstream out;
    const toml::value<std::string> value(utf8);
    out << toml::toml_formatter(value, toml::format_flags::allow_literal_strings |
                                           toml::format_flags::allow_unicode_strings);
    return out.str();
}

// For the fields the Reader turned into CP437: names, command lines, arguments and passwords.
// Program names stay in UTF-8 and go to QuotedUtf8 directly.
std::string Quoted(const std::string& cp437) { return QuotedUtf8(ToUtf8(cp437)); }

std::string Integer(int value) { return std::to_string(value); }

// Mirrors Reader::password: the kind picks the key, and a Password of neither kind writes nothing,
// which reads back as no password.
void WritePassword(std::string& out, const std::string& key, const Password& password) {
    if (password.kind == Password::Kind::Stored) out += key + "_digest = " + Quoted(password.value) + "\n";
    if (password.kind == Password::Kind::Text) out += key + " = " + Quoted(password.value) + "\n";
}

// An array of quoted strings on one line, or one item a line when that
// is long.
std::string StringArray(const std::vector<std::string>& quoted, std::size_t room) {
    // Two for the brackets, then two for a separator after each item, the last one included. So
    // 'C:' and 'LS -L' count 2 + 6 + 9 = 17 though the line takes 15; an array just under room may
    // be split early, but never runs over.
    std::size_t length = 2;
    for (const std::string& q : quoted) length += q.size() + 2;
    std::string out = "[";
    if (length <= room) {
        for (std::size_t i = 0; i < quoted.size(); ++i) out += (i == 0 ? "" : ", ") + quoted[i];
        return out + "]";
    }
    out += "\n";
    // The comma after the last item is allowed in a TOML array, so all items can be written alike.
    for (const std::string& q : quoted) out += "    " + q + ",\n";
    return out + "]";
}

}  // namespace

// The checks run from cheap to costly and the order matters: size and line length before the
// parser sees the text, then the shift it needs, then the parse, and the Reader last. Each stage
// stops at its first error except the Reader, which collects.
std::optional<Menu> ReadMenuText(std::string_view text, Problems& problems) {
    if (text.size() > kMaxFileBytes) {
        problems.error({}, problems.source() + ": the file holds " + std::to_string(text.size()) +
                               " bytes; a menu file is at most " + std::to_string(kMaxFileBytes));
        return std::nullopt;
    }
    // A key can only be as deep as its line is long: long lines are
    // refused before the parser could recurse on them.
    int line = 1;
    std::size_t start = 0;
    // Runs one step past the end so that a last line without '\n' is measured too; the size test
    // comes first, so text[i] is not read there.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\n') continue;
        // The '\n' is not counted, but a '\r' before it is. A line of 4096 bytes passes; one of
        // 4097 is reported at column 4097, the first byte too many.
        if (i - start > kMaxLineBytes) {
            problems.error({line, static_cast<int>(kMaxLineBytes) + 1},
                           "the line is longer than " + std::to_string(kMaxLineBytes) + " bytes");
            return std::nullopt;
        }
        ++line;
        start = i + 1;
    }

    std::string shifted;
    Where refused;
    if (!ShiftForParser(text, shifted, refused)) {
        problems.error(refused, "a character of the private-use plane U+F0000 to U+FFFFF has no place in a menu file");
        return std::nullopt;
    }
    toml::parse_result parsed = toml::parse(std::string_view(shifted), std::string_view(problems.source()));
    if (!parsed) {
        const toml::parse_error& e = parsed.error();
        // The description can quote characters from the shifted text, so they are mapped back
        // before a user sees them.
        problems.error(At(e.source()), Unshift(e.description()));
        return std::nullopt;
    }
    return Reader(problems).read(parsed.table());
}

std::string WriteMenuText(const Menu& menu) {
    std::string out = "# A KARVO menu: karvo-menu import DIR FILE writes it into a menu directory.\n";
    out += "# Text is UTF-8 here and code page 437 in the menu files; see karvo-menu(1).\n\n";

    const Settings& s = menu.settings;
    out += "[settings]\n";
    std::string colours;
    for (std::size_t i = 0; i < kColourKeys.size(); ++i)
        if (s.colours[i]) colours += (colours.empty() ? "" : ", ") + std::string(kColourKeys[i]) + " = " + Integer(*s.colours[i]);
    if (!colours.empty()) out += "colours = { " + colours + " }\n";
    if (s.lines) out += "lines = " + Integer(*s.lines) + "\n";
    WritePassword(out, "system_password", s.systemPassword);
    WritePassword(out, "dos_password", s.dosPassword);

    for (const Page& page : menu.pages) {
        out += "\n[[page]]\nnumber = " + Integer(page.number) + "\nname = " + Quoted(page.name) + "\n";
        WritePassword(out, "password", page.password);
        for (const Application& app : page.applications) {
            out += "\n[[page.application]]\nslot = " + Integer(app.slot) + "\nname = " + Quoted(app.name) + "\n";
            if (!app.commands.empty()) {
                std::vector<std::string> lines;
                for (const std::string& l : app.commands) lines.push_back(Quoted(l));
                out += "commands = " + StringArray(lines, 100 - 11) + "\n";
            }
            if (const auto& run = app.program) {
                std::vector<std::string> names;
                for (const std::string& a : run->alternatives) names.push_back(QuotedUtf8(a));
                // One alternative is written as a plain string, several as a list.
                out += "program = " + (names.size() == 1 ? names.front() : StringArray(names, 100 - 10)) + "\n";
                if (!run->arguments.empty()) out += "arguments = " + Quoted(run->arguments) + "\n";
                if (run->pause) out += "pause = true\n";
                if (run->optional) out += "optional = true\n";
            }
            WritePassword(out, "password", app.password);
        }
    }
    return out;
}

}  // namespace menutext
