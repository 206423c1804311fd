/*
 * Cuts command text into words by skipping blanks and reading up to the next blank outside double
 * quotes. Names and program arguments lose their quotes, and arguments also have backslashes
 * before a quote resolved; batch parameters stay as typed. A quote left open runs to the end of
 * the text.
 */
#include "karvosh/commandline.h"

namespace karvosh {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

CommandWords SplitCommand(std::string_view line) {
    CommandWords words;
    std::size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) ++i;
    bool quoted = false;
    for (; i < line.size() && (quoted || !IsBlank(line[i])); ++i) {
        if (line[i] == '"') quoted = !quoted;
        else words.name += line[i];
    }
    words.tail = std::string(line.substr(i));
    return words;
}

std::vector<std::string> SplitArguments(std::string_view tail) {
    std::vector<std::string> args;
    std::size_t i = 0;
    for (;;) {
        while (i < tail.size() && IsBlank(tail[i])) ++i;
        if (i == tail.size()) return args;
        std::string arg;
        bool quoted = false;
        while (i < tail.size() && (quoted || !IsBlank(tail[i]))) {
            // The run of backslashes is counted first, since its meaning depends on what follows:
            // three and a quote give one backslash and a literal quote, two and a quote give one
            // backslash and switch quoting.
            std::size_t backslashes = 0;
            while (i < tail.size() && tail[i] == '\\') ++backslashes, ++i;
            if (i < tail.size() && tail[i] == '"') {
                arg.append(backslashes / 2, '\\');
                if (backslashes % 2 == 1) arg += '"';
                else quoted = !quoted;
                ++i;
            } else {
                arg.append(backslashes, '\\');
                // The run may have ended at a blank that closes the argument, so the test is made
                // again before a character is taken.
                if (i < tail.size() && (quoted || !IsBlank(tail[i]))) arg += tail[i++];
            }
        }
        args.push_back(std::move(arg));
    }
}

std::vector<std::string> SplitParameters(std::string_view tail) {
    std::vector<std::string> params;
    std::size_t i = 0;
    for (;;) {
        while (i < tail.size() && IsBlank(tail[i])) ++i;
        if (i == tail.size()) return params;
        const std::size_t start = i;
        bool quoted = false;
        for (; i < tail.size() && (quoted || !IsBlank(tail[i])); ++i)
            if (tail[i] == '"') quoted = !quoted;
        params.emplace_back(tail.substr(start, i - start));
    }
}

}  // namespace karvosh
