// Owner-tracked recursive lock: only the thread that holds it may release it.
#include "platform/lock/KWOwnerLock.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace {
constexpr uint32_t kNoOwner = 0xFFFFFFFFu;
}  // namespace

uint32_t KWThreadId() {
  // The kernel's thread id is stable for the thread's life and unique among live threads.
  thread_local const uint32_t id = static_cast<uint32_t>(::syscall(SYS_gettid));
  return id;
}

CKWOwnerLock::CKWOwnerLock(int id, KWLogFn log) : id_(id), log_(log) {}

CKWOwnerLock::~CKWOwnerLock() = default;

void CKWOwnerLock::Lock() {
  mutex_.lock();
  owner_.store(KWThreadId(), std::memory_order_relaxed);
  depth_.fetch_add(1, std::memory_order_relaxed);
}

bool CKWOwnerLock::TryLock() {
  if (!mutex_.try_lock()) return false;
  owner_.store(KWThreadId(), std::memory_order_relaxed);
  depth_.fetch_add(1, std::memory_order_relaxed);
  return true;
}

int CKWOwnerLock::Unlock() {
  const uint32_t me = KWThreadId();
  const uint32_t owner = Owner();
  if (owner != me) {
    if (log_) log_("Illegal unlock 1 %d %08x %08x %d", id_, me, owner, Depth());
    return 0;
  }
  const int depth = depth_.fetch_sub(1, std::memory_order_relaxed) - 1;
  if (depth < 0) {
    // The count and the owner disagree: this thread cannot know how often it holds the mutex, so
    // it resets the record and leaves the mutex alone rather than release a hold it may not have.
    if (log_) log_("Illegal unlock 2 %d %08x %08x %d", id_, me, owner, depth);
    depth_.store(0, std::memory_order_relaxed);
    owner_.store(kNoOwner, std::memory_order_relaxed);
    return 1;
  }
  if (depth == 0) owner_.store(kNoOwner, std::memory_order_relaxed);
  mutex_.unlock();
  return 1;
}

CKWOwnerLocker::CKWOwnerLocker(CKWOwnerLock& lock, int lockNow) : lock_(&lock) {
  if (lockNow) Lock();
}

CKWOwnerLocker::~CKWOwnerLocker() {
  if (held_) Unlock();
}

int CKWOwnerLocker::Lock() {
  lock_->Lock();
  held_ = 1;
  return 1;
}

int CKWOwnerLocker::Unlock() {
  held_ = 0;
  return lock_->Unlock();
}
