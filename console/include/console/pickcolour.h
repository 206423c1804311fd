// The colour attribute picker: a 34 x 18 box at the cursor holding the
// numbers 0 to 127, each shown in its own attribute, the current choice
// marked and blinking. Keys move the mark (Up/Down through a column,
// Left/Right through a row, Home, End, PgUp, PgDn to the column's ends);
// Enter or a click on a number accepts, Esc, the right button or a click
// outside the numbers cancels. The box stays on the screen afterwards.
#pragma once

namespace console {

// The low byte of attribute without bit 7 is the first choice. Returns
// attribute with its low byte replaced by an accepted choice (0-127), or
// as it came on a cancel. frameAttribute colours the frame and the
// unmarked marker cells.
int PickColour(int attribute, int frameAttribute);

}  // namespace console
