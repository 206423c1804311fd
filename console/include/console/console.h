// Console services shared by KARVO and KARVO0: the text screen, the mouse
// and keyboard, timer ticks and the DOS drive and directory services.
// Files, directory search and child programs are in console/files.h.
//
// Rows and columns are 1-based on an 80-column screen. Texts are CP437 byte
// strings, one byte per cell. An attribute is background * 16 + foreground
// (bit 7 blink); in the text writers 255 (or -1) writes characters only.
//
// Keys are texts: an ordinary key is one character, an extended key two
// characters, code 0 then the scan code (Up 72, Down 80, Left 75, Right 77,
// Home 71, End 79, PgUp 73, PgDn 81, Ins 82, Del 83, F1..F10 59..68).
//
// A Session (console/session.h) attaches the services to a platform for
// the life of one program run; every call below needs one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/session.h"
#include "host/display.h"
#include "host/platform.h"

namespace console {

// ---------------------------------------------------------------- video --

// 1-11; a colour terminal answers 7 (VGA, colour display), a monochrome one
// 1 (MDA). The first call detects, later calls return the cached code.
int DetectAdapter();
// The low byte of the CRT controller's port: 0xB4 monochrome, 0xD4 colour.
int CrtPortByte();
// Rows of the current mode (25 on a monochrome adapter).
int QueryVideoState();
// The fewest rows a screen is laid out for, with 80 columns.
constexpr int kMinRows = host::Display::kMinRows;
// Sets the text screen to 80 columns by n lines; false when refused.
bool SetLineCount(int n);

void WriteText(std::string_view text, int row, int column, int attribute);
// Writes cells (CP437) as WriteText does, and has a terminal that can show
// it show hostText there instead: text of the host's own (a file name, in
// any language and whatever its bytes), as UTF-8 in as many columns as
// cells has. A later write over any of those cells takes it away.
void WriteHostText(std::string_view cells, std::string_view hostText, int row, int column, int attribute);
void WriteTextAtCursor(std::string_view text, int attribute);
void WriteTextByKind(std::string_view text, int attribute, int displayKind, int row, int column);
void FillAttribute(int top, int left, int bottom, int right, int attribute);

// Cells row by row; low byte character, high byte attribute. From
// SaveScreenRect until RestoreScreenRect puts it back, an area holds what a
// pop-up covers, and the console keeps it up to date when the screen is
// laid out again for another row count (ScreenLayout below).
class SaveArea : public std::vector<std::uint16_t> {
public:
    SaveArea() = default;
    explicit SaveArea(std::size_t cells) : std::vector<std::uint16_t>(cells) {}
    SaveArea(const SaveArea& other) : std::vector<std::uint16_t>(other) {}
    SaveArea& operator=(const SaveArea& other) {
        std::vector<std::uint16_t>::operator=(other);
        return *this;
    }
    ~SaveArea();

private:
    friend struct detail::HeldAreas;
    mutable detail::Context* heldBy_ = nullptr;  // the session that keeps it up to date
};
void SaveScreenRect(int top, int left, int bottom, int right, SaveArea& area);
void RestoreScreenRect(int top, int left, int bottom, int right, const SaveArea& area);

// How the screen under the pop-ups follows a display whose row count
// changes while the program waits for input (a terminal window made
// larger or smaller, still at least 80 x 24). Every pop-up whose area is
// held comes off, the screen under them keeps its top rows and moves its
// last row to the new last row (rows a taller screen gains are blank),
// then the callback of the newest ScreenLayout alive draws what else
// follows the height (from: the rows before, rows: the rows now); then the
// pop-ups go back over it, each holding what is under it now.
class ScreenLayout {
public:
    explicit ScreenLayout(std::function<void(int from, int rows)> follow);
    ~ScreenLayout();
    ScreenLayout(const ScreenLayout&) = delete;
    ScreenLayout& operator=(const ScreenLayout&) = delete;

private:
    std::function<void(int, int)> follow_;
    detail::Context* context_;
};
// lineCount lines from the cursor, one per entry from entries[first]
// (0-based index), each cut or padded to width; characters only.
void DrawListWindow(const std::vector<std::string>& entries, std::size_t first, int lineCount, int width);

// Cursor: position, visibility and shape (start and end scan lines).
void Locate(int row, int column);
int CursorRow();
int CursorColumn();
void ShowCursor(bool visible);
bool CursorVisible();
struct CursorShape {
    int start = 0;  // first scan line
    int end = 0;    // last scan line
};
CursorShape GetCursorShape();
void SetCursorShape(int start, int end);

// Clears the whole screen to blanks in attribute and homes the cursor.
void ClearScreen(int attribute);
// The character and attribute of one cell.
std::uint8_t ScreenChar(int row, int column);
std::uint8_t ScreenAttr(int row, int column);
void Beep();
// Sends what changed on the screen to the display now (before the program
// ends).
void Flush();
// The one line that names a failure, shown after the program has ended.
void ReportFailure(const std::string& line);
// Whether Esc, pressed while the display is too small to show the program,
// leaves it (the wait for input then throws LeaveAsked, and the program
// ends as its own way out would); the notice of the size needed says
// which. Allowed until a program says otherwise.
void AllowLeaveWhileSmall(bool allowed);
using host::LeaveAsked;

// ------------------------------------------------------ mouse, keyboard --

// Positions are in mouse units, 8 a column and MouseRowHeight a row, cell
// (1, 1) at (0, 0). Buttons are bits: 1 left, 2 right. Without a mouse
// every answer is all zeros.

// Resets the mouse; true when one is present.
bool MouseReset();
bool MousePresent();
void MouseShow();
void MouseHide();

// The pointer's position and the buttons down now.
struct MouseStatus {
    int x = 0, y = 0;
    int buttons = 0;
};
MouseStatus MouseState();

// The presses of one button (1 left, 2 right) since the last question
// about it, with the buttons down now and the position of its last press.
struct ButtonPresses {
    int buttons = 0;
    int count = 0;
    int x = 0, y = 0;
};
ButtonPresses MousePresses(int button);

void MouseLimits(int top, int left, int bottom, int right);
int MouseRowHeight();
// True while the next key came with Alt (or Alt is held).
bool AltKeyDown();
std::uint32_t TickCount();
// Lets ticks timer ticks pass (across midnight too). Keys typed meanwhile
// are kept, in order, for the reads that follow.
void PauseTicks(int ticks);

// The next waiting key, or an empty text; never blocks long.
std::string InKey();
// Waits for a key.
std::string WaitKey();
// Waits for a key as long as ticks timer ticks; an empty text when none
// came in that time.
std::string WaitKeyFor(int ticks);

// The date and time of day.
struct LocalTime {
    int year = 1980, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
};
LocalTime Now();

// --------------------------------------------------------- DOS services --

// True when a file (not a directory) matches name, wildcards allowed.
bool FileExists(std::string_view name);
int FirstCharCode(std::string_view text);
int TextLength(std::string_view text);
// Position (1-based) of the last non-empty entry among entries[1..n]
// (entries[0] is never looked at); 0 when none.
int LastNonEmpty(const std::vector<std::string>& entries, int n);
int MinOf(int a, int b);

std::string CurrentDirectoryText();
char CurrentDrive();
bool SetDrive(char letter);
bool ChangeDirectory(std::string_view dosPath);
// True when the command processor would find the bare command name.
bool CommandAvailable(std::string_view name);
// The file contents, directory search, the menu directory's lock and child
// programs are in console/files.h.

// -------------------------------------------------------------- CP437 --

// UTF-8 to CP437 (characters without a CP437 form become '?'), for
// writing the system's texts readably in the source: Cp437("┌──┐").
std::string Cp437(std::string_view utf8);
// CP437 to UTF-8, for messages on the host's terminal and in tests.
std::string Utf8(std::string_view cp437);

}  // namespace console
