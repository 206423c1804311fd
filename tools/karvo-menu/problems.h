// The errors and notes of one run over a menu file: each error names the
// place in the file it was found at.
#pragma once

#include <string>
#include <vector>

#include "model.h"

namespace menutext {

class Problems {
public:
    // source names the text file in messages ("menu.toml", "standard input").
    explicit Problems(std::string source = "standard input") : source_(std::move(source)) {}

    // "SOURCE:LINE:COLUMN: text", or the text alone for a place outside the file.
    void error(const Where& at, const std::string& text);
    void note(const std::string& text) { notes_.push_back(text); }

    bool failed() const { return !errors_.empty(); }
    const std::vector<std::string>& errors() const { return errors_; }
    const std::vector<std::string>& notes() const { return notes_; }
    const std::string& source() const { return source_; }

private:
    std::string source_;
    std::vector<std::string> errors_;
    std::vector<std::string> notes_;
};

}  // namespace menutext
