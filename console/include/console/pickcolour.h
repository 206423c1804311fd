// The colour attribute picker: a 34 x 18 box at the cursor holding the
// numbers 0 to 127, each shown in its own attribute, the current choice
// marked and blinking. Keys move the mark (Up/Down through a column,
// Left/Right through a row, Home, End, PgUp, PgDn to the column's ends);
// Enter or a click on a number accepts, Esc, the right button or a click
// outside the numbers cancels. The box stays on the screen afterwards.
#pragma once

namespace console {

// attribute (in/out): its low byte without bit 7 is the first choice; an
// accepted choice (0-127) replaces the low byte, a cancel leaves it alone.
// frameAttribute colours the frame and the unmarked marker cells.
void PickColour(int& attribute, int frameAttribute);

}  // namespace console
