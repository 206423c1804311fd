#include "host/output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace host {

bool FlushStandardOutput(const char* program) {
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    if (flushed && !std::ferror(stdout)) return true;
    // A failure of an earlier write has no errno left to tell.
    const int reason = flushed ? 0 : errno;
    if (reason != 0) std::fprintf(stderr, "%s: write error: %s\n", program, std::strerror(reason));
    else std::fprintf(stderr, "%s: write error\n", program);
    return false;
}

}  // namespace host
