#include "host/renderer.h"

#include <algorithm>

#include "host/cp437.h"

namespace host {
namespace {

// DOS colour number (0-7) to the terminal's colour number.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Monochrome styles.
constexpr int kBold = 1, kUnderline = 2, kReverse = 4, kBlink = 8;

// A rough brightness of the 16 DOS colours, to tell which of foreground
// and background is the light one.
constexpr int kLuminance[16] = {0, 1, 4, 5, 2, 3, 4, 7, 3, 5, 8, 9, 6, 7, 10, 11};

bool SameColours(std::uint8_t attr) { return (attr & 0x0F) == ((attr >> 4) & 0x07); }

bool IsBlank(const Cell& c) { return SameColours(c.attr) || c.ch == 0 || c.ch == ' ' || c.ch == 255; }

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

std::size_t Digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

// What a cell that shows this code point looks like depends on its
// background only.
bool BlankGlyph(char32_t c) { return c == U' ' || c == 0xA0; }

}  // namespace

Renderer::Renderer(RenderMode mode) : mode_(mode) {}

void Renderer::setMode(const RenderMode& mode, bool repaint) {
    mode_ = mode;
    if (repaint) invalidate();
}

void Renderer::invalidate() {
    repaint_ = true;
    row_ = col_ = 0;
    style_ = -1;
    cursorVisible_ = -1;
    cursorBlock_ = -1;
}

std::string Renderer::resetSequence() const {
    return std::string("\x1b[0m\x1b[?25h") + (mode_.linuxConsole ? "\x1b[?0c" : "\x1b[0 q");
}

int Renderer::styleOf(std::uint8_t attr) const {
    if (mode_.colour) return attr;
    int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
    int style = (attr & 0x80) ? kBlink : 0;
    if (SameColours(attr)) return style | (bg == 7 ? kReverse : 0);
    if (kLuminance[bg] > kLuminance[fg]) return style | kReverse;
    if (fg >= 8) style |= kBold;
    if ((fg & 7) == 1 && bg == 0) style |= kUnderline;
    return style;
}

// Whether a cell of the given style can be written in the terminal's
// current style; for a blank only what shows on a blank has to agree.
bool Renderer::fits(int style, bool blank) const {
    if (style_ < 0) return false;
    if (style_ == style) return true;
    if (!blank) return false;
    if (mode_.colour) return (style_ & 0xF0) == (style & 0xF0);
    return (style_ & ~kBold) == (style & ~kBold);
}

void Renderer::setStyle(int style, std::string& out) {
    std::string codes;
    auto add = [&codes](int code) {
        if (!codes.empty()) codes += ';';
        AppendNumber(codes, code);
    };
    bool full = style_ < 0;
    if (full) add(0);
    if (mode_.colour) {
        int fg = style & 0x0F, bg = (style >> 4) & 0x07;
        bool blink = (style & 0x80) != 0;
        int oldFg = full ? -1 : style_ & 0x0F, oldBg = full ? -1 : (style_ >> 4) & 0x07;
        bool oldBlink = !full && (style_ & 0x80) != 0;
        if (mode_.linuxConsole) {
            bool bold = fg >= 8, oldBold = oldFg >= 8;
            if (bold != oldBold) add(bold ? 1 : 22);
            if (full || (fg & 7) != (oldFg & 7)) add(30 + kAnsiColour[fg & 7]);
        } else if (fg != oldFg) {
            add((fg >= 8 ? 90 : 30) + kAnsiColour[fg & 7]);
        }
        if (bg != oldBg) add(40 + kAnsiColour[bg]);
        if (blink != oldBlink) add(blink ? 5 : 25);
    } else {
        if (!full) add(0);
        if (style & kBold) add(1);
        if (style & kUnderline) add(4);
        if (style & kReverse) add(7);
        if (style & kBlink) add(5);
    }
    out += "\x1b[";
    out += codes;
    out += 'm';
    style_ = style;
}

void Renderer::moveTo(int row, int col, std::string& out) {
    std::string best = "\x1b[";
    if (row != 1 || col != 1) AppendNumber(best, row);
    if (col != 1) {
        best += ';';
        AppendNumber(best, col);
    }
    best += 'H';
    auto consider = [&best](std::string candidate) {
        if (candidate.size() < best.size()) best = std::move(candidate);
    };
    auto relative = [](int n, char final) {
        std::string s = "\x1b[";
        if (n != 1) AppendNumber(s, n);
        s += final;
        return s;
    };
    if (row_ > 0 && col_ > 0) {
        if (row == row_) {
            if (col > col_) consider(relative(col - col_, 'C'));
            else if (col == 1) consider("\r");
            else consider(relative(col_ - col, 'D'));
        } else if (col == col_) {
            consider(row > row_ ? relative(row - row_, 'B') : relative(row_ - row, 'A'));
        }
    }
    out += best;
    row_ = row;
    col_ = col;
}

std::size_t Renderer::glyphCost(const Cell& cell) const {
    if (SameColours(cell.attr) || !mode_.utf8) return 1;
    char32_t c = Cp437ToUnicode(cell.ch);
    return c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
}

char32_t Renderer::shownGlyph(const Cell& cell) const {
    if (SameColours(cell.attr)) return U' ';
    if (mode_.utf8) return Cp437ToUnicode(cell.ch);
    return static_cast<unsigned char>(Cp437ToAscii(cell.ch));
}

int Renderer::putRun(const std::vector<Cell>& want, int i, bool all, std::string& out) {
    if (!mode_.repeat && !mode_.erase) return 0;
    const int col = i % Display::kColumns + 1;
    if (col == Display::kColumns) return 0;
    const char32_t glyph = shownGlyph(want[static_cast<std::size_t>(i)]);
    const bool blank = BlankGlyph(glyph);
    // The run: cells of this row that show the same; it ends at the last
    // one that needs sending.
    int n = 1;
    for (int k = i + 1, c = col + 1; c <= Display::kColumns; ++k, ++c) {
        if (covered_[static_cast<std::size_t>(k)]) break;  // a host text's cells are its own
        const Cell& next = want[static_cast<std::size_t>(k)];
        if (shownGlyph(next) != glyph || !fits(styleOf(next.attr), blank)) break;
        if (all || !(next == shown_[static_cast<std::size_t>(k)])) n = k - i + 1;
    }
    if (n < 2) return 0;
    const std::size_t each = glyphCost(want[static_cast<std::size_t>(i)]);
    const std::size_t plain = each * static_cast<std::size_t>(n);
    const std::size_t repeat = each + 3 + Digits(n - 1);
    // An erase leaves the cursor where it is, so the next cell costs a
    // move. It is kept for runs inside a row: tmux keeps erased cells at
    // the end of a line out of its copies of the screen (capture-pane),
    // though it shows them.
    const bool endsRow = col + n - 1 == Display::kColumns;
    const std::size_t erase = 3 + Digits(n) + 3 + Digits(n);
    const bool canErase = mode_.erase && mode_.backgroundErase && mode_.colour && glyph == U' ' &&
                          !(style_ & 0x80) && !endsRow;
    const bool canRepeat = mode_.repeat && (glyph < 0x80 || !mode_.repeatAsciiOnly);
    if (canRepeat && repeat < plain && (!canErase || repeat <= erase)) {
        putGlyph(want[static_cast<std::size_t>(i)], out);
        out += "\x1b[";
        AppendNumber(out, n - 1);
        out += 'b';
        col_ += n - 1;
        if (col_ > Display::kColumns) row_ = col_ = 0;
    } else if (canErase && erase < plain) {
        out += "\x1b[";
        AppendNumber(out, n);
        out += 'X';
    } else {
        return 0;
    }
    for (int k = i; k < i + n; ++k) shown_[static_cast<std::size_t>(k)] = want[static_cast<std::size_t>(k)];
    return n;
}

void Renderer::putGlyph(const Cell& cell, std::string& out) {
    if (SameColours(cell.attr)) {
        out += ' ';
    } else if (mode_.utf8) {
        AppendUtf8(out, Cp437ToUnicode(cell.ch));
    } else {
        out += Cp437ToAscii(cell.ch);
    }
    // Writing the last column leaves the terminal waiting to wrap: where
    // the cursor then is differs between terminals.
    if (++col_ > Display::kColumns) row_ = col_ = 0;
}

// The cells as the terminal should show them: the grid with the pointer
// drawn over it.
std::vector<Cell> Renderer::wantedCells(const Display& display, const PointerOverlay& pointer) {
    std::vector<Cell> want(display.cells().begin(), display.cells().begin() + display.cellCount());
    if (pointer.visible && display.inside(pointer.row, pointer.col)) {
        Cell& c = want[static_cast<std::size_t>((pointer.row - 1) * Display::kColumns + (pointer.col - 1))];
        c.attr = PointerAttribute(c.attr);
    }
    return want;
}

void Renderer::startRepaint(const std::vector<Cell>& want, int rows, std::string& out) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    row_ = col_ = 1;
    style_ = -1;
    shown_ = want;
    shownRows_ = rows;
    repaint_ = false;
}

// Brings the terminal's cursor to (row, col). On the cursor's own row, a
// gap of unchanged cells is written again where that is cheaper than a
// cursor move.
void Renderer::reach(const std::vector<Cell>& want, int row, int col, std::string& out) {
    if (row_ == row && col_ > 0 && col_ < col) {
        std::string move;
        int r = row_, c = col_;
        moveTo(row, col, move);
        row_ = r;
        col_ = c;
        const auto gap = [&](int k) -> const Cell& {
            return want[static_cast<std::size_t>((row - 1) * Display::kColumns + (k - 1))];
        };
        std::size_t cost = 0;
        bool fill = true;
        for (int k = col_; k < col && fill; ++k) {
            if (covered_[static_cast<std::size_t>((row - 1) * Display::kColumns + (k - 1))]) fill = false;
            cost += glyphCost(gap(k));
            fill = cost <= move.size() && fits(styleOf(gap(k).attr), IsBlank(gap(k)));
        }
        if (fill) {
            for (int k = col_; k < col; ++k) putGlyph(gap(k), out);
        } else {
            out += move;
            row_ = row;
            col_ = col;
        }
    } else if (row_ != row || col_ != col) {
        moveTo(row, col, out);
    }
}

// The cursor where the program put it, in its shape, shown or hidden.
void Renderer::placeCursor(const Display& display, std::string& out) {
    const int cr = display.cursorRow(), cc = display.cursorCol();
    const bool inside = display.inside(cr, cc);
    if (inside && (row_ != cr || col_ != cc)) moveTo(cr, cc, out);
    if (display.cursorVisible() && inside) {
        int block = display.cursorEnd() - display.cursorStart() >= 4 ? 1 : 0;
        if (block != cursorBlock_) {
            if (mode_.linuxConsole) out += block ? "\x1b[?6c" : "\x1b[?2c";
            else out += block ? "\x1b[2 q" : "\x1b[4 q";
            cursorBlock_ = block;
        }
        if (cursorVisible_ != 1) out += "\x1b[?25h";
        cursorVisible_ = 1;
    } else {
        if (cursorVisible_ != 0) out += "\x1b[?25l";
        cursorVisible_ = 0;
    }
}

// The host texts the terminal is to show: those that stand, where it
// shows UTF-8 and the pointer is not on them.
std::vector<HostText> Renderer::wantedTexts(const Display& display, const PointerOverlay& pointer) const {
    std::vector<HostText> texts;
    if (!mode_.utf8) return texts;
    for (HostText& t : display.hostTexts()) {
        const bool under = pointer.visible && pointer.row == t.row && pointer.col >= t.col &&
                           pointer.col < t.col + static_cast<int>(t.cells.size());
        if (!under) texts.push_back(std::move(t));
    }
    return texts;
}

void Renderer::putHostText(const HostText& text, const std::vector<Cell>& want, std::string& out) {
    reach(want, text.row, text.col, out);
    const int style = styleOf(text.cells.front().attr);
    if (!fits(style, false)) setStyle(style, out);
    out += text.utf8;
    // The terminal's idea of a character's width may differ from ours:
    // the next move goes by the screen's corner.
    row_ = col_ = 0;
    for (std::size_t k = 0; k < text.cells.size(); ++k) {
        const std::size_t i = static_cast<std::size_t>((text.row - 1) * Display::kColumns + text.col - 1) + k;
        shown_[i] = want[i];
    }
}

std::string Renderer::frame(const Display& display, const PointerOverlay& pointer) {
    std::string out;
    const int rows = display.rows();
    const int count = display.cellCount();
    const std::vector<Cell> want = wantedCells(display, pointer);
    const std::vector<HostText> texts = wantedTexts(display, pointer);
    const bool all = repaint_ || shownRows_ != rows;
    if (all) startRepaint(want, rows, out);

    // The cells of a host text are the text's; those of one shown before
    // and now gone (or changed) are drawn again whatever they hold.
    covered_.assign(static_cast<std::size_t>(count), false);
    std::vector<bool> forced(static_cast<std::size_t>(count), false);
    const auto mark = [&](const HostText& t, std::vector<bool>& cells) {
        for (std::size_t k = 0; k < t.cells.size(); ++k) {
            const std::size_t i = static_cast<std::size_t>((t.row - 1) * Display::kColumns + t.col - 1) + k;
            if (i < cells.size()) cells[i] = true;
        }
    };
    for (const HostText& t : shownTexts_)
        if (std::find(texts.begin(), texts.end(), t) == texts.end()) mark(t, forced);
    for (const HostText& t : texts) mark(t, covered_);

    for (int i = 0; i < count; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        if (covered_[ui]) continue;
        if (!all && !forced[ui] && want[ui] == shown_[ui]) continue;
        const Cell& cell = want[ui];
        reach(want, i / Display::kColumns + 1, i % Display::kColumns + 1, out);
        const int style = styleOf(cell.attr);
        if (!fits(style, IsBlank(cell))) setStyle(style, out);
        if (int sent = putRun(want, i, all, out); sent > 0) {
            i += sent - 1;
            continue;
        }
        putGlyph(cell, out);
        shown_[ui] = cell;
    }
    for (const HostText& t : texts)
        if (all || std::find(shownTexts_.begin(), shownTexts_.end(), t) == shownTexts_.end())
            putHostText(t, want, out);
    shownTexts_ = texts;
    placeCursor(display, out);
    return out;
}

}  // namespace host
