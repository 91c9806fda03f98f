// Command 113 on the way to the data master.
#include <atomic>

#include "till/opdb/WifiCommand.h"
#include "till/base/Log.h"

int WifiRequestDataMaster(uint16_t subOp, int32_t id, uint32_t trnNo, WifiReply& reply) {
  (void)subOp, (void)id, (void)trnNo, (void)reply;
  // Without the inter-till transport there is no sender: the caller logs and uses the stars.
  static std::atomic<bool> logged{false};
  if (!logged.exchange(true)) LogPrintf("CWiFiMan: inter-till command 113 not available");
  return 900;
}
