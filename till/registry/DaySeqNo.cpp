// The day sequence number: kept by the master in the till variable `DaySeqNo`, optionally wrapping at
// the setting "DAYSEQNOMAX"; other tills ask for it with command 102.
#include <cstring>
#include <mutex>

#include "till/base/Settings.h"
#include "till/network/MasterState.h"
#include "till/network/Packet.h"
#include "till/network/YQNet.h"
#include "till/opdb/TillVars.h"
#include "till/registry/RegistryTrx.h"
#include "till/registry/Trnno.h"

namespace brenlo::registry {

namespace {

struct DaySeqState {
  std::mutex lock;
  int64_t cached = -1;   // -1: not loaded
  int max = 0;
};

DaySeqState& DayState() {
  static DaySeqState* s = new DaySeqState;
  return *s;
}

// The variable holds the next number to give out, not the last one given: a stored 5 returns 5 and
// stores 6. A new variable reads 0 and gives 1.
uint32_t DaySeqNoLocal() {
  DaySeqState& s = DayState();
  std::lock_guard<std::mutex> hold(s.lock);
  if (s.cached == -1) {
    s.max = 0;
    IniGetInt(nullptr, "DAYSEQNOMAX", &s.max);
    CTillVars vars;
    s.cached = vars.Value("DaySeqNo", 0);
  }
  const uint32_t result = s.cached <= 0 ? 1 : static_cast<uint32_t>(s.cached);
  uint32_t next = result + 1;
  // With a maximum of 3 the numbers run 1, 2, 3, 1; a maximum of 0 means no wrap.
  if (s.max > 0 && next > static_cast<uint32_t>(s.max)) next = 1;
  CTillVars vars;
  vars.SetValue("DaySeqNo", 0, static_cast<int32_t>(next));
  s.cached = next;
  return result;
}

}  // namespace

uint32_t DaySeqNoNext() {
  CYQRegistryTrx& reg = Registry();
  if (network::MasterTill() == reg.Till()) return DaySeqNoLocal();
  if (network::g_OfflineFromMaster.load()) return 0;
  uint8_t* request = reg.Net().GetSendBuffer();
  std::memset(request, 0, 10);
  network::PutU16(request, 102);
  int status = 0, error = 0;
  const uint8_t* reply = network::YQNetMasterRequest(reg.Net(), 10, &status, &error);
  // 0 tells the caller that no number was had, as numbers given out start at 1.
  if (!reply || status != 0 || error != 0) return 0;
  return network::GetU32(reply + 6);
}

void DaySeqNoReset() {
  DaySeqState& s = DayState();
  std::lock_guard<std::mutex> hold(s.lock);
  // The maximum is read here because the 0 stored below makes DaySeqNoLocal skip its own loading.
  // The next number is then 1.
  if (s.cached == -1) {
    IniGetInt(nullptr, "DAYSEQNOMAX", &s.max);
  }
  s.cached = 0;
}

void DaySeqNoForget() {
  DaySeqState& s = DayState();
  std::lock_guard<std::mutex> hold(s.lock);
  // The next draw reads the setting and the variable again.
  s.cached = -1;
}

uint16_t DaySeqNoHandler(uint16_t, const uint8_t* request, uint8_t* reply, uint16_t* length) {
  const uint32_t a = network::GetU32(request + 2);
  uint32_t b = network::GetU32(request + 6);
  // Only a zero first field draws a number, which is what DaySeqNoNext sends; otherwise both
  // fields are returned unchanged.
  if (a == 0) b = DaySeqNoLocal();
  network::PutU16(reply, 102);
  network::PutU32(reply + 2, a);
  network::PutU32(reply + 6, b);
  *length = 10;
  return 0;
}

}  // namespace brenlo::registry
