/*
 * Keeps the variables as an ordered list of name and value pairs. Lookups go through it first for
 * the exact name and then ignoring case, so an inherited Path answers to PATH. Sizes are computed
 * from the list on demand; set itself checks no limit, so a caller that has one asks sizeWith
 * first.
 */
#include "karvosh/environment.h"

#include <algorithm>

#include "host/cp437.h"

namespace karvosh {
namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    const auto same = [](char x, char y) { return host::DosUpper(x) == host::DosUpper(y); };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same);
}

}  // namespace

Environment Environment::FromArray(char** envp) {
    Environment env;
    for (char** p = envp; p && *p; ++p) {
        const std::string item = *p;
        const std::size_t eq = item.find('=');
        // Items with no "=" or with nothing before it have no name to be found by and are dropped.
        if (eq == std::string::npos || eq == 0) continue;
        env.vars_.emplace_back(item.substr(0, eq), item.substr(eq + 1));
    }
    return env;
}

std::optional<std::string> Environment::get(const std::string& name) const {
    for (const auto& [n, v] : vars_)
        if (n == name) return v;
    for (const auto& [n, v] : vars_)
        if (SameIgnoringCase(n, name)) return v;
    return std::nullopt;
}

Environment::Vars::const_iterator Environment::find(const std::string& name) const {
    auto it = std::find_if(vars_.begin(), vars_.end(), [&](const auto& v) { return v.first == name; });
    if (it == vars_.end())
        it = std::find_if(vars_.begin(), vars_.end(), [&](const auto& v) { return SameIgnoringCase(v.first, name); });
    return it;
}

void Environment::set(const std::string& name, const std::string& value) {
    // Turns the const iterator into one that can be changed; a name not found gives end() here
    // too.
    auto it = vars_.begin() + (find(name) - vars_.cbegin());
    if (value.empty()) {
        if (it != vars_.end()) vars_.erase(it);
        return;
    }
    // The stored spelling of the name stays: setting PATH where Path exists changes the value of
    // Path.
    if (it != vars_.end())
        it->second = value;
    else
        vars_.emplace_back(name, value);
}

std::size_t Environment::size() const {
    std::size_t n = 0;
    for (const auto& [name, value] : vars_) n += name.size() + value.size() + 2;
    return n;
}

std::size_t Environment::sizeWith(const std::string& name, const std::string& value) const {
    std::size_t n = size();
    const auto it = find(name);
    // Takes the old entry off before the new one is added: with A=1 (4 bytes) alone, setting A to
    // 123 gives 6, and an empty value gives 0.
    if (it != vars_.end()) n -= it->first.size() + it->second.size() + 2;
    if (!value.empty()) n += (it != vars_.end() ? it->first.size() : name.size()) + value.size() + 2;
    return n;
}

std::vector<std::string> Environment::entries() const {
    std::vector<std::string> out;
    for (const auto& [n, v] : vars_) out.push_back(n + "=" + v);
    return out;
}

}  // namespace karvosh
