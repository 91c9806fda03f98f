// The registry lock: taken once per thread; a registry call made while the caller already holds it
// takes nothing, and only the outermost holder releases it.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

namespace brenlo::registry {

class CKWLock {
 public:
  // Takes the lock; false (nothing taken) when the calling thread owns it already.
  bool Take();
  void Release();
  bool HeldByMe() const;
  int Count() const { return count_.load(); }

 private:
  std::mutex mutex_;
  std::atomic<uint32_t> owner_{0xFFFFFFFFu};
  std::atomic<int> count_{0};
};

class CKWLocker {
 public:
  explicit CKWLocker(CKWLock& lock) : lock_(lock), took_(lock.Take()) {}
  ~CKWLocker() {
    if (took_ && lock_.HeldByMe()) lock_.Release();
  }
  CKWLocker(const CKWLocker&) = delete;
  CKWLocker& operator=(const CKWLocker&) = delete;
  bool Took() const { return took_; }

 private:
  CKWLock& lock_;
  bool took_;
};

// Gives the registry lock up around work that must not hold it (database statements of the
// periodic bookkeeping), and takes it back.
class CKWUnlocker {
 public:
  explicit CKWUnlocker(CKWLock& lock) : lock_(lock), released_(lock.HeldByMe()) {
    if (released_) lock_.Release();
  }
  ~CKWUnlocker() {
    if (released_) lock_.Take();
  }
  CKWUnlocker(const CKWUnlocker&) = delete;
  CKWUnlocker& operator=(const CKWUnlocker&) = delete;

 private:
  CKWLock& lock_;
  bool released_;
};

}  // namespace brenlo::registry
