// EditLine: edits a one-line field in place in its screen cells.

#include <optional>
#include <string>

#include "console/console.h"
#include "console/keys.h"
#include "dialogs/lineedit.h"

namespace dialogs {

namespace {

constexpr int kCharsOnly = 255;

// The field on the screen: row, first and last column. The screen cells
// are the only copy of the text while it is edited.
class Field {
public:
    Field(int row, int first, int length) : row_(row), first_(first), last_(first + length - 1) {}

    int first() const { return first_; }
    int last() const { return last_; }

    char At(int column) const { return static_cast<char>(console::ScreenChar(row_, column)); }
    void PutChar(int column, char ch) const {
        console::WriteText(std::string(1, ch), row_, column, kCharsOnly);
    }
    void Write(const std::string& text, int attribute) const {
        console::WriteText(text, row_, first_, attribute);
    }
    std::string Text() const {
        std::string text;
        for (int c = first_; c <= last_; ++c) text += At(c);
        return text;
    }

    // Makes room at column: everything up to the second-to-last cell moves
    // one cell right, the last character drops out.
    void ShiftRight(int column) const {
        for (int c = last_; c > column; --c) PutChar(c, At(c - 1));
    }
    // Closes the gap at column: the cells to its right move one cell left,
    // colours included, and the last cell gets a blank.
    void ShiftLeft(int column) const {
        for (int c = column; c < last_; ++c) {
            console::WriteText(std::string(1, At(c + 1)), row_, c, console::ScreenAttr(row_, c + 1));
        }
        PutChar(last_, ' ');
    }
    // The cell after the last non-blank character, kept inside the field.
    int EndColumn() const {
        int c = last_;
        while (c >= first_ && At(c) == ' ') --c;
        if (c < first_) return first_;
        return c == last_ ? last_ : c + 1;
    }

private:
    int row_;
    int first_;
    int last_;
};

void ShowModeCursor(bool insert, int adapter) {
    const bool monochrome = adapter <= 2;
    if (insert) {
        monochrome ? console::SetCursorShape(6, 13) : console::SetCursorShape(3, 7);
    } else {
        monochrome ? console::SetCursorShape(12, 13) : console::SetCursorShape(6, 7);
    }
}

// One EditLine call: the field, the text it started with (Alt+R brings it
// back), the cursor column and the mode.
struct Editing {
    const Field& field;
    const std::string& original;
    int editAttribute;
    int cursor;
    bool insert;
};

// What a key does; true when it ends editing instead (an arrow or
// Backspace that would leave the field).
using Action = bool (*)(Editing&);

bool Backspace(Editing& e) {
    if (e.cursor == e.field.first()) return true;
    --e.cursor;
    e.field.ShiftLeft(e.cursor);
    return false;
}
bool Left(Editing& e) {
    if (e.cursor == e.field.first()) return true;
    --e.cursor;
    return false;
}
bool Right(Editing& e) {
    if (e.cursor == e.field.last()) return true;
    ++e.cursor;
    return false;
}
bool Delete(Editing& e) {
    e.field.ShiftLeft(e.cursor);
    return false;
}
bool Home(Editing& e) {
    e.cursor = e.field.first();
    return false;
}
bool End(Editing& e) {
    e.cursor = e.field.EndColumn();
    return false;
}
bool Clear(Editing& e) {
    e.field.Write(std::string(e.original.size(), ' '), e.editAttribute);
    e.cursor = e.field.first();
    return false;
}
bool Restore(Editing& e) {
    e.field.Write(e.original, e.editAttribute);
    return false;
}
bool ToggleInsert(Editing& e) {
    e.insert = !e.insert;
    return false;
}

struct ExtendedKey {
    int scan;
    Action act;
};

// The extended keys the editor acts on; every other one ends editing.
constexpr ExtendedKey kExtendedKeys[] = {
    {console::kScanLeft, Left},            // a cell left; at the first one, ends
    {console::kScanRight, Right},          // a cell right; at the last one, ends
    {console::kScanDel, Delete},           // the rest of the field moves left
    {console::kScanHome, Home},            // to the first cell
    {console::kScanEnd, End},              // after the last character
    {console::kScanAltC, Clear},           // the field blank, cursor home
    {console::kScanAltR, Restore},         // the text the call started with
    {console::kScanIns, ToggleInsert},     // insert or overwrite
};

// A character typed at the cursor, inserted or over the old one; true
// when it went into the last cell, which ends editing.
bool Type(Editing& e, char ch) {
    if (e.insert) e.field.ShiftRight(e.cursor);
    e.field.PutChar(e.cursor, ch);
    if (e.cursor == e.field.last()) return true;
    ++e.cursor;
    return false;
}

// Acts on one key; the exit code when it ends editing: an ordinary key's
// code (Backspace at the first cell, a control key, the character that
// filled the last cell), or minus the scan code of an extended key.
std::optional<int> Act(Editing& e, const std::string& key) {
    const auto ch = static_cast<unsigned char>(key[0]);
    if (ch != 0) {
        if (ch == console::kKeyBackspace) return Backspace(e) ? std::optional<int>(ch) : std::nullopt;
        if (ch < 32) return ch;
        return Type(e, static_cast<char>(ch)) ? std::optional<int>(ch) : std::nullopt;
    }
    const int scan = key.size() > 1 ? console::ScanCode(key) : 0;
    for (const ExtendedKey& k : kExtendedKeys)
        if (k.scan == scan) return k.act(e) ? std::optional<int>(-scan) : std::nullopt;
    return -scan;
}

}  // namespace

int EditLine(std::string& text, int row, int column, int editAttribute, int exitAttribute) {
    const int adapter = console::DetectAdapter();
    const console::CursorShape entryShape = console::GetCursorShape();
    const bool insert = entryShape.end - entryShape.start >= 4;

    if (text.empty()) return 0;

    const Field field(row, column, static_cast<int>(text.size()));
    Editing editing{field, text, editAttribute, field.first(), insert};
    field.Write(text, editAttribute);

    // The cursor shows the mode, so it must be visible while editing; the
    // caller's visibility comes back afterwards.
    const bool wasVisible = console::CursorVisible();
    console::ShowCursor(true);

    std::optional<int> code;
    while (!code) {
        ShowModeCursor(editing.insert, adapter);
        console::Locate(row, editing.cursor);
        const std::string key = console::WaitKey();
        if (!key.empty()) code = Act(editing, key);
    }

    text = field.Text();
    console::FillAttribute(row, field.first(), row, field.last(), exitAttribute);
    console::SetCursorShape(entryShape.start, entryShape.end);
    console::ShowCursor(wasVisible);
    return *code;
}

}  // namespace dialogs
