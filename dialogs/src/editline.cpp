// EditLine: edits a one-line field in place in its screen cells.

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

}  // namespace

int EditLine(std::string& text, int row, int column, int editAttribute, int exitAttribute) {
    const int adapter = console::DetectAdapter();
    const console::CursorShape entryShape = console::GetCursorShape();
    bool insert = entryShape.end - entryShape.start >= 4;

    if (text.empty()) return 0;

    const Field field(row, column, static_cast<int>(text.size()));
    int cursor = field.first();
    field.Write(text, editAttribute);

    // The cursor shows the mode, so it must be visible while editing; the
    // caller's visibility comes back afterwards.
    const bool wasVisible = console::CursorVisible();
    console::ShowCursor(true);

    int code = 0;
    for (;;) {
        ShowModeCursor(insert, adapter);
        console::Locate(row, cursor);

        const std::string key = console::WaitKey();
        if (key.empty()) continue;
        const auto ch = static_cast<unsigned char>(key[0]);

        if (ch != 0) {
            if (ch == console::kKeyBackspace) {
                if (cursor == field.first()) {
                    code = console::kKeyBackspace;
                    break;
                }
                --cursor;
                field.ShiftLeft(cursor);
            } else if (ch < 32) {
                code = ch;
                break;
            } else {
                if (insert) field.ShiftRight(cursor);
                field.PutChar(cursor, static_cast<char>(ch));
                if (cursor == field.last()) {
                    code = ch;
                    break;
                }
                ++cursor;
            }
            continue;
        }

        const int scan = key.size() > 1 ? console::ScanCode(key) : 0;
        if (scan == console::kScanLeft) {
            if (cursor == field.first()) {
                code = -console::kScanLeft;
                break;
            }
            --cursor;
        } else if (scan == console::kScanRight) {
            if (cursor == field.last()) {
                code = -console::kScanRight;
                break;
            }
            ++cursor;
        } else if (scan == console::kScanDel) {
            field.ShiftLeft(cursor);
        } else if (scan == console::kScanHome) {
            cursor = field.first();
        } else if (scan == console::kScanEnd) {
            cursor = field.EndColumn();
        } else if (scan == console::kScanAltC) {
            field.Write(std::string(text.size(), ' '), editAttribute);
            cursor = field.first();
        } else if (scan == console::kScanAltR) {
            field.Write(text, editAttribute);
        } else if (scan == console::kScanIns) {
            insert = !insert;
        } else {
            code = -scan;
            break;
        }
    }

    text = field.Text();
    console::FillAttribute(row, field.first(), row, field.last(), exitAttribute);
    console::SetCursorShape(entryShape.start, entryShape.end);
    console::ShowCursor(wasVisible);
    return code;
}

}  // namespace dialogs
