#include "host/batchfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

namespace host {

BatchRead ReadBatchLine(const std::string& hostPath, std::uint64_t& offset, std::string& line) {
    line.clear();
    // Non-blocking, so that a pipe put in the file's place cannot hang the
    // open; anything but a regular file counts as gone.
    const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return BatchRead::Missing;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return BatchRead::Missing;
    }
    char buffer[512];
    std::uint64_t pos = offset;
    bool consumed = false, endMark = false, lineEnd = false;
    while (!endMark && !lineEnd) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(pos));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t i = 0; i < n && !endMark && !lineEnd; ++i) {
            const char c = buffer[i];
            if (c == '\x1A') {  // end-of-file mark: nothing after it is read
                endMark = true;
                break;
            }
            ++pos;
            consumed = true;
            if (c == '\n')
                lineEnd = true;
            else if (line.size() < kMaxLineLength)
                line += c;
        }
    }
    ::close(fd);
    if (!consumed) return BatchRead::End;
    offset = endMark ? static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) : pos;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return BatchRead::Line;
}

}  // namespace host
