/*
 * Tests a lock that one thread may take several times, and the scope guard that takes and releases
 * it. The lock keeps its owner's thread id and a depth, and is free again only when the depth is
 * back at 0. An unlock by a thread that does not hold it returns 0, changes nothing and is
 * reported through the lock's log function, if it has one. The tests collect these reports in one
 * shared list and empty it before they end, so that no line is counted in a later test.
 */
#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/lock/KWOwnerLock.h"
#include "platform/text/Text.h"

namespace {

// Guards the list below, since a refused unlock is logged on whichever thread tried it.
std::mutex g_lockTestLogMutex;
std::vector<std::string> g_lockTestLog;

// The line is formatted before the mutex is taken, so the mutex covers only the append.
void LockTestLog(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string line = brenlo::text::FormatV(fmt, args);
  va_end(args);
  std::lock_guard<std::mutex> guard(g_lockTestLogMutex);
  g_lockTestLog.push_back(line);
}

// The swap hands over the lines and empties the list in one step under the mutex, so each line is
// returned once.
std::vector<std::string> TakeLockTestLog() {
  std::lock_guard<std::mutex> guard(g_lockTestLogMutex);
  std::vector<std::string> lines;
  lines.swap(g_lockTestLog);
  return lines;
}

// What Owner returns while no thread holds the lock; the log line shows it as ffffffff.
constexpr uint32_t kLockTestFree = 0xFFFFFFFFu;

}  // namespace

TEST(KWOwnerLock, ThreadIdIsTheKernelsAndStable) {
  const uint32_t mine = KWThreadId();
  // Compared with the system call itself, so the id must be the kernel's thread id and not a
  // library handle.
  EXPECT_EQ(mine, static_cast<uint32_t>(::syscall(SYS_gettid)));
  EXPECT_EQ(KWThreadId(), mine);
  std::set<uint32_t> ids{mine};
  std::mutex m;
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&] {
      const uint32_t id = KWThreadId();
      std::lock_guard<std::mutex> g(m);
      ids.insert(id);
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(ids.size(), 5u);
}

TEST(KWOwnerLock, NestsAndTracksItsOwner) {
  CKWOwnerLock lock(3, LockTestLog);
  EXPECT_EQ(lock.Id(), 3);
  EXPECT_EQ(lock.Owner(), kLockTestFree);
  EXPECT_EQ(lock.Depth(), 0);
  EXPECT_FALSE(lock.HeldByMe());
  lock.Lock();
  lock.Lock();
  EXPECT_EQ(lock.Owner(), KWThreadId());
  EXPECT_EQ(lock.Depth(), 2);
  EXPECT_TRUE(lock.HeldByMe());
  // The depth goes from 2 to 1, so the owner must stay; only the next unlock frees the lock.
  EXPECT_EQ(lock.Unlock(), 1);
  EXPECT_EQ(lock.Depth(), 1);
  EXPECT_EQ(lock.Owner(), KWThreadId());
  EXPECT_EQ(lock.Unlock(), 1);
  EXPECT_EQ(lock.Depth(), 0);
  EXPECT_EQ(lock.Owner(), kLockTestFree);
  EXPECT_TRUE(TakeLockTestLog().empty());
}

TEST(KWOwnerLock, ThreeLocksNeedThreeUnlocksBeforeAnotherThreadGetsIn) {
  CKWOwnerLock lock(7, LockTestLog);
  lock.Lock();
  lock.Lock();
  lock.Lock();
  std::atomic<int> unlocksBegun{0};
  std::atomic<bool> waiting{false};
  std::atomic<int> seenAtEntry{-1};
  std::thread other([&] {
    // Set before Lock, because Lock does not return until the third unlock. The sleeps below give
    // the thread time to get from here into the wait.
    waiting = true;
    lock.Lock();
    seenAtEntry = unlocksBegun.load();
    EXPECT_EQ(lock.Depth(), 1);
    EXPECT_EQ(lock.Owner(), KWThreadId());
    lock.Unlock();
  });
  while (!waiting) std::this_thread::yield();
  for (int i = 0; i < 3; ++i) {
    // Give the waiting thread every chance to slip in early if the lock were released too soon.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(lock.Owner(), KWThreadId());
    // Counted before the unlock, because after the last one the other thread may enter before this
    // thread runs again, and must read 3 by then. A lock freed too early would show as 1 or 2.
    ++unlocksBegun;
    EXPECT_EQ(lock.Unlock(), 1);
  }
  other.join();
  EXPECT_EQ(seenAtEntry.load(), 3);
  EXPECT_TRUE(TakeLockTestLog().empty());

  // A fourth unlock is refused and logged; the lock is free.
  EXPECT_EQ(lock.Unlock(), 0);
  EXPECT_EQ(lock.Owner(), kLockTestFree);
  EXPECT_EQ(lock.Depth(), 0);
  const std::vector<std::string> log = TakeLockTestLog();
  ASSERT_EQ(log.size(), 1u);
  // The 7 is the lock's id; after it come the calling thread, the owner and the depth, here
  // ffffffff and 0 because the lock is free.
  EXPECT_EQ(log[0], brenlo::text::Format("Illegal unlock 1 7 %08x ffffffff 0", KWThreadId()));
}

TEST(KWOwnerLock, AnotherThreadCannotReleaseIt) {
  CKWOwnerLock lock(12, LockTestLog);
  lock.Lock();
  lock.Lock();
  int result = -1;
  uint32_t otherId = 0;
  std::thread other([&] {
    otherId = KWThreadId();
    result = lock.Unlock();
  });
  // The join also makes the plain variables result and otherId readable here without a lock.
  other.join();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(lock.Depth(), 2);
  EXPECT_EQ(lock.Owner(), KWThreadId());
  const std::vector<std::string> log = TakeLockTestLog();
  ASSERT_EQ(log.size(), 1u);
  // The owner and depth in the line are those of the real holder, which the refused call left as
  // they were.
  EXPECT_EQ(log[0], brenlo::text::Format("Illegal unlock 1 12 %08x %08x 2", otherId, KWThreadId()));
  EXPECT_EQ(lock.Unlock(), 1);
  EXPECT_EQ(lock.Unlock(), 1);
}

TEST(KWOwnerLock, WithoutALogFunctionNothingIsWritten) {
  CKWOwnerLock lock(1);
  EXPECT_EQ(lock.Unlock(), 0);
  lock.SetLog(LockTestLog);
  EXPECT_EQ(lock.Unlock(), 0);
  lock.SetLog(nullptr);
  EXPECT_EQ(lock.Unlock(), 0);
  // Three unlocks were refused, but only the middle one had a log function set, so there is one
  // line.
  EXPECT_EQ(TakeLockTestLog().size(), 1u);
}

TEST(KWOwnerLocker, LocksForItsScope) {
  CKWOwnerLock lock(2, LockTestLog);
  {
    // The second argument decides whether the guard takes the lock at once: 1 takes it, 0 only
    // ties the guard to it.
    CKWOwnerLocker locker(lock, 1);
    EXPECT_EQ(lock.Depth(), 1);
    EXPECT_TRUE(lock.HeldByMe());
  }
  EXPECT_EQ(lock.Depth(), 0);
  EXPECT_EQ(lock.Owner(), kLockTestFree);
  // The guard must also release when an exception leaves its scope, or the lock would stay held
  // for good.
  try {
    CKWOwnerLocker locker(lock, 1);
    throw std::runtime_error("unwind");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(lock.Depth(), 0);
  EXPECT_EQ(lock.Owner(), kLockTestFree);
  EXPECT_TRUE(TakeLockTestLog().empty());
}

TEST(KWOwnerLocker, NotLockedLeavesTheLockUntouched) {
  CKWOwnerLock lock(4, LockTestLog);
  { CKWOwnerLocker locker(lock, 0); }
  EXPECT_EQ(lock.Depth(), 0);
  lock.Lock();
  { CKWOwnerLocker locker(lock, 0); }
  EXPECT_EQ(lock.Depth(), 1);   // the outer hold survives
  {
    CKWOwnerLocker locker(lock, 0);
    // A lock taken through the guard belongs to the guard: the depth goes from 1 to 2 here and
    // back to 1 when the scope ends.
    EXPECT_EQ(locker.Lock(), 1);
    EXPECT_EQ(lock.Depth(), 2);
  }
  EXPECT_EQ(lock.Depth(), 1);
  lock.Unlock();
  EXPECT_TRUE(TakeLockTestLog().empty());
}

TEST(KWOwnerLocker, ExplicitUnlockIsNotRepeatedAtTheEnd) {
  CKWOwnerLock lock(5, LockTestLog);
  // The outer hold makes a second release visible: if the guard unlocked again at its end, the
  // depth would be 0 instead of 1.
  lock.Lock();
  {
    CKWOwnerLocker locker(lock, 1);
    EXPECT_EQ(lock.Depth(), 2);
    EXPECT_EQ(locker.Unlock(), 1);
    EXPECT_EQ(lock.Depth(), 1);
  }
  EXPECT_EQ(lock.Depth(), 1);
  EXPECT_TRUE(lock.HeldByMe());
  lock.Unlock();
  EXPECT_TRUE(TakeLockTestLog().empty());
}

TEST(KWOwnerLocker, RefusedUnlockStillCountsAsReleased) {
  CKWOwnerLock lock(6, LockTestLog);
  lock.Lock();
  std::thread other([&] {
    CKWOwnerLocker locker(lock, 0);
    EXPECT_EQ(locker.Unlock(), 0);   // not the owner: refused
  });                                // and not tried again at its end
  other.join();
  // A second try by the guard's destructor would have been refused too and would have left a
  // second line.
  EXPECT_EQ(TakeLockTestLog().size(), 1u);
  EXPECT_EQ(lock.Depth(), 1);
  lock.Unlock();
}

TEST(KWOwnerLock, KeepsOutOtherThreads) {
  CKWOwnerLock lock(9, LockTestLog);
  // Deliberately not atomic: only the lock protects it.
  long counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 5000; ++i) {
        CKWOwnerLocker outer(lock, 1);
        CKWOwnerLocker inner(lock, 1);   // nested, as the callers of a locked helper do
        // Reading, yielding and then writing invites a switch in the middle. If two threads were
        // inside together, one would overwrite the other's step and the total would miss 4 times
        // 5000, or 20000.
        const long seen = counter;
        std::this_thread::yield();
        counter = seen + 1;
        EXPECT_TRUE(lock.HeldByMe());
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(counter, 20000);
  EXPECT_EQ(lock.Owner(), kLockTestFree);
  EXPECT_TRUE(TakeLockTestLog().empty());
}
