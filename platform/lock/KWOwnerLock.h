// The owner-tracked recursive lock used for every piece of shared state of the till and of the
// configuration database library, and its scoped holder.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

// printf-style log function of the program that holds the lock (the till's log, or the database
// library's log sink). Null writes nothing.
using KWLogFn = void (*)(const char* fmt, ...);

// 32-bit id of the calling thread, as the log prints it.
uint32_t KWThreadId();

class CKWOwnerLock {
 public:
  explicit CKWOwnerLock(int id, KWLogFn log = nullptr);
  ~CKWOwnerLock();
  CKWOwnerLock(const CKWOwnerLock&) = delete;
  CKWOwnerLock& operator=(const CKWOwnerLock&) = delete;

  void Lock();
  // Takes the lock only when it is free or already the caller's; true when taken.
  bool TryLock();
  int Unlock();                       // 1 done; 0 refused (not the owner), logged
  void SetLog(KWLogFn log) { log_ = log; }

  int Id() const { return id_; }
  // Read without the lock by other threads; only the owner writes them, while it holds the lock.
  int Depth() const { return depth_.load(std::memory_order_relaxed); }
  uint32_t Owner() const { return owner_.load(std::memory_order_relaxed); }   // 0xFFFFFFFF when free
  bool HeldByMe() const { return Owner() == KWThreadId(); }

 private:
  std::recursive_mutex mutex_;
  int id_;
  std::atomic<int> depth_{0};
  std::atomic<uint32_t> owner_{0xFFFFFFFFu};
  KWLogFn log_;
};

class CKWOwnerLocker {
 public:
  CKWOwnerLocker(CKWOwnerLock& lock, int lockNow);
  ~CKWOwnerLocker();
  CKWOwnerLocker(const CKWOwnerLocker&) = delete;
  CKWOwnerLocker& operator=(const CKWOwnerLocker&) = delete;

  int Lock();
  int Unlock();

 private:
  int held_ = 0;
  CKWOwnerLock* lock_;
};
