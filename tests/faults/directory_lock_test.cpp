// The lock that keeps a second menu program out of a menu directory: one
// holder however many start at once, and never passed on to a child.
#include <gtest/gtest.h>

#include <cstdio>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

#include "host/menudir.h"
#include "tempdir.h"

namespace {

using State = host::DirectoryLock::State;

TEST(DirectoryLockTest, OfManyTakenAtOnceExactlyOneHolds) {
    testing_support::TempDir dir;
    constexpr int kTakers = 8;
    std::vector<host::DirectoryLock> locks(kTakers);
    std::latch start(kTakers);
    std::vector<std::thread> takers;
    for (int i = 0; i < kTakers; ++i)
        takers.emplace_back([&, i] {
            start.arrive_and_wait();
            locks[static_cast<std::size_t>(i)] = host::DirectoryLock::Take(dir.path());
        });
    for (std::thread& t : takers) t.join();
    int held = 0, inUse = 0;
    for (const host::DirectoryLock& l : locks) {
        held += l.state() == State::Held;
        inUse += l.state() == State::InUse;
    }
    EXPECT_EQ(held, 1);
    EXPECT_EQ(inUse, kTakers - 1);

    locks.clear();  // the holder has gone
    EXPECT_EQ(host::DirectoryLock::Take(dir.path()).state(), State::Held);
}

// A program the holder starts (karvo0, the calculator) does not keep the
// lock: once the holder lets go, the directory is free while it still runs.
TEST(DirectoryLockTest, AChildOfTheHolderDoesNotHoldIt) {
    testing_support::TempDir dir;
    auto lock = std::make_unique<host::DirectoryLock>(host::DirectoryLock::Take(dir.path()));
    ASSERT_EQ(lock->state(), State::Held);

    // A shell that waits for a line on its input (it ends at end-of-file).
    FILE* child = ::popen("read line", "w");
    ASSERT_NE(child, nullptr);

    lock.reset();
    EXPECT_EQ(host::DirectoryLock::Take(dir.path()).state(), State::Held) << "the child kept the lock";
    ::pclose(child);
}

TEST(DirectoryLockTest, ADirectoryThatCannotBeOpenedIsNotLocked) {
    testing_support::TempDir dir;
    const host::DirectoryLock lock = host::DirectoryLock::Take(dir / "missing");
    EXPECT_EQ(lock.state(), State::NotLocked);
    EXPECT_FALSE(lock.reason().empty());
}

}  // namespace
