#include "till/network/StatusExchange.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>

#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/NetworkHooks.h"
#include "till/network/Packet.h"
#include "till/network/YQNet.h"

namespace brenlo::network {

namespace {

std::atomic<uint32_t> g_MasterStart{0};
std::atomic<uint16_t> g_RemoteCounterCopy{0};
const uint32_t g_ProgramStart = static_cast<uint32_t>(std::time(nullptr));

}  // namespace

uint32_t MasterStartTime() { return g_MasterStart.load(); }

int YQNetStatusExchange() {
  using namespace status11;
  CYQNet& net = TheYQNet();
  uint8_t* request = net.GetSendBuffer();
  std::memset(request, 0, kStatusLength);
  PutU16(request, YQCMD_STATUS);
  // No transaction files are listed yet: the list ends at once with a number 0.
  PutU16(request + kRemoteCounter, g_RemoteCounterCopy.load());
  const int32_t position = NetHooks().stockPosition ? NetHooks().stockPosition() : -1;
  PutU32(request + kStockPosition, static_cast<uint32_t>(position));
  if (NetHooks().trnnoPeek) PutU32(request + kNextTrnno, NetHooks().trnnoPeek());
  int error = 0;
  int length = 0;
  const uint8_t* reply = net.SendWaitLen(MasterTill(), kStatusLength, &length, &error);
  const bool offline = g_OfflineFromMaster.load() != 0;
  if (!reply || error != 0) {
    if (offline)
      g_MasterConnState = 0;
    else if (g_MasterConnState.load() == 0)
      g_MasterConnState = 1;
    return error ? error : kNetNoReply;
  }
  g_MasterStart = GetU32(reply + kStartTime);
  if (!offline) {
    g_MasterConnState = 0;
  } else if (g_MasterConnState.load() == 0) {
    g_MasterConnState = 1;
  }
  g_RemoteCounterCopy = GetU16(reply + kRemoteCounter);
  if (NetHooks().takeStatusReply) NetHooks().takeStatusReply(reply, length);
  // Only the changes that arrived whole are taken.
  int changes = GetS16(reply + kDeltaCount);
  changes = std::max(0, std::min(changes, (length - kStockChanges) / kStockChangeSize));
  if (position != -1 && NetHooks().stockChangesApply)
    NetHooks().stockChangesApply(GetU32(reply + kStartTime), changes, reply + kStockChanges);
  return 0;
}

int StatusExchangeServe(int slave, const uint8_t* request, uint8_t* reply) {
  using namespace status11;
  NetworkHooks& h = NetHooks();
  std::memset(reply, 0, kStatusLength);
  if (h.setNextTrnno) h.setNextTrnno(slave, GetU32(request + kNextTrnno));
  PutU32(reply + kStartTime, IsMasterTill() ? g_ProgramStart : 0);
  if (h.fillStatusReply) h.fillStatusReply(reply);
  for (int i = 0; i < kNumberCount; ++i) {
    const uint8_t* in = request + kNumbers + i * kNumberSize;
    uint8_t* out = reply + kNumbers + i * kNumberSize;
    const uint32_t number = GetU32(in);
    PutU32(out, number);
    if (number == 0) break;
    const int status = h.trxStatus ? h.trxStatus(slave, number) : -1;
    PutU16(out + 4, static_cast<uint16_t>(status));
  }
  if (h.remoteCommandCounter) PutU16(reply + kRemoteCounter, h.remoteCommandCounter());
  PutU16(reply + kManualMM, 0xFFFF);   // no manual mix-and-match counter to hand on
  int32_t position = GetS32(request + kStockPosition);
  int changes = 0;
  if (position != -1 && h.stockChangesTake) changes = h.stockChangesTake(&position, reply + kStockChanges, kStockChangesMax);
  PutU32(reply + kStockPosition, static_cast<uint32_t>(position));
  PutU16(reply + kDeltaCount, static_cast<uint16_t>(changes));
  return kStatusLength + kStockChangeSize * changes;
}

}  // namespace brenlo::network
