// The keys of the browser's list that the chooser hands back: paging,
// first and last entry, and the search by a typed name.
#include <algorithm>

#include "console/console.h"
#include "console/keys.h"
#include "console/text.h"
#include "locator/locator.h"

namespace locator {
namespace {

int PerPage(const PickListState& s) { return s.layout.rows * s.layout.columns; }

// Characters that can begin or continue a name in the list: those of DOS
// names (letters of every kind included) and the "[" of a drive.
bool TypedNameChar(int key) { return key > ' ' && key != 127 && key != 255; }

bool StartsWith(std::string_view entryName, std::string_view name) {
    return name.size() <= kEntryNameWidth && entryName.substr(0, name.size()) == name;
}

// The first entry from `from` on (wrapping once past the last) whose
// name starts with name; 0 when none does.
int FindFrom(const PickListState& s, const BrowseState& browse, int from, const std::string& name) {
    for (int i = 0; i < s.count; ++i) {
        const int entry = (from - 1 + i) % s.count + 1;
        if (StartsWith(browse.browseList.name(entry), name)) return entry;
    }
    return 0;
}

bool AllSame(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [&](char c) { return c == text.front(); });
}

void TypeLetter(PickListState& s, const BrowseState& browse, char letter, TypedName& typed) {
    const std::uint32_t now = console::TickCount();
    if (now - typed.lastKey > static_cast<std::uint32_t>(kTypedNameTicks)) typed.text.clear();
    typed.lastKey = now;
    typed.text += letter;
    // A name that goes on from the one found may still be that entry's; a
    // new first letter looks from the next entry on.
    int found = FindFrom(s, browse, typed.text.size() == 1 ? s.current % s.count + 1 : s.current, typed.text);
    if (found == 0 && AllSame(typed.text)) {
        // "hh" steps on to the next entry that starts with h.
        typed.text.resize(1);
        found = FindFrom(s, browse, s.current % s.count + 1, typed.text);
    }
    if (found == 0) {
        console::Beep();
        return;
    }
    HighlightEntry(s, found);
}

}  // namespace

bool BrowseKey(PickListState& s, const BrowseState& browse, int key, TypedName& typed) {
    if (key > 0 && TypedNameChar(key) && s.count > 0) {
        TypeLetter(s, browse, console::NameUpperCase(static_cast<char>(key)), typed);
        return true;
    }
    typed.text.clear();
    switch (-key) {
    case console::kScanPgDn:
        if (s.current + PerPage(s) <= s.count) s.pageFirst += PerPage(s);
        HighlightEntry(s, s.current + PerPage(s));
        return true;
    case console::kScanPgUp:
        s.pageFirst = std::max(1, s.pageFirst - PerPage(s));
        HighlightEntry(s, s.current - PerPage(s));
        return true;
    case console::kScanHome:
        s.pageFirst = 1;
        HighlightEntry(s, 1);
        return true;
    case console::kScanEnd:
        HighlightEntry(s, s.count);
        return true;
    default:
        return false;
    }
}

}  // namespace locator
