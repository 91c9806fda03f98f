/*
 * Wraps one process-wide owner lock and records beside it which thread holds it, so that the
 * conditional calls can tell whether the caller already has it. The waiting calls release the
 * lock, pause and take it again.
 */
#include "till/base/SysLock.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/lock/KWOwnerLock.h"
#include "till/base/BackgroundTick.h"
#include "till/base/InitialValues.h"
#include "till/base/Log.h"

namespace {

std::atomic<uint32_t> g_SysOwner{0};

}  // namespace

CKWOwnerLock& SystemLock() {
  // Allocated once and never deleted, so it stays usable while static objects are destroyed at
  // exit.
  static CKWOwnerLock* lock = new CKWOwnerLock(kSystemLockId, &LogPrintf);
  return *lock;
}

uint32_t SysLockOwner() { return g_SysOwner.load(); }

void SysReserve() {
  uint32_t me = KWThreadId();
  if (g_SysOwner.load() == me) LogPrintf("SysReserve called by owning thread");
  SystemLock().Lock();
  // Stored only once the lock is held, so a thread still waiting does not overwrite the holder's
  // id.
  g_SysOwner.store(me);
}

void SysRelease() {
  uint32_t me = KWThreadId();
  uint32_t owner = g_SysOwner.load();
  if (owner != me) LogPrintf("SysRelease: called when not owner %d %d", static_cast<int>(owner), static_cast<int>(me));
  // The mark is replaced before Unlock; afterwards it could wipe out the id of the next holder.
  g_SysOwner.store(0xFFFFFFFFu);
  SystemLock().Unlock();
}

int SysReserveIfFree() {
  if (g_SysOwner.load() == KWThreadId()) return 0;
  SysReserve();
  return 1;
}

int SysReleaseIfOwner() {
  if (g_SysOwner.load() != KWThreadId()) return 0;
  SysRelease();
  return 1;
}

void SysYield() {
  SysRelease();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  SysReserve();
}

void SysDelay(int ms) {
  SysRelease();
  BackgroundTick();
  TickSetWait(ms);
  while (TickWait() != 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    BackgroundTick();
  }
  SysReserve();
}
