// Message and confirmation boxes and the title-bar message.
#pragma once

#include <string>

namespace dialogs {

// With a non-empty text: opens a framed, shadowed box whose top border is
// on row and whose text area is width characters wide (0: as wide as the
// text; above 72: 72) and returns the width used. With an empty text:
// closes the open box (row as when it was opened); nothing when none is.
int MessageBox(const std::string& text, int row, int width, int attribute);

// What a ConfirmBox was answered with: the right or the left button, or
// Esc. The values are those the answers have always had (0, 1, and the
// code of Esc).
enum ConfirmAnswer : int { kConfirmRight = 0, kConfirmLeft = 1, kConfirmEscape = 27 };

// Asks question with two buttons; empty labels become "YES" and "NO".
ConfirmAnswer ConfirmBox(const std::string& question, const std::string& leftLabel = "",
                         const std::string& rightLabel = "");

// Writes text into row 1 after the program title; an empty text stands
// for the maker's notice line. The cursor ends at row 3, column 1.
void TitleBarMessage(const std::string& text);

}  // namespace dialogs
