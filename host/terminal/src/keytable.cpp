#include "host/keytable.h"

#include <algorithm>
#include <array>
#include <string>

namespace host {
namespace {

constexpr char kEsc = '\x1b';
// xterm's modifier parameter: 2 (Shift) to 16 (Meta+Ctrl+Alt+Shift).
constexpr int kFirstModifier = 2, kLastModifier = 16;

// The keys named by a final letter after CSI or SS3.
struct LetterKey {
    char letter;
    KeyName name;
};
constexpr LetterKey kLetters[] = {
    {'A', KeyName::Up},   {'B', KeyName::Down}, {'C', KeyName::Right}, {'D', KeyName::Left},
    {'H', KeyName::Home}, {'F', KeyName::End},  {'P', KeyName::F1},    {'Q', KeyName::F2},
    {'R', KeyName::F3},   {'S', KeyName::F4},
};

// rxvt's lower-case cursor letters: Shift after CSI, Ctrl after SS3.
constexpr LetterKey kRxvtLetters[] = {
    {'a', KeyName::Up}, {'b', KeyName::Down}, {'c', KeyName::Right}, {'d', KeyName::Left},
};

// The keys of "CSI number ~", with the modifiers the number itself carries
// (rxvt and the Linux console send Shift+F3..F10 as F13..F20).
struct NumberedKey {
    int number;
    KeyName name;
    int mods;
};
constexpr NumberedKey kNumbered[] = {
    {1, KeyName::Home, 0},  {7, KeyName::Home, 0},  {2, KeyName::Ins, 0},   {3, KeyName::Del, 0},
    {4, KeyName::End, 0},   {8, KeyName::End, 0},   {5, KeyName::PgUp, 0},  {6, KeyName::PgDn, 0},
    {11, KeyName::F1, 0},   {12, KeyName::F2, 0},   {13, KeyName::F3, 0},   {14, KeyName::F4, 0},
    {15, KeyName::F5, 0},   {17, KeyName::F6, 0},   {18, KeyName::F7, 0},   {19, KeyName::F8, 0},
    {20, KeyName::F9, 0},   {21, KeyName::F10, 0},  {23, KeyName::F11, 0},  {24, KeyName::F12, 0},
    {25, KeyName::F3, kModShift},  {26, KeyName::F4, kModShift},  {28, KeyName::F5, kModShift},
    {29, KeyName::F6, kModShift},  {31, KeyName::F7, kModShift},  {32, KeyName::F8, kModShift},
    {33, KeyName::F9, kModShift},  {34, KeyName::F10, kModShift},
};

// rxvt ends "CSI number" with $ for Shift, ^ for Ctrl, @ for both.
struct RxvtEnd {
    char end;
    int mods;
};
constexpr RxvtEnd kRxvtEnds[] = {{'$', kModShift}, {'^', kModCtrl}, {'@', kModCtrl | kModShift}};

// The keypad in application mode: SS3 and a letter for what it types.
constexpr char kKeypadFirst = 'j';
constexpr char kKeypadTyped[] = "*+,-./0123456789";  // SS3 j .. SS3 y
constexpr KeyMeaning Named(KeyName name, int mods = 0) { return KeyMeaning{name, 0, mods}; }
constexpr KeyMeaning Typed(char ch) { return KeyMeaning{KeyName::None, ch, 0}; }

constexpr int ModifierBits(int m) { return (m - 1) & 0xF; }

// One fixed form: its bytes and the key it names.
struct FixedForm {
    std::array<char, 12> bytes{};
    std::size_t length = 0;
    KeyMeaning key{};

    constexpr FixedForm& add(std::string_view text) {
        for (char c : text) bytes[length++] = c;
        return *this;
    }
    constexpr FixedForm& add(int number) {
        char digits[4] = {};
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + number % 10);
            number /= 10;
        } while (number > 0);
        while (n > 0) bytes[length++] = digits[--n];
        return *this;
    }
    constexpr FixedForm& add(char c) {
        bytes[length++] = c;
        return *this;
    }
    constexpr std::string_view view() const { return {bytes.data(), length}; }
};

constexpr FixedForm Csi() { return FixedForm{}.add("\x1b["); }
constexpr FixedForm Ss3() { return FixedForm{}.add("\x1bO"); }

struct FixedForms {
    std::array<FixedForm, 1024> forms{};
    std::size_t count = 0;
    constexpr void put(FixedForm form, const KeyMeaning& key) {
        form.key = key;
        forms[count++] = form;
    }
};

// Every fixed form, family by family.
constexpr FixedForms Generate() {
    FixedForms all;
    // xterm and its relatives: a final letter after CSI or SS3, alone or
    // with the modifier parameter.
    for (const LetterKey& k : kLetters) {
        all.put(Csi().add(k.letter), Named(k.name));
        all.put(Ss3().add(k.letter), Named(k.name));
        for (int m = kFirstModifier; m <= kLastModifier; ++m) {
            all.put(Csi().add("1;").add(m).add(k.letter), Named(k.name, ModifierBits(m)));
            all.put(Ss3().add(m).add(k.letter), Named(k.name, ModifierBits(m)));
        }
    }
    for (const LetterKey& k : kRxvtLetters) {
        all.put(Csi().add(k.letter), Named(k.name, kModShift));
        all.put(Ss3().add(k.letter), Named(k.name, kModCtrl));
    }
    // VT220's numbered keys, with xterm's modifier parameter and rxvt's ends.
    for (const NumberedKey& k : kNumbered) {
        all.put(Csi().add(k.number).add('~'), Named(k.name, k.mods));
        for (int m = kFirstModifier; m <= kLastModifier; ++m)
            all.put(Csi().add(k.number).add(';').add(m).add('~'), Named(k.name, k.mods | ModifierBits(m)));
        for (const RxvtEnd& e : kRxvtEnds) all.put(Csi().add(k.number).add(e.end), Named(k.name, k.mods | e.mods));
    }
    all.put(Csi().add('Z'), Named(KeyName::BackTab));
    // The Linux console's F1 to F5.
    for (int n = 1; n <= 5; ++n) all.put(Csi().add('[').add(static_cast<char>('A' + n - 1)), Named(FunctionKey(n)));
    for (std::size_t i = 0; kKeypadTyped[i] != 0; ++i)
        all.put(Ss3().add(static_cast<char>(kKeypadFirst + i)), Typed(kKeypadTyped[i]));
    all.put(Ss3().add('M'), Typed('\r'));
    all.put(Ss3().add('X'), Typed('='));
    return all;
}

constexpr FixedForms kGenerated = Generate();

// The fixed forms sorted by their bytes, made by the compiler: the table
// costs nothing when a program starts.
template <std::size_t N>
constexpr std::array<FixedForm, N> Sorted(const FixedForms& all) {
    std::array<FixedForm, N> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = all.forms[i];
    std::sort(out.begin(), out.end(), [](const FixedForm& a, const FixedForm& b) { return a.view() < b.view(); });
    return out;
}

constexpr auto kFixed = Sorted<kGenerated.count>(kGenerated);

constexpr std::size_t LongestFixed() {
    std::size_t n = 0;
    for (const FixedForm& f : kFixed) n = std::max(n, f.length);
    return n;
}

std::string_view BytesOf(const FixedForm& f) { return f.view(); }
std::string_view BytesOf(const std::pair<std::string, KeyMeaning>& e) { return e.first; }

// The first sequence of a sorted range that is not below text.
template <typename Range>
auto NotBelow(const Range& range, std::string_view text) {
    return std::lower_bound(range.begin(), range.end(), text,
                            [](const auto& e, std::string_view t) { return BytesOf(e) < t; });
}

}  // namespace

KeyTable KeyTable::Standard() {
    KeyTable t;
    t.longest_ = LongestFixed();
    return t;
}

void KeyTable::add(std::string_view bytes, const KeyMeaning& key) {
    if (bytes.size() < 2 || bytes[0] != kEsc) return;
    auto at = NotBelow(own_, bytes);
    if (at != own_.end() && at->first == bytes) {
        own_[static_cast<std::size_t>(at - own_.begin())].second = key;
    } else {
        own_.emplace(own_.begin() + (at - own_.begin()), std::string(bytes), key);
    }
    longest_ = std::max(longest_, bytes.size());
}

// The terminal's own sequences first: they win over a fixed form.
const KeyMeaning* KeyTable::exact(std::string_view bytes) const {
    auto own = NotBelow(own_, bytes);
    if (own != own_.end() && own->first == bytes) return &own->second;
    auto fixed = NotBelow(kFixed, bytes);
    if (fixed != kFixed.end() && fixed->view() == bytes) return &fixed->key;
    return nullptr;
}

bool KeyTable::begins(std::string_view text) const {
    auto longer = [&](std::string_view candidate) { return candidate.size() > text.size() && candidate.starts_with(text); };
    auto own = NotBelow(own_, text);
    if (own != own_.end() && own->first == text) ++own;
    if (own != own_.end() && longer(own->first)) return true;
    auto fixed = NotBelow(kFixed, text);
    if (fixed != kFixed.end() && fixed->view() == text) ++fixed;
    return fixed != kFixed.end() && longer(fixed->view());
}

KeyTable::Match KeyTable::find(std::string_view text, bool ended, KeyMeaning& key, std::size_t& length) const {
    if (!ended && begins(text)) return Match::Begun;  // more may come: wait for it
    for (std::size_t n = std::min(longest_, text.size()); n >= 2; --n) {
        const KeyMeaning* found = exact(text.substr(0, n));
        if (found == nullptr) continue;
        key = *found;
        length = n;
        return Match::Key;
    }
    return Match::None;
}

std::size_t KeyTable::size() const {
    std::size_t n = kFixed.size();
    for (const Entry& e : own_)
        if (NotBelow(kFixed, e.first) == kFixed.end() || NotBelow(kFixed, e.first)->view() != e.first) ++n;
    return n;
}

}  // namespace host
