/*
 * Errors with a line number get their place in front; others stand alone.
 */
#include "problems.h"

namespace menutext {

void Problems::error(const Where& at, const std::string& text) {
    if (at.line > 0)
        errors_.push_back(source_ + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " + text);
    else
        errors_.push_back(text);
}

}  // namespace menutext
