// The system lock: the one thread running trading logic holds it and gives it up only while it waits.
#pragma once
#include <cstdint>

class CKWOwnerLock;

CKWOwnerLock& SystemLock();
// Recorded owner thread (0 before the first take, 0xFFFFFFFF after a release).
uint32_t SysLockOwner();

void SysReserve();
void SysRelease();
int SysReserveIfFree();    // 0 when the caller already owns it, else takes it and returns 1
int SysReleaseIfOwner();   // 0 when the caller is not the recorded owner, else releases and returns 1
void SysYield();           // release, 50 ms, take again
// Releases the lock, runs the background tick for about ms milliseconds (at least one pass) and takes
// the lock again.
void SysDelay(int ms);

// Gives the system lock up for a scope when the calling thread holds it, and takes it back at the end:
// slow work (a port, a transfer to another till) never holds up the trading of other threads.
class SysLockHandBack {
 public:
  SysLockHandBack() : had_(SysReleaseIfOwner()) {}
  ~SysLockHandBack() {
    if (had_) SysReserve();
  }
  SysLockHandBack(const SysLockHandBack&) = delete;
  SysLockHandBack& operator=(const SysLockHandBack&) = delete;

 private:
  int had_;
};
