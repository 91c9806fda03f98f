#include "till/network/TranLog.h"

#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/base/TillUtil.h"
#include "till/network/Packet.h"

namespace brenlo::network {

void TranLogLine(const uint8_t* header) {
  static const int setting = [] {
    int v = 0;
    IniGetInt(nullptr, "TRANLOG", &v);
    return v;
  }();
  const int table = GetU16(header + 2), split = GetU16(header + 4), server = GetU16(header + 6);
  const uint16_t flags = GetU16(header + 24);
  // Bar sales and entries kept out of the registry's counts (flag 0x40) are not logged.
  if (!(setting & 1) || table == 0 || (flags & 0x40)) return;
  char number[16];
  TrnnoTextBuf(GetU32(header + 8), number);
  if (flags & 1)
    LogTagPrintf("TRN_CLS", table, split, server, number, static_cast<int>(GetU16(header + 36)));
  else
    LogTagPrintf("TRN_OPN", table, split, server, number);
}

}  // namespace brenlo::network
