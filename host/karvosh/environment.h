// The environment the command processor keeps and hands to its children.
#pragma once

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

private:
    std::vector<std::pair<std::string, std::string>> vars_;
};

}  // namespace karvosh
