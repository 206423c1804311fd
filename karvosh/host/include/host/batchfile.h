// Reading a batch file one line at a time from a saved offset. The file is
// opened again for every line, so a file replaced while it runs is read
// in its new form from the same offset, as the DOS command processor does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

// The longest line the command processor takes, from a batch file, from the prompt or
// after its variables are replaced; the rest of a longer line is dropped.
constexpr std::size_t kMaxLineLength = 64 * 1024;

enum class BatchRead { Line, End, Missing };

// Reads the line at offset (ended by LF, CR LF, the file's end or Ctrl+Z)
// into line, without its line end, and moves offset past it.
BatchRead ReadBatchLine(const std::string& hostPath, std::uint64_t& offset, std::string& line);

}  // namespace host
