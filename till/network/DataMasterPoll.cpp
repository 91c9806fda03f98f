#include "till/network/StatusExchange.h"

#include <atomic>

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
constexpr int kOfflineSlot = 5;
std::atomic<bool> g_DataMasterReachable{true};
}  // namespace

int YQNetDataMasterPoll() {
  int dataMaster = 0;
  CfgSysGetInt("DataMasterTill", &dataMaster);
  return DataMasterPollOnce(dataMaster);
}

int DataMasterPollOnce(int dataMaster) {
  if (dataMaster <= 0 || dataMaster == g_TillNo || dataMaster == MasterTill()) return 0;
  CYQNet& net = TheYQNet();
  uint8_t* request = net.GetSendBuffer();
  PutU16(request, YQCMD_ECHO);
  PutU16(request + 2, 0);
  net.SetRetries(3);
  int error = 0;
  net.SendWait(dataMaster, 4, &error);
  if (!net.Running()) return 0;
  NetworkHooks& h = NetHooks();
  if (error && g_DataMasterReachable.exchange(false)) {
    if (h.statusMessage) h.statusMessage(kOfflineSlot, "OFFLINE");
    LogPrintf("NetDataMasterPoll %d inaccessible", dataMaster);
  } else if (!error && !g_DataMasterReachable.exchange(true)) {
    if (h.statusMessage) h.statusMessage(kOfflineSlot, nullptr);
    LogPrintf("NetDataMasterPoll %d OK", dataMaster);
  }
  return error;
}

}  // namespace brenlo::network
