// A small model of a terminal screen that understands what the renderer
// sends (cursor moves, erase, SGR, cursor controls, UTF-8, the repeat and
// erase-characters controls), with xterm's delayed wrap at the last column
// and erasing in the current background colour, so tests can check what a
// user sees.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vt {

struct Cell {
    char32_t ch = ' ';
    int fg = -1, bg = -1;  // terminal colour numbers 0-15; -1 the default
    bool bold = false, underline = false, reverse = false, blink = false;
};

// feed() takes the bytes in order: printable characters go to put(), escape sequences through
// escape() to apply(), and both change the same cursor, pen and cells. Input the model does not
// handle is noted in errors_ and reading goes on.
class Screen {
public:
    Screen(int rows, int cols, bool linuxBold = false) : rows_(rows), cols_(cols), linuxBold_(linuxBold),
        cells_(static_cast<std::size_t>(rows * cols)) {}

    // Rows and columns count from 1, as in the cursor sequences, and are not range checked. With
    // 100 columns, at(5, 10) reads cell 4 * 100 + 9 = 409.
    const Cell& at(int row, int col) const { return cells_[static_cast<std::size_t>((row - 1) * cols_ + col - 1)]; }
    int cursorRow() const { return row_; }
    int cursorCol() const { return col_; }
    bool cursorVisible() const { return cursorVisible_; }
    const std::string& cursorStyle() const { return cursorStyle_; }
    // Characters the model could not place or sequences it did not know.
    const std::vector<std::string>& errors() const { return errors_; }

    // The foreground as shown: on the Linux console bold brightens it.
    int shownFg(const Cell& c) const { return linuxBold_ && c.bold && c.fg >= 0 && c.fg < 8 ? c.fg + 8 : c.fg; }

    // Cursor, pen and cells carry over between calls, but a sequence or UTF-8 character split over
    // two calls is not joined, so pass each one whole.
    void feed(std::string_view bytes) {
        for (std::size_t i = 0; i < bytes.size();) {
            auto b = static_cast<unsigned char>(bytes[i]);
            if (b == 0x1b) {
                i = escape(bytes, i);
            } else if (b == '\r') {
                col_ = 1;
                wrapPending_ = false;
                last_ = 0;
                ++i;
            } else if (b < 0x20) {
                // A line feed ends up here too: rows change only by cursor sequences or by
                // wrapping.
                errors_.push_back("control " + std::to_string(b));
                ++i;
            } else {
                // The lead byte gives the length and the top bits, and each further byte adds six.
                // E2 94 80 gives 2, then 0x94, then 0x2500.
                char32_t c = b;
                std::size_t len = 1;
                if (b >= 0xF0) { c = b & 0x07; len = 4; }
                else if (b >= 0xE0) { c = b & 0x0F; len = 3; }
                else if (b >= 0xC0) { c = b & 0x1F; len = 2; }
                for (std::size_t k = 1; k < len && i + k < bytes.size(); ++k)
                    c = (c << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
                put(c);
                i += len;
            }
        }
    }

private:
    void put(char32_t c) {
        // A character in the last column leaves the cursor there, and only the next one wraps.
        // With 100 columns the 101st character lands in column 1 of the next row, so the bottom
        // right cell can be filled without a scroll. A wrap past the last row is recorded and the
        // rows stay where they are.
        if (wrapPending_) {
            col_ = 1;
            if (++row_ > rows_) { errors_.push_back("scrolled"); row_ = rows_; }
            wrapPending_ = false;
        }
        Cell& cell = cells_[static_cast<std::size_t>((row_ - 1) * cols_ + col_ - 1)];
        cell = pen_;
        cell.ch = c;
        last_ = c;
        if (col_ == cols_) wrapPending_ = true;
        else ++col_;
    }

    // Returns the index of the first byte not yet consumed. After a bare escape only the ESC is
    // skipped, and what follows is read as text.
    std::size_t escape(std::string_view s, std::size_t i) {
        if (i + 1 >= s.size() || s[i + 1] != '[') {
            errors_.push_back("bare escape");
            return i + 1;
        }
        std::size_t j = i + 2;
        std::string params;
        while (j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == ';' || s[j] == '?' || s[j] == ' ')) params += s[j++];
        if (j >= s.size()) { errors_.push_back("cut sequence"); return j; }
        char final = s[j];
        apply(params, final);
        return j + 1;
    }

    // An empty field counts as 0 and the result has at least one entry, so apply() can read n[0].
    // ";5" gives 0 and 5; "?25" gives 25.
    static std::vector<int> numbers(const std::string& p) {
        std::vector<int> out;
        int v = 0;
        bool any = false;
        for (char c : p) {
            if (c >= '0' && c <= '9') { v = v * 10 + (c - '0'); any = true; }
            else if (c == ';') { out.push_back(any ? v : 0); v = 0; any = false; }
        }
        out.push_back(any ? v : 0);
        return out;
    }

    void apply(const std::string& params, char final) {
        std::vector<int> n = numbers(params);
        auto arg = [&](std::size_t k, int dflt) { return k < n.size() && n[k] > 0 ? n[k] : dflt; };
        bool priv = !params.empty() && params[0] == '?';
        // A colour or cursor style change must not cancel a wrap that is due, and a repeat has to
        // wrap as typed characters would. Other finals, such as moves and erases, cancel it.
        wrapPending_ = wrapPending_ && (final == 'm' || final == 'h' || final == 'l' || final == 'q' || final == 'c' ||
                                        final == 'b');
        // The repeat control repeats the character sent just before it.
        const char32_t last = last_;
        // Cleared for every sequence, so even a colour change between a character and its repeat
        // is reported as an error.
        last_ = 0;
        switch (final) {
            case 'b':
                if (last == 0) errors_.push_back("repeat without a character before it");
                for (int k = 0; k < arg(0, 1) && last != 0; ++k) put(last);
                // put() has just set last_ again; clearing it makes a second repeat in a row an
                // error.
                last_ = 0;
                break;
            case 'X':
                // Stops at the right edge and leaves the cursor in place. The cells keep only the
                // pen's background, not its other attributes.
                for (int k = 0; k < arg(0, 1) && col_ + k <= cols_; ++k) {
                    Cell& c = cells_[static_cast<std::size_t>((row_ - 1) * cols_ + col_ + k - 1)];
                    c = Cell{};
                    c.bg = pen_.bg;
                }
                break;
            case 'H': row_ = arg(0, 1); col_ = arg(1, 1); break;
            case 'A': row_ -= arg(0, 1); break;
            case 'B': row_ += arg(0, 1); break;
            case 'C': col_ += arg(0, 1); break;
            case 'D': col_ -= arg(0, 1); break;
            case 'J':
                if (n[0] == 2) for (Cell& c : cells_) c = Cell{};
                else errors_.push_back("J" + params);
                break;
            case 'm': sgr(n); break;
            case 'h': case 'l':
                if (params == "?25") cursorVisible_ = final == 'h';
                else errors_.push_back(params + final);
                break;
            case 'q': cursorStyle_ = params + "q"; break;
            case 'c': if (priv) cursorStyle_ = params + "c"; break;
            default: errors_.push_back(std::string("final ") + final);
        }
        if (row_ < 1 || row_ > rows_ || col_ < 1 || col_ > cols_) errors_.push_back("cursor off screen");
    }

    // Codes apply from left to right, so "0;1;44" resets the pen before setting bold and blue.
    // Without parameters numbers() yields a single 0, which also resets. Bright codes map to 8-15:
    // 94 becomes 12.
    void sgr(const std::vector<int>& n) {
        for (int v : n) {
            if (v == 0) pen_ = Cell{};
            else if (v == 1) pen_.bold = true;
            else if (v == 22) pen_.bold = false;
            else if (v == 4) pen_.underline = true;
            else if (v == 5) pen_.blink = true;
            else if (v == 25) pen_.blink = false;
            else if (v == 7) pen_.reverse = true;
            else if (v >= 30 && v <= 37) pen_.fg = v - 30;
            else if (v >= 90 && v <= 97) pen_.fg = v - 90 + 8;
            else if (v >= 40 && v <= 47) pen_.bg = v - 40;
            else errors_.push_back("sgr " + std::to_string(v));
        }
    }

    int rows_, cols_;
    bool linuxBold_;
    std::vector<Cell> cells_;
    Cell pen_{};
    int row_ = 1, col_ = 1;
    bool wrapPending_ = false;
    // The character a repeat would print; 0 when there is none.
    char32_t last_ = 0;
    bool cursorVisible_ = true;
    std::string cursorStyle_;
    std::vector<std::string> errors_;
};

}  // namespace vt
