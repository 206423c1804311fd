/*
 * Splits a program's words into named options and operands by running getopt_long over a private
 * copy of them. ParseCommandLine builds getopt's tables from the caller's list of options, maps
 * each code that comes back to that list, and collects the operands itself. Options are stored
 * under their long name whichever form was typed, so the lookups need that name alone. The scan
 * runs on getopt's global variables, so two calls must not overlap.
 */
#include "cmdline.h"

#include <getopt.h>

#include <cstring>

namespace tools {

bool CommandLine::has(const std::string& name) const {
    for (const auto& [option, unused] : options)
        if (option == name) return true;
    return false;
}

std::optional<std::string> CommandLine::value(const std::string& name) const {
    std::optional<std::string> last;
    for (const auto& [option, value] : options)
        if (option == name) last = value;
    return last;
}

std::optional<CommandLine> ParseCommandLine(const char* program, const std::vector<std::string>& args,
                                            std::span<const Option> known, std::size_t lastParsed) {
    // getopt_long works on a writable argv whose first word names the
    // program in its messages.
    std::vector<std::string> words;
    words.reserve(args.size() + 1);
    words.emplace_back(program);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers are taken only when words is complete, since adding a word later could move the
    // strings and leave argv dangling.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    // "+": no reordering; each operand is taken here as it comes, and the
    // scan goes on after it.
    std::string letters = "+";
    std::vector<option> longs;
    for (std::size_t i = 0; i < known.size(); ++i) {
        // Ids from 256 up cannot collide with a one-byte letter: the third option, index 2, comes
        // back as 258, and subtracting 256 gives its index again.
        const int id = 256 + static_cast<int>(i);
        longs.push_back({known[i].name, known[i].takesValue ? required_argument : no_argument, nullptr, id});
        if (known[i].letter != 0) letters += std::string(1, known[i].letter) + (known[i].takesValue ? ":" : "");
    }
    longs.push_back({nullptr, 0, nullptr, 0});

    CommandLine line;
    optind = 0;  // a fresh scan (GNU), for every call
    opterr = 1;
    for (;;) {
        const int before = optind == 0 ? 1 : optind;
        const int c = ::getopt_long(argc, argv.data(), letters.c_str(), longs.data(), nullptr);
        if (c == '?' || c == ':') return std::nullopt;
        if (c == -1) {
            // With "+", -1 means either the end of the words or an operand that stopped the scan;
            // only optind tells them apart.
            if (optind >= argc) break;
            // "--" was taken as the end of the options.
            if (optind == before + 1 && std::strcmp(argv[static_cast<std::size_t>(before)], "--") == 0) break;
            line.operands.emplace_back(argv[static_cast<std::size_t>(optind)]);
            ++optind;
            // With lastParsed 2, the words DIR htop -d 10 stop the scan after htop, and the loop
            // at the end takes -d and 10 as operands.
            if (lastParsed != 0 && line.operands.size() == lastParsed) break;
            continue;
        }
        const Option* given = c >= 256 ? &known[static_cast<std::size_t>(c - 256)] : nullptr;
        for (const Option& o : known)
            if (given == nullptr && o.letter == c) given = &o;
        if (given == nullptr) return std::nullopt;
        line.options.emplace_back(given->name, given->takesValue && optarg != nullptr ? optarg : "");
    }
    for (int i = optind; i < argc; ++i) line.operands.emplace_back(argv[static_cast<std::size_t>(i)]);
    return line;
}

bool IsDosHelp(const std::string& arg) { return arg == "/?"; }

}  // namespace tools
