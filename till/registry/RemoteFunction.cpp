/*
 * Passes a function code from one till to another, where it is queued if the given server is
 * logged on. The sender fills a 16-byte request and waits; the handler checks the server and hands
 * the event to the queue stored at registration.
 */
#include "till/registry/RemoteFunction.h"

#include <atomic>

#include "till/base/Log.h"
#include "till/network/CommandTable.h"
#include "till/network/Packet.h"
#include "till/network/YQNet.h"
#include "till/registry/SrvrWhere.h"

namespace brenlo::registry {

namespace {
std::atomic<RemoteFunctionQueue> g_Queue{nullptr};
constexpr int kRequestLength = 16;
}  // namespace

void RemoteFunctionRegister(RemoteFunctionQueue queue) {
  // The queue is stored before the handler is registered, so the first request already finds it.
  g_Queue = queue;
  network::YQNetRegisterHandler(network::YQCMD_REMOTEFUNC, &RemoteFunctionHandler);
}

uint16_t RemoteFunctionHandler(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* length) {
  using network::GetS32;
  using network::GetU16;
  network::PutU16(reply, network::YQCMD_REMOTEFUNC);
  network::PutU16(reply + 2, 0);
  *length = 4;
  const uint16_t code = GetU16(request + 2);
  const int32_t server = GetS32(request + 4);
  const int here = ServerLoggedOnHere();
  // Server 0 is refused even when nobody is logged on. The reply is the same as for a queued
  // event.
  if (server == 0 || server != here) {
    LogPrintf("Remote function %d for server %d from till %d: not logged on here (%d)", code, server, source, here);
    return 0;
  }
  if (RemoteFunctionQueue queue = g_Queue.load()) queue(code, server, GetS32(request + 8), GetS32(request + 12));
  return 0;
}

int RemoteFunctionSend(int till, uint16_t code, int32_t server) {
  network::CYQNet& net = network::TheYQNet();
  uint8_t* request = net.GetSendBuffer();
  if (!request) return network::kNetNoSender;
  network::PutU16(request, network::YQCMD_REMOTEFUNC);
  network::PutU16(request + 2, code);
  network::PutU32(request + 4, static_cast<uint32_t>(server));
  network::PutU32(request + 8, 0);
  network::PutU32(request + 12, 0);
  int error = 0;
  const uint8_t* reply = net.SendWait(till, kRequestLength, &error);
  // Zero means only that a reply came, not that the function was queued.
  return reply ? 0 : (error ? error : network::kNetNoReply);
}

}  // namespace brenlo::registry
