// Turns the cell grid into the bytes that bring a terminal up to date.
//
// The renderer remembers what it last sent, so a frame carries only the
// cells that changed, with the shortest cursor moves it finds (rewriting a
// few unchanged cells when that is cheaper than a move) and colour changes
// only where the attribute really changes. After the cells it puts the
// terminal's cursor where the grid's cursor is, shows or hides it, and sets
// its style: a shape five or more scan lines tall as a block, a shorter
// one as an underline.
//
// Characters are CP437 codes shown as their Unicode forms (UTF-8) or, for
// a terminal without UTF-8, the plain-ASCII stand-ins. Attributes: bits
// 0-3 foreground, 4-6 background, 7 blink, in the DOS colour order, mapped
// to the terminal's 16 colours (bright foregrounds as 90-97, or as bold on
// the Linux console). A cell whose foreground equals its background is
// always sent as a blank, so hidden text never reaches the terminal.
// Without colours, attributes become normal, bold, underline (blue on
// black, as on a monochrome adapter), reverse (a background lighter than
// the foreground) and blink.
//
// Where the terminal declares them, a run of equal cells goes out as one
// character and the repeat control (REP), and a run of blanks as the erase
// control (ECH) when the terminal erases in the current background colour
// (bce); a full screen then costs about a kilobyte instead of six. Both
// forms leave the same screen.
//
// The mouse pointer is drawn over the grid (its cell's colours inverted,
// as a DOS text-mode pointer), never into it.
//
// A host text that stands over the grid (display.h) goes out in place of
// its cells on a UTF-8 terminal, unless the pointer is on it; elsewhere
// its cells do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/display.h"

namespace host {

struct RenderMode {
    bool utf8 = true;
    bool colour = true;
    bool linuxConsole = false;  // the Linux console's own cursor and bold forms
    bool repeat = false;        // ESC [ n b repeats the character before it
    bool erase = false;         // ESC [ n X blanks n cells from the cursor
    bool backgroundErase = false;  // erased cells take the current background
    bool repeatAsciiOnly = false;  // the repeat works for ASCII characters only
    bool operator==(const RenderMode&) const = default;
};

struct PointerOverlay {
    bool visible = false;
    int row = 0, col = 0;  // 1-based cell
};

class Renderer {
public:
    explicit Renderer(RenderMode mode = {});

    const RenderMode& mode() const { return mode_; }
    // A new mode takes effect with a full repaint, unless the caller knows
    // that what the terminal shows is right either way (a mode that only
    // adds a capability).
    void setMode(const RenderMode& mode, bool repaint = true);

    // The terminal's content and state are no longer known (after a child
    // program, a resize, or text written around the renderer): the next
    // frame clears the screen and draws every cell.
    void invalidate();

    // The bytes that bring the terminal from what was last sent to the grid
    // with the pointer drawn over it; empty when nothing changed.
    std::string frame(const Display& display, const PointerOverlay& pointer);

    // The bytes that leave the terminal's colours and cursor in their
    // ordinary state (colours reset, cursor shown in its default style).
    std::string resetSequence() const;

    // The attribute a DOS text-mode pointer shows over a cell.
    static std::uint8_t PointerAttribute(std::uint8_t attr) {
        return static_cast<std::uint8_t>((attr & 0x77) ^ 0x77);
    }

private:
    static std::vector<Cell> wantedCells(const Display& display, const PointerOverlay& pointer);
    std::vector<HostText> wantedTexts(const Display& display, const PointerOverlay& pointer) const;
    void putHostText(const HostText& text, const std::vector<Cell>& want, std::string& out);
    void startRepaint(const std::vector<Cell>& want, int rows, std::string& out);
    void reach(const std::vector<Cell>& want, int row, int col, std::string& out);
    void placeCursor(const Display& display, std::string& out);
    int styleOf(std::uint8_t attr) const;
    bool fits(int style, bool blank) const;
    void setStyle(int style, std::string& out);
    void moveTo(int row, int col, std::string& out);
    void putGlyph(const Cell& cell, std::string& out);
    std::size_t glyphCost(const Cell& cell) const;
    char32_t shownGlyph(const Cell& cell) const;
    // Sends the cells from index i on that show the same as cell i, if a
    // repeat or an erase is cheaper than writing them; returns how many
    // cells it sent (0: none, the caller writes cell i itself).
    int putRun(const std::vector<Cell>& want, int i, bool all, std::string& out);

    RenderMode mode_;
    std::vector<Cell> shown_;
    std::vector<HostText> shownTexts_;  // the host texts the terminal shows
    std::vector<bool> covered_;         // the cells of this frame's host texts
    int shownRows_ = 0;
    bool repaint_ = true;
    int row_ = 0, col_ = 0;      // the terminal's cursor; 0: not known
    int style_ = -1;             // the terminal's current style; -1: not known
    int cursorVisible_ = -1;     // -1 not known, 0 hidden, 1 shown
    int cursorBlock_ = -1;       // -1 not known, 0 underline, 1 block
};

}  // namespace host
