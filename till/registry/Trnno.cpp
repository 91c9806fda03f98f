#include "till/registry/Trnno.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/file/FileMeta.h"
#include "platform/lock/KWOwnerLock.h"
#include "platform/paths/Paths.h"
#include "till/base/AppServices.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/network/NetworkHooks.h"
#include "till/network/Packet.h"
#include "till/network/YQNet.h"
#include "till/opdb/TillVars.h"
#include "till/registry/RegistryTrx.h"

namespace brenlo::registry {

namespace {

struct TrnnoState {
  std::recursive_mutex lock;   // `TrnnoLock`
  int64_t lastIssued = -1;     // in this run
  uint32_t cachedNext = 0;     // 0: not cached
};

TrnnoState& State() {
  static TrnnoState* s = new TrnnoState;
  return *s;
}

int OwnTill() { return Registry().Till(); }

// The first 4 bytes of the legacy "DATA\TILL.DAT", then renamed to "TILLOLD.DAT"; 0 when missing
// or 1000000 and more.
uint32_t LegacyTillDat() {
  const std::string path = paths::Map("DATA\\TILL.DAT");
  uint32_t value = 0;
  if (FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb")) {
    uint8_t b[4] = {};
    if (std::fread(b, 1, 4, f) == 4) value = network::GetU32(b);
    std::fclose(f);
    if (value >= 1000000) value = 0;
    file::FileRename(path, paths::Map("DATA\\TILLOLD.DAT"));
  }
  return value;
}

}  // namespace

void TrnnoResetRun() {
  TrnnoState& s = State();
  std::lock_guard<std::recursive_mutex> hold(s.lock);
  s.lastIssued = -1;
  s.cachedNext = 0;
}

uint32_t TrnnoGet() {
  TrnnoState& s = State();
  std::unique_lock<std::recursive_mutex> hold(s.lock);
  const int till = OwnTill();
  CTillVars vars;
  int32_t stored = 0;
  uint32_t sequence = 0;
  bool wrapped = false;   // 999999 is followed by 1, which is no step back
  if (vars.GetValue("TrnnoNext", till, stored) && stored != 0) {
    wrapped = static_cast<uint32_t>(stored) > kTrnnoSeqMax;
    sequence = wrapped ? 1 : static_cast<uint32_t>(stored);
  } else {
    // A till without a counter (a new site, or a TILL.DAT without a usable number) starts at 1:
    // sequences run 1..999999, and a sequence of 0 would show as "%03d000000".
    sequence = LegacyTillDat();
    if (sequence == 0) sequence = 1;
  }
  // A number not above the last one given in this run would give two sales one number.
  if (!wrapped && static_cast<int64_t>(sequence) <= s.lastIssued) {
    LogPrintf("**** ThreadId=%d TrnnoGet error %d %d ***", static_cast<int>(KWThreadId()),
              static_cast<int>(s.lastIssued), static_cast<int>(sequence));
    hold.unlock();
    // No number is handed out and the till ends through its fatal-error path (the computer is not
    // restarted).
    network::NetworkHooks& h = network::NetHooks();
    if (h.isMainThread && h.isMainThread() && h.messageOk)
      h.messageOk("PexonPOS system", "Illegal transaction number\nSystem will reboot");
    FatalError("TrnnoGet: illegal transaction number %d after %d", static_cast<int>(sequence),
               static_cast<int>(s.lastIssued));
    return 0;
  }
  // The number is given only once the next one is stored: else the next sale would get it again.
  if (vars.SetValue("TrnnoNext", till, static_cast<int32_t>(sequence + 1)) != 1) {
    LogPrintf("**** TrnnoGet: TrnnoNext %d could not be stored, no number given ***", static_cast<int>(sequence + 1));
    hold.unlock();
    network::NetworkHooks& h = network::NetHooks();
    if (h.isMainThread && h.isMainThread() && h.messageOk)
      h.messageOk("PexonPOS system", "Transaction number could not be stored\nPlease try again");
    return 0;
  }
  s.lastIssued = sequence;
  s.cachedNext = sequence + 1;
  return (static_cast<uint32_t>(till) << 24) + sequence;
}

uint32_t TrnnoPeek() {
  TrnnoState& s = State();
  std::lock_guard<std::recursive_mutex> hold(s.lock);
  uint32_t value = s.cachedNext;
  if (value == 0) value = TrnnoRead();
  if (value > kTrnnoSeqMax) {
    value = 1;
    s.cachedNext = value;
  }
  return (static_cast<uint32_t>(OwnTill()) << 24) + value;
}

uint32_t TrnnoRead() {
  TrnnoState& s = State();
  std::lock_guard<std::recursive_mutex> hold(s.lock);
  CTillVars vars;
  return static_cast<uint32_t>(vars.Value("TrnnoNext", OwnTill()));
}

bool TrnnoSet(uint32_t value) {
  TrnnoState& s = State();
  std::lock_guard<std::recursive_mutex> hold(s.lock);
  const uint32_t old = TrnnoRead();
  CTillVars vars;
  vars.SetValue("TrnnoNext", OwnTill(), static_cast<int32_t>(value));
  s.cachedNext = 0;
  LogPrintf("*** Transaction Number changed from %d to %d ***", static_cast<int>(old), static_cast<int>(value));
  return true;
}

bool TrnnoSetNext(int till, uint32_t value, int* error) {
  if (error) *error = 0;
  if (till == OwnTill()) return TrnnoSet(value);
  network::CYQNet& net = Registry().Net();
  uint8_t* request = net.GetSendBuffer();
  std::memset(request, 0, 210);
  network::PutU16(request, 107);
  network::PutU32(request + 2, static_cast<uint32_t>(till));
  network::PutU32(request + 6, value);
  int e = 0;
  net.SendWait(till, 210, &e);
  if (error) *error = e;
  return e == 0;
}

}  // namespace brenlo::registry
