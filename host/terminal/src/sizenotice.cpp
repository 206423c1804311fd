/*
 * Composes the notice as one sentence, then fills lines greedily word by word until the text or
 * the rows run out.
 */
#include "sizenotice.h"

#include <algorithm>
#include <cstddef>

#include "host/display.h"

namespace host::term {

std::vector<std::string> SizeNotice(int cols, int rows, bool escLeaves) {
    const std::string text = "Please make the terminal at least " + std::to_string(Display::kColumns) + " x " +
                             std::to_string(Display::kMinRows) + " (it is " + std::to_string(cols) + " x " +
                             std::to_string(rows) + ")" +
                             (escLeaves ? ", or press Esc to leave." : " to go on or to leave.");
    // At least 1, since with a width of 0 the cutting below would take nothing off a word and
    // never end.
    const auto width = static_cast<std::size_t>(std::max(1, cols - 1));
    const auto most = static_cast<std::size_t>(std::max(1, rows - 1));
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size() && lines.size() < most) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        std::string word = text.substr(at, end - at);
        at = end + 1;
        while (!word.empty()) {
            // A blank takes one column: with width 10 and a line of 6, room is 3. The comparison
            // keeps the unsigned subtraction from wrapping when the line is full.
            const std::size_t room = line.empty() ? width : (line.size() + 1 < width ? width - line.size() - 1 : 0);
            if (word.size() <= room) {
                line += (line.empty() ? "" : " ") + word;
                word.clear();
            } else if (!line.empty()) {
                // The word stays and is tried again on the empty line.
                lines.push_back(line);
                line.clear();
            } else {
                lines.push_back(word.substr(0, width));
                word.erase(0, width);
            }
        }
    }
    if (!line.empty()) lines.push_back(line);
    // The inner loop does not check the row limit, so a word cut into pieces, or the last line,
    // can exceed it.
    if (lines.size() > most) lines.resize(most);
    return lines;
}

}  // namespace host::term
