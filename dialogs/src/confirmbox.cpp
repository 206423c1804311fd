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
constexpr int kLabelRow = kStripRow + 1;
constexpr int kLeftField = kStripColumn + 1;  // label fields: columns 27..36 and 43..52
constexpr int kRightField = kLeftField + kLabelField + 6;  // past a frame's side, four blanks, the next side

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

// The two buttons, the right one answering to its second letter when both
// labels start with the same one.
struct Buttons {
    Button left, right;
    bool leftSelected = true;

    Buttons(const std::string& leftText, const std::string& rightText)
        : left(MakeButton(leftText, kLeftField)), right(MakeButton(rightText, kRightField)) {
        if (left.hotKey == right.hotKey) {
            right.hotKey = rightText.size() > 1 ? UpperCase(static_cast<unsigned char>(rightText[1])) : kNoKey;
            right.pad += 1;
        }
    }

    void select(bool leftButton) {
        leftSelected = leftButton;
        ShowButton(left, leftSelected);
        ShowButton(right, !leftSelected);
    }

    // The button a click takes: only the left mouse button on the upper two
    // rows of a button's frame, from its label field to the frame's right
    // side, counts. Nothing for any other click.
    const Button* clicked() const {
        const MouseClickRecord& click = MouseClick();
        if (click.button != 1 || (click.row != kStripRow && click.row != kStripRow + 1)) return nullptr;
        for (const Button* b : {&left, &right})
            if (click.column >= b->column && click.column <= b->column + kLabelField) return b;
        return nullptr;
    }

    // Moves the selection for a key; true when the key also gives the
    // answer (Enter, or a button's hot letter).
    bool answeredBy(int key) {
        key = UpperCase(key);
        if (key == kLeftArrow || key == left.hotKey) {
            select(true);
            return key == left.hotKey;
        }
        if (key == kRightArrow || key == right.hotKey) {
            select(false);
            return key == right.hotKey;
        }
        return key == console::kKeyEnter;
    }
};

// The box with the question: a blank first line, the question from row 8
// on, wrapped at 32, and the frames of the buttons.
void ShowQuestion(const std::string& question) {
    const std::string boxText = std::string(kBoxWidth, ' ') + console::PadTo(question, kQuestionField) + " ";
    MessageBox(boxText, kBoxRow, kBoxWidth, kBoxAttribute);
    for (int i = 0; i < 3; ++i) console::WriteText(kButtonStrip[i], kStripRow + i, kStripColumn, kBoxAttribute);
}

}  // namespace

ConfirmAnswer ConfirmBox(const std::string& question, const std::string& leftLabel, const std::string& rightLabel) {
    Buttons buttons(leftLabel.empty() ? "YES" : leftLabel, rightLabel.empty() ? "NO" : rightLabel);
    ShowQuestion(question);
    buttons.select(true);

    ConfirmAnswer answer = kConfirmEscape;
    for (;;) {
        const int key = WaitKeyOrClick();
        if (key == console::kKeyEscape) break;
        if (key == 0) {
            const Button* b = buttons.clicked();
            if (b == nullptr) continue;
            buttons.select(b == &buttons.left);
        } else if (!buttons.answeredBy(key)) {
            continue;
        }
        answer = buttons.leftSelected ? kConfirmLeft : kConfirmRight;
        break;
    }

    MessageBox("", kBoxRow, kBoxWidth, kBoxAttribute);
    return answer;
}

}  // namespace dialogs
