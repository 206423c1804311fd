// File descriptors: one that is closed when it goes, and a write of a
// whole buffer. The DOS view's plain files, the terminals and the command
// processor's output all write through WriteAll.
#pragma once

#include <cstddef>

namespace host {

// A file descriptor closed when it goes.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd();
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void reset(int fd);
    // Closes now; 0 or the error close() gave.
    int close();

private:
    int fd_ = -1;
};

// Writes all size bytes of data to fd: a write cut short by a signal goes
// on, and on a descriptor left non-blocking (a terminal shared with a
// program that set O_NONBLOCK) it waits until the descriptor takes more.
// Returns 0, or the error number of the write that failed. Safe to call
// from a signal handler.
int WriteAll(int fd, const void* data, std::size_t size);

}  // namespace host
