// The command lines of karvo-menu and karvo-demo, read as GNU programs
// read theirs (getopt_long): "--page=3" and "--page 3" alike, a unique
// prefix of a long option for the option, "--" ending the options, and
// getopt_long's own line on standard error for an option it does not know
// or one that lacks its value ("karvo-menu: unrecognized option '--frob'").
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tools {

// One option: its long name, whether it takes a value, and its one-letter
// form, if it has one.
struct Option {
    const char* name;
    bool takesValue = false;
    char letter = 0;
};

// What a command line holds: each option given, in order, with its value
// (empty for an option without one), and the operands.
struct CommandLine {
    std::vector<std::pair<std::string, std::string>> options;
    std::vector<std::string> operands;

    bool has(const std::string& name) const;
    // The value of the last of name's occurrences, nullopt when not given.
    std::optional<std::string> value(const std::string& name) const;
};

// Reads args (the words after the program's name; for a subcommand, the
// words after its name), whose options are the known ones. Options and
// operands may come in any order, up to "--" or, when lastParsed is not 0,
// up to operand number lastParsed: what follows is operands as they stand,
// so that a program's own arguments ("add DIR htop -d 10") are never read
// as options here. nullopt after getopt_long's line on standard error,
// which names program.
std::optional<CommandLine> ParseCommandLine(const char* program, const std::vector<std::string>& args,
                                            std::span<const Option> known, std::size_t lastParsed = 0);

// True for the DOS form of asking for help, "/?".
bool IsDosHelp(const std::string& arg);

}  // namespace tools
