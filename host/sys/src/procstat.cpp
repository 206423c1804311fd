/*
 * Reads a process's stat line from /proc and splits what follows the command name into fields, one
 * of which can be taken as a number by its position in the whole line.
 */
#include "host/procstat.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace host {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

std::optional<std::vector<std::string>> ProcessStatFields(long pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string line;
    char buffer[1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        line.append(buffer, static_cast<std::size_t>(n));
        if (line.size() > 65536) break;  // no stat line is that long
    }
    ::close(fd);
    // The command name stands in parentheses and may itself hold blanks or ')', so only the last
    // ')' surely ends it.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::vector<std::string> fields;
    std::size_t i = close + 1;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        std::size_t j = i;
        while (j < line.size() && !IsBlank(line[j])) ++j;
        if (j > i) fields.push_back(line.substr(i, j - i));
        i = j;
    }
    return fields;
}

unsigned long long ProcessStatNumber(long pid, std::size_t n) {
    const std::optional<std::vector<std::string>> fields = ProcessStatFields(pid);
    // Fields count from 1 and the vector begins with field 3, so n = 22 reads index 19. A field
    // out of range gives 0, as does a process that cannot be read.
    if (!fields || n < 3 || n - 3 >= fields->size()) return 0;
    return std::strtoull((*fields)[n - 3].c_str(), nullptr, 10);
}

}  // namespace host
