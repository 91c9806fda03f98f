#include "till/network/ParamMaster.h"

#include <cstring>

#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/Packet.h"
#include "till/network/YQNet.h"

namespace brenlo::network {

namespace {

constexpr int kParamLength = 312;

// The reply to command 46 of the given kind (0 number, 1 text); null after a send error (logged).
const uint8_t* Ask(const char* name, int kind) {
  CYQNet& net = TheYQNet();
  uint8_t* request = net.GetSendBuffer();
  std::memset(request, 0, kParamLength);
  PutU16(request, YQCMD_PARAMGET);
  PutU16(request + 2, static_cast<uint16_t>(kind));
  PutText(request + 4, 100, name);
  int error = 0, length = 0;
  const uint8_t* reply = net.SendWaitLen(MasterTill(), kParamLength, &length, &error);
  if (error || !reply || length < 12) {
    LogPrintf("CYQUtil::ParamGetMaster error %d", error ? error : kNetNoReply);
    return nullptr;
  }
  return reply;
}

bool Local() { return IsMasterTill() || g_OfflineFromMaster.load(); }

}  // namespace

int ParamGetMaster(const char* name, int& out) {
  if (Local()) return IniGetInt(nullptr, name, &out) == 0 ? 1 : 0;
  const uint8_t* reply = Ask(name, 0);
  if (!reply) return 0;
  const int found = GetU32(reply + 4) ? 1 : 0;
  out = found ? GetS32(reply + 8) : 0;
  return found;
}

int ParamGetMaster(const char* name, std::string& out) {
  if (Local()) {
    std::string value;
    if (IniGetString(nullptr, name, value) != 0) return 0;
    out = value;
    return 1;
  }
  const uint8_t* reply = Ask(name, 1);
  if (!reply || !GetU32(reply + 4)) return 0;
  char text[300];
  GetText(reply + 12, 300, text, sizeof text);   // bounded and terminated whatever the master sent
  out = text;
  return 1;
}

}  // namespace brenlo::network
