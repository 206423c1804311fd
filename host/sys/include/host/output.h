// The end of what a program writes to its standard output (the usage, the
// version, an export or a listing): a write that failed, at once or when
// the buffer went out (a full disk, a closed descriptor), is reported and
// not lost, as the GNU tools report it.
#pragma once

namespace host {

// Flushes standard output. False, after the line "PROGRAM: write error:
// REASON" on standard error, when anything written to it was lost.
bool FlushStandardOutput(const char* program);

}  // namespace host
