/*
 * Keeps a table of the tills: whether each is alive, its update flag, price band and next number.
 * On the master TillMarkConnected refills a till's countdown, TillStatusAge runs it down and marks
 * the till disconnected once it is spent, and TillStatusGet reads the result. On a slave
 * TillStatusGet asks the master, whose TillStatusHandler answers from its table. The connection
 * fields are under the table lock; the others are atomics used without it.
 */
#include "till/network/TillStatus.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/NetworkHooks.h"
#include "till/network/Packet.h"
#include "till/network/YQNet.h"

namespace brenlo::network {

namespace {

struct TillRecord {
  int connected = 0;
  int remaining = 0;
  std::atomic<int> updateRequested{0};
  std::atomic<int16_t> priceBand{0};
  std::atomic<uint32_t> nextTrnno{0};
};

struct Table {
  std::mutex lock;          // the connection fields
  std::mutex askLock;       // a slave's command 96 on the way
  TillRecord tills[256];
};

Table& T() {
  static Table t;
  return t;
}

bool InRange(int till) { return till >= 1 && till <= 255; }

void SetConnected(int till, int connected) {
  if (NetHooks().setConnected) NetHooks().setConnected(till, connected);
}

std::once_flag g_registered;

}  // namespace

// The hook and the log line come only on the change to connected; later calls just refill the
// countdown. The hook runs under the table lock, so it must not call back into anything that takes
// that lock.
void TillMarkConnected(int till) {
  if (!InRange(till) || !IsMasterTill()) return;
  Table& t = T();
  std::lock_guard<std::mutex> hold(t.lock);
  TillRecord& r = t.tills[till];
  r.remaining = kTillAliveMs;
  if (r.connected) return;
  SetConnected(till, 1);
  r.connected = 1;
  LogPrintf("Till %d status connected", till);
}

void TillStatusAge(int ms) {
  if (!IsMasterTill()) return;
  Table& t = T();
  std::lock_guard<std::mutex> hold(t.lock);
  const int own = g_TillNo;
  // The master's own till is refilled at each call and skipped below, so it cannot age out.
  if (InRange(own)) {
    if (!t.tills[own].connected) SetConnected(own, 1);
    t.tills[own].connected = 1;
    t.tills[own].remaining = kTillAliveMs;
  }
  for (int till = 1; till <= 255; ++till) {
    TillRecord& r = t.tills[till];
    if (till == own || !r.connected) continue;
    // With 300 ms left, a step of 500 gives -200: the till is disconnected and -200 is logged.
    r.remaining -= ms;
    if (r.remaining > 0) continue;
    SetConnected(till, 0);
    r.connected = 0;
    LogPrintf("Till %d status disconnected (t=%d)", till, r.remaining);
  }
}

int TillStatusGet(int till) {
  if (!InRange(till)) return -1;
  TillStatusRegister();
  Table& t = T();
  if (IsMasterTill()) {
    std::lock_guard<std::mutex> hold(t.lock);
    return till == g_TillNo ? 1 : t.tills[till].connected;
  }
  // Cut off from the master, a slave vouches only for itself.
  if (g_OfflineFromMaster.load()) return till == g_TillNo ? 1 : 0;
  // Callers of a slave wait for each other's question rather than crowd the master.
  std::lock_guard<std::mutex> hold(t.askLock);
  CYQNet& net = TheYQNet();
  if (!net.Running()) return -1;
  uint8_t* request = net.GetSendBuffer();
  PutU16(request, YQCMD_TILLSTATUS);
  PutU32(request + 2, static_cast<uint32_t>(till));
  int error = 0, length = 0;
  const uint8_t* reply = net.SendWaitLen(MasterTill(), 10, &length, &error);
  if (!reply || error || length < 10) return -1;
  return GetS32(reply + 6);
}

void TillStatusRegister() {
  std::call_once(g_registered, [] { YQNetRegisterHandler(YQCMD_TILLSTATUS, &TillStatusHandler); });
}

uint16_t TillStatusHandler(uint16_t, const uint8_t* request, uint8_t* reply, uint16_t* replyLength) {
  if (!IsMasterTill()) return 0;
  std::memset(reply, 0, 10);
  // On the master TillStatusGet reads the table, so no further request is sent. An out-of-range
  // till gives -1, which travels as FFFFFFFF and is read back as -1.
  PutU32(reply + 6, static_cast<uint32_t>(TillStatusGet(static_cast<int>(GetU32(request + 2)))));
  *replyLength = 10;
  return 0;
}

int TillFlagGet(int till) { return InRange(till) ? T().tills[till].updateRequested.load() : 0; }
void TillFlagSet(int till, int value) {
  if (InRange(till)) T().tills[till].updateRequested = value;
}
int TillPriceBandGet(int till) { return InRange(till) ? T().tills[till].priceBand.load() : 0; }
void TillPriceBandSet(int till, int band) {
  if (InRange(till)) T().tills[till].priceBand = static_cast<int16_t>(band);
}

void TillPriceBandBroadcast(int band, int originator) {
  if (!IsMasterTill()) return;
  int low = TillLow, count = CachedCfgSys.Tills;
  if (low < 1 || low > 255) low = 1;
  // Without a configured count the range runs to 255: low 10 gives 246 tills, 10 to 255.
  if (count <= 0) count = 255 - low + 1;
  for (int till = low; till < low + count && till <= 255; ++till)
    if (till != originator && till != g_TillNo && TillStatusGet(till) != 0) TillPriceBandSet(till, band);
}

void CTillStatus::SetNextTrnno(int till, uint32_t number) {
  if (!InRange(till) || !IsMasterTill()) return;
  // The top byte must be the till's number: from till 5, 05000012 is kept and 06000012 refused.
  if (static_cast<int>(number >> 24) != till) {
    LogPrintf("CTillStatus::SetNextTrnno bad trnno %08x from till %d", number, till);
    return;
  }
  T().tills[till].nextTrnno = number;
}

void CTillStatus::Reset() {
  Table& t = T();
  std::lock_guard<std::mutex> hold(t.lock);
  for (TillRecord& r : t.tills) {
    // The setConnected hook is not called here; a till's next mark reports it connected afresh.
    r.connected = r.remaining = 0;
    r.updateRequested = 0;
    r.priceBand = 0;
    r.nextTrnno = 0;
  }
}

uint32_t TillNextTrnno(int till) {
  if (!InRange(till) || !IsMasterTill()) return 0;
  if (till == g_TillNo) return NetHooks().trnnoPeek ? NetHooks().trnnoPeek() : 0;
  return T().tills[till].nextTrnno.load();
}

}  // namespace brenlo::network
