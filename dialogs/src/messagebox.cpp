// MessageBox: a framed, shadowed box in the middle of the screen that keeps
// the full-width rows under it until it is closed again.

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"
#include "context.h"
#include "dialogs/boxes.h"

namespace dialogs {

namespace {

constexpr int kMaxWidth = 72;
constexpr int kShadowAttribute = 8;

// A box has at most two lines fewer than the screen has rows, and what it
// saves ends on the last row (23 lines and row 24 on a 25-line screen).
int MaxLines() { return console::QueryVideoState() - 2; }
int LastSavedBottom() { return console::QueryVideoState() - 1; }

using detail::OpenBoxRecord;

OpenBoxRecord& OpenBox() { return detail::Current().openBox; }

// Breaks text into lines of at most width characters at blanks. The blank a
// line breaks at is dropped; every other blank counts like any character,
// so runs of blanks give blank lines.
std::vector<std::string> WrapText(const std::string& text, int width) {
    std::vector<std::string> lines;
    const int maxLines = MaxLines();
    const int length = static_cast<int>(text.size());
    int start = 1;  // 1-based positions
    int end = 0;
    do {
        end = start + width;
        while (end <= length && text[end - 1] != ' ' && end > start) {
            --end;
        }
        const int last = std::min(end - 1, length);
        lines.push_back(last >= start ? text.substr(start - 1, last - start + 1) : std::string());
        start = end + 1;
    } while (end < length && static_cast<int>(lines.size()) < maxLines);
    return lines;
}

std::string Repeat(char ch, int count) {
    return std::string(static_cast<std::size_t>(std::max(count, 0)), ch);
}

void PutAt(const std::string& text, int row, int column, int attribute) {
    console::Locate(row, column);
    console::WriteTextAtCursor(text, attribute);
}

void CloseBox(int row) {
    OpenBoxRecord& box = OpenBox();
    if (!box.open) {
        return;
    }
    console::RestoreScreenRect(row, 1, box.bottomRow + 1, 80, box.saved);
    box.saved.clear();
    box.saved.shrink_to_fit();
    box.open = false;
}

}  // namespace

int MessageBox(const std::string& text, int row, int width, int attribute) {
    if (text.empty()) {
        CloseBox(row);
        return width;
    }

    if (width <= 0) {
        width = static_cast<int>(text.size());
    }
    width = std::min(width, kMaxWidth);

    const std::vector<std::string> lines = WrapText(text, width);
    const int lineCount = static_cast<int>(lines.size());
    const int bottom = row + lineCount + 1;

    OpenBoxRecord& box = OpenBox();
    box.bottomRow = std::min(bottom, LastSavedBottom());
    box.saved.assign(static_cast<std::size_t>(box.bottomRow + 2 - row) * 80, 0);
    console::SaveScreenRect(row, 1, box.bottomRow + 1, 80, box.saved);

    const int boxWidth = width + 4;
    const int left = 40 - boxWidth / 2;
    const int right = left + boxWidth - 1;

    const std::string horizontal = Repeat('\xC4', width + 2);
    PutAt("\xDA" + horizontal + "\xBF", row, left, attribute);
    const std::string interior = '\xB3' + Repeat(' ', width + 2) + '\xB3';
    for (int i = 0; i < lineCount; ++i) {
        PutAt(interior, row + 1 + i, left, attribute);
        if (!lines[i].empty()) {
            PutAt(lines[i], row + 1 + i, left + 2, attribute);
        }
    }
    PutAt("\xC0" + horizontal + "\xD9", bottom, left, attribute);

    // The shadow recolours what is already there: two columns on the right
    // and the row underneath, shifted two columns to the right.
    console::FillAttribute(row + 1, right + 1, bottom, right + 2, kShadowAttribute);
    console::FillAttribute(bottom + 1, left + 2, bottom + 1, right + 2, kShadowAttribute);

    box.open = true;
    return width;
}

}  // namespace dialogs
