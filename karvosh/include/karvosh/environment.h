// The environment the command processor keeps and hands to its children.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace karvosh {

class Environment {
public:
    Environment() = default;
    // From a NAME=VALUE array ending in a null pointer (environ).
    static Environment FromArray(char** envp);

    // The exact name first, then a name that differs only in case (DOS
    // variable names are not case-sensitive).
    std::optional<std::string> get(const std::string& name) const;
    // An empty value removes the variable.
    void set(const std::string& name, const std::string& value);
    // NAME=VALUE texts in the order the variables were first set.
    std::vector<std::string> entries() const;
    // The room the variables take: NAME=VALUE and a terminating byte each.
    std::size_t size() const;
    // The room they would take after set(name, value).
    std::size_t sizeWith(const std::string& name, const std::string& value) const;

private:
    using Vars = std::vector<std::pair<std::string, std::string>>;
    Vars::const_iterator find(const std::string& name) const;
    Vars vars_;
};

}  // namespace karvosh
