// The one-line field editors.
#pragma once

#include <string>

namespace dialogs {

// Edits text in the screen cells at (row, column); the field is as long as
// the text. On return text holds the field's characters; the result is the
// key that ended editing (its code, or minus the scan code of an extended
// key). An empty text returns at once with 0.
int EditLine(std::string& text, int row, int column, int editAttribute, int exitAttribute);

// EditLine with copy (Ctrl+C), paste (Ctrl+P) and clear (Ctrl+Y) through
// the session's FieldClipboard, and cancel on Esc (text unchanged).
int EditField(std::string& text, int row, int column, int editAttribute, int exitAttribute);

// The text shared by all input fields of the running console session.
std::string& FieldClipboard();

}  // namespace dialogs
