// Texts numbered from 0, kept end to end in one block of bytes: a listing
// of a hundred thousand entries holds its texts, not a string object and a
// heap block for each.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace locator {

class TextList {
public:
    TextList() = default;
    // The texts of a vector, in its order (callers that build one).
    TextList(const std::vector<std::string>& texts);  // NOLINT: a list of texts is one

    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    // The i-th text; good until the list next changes.
    std::string_view operator[](std::size_t i) const {
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(bytes_).substr(begin, ends_[i] - begin);
    }

    void clear();
    void reserve(std::size_t texts, std::size_t bytes);
    void push_back(std::string_view text);
    // Sets byte at of the i-th text (which has it).
    void set(std::size_t i, std::size_t at, char c);
    // The texts in the order given: order[k] is the index of the text that
    // goes to place k; every index once.
    void reorder(const std::vector<std::size_t>& order);

    std::vector<std::string> strings() const;
    bool operator==(const std::vector<std::string>& texts) const;

private:
    std::string bytes_;
    std::vector<std::size_t> ends_;  // where each text ends in bytes_
};

}  // namespace locator
