// What keeps a menu directory sound while a menu program uses it: the
// advisory lock that keeps a second menu program out, the clearing of the
// temporary files a killed save left behind, and the check that no other
// user can change what its entries run.
#pragma once

#include <string>

namespace host {

// An exclusive advisory lock on a directory, held while the object lives.
// It is flock on the directory itself: nothing is created, so a read-only
// mount or a full disk cannot stop it, and the kernel drops it when the
// holder ends, however it ends, so a lock is never left stale. The
// descriptor is closed in every program the holder starts.
class DirectoryLock {
public:
    enum class State {
        Held,       // this process has the directory
        InUse,      // another process holds it
        NotLocked,  // the file system offers no lock here (see reason())
    };

    DirectoryLock() = default;
    ~DirectoryLock();
    DirectoryLock(DirectoryLock&& other) noexcept;
    DirectoryLock& operator=(DirectoryLock&& other) noexcept;
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    // Tries once, without waiting.
    static DirectoryLock Take(const std::string& hostDir);

    State state() const { return state_; }
    // The system's reason when the lock is not held.
    const std::string& reason() const { return reason_; }

private:
    int fd_ = -1;
    State state_ = State::NotLocked;
    std::string reason_;
};

// Removes from hostDir the temporary files of saves whose process has
// ended (a save killed part-way); a save still running in another process
// keeps its file. Called while the caller has no save of its own under
// way, so files under the caller's own pid are left over too.
void RemoveLeftoverSaves(const std::string& hostDir);

// Why a user other than this one (root aside) can write the file or
// directory at path (not followed when it is a link); "" when none can.
// As ssh takes a loose authorized_keys: an owner who is another user, a
// write bit for everyone, a write bit for a group that has members other
// than this user (a user-private group of one, as a umask of 002 makes
// them, is fine), or an access control list that can let others write.
std::string WritableByOthers(const std::string& path);

}  // namespace host
