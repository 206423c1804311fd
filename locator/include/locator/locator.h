// KARVO0, the File Location Service: a keyboard-only browser over drives
// and directories that lets the user point to the .BAT, .COM or .EXE file
// a menu entry is to run, asks how to run it and hands the result back to
// the menu program in the file KARVO.$$$ of the directory it started in.
//
// Everything here runs on an attached console::Session and talks to the
// platform only through the console services. The screen is laid out for
// the rows the display has: the title on row 1, the list on rows 2 to
// rows - 1, the hint on the last row (at 25 rows: 23 list rows, hint on 25).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/files.h"
#include "console/keys.h"

namespace locator {

// Runs the whole program on the attached console session: browse from the
// root of the current drive, ask the questions for a chosen program file,
// write KARVO.$$$ in the start directory and return there. The result is
// the exit status: 0, or 1 when the hand-back file could not be written.
int RunFileLocationService();

constexpr std::size_t kEntryWidth = 39;
using console::kKeyEnter;
using console::kKeyEscape;

// ------------------------------------------------------------ BrowseList --
//
// An entry's line has 39 characters: sort key (1), name (13), kind or size
// (9, right-aligned), 2 blanks, MM-DD-YY, blank, HH:MM. Drives have 16
// blanks in place of the date and time.

constexpr char kSortKeyDrive = 4;
constexpr char kSortKeyDirectory = 12;
constexpr char kSortKeyFile = ' ';
constexpr std::size_t kEntryNameWidth = 13;

// One entry in the fields its line is made from, 28 bytes: a listing may
// hold a hundred thousand of them.
struct ListEntry {
    enum class Kind : std::uint8_t { Drive, Root, Parent, Directory, File };
    char name[kEntryNameWidth];  // the name columns, blank-padded
    Kind kind = Kind::File;
    std::uint16_t date = 0;      // packed as the directory search gives them
    std::uint16_t time = 0;
    std::uint32_t size = 0;      // files only
    std::uint32_t hostAt = 0;    // the host name, in the store of its list
    std::uint16_t hostLength = 0;
};

// The BrowseList: entries numbered 1..count(), each with the host name the
// hint row shows for it (empty for drives and for "." and ".."). The
// entries are kept in blocks and the host names one after another in
// blocks of bytes, so that a growing list never holds two copies of
// itself; an entry's line is made when it is asked for.
class BrowseList {
public:
    void clear();
    void add(const ListEntry& entry, std::string_view hostName);
    int count() const { return static_cast<int>(order_.size()); }
    const ListEntry& entry(int number) const;
    // The line as the list shows it: its sort key blank.
    std::string line(int number) const;
    std::string_view name(int number) const;
    std::string_view hostName(int number) const;
    // Sorts the entries ascending by their whole lines, sort key included,
    // comparing character codes (CP437) from the left, a shorter text
    // before a longer one that starts with it; entries of the same line
    // stay in the order they were added.
    void sort();

private:
    static constexpr std::size_t kEntriesABlock = 4096;
    static constexpr std::size_t kHostBytesABlock = 64 * 1024;
    const ListEntry& stored(std::uint32_t at) const { return blocks_[at / kEntriesABlock][at % kEntriesABlock]; }
    std::vector<std::vector<ListEntry>> blocks_;
    std::vector<std::string> hostBlocks_;
    std::vector<std::uint32_t> order_;  // by number - 1, where each entry is stored
};

// The program's one record of where it started and what it lists.
struct BrowseState {
    char startDrive = 'C';
    std::string startDirectory;          // "C:\MENU"
    BrowseList browseList;
    std::string driveLine;               // "D:"
    std::string directoryLine;           // "CD \APPS\WP"
};

// Remembers the start drive and directory and makes the root of the
// current drive the current directory.
void StartBrowsing(BrowseState& state);
// Computes the drive line and directory line from the current directory.
void EndBrowsing(BrowseState& state);

// -------------------------------------------------------------- ListEntry --

// "MM-DD-YY" and "HH:MM" from the packed directory-entry forms.
std::string DosDateText(std::uint16_t packedDate);
std::string DosTimeText(std::uint16_t packedTime);

ListEntry DriveEntry(char letter);
// A directory ("<root>" for ".", "<parent>" for "..", else "<dir>") or a
// file (its size) as the directory search reported it.
ListEntry EntryOf(const console::FindResult& match);
char SortKeyOf(const ListEntry& entry);
// The 39-character line, with its sort key.
std::string LineOf(const ListEntry& entry);
std::string MakeDriveEntry(char letter);
std::string MakeListEntry(const console::FindResult& match);

// ---------------------------------------------------------------- Listing --

// One directory search in the current directory. A non-empty pattern
// starts a new search (mask 3Fh with directories, 27h without); an empty
// one continues the running search. True with match filled, false at the
// end.
bool FindFile(std::string_view pattern, bool wantDirectories, console::FindResult& match);

// The highest drive letter, found by selecting the drives above the current
// one until a selection does not take effect; the current drive is kept.
char HighestDrive();
// True when selecting the drive takes effect; the current drive is kept.
bool DriveAvailable(char letter);

// Recreates the BrowseList for the current directory: drives, directories,
// then the program files that are not hidden, system or read-only, every
// one of them; sorted.
void BuildListing(BrowseState& state);

// ----------------------------------------------------------------- Screen --

// The rows the browser lays out: the display's, and at least console::kMinRows.
int ScreenRows();

std::string TitleLine();  // 80 characters
std::string HintLine();   // 80 characters
// Title with the current directory text from column 43 on row 1.
void DrawTitle();
// Title row and hint row (the last of rows).
void DrawFrame(int rows);
// The list rows, 2 to rows - 1, as blanks in the list colour.
void ClearListArea(int rows);

// Where the hint row shows the highlighted entry's host name: the columns
// after the hint text, behind a separator.
constexpr int kHostNameColumn = 62;
constexpr std::size_t kHostNameWidth = 18;
// A host name as at most width CP437 cells: UTF-8 converted, "?" for
// what has no CP437 form (control bytes and invalid sequences included);
// a longer name keeps its start and end around "...".
std::string HostNameCells(std::string_view hostName, std::size_t width);
// Shows hostName in the free columns of the hint row (the last of rows).
void ShowHostName(int rows, std::string_view hostName);
// Shows the typed name in the hint row in place of its text ("Find:" and
// the name), or the text again when the name is empty.
void ShowTypedName(int rows, std::string_view typed);

// --------------------------------------------------------------- PickList --

// Where and how the chooser draws: rows entries a column, columns
// columns with gap blank cells between them, from (top, left); the
// entries in attribute normal, the highlighted one in highlight. The
// defaults are the browser's at 25 rows.
struct PickListLayout {
    int rows = 23;
    int columns = 2;
    int gap = 1;
    int top = 2;
    int left = 1;
    int normal = 23;
    int highlight = 112;
};

// The chooser's state, kept between calls so that a call with the same
// state carries on with the same page and highlight.
struct PickListState {
    PickListLayout layout;
    std::size_t firstEntry = 1;  // the list index of entry 1, for a list of texts
    int count = 0;               // entries 1..count
    int width = 0;               // cells of an entry
    int current = 1;             // the highlighted entry
    int pageFirst = 1;           // the entry in the page's first cell
    // Called before every drawing of the page, with this state: the
    // caller's chance to follow the highlight or a new screen size.
    std::function<void(PickListState&)> beforeDraw;
    // Above 0: a wait for a key that lasts this many timer ticks ends the
    // call with key 0.
    int waitTicks = 0;
};

// What the chooser shows for entry number (1..count): width cells.
using EntryText = std::function<std::string(int number)>;

// A chooser over count entries of width cells, numbered from 1, with entry
// current highlighted on the page that holds it.
PickListState StartPickList(int width, int count, int current, const PickListLayout& layout);
// The same over list[firstEntry .. firstEntry + count - 1]. An entry is as
// wide as the first one.
PickListState StartPickList(const std::vector<std::string>& list, std::size_t firstEntry, int count,
                            int current, const PickListLayout& layout);

struct PickListResult {
    int key = 0;          // an ordinary key's code, or minus the scan code
    int highlighted = 1;  // the entry highlighted when it came
};

// Draws the page and moves the highlight with the arrow keys until any
// other key comes, and returns it with the highlighted entry.
PickListResult PickList(PickListState& state, const EntryText& text);
// The same over the list StartPickList was given.
PickListResult PickList(PickListState& state, const std::vector<std::string>& list);
// Highlights entry (1..count), moving the page on or back by whole
// columns as far as it must to show it.
void HighlightEntry(PickListState& state, int entry);

// The name typed in the list to find an entry: letters that follow each
// other within kTypedNameTicks timer ticks (about a second) make one name;
// a later letter starts a new one.
constexpr int kTypedNameTicks = 18;
struct TypedName {
    std::string text;          // CP437, upper case
    std::uint32_t lastKey = 0; // TickCount of its last letter
};

// What the browser does with a key the chooser hands back: PgUp and PgDn
// move a page of entries, Home and End go to the first and the last, a
// letter (or digit, or any character a DOS name may hold) extends the
// typed name and highlights the next entry whose name starts with it (a
// letter typed again and again steps through the entries that start with
// it). Any other key, and key 0 (a wait that timed out), ends the typed
// name. Returns false for a key it does not take. A name that no entry
// starts with beeps and leaves the highlight where it is.
bool BrowseKey(PickListState& state, const BrowseState& browse, int key, TypedName& typed);

// Shows the BrowseList in two columns of rows - 2 entries, the highlighted
// entry's host name on the hint row, until Enter or Esc; every other key is
// ignored. When the screen's row count changes meanwhile, the frame and
// the columns follow it. Returns Enter or Esc and the entry highlighted.
PickListResult ChooseEntry(const BrowseState& state, int rows);
// The list area and the hint's host name as ChooseEntry shows them at rows,
// with entry highlighted: what stays under the questions.
void ShowChosenEntry(const BrowseState& state, int highlighted, int rows);

// Acts on a chosen entry that is a drive or a directory (root, parent or a
// named one) and returns true; returns false for a program file.
bool FollowEntry(std::string_view entry);

// ------------------------------------------------------ Completing entry --

// The one-line input of the questions: edits text in place, in attribute,
// from the cursor position; Enter or Esc accept.
void FieldEditor(std::string& text, int attribute);

// What the menu program is to run for a chosen program file.
struct ProgramChoice {
    std::string command;  // "WP /N", "%COMSPEC% /C START"
    bool pause = false;
};

// Asks the batch, command-line and pause questions on row 1 for a chosen
// program entry and builds the command.
ProgramChoice CompleteEntry(std::string_view entry);

// The lines of KARVO.$$$ (without line ends).
std::vector<std::string> HandBackLines(const BrowseState& state, const std::optional<ProgramChoice>& program);

// Returns to the start drive and directory and writes KARVO.$$$ there,
// whole or not at all (an earlier file is removed when the write fails).
console::IoStatus WriteHandBack(const BrowseState& state, const std::optional<ProgramChoice>& program);

}  // namespace locator
