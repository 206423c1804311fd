// ConfirmBox: a question in a grey box with two buttons, chosen by arrow
// keys and Enter, by the buttons' hot letters or by a left click.

#include <algorithm>
#include <string>

#include "console/console.h"
#include "console/keys.h"
#include "console/text.h"
#include "dialogs/boxes.h"
#include "dialogs/theme.h"
#include "dialogs/wait.h"

namespace dialogs {

namespace {

constexpr int kBoxRow = 6;
constexpr int kBoxWidth = 32;
constexpr int kBoxAttribute = 112;
constexpr int kSelectedAttribute = 15;
constexpr int kQuestionField = 288;
constexpr int kLabelField = 10;

constexpr int kStripRow = 14;      // the three ButtonStrip lines: rows 14 to 16
constexpr int kStripColumn = 26;
constexpr int kLabelRow = 15;
constexpr int kLeftField = 27;     // label fields: columns 27..36 and 43..52
constexpr int kRightField = 43;

// WaitKeyOrClick gives an extended key as its negated scan code.
constexpr int kLeftArrow = -console::kScanLeft;
constexpr int kRightArrow = -console::kScanRight;
constexpr int kNoKey = -1000;      // a hot key that no key code can match

const char* const kButtonStrip[3] = {
    "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF    "
    "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF",
    "\xB3          \xB3    \xB3          \xB3",
    "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9    "
    "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9",
};

int UpperCase(int code) {
    return code >= 'a' && code <= 'z' ? code - 32 : code;
}

struct Button {
    std::string field;  // the label centred in 10 characters
    int pad = 0;        // offset of the hot letter in the field
    int hotKey = kNoKey;
    int column = 0;     // first column of the field
};

Button MakeButton(const std::string& label, int column) {
    Button b;
    b.column = column;
    b.pad = std::max(0, (kLabelField - static_cast<int>(label.size())) / 2);
    b.field = console::PadTo(std::string(static_cast<std::size_t>(b.pad), ' ') + label, kLabelField);
    b.hotKey = UpperCase(static_cast<unsigned char>(label[0]));
    return b;
}

void ShowButton(const Button& b, bool selected) {
    const int hotKeyColour = CurrentTheme().colours.hotKey;
    console::WriteText(b.field, kLabelRow, b.column, selected ? kSelectedAttribute : kBoxAttribute);
    const int hotColumn = b.column + b.pad;
    const int hotAttribute = selected ? hotKeyColour : hotKeyColour + 112;
    console::FillAttribute(kLabelRow, hotColumn, kLabelRow, hotColumn, hotAttribute);
}

void Select(const Button& left, const Button& right, bool leftSelected) {
    ShowButton(left, leftSelected);
    ShowButton(right, !leftSelected);
}

}  // namespace

int ConfirmBox(const std::string& question, const std::string& leftLabel,
               const std::string& rightLabel) {
    const std::string leftText = leftLabel.empty() ? "YES" : leftLabel;
    const std::string rightText = rightLabel.empty() ? "NO" : rightLabel;

    const Button left = MakeButton(leftText, kLeftField);
    Button right = MakeButton(rightText, kRightField);
    if (left.hotKey == right.hotKey) {
        // Same first letter: the right button answers to its second one.
        right.hotKey = rightText.size() > 1 ? UpperCase(static_cast<unsigned char>(rightText[1]))
                                            : kNoKey;
        right.pad += 1;
    }

    // A blank first line, the question from row 8 on, wrapped at 32.
    const std::string boxText = std::string(32, ' ') + console::PadTo(question, kQuestionField) + " ";
    MessageBox(boxText, kBoxRow, kBoxWidth, kBoxAttribute);

    for (int i = 0; i < 3; ++i) {
        console::WriteText(kButtonStrip[i], kStripRow + i, kStripColumn, kBoxAttribute);
    }

    bool leftSelected = true;
    Select(left, right, leftSelected);

    int result = 0;
    for (;;) {
        int key = WaitKeyOrClick();
        if (key == console::kKeyEscape) {
            result = console::kKeyEscape;
            break;
        }
        bool accept = false;
        if (key == 0) {
            // A click: only the left button on the upper two rows of a
            // button frame counts, and takes that button at once.
            const MouseClickRecord& click = MouseClick();
            if (click.button != 1 || (click.row != kStripRow && click.row != kStripRow + 1)) {
                continue;
            }
            if (click.column >= 27 && click.column <= 37) {
                key = kLeftArrow;
            } else if (click.column >= 43 && click.column <= 53) {
                key = kRightArrow;
            } else {
                continue;
            }
            accept = true;
        } else {
            key = UpperCase(key);
        }

        if (key == kLeftArrow || key == left.hotKey) {
            leftSelected = true;
            Select(left, right, leftSelected);
            accept = accept || key == left.hotKey;
        } else if (key == kRightArrow || key == right.hotKey) {
            leftSelected = false;
            Select(left, right, leftSelected);
            accept = accept || key == right.hotKey;
        } else if (key == console::kKeyEnter) {
            accept = true;
        }
        if (accept) {
            result = leftSelected ? 1 : 0;
            break;
        }
    }

    MessageBox("", kBoxRow, kBoxWidth, kBoxAttribute);
    return result;
}

}  // namespace dialogs
