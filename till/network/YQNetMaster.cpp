// Requests to the master with the user's retry dialogue, and the status exchange of a slave with
// the master (command 11) in the form the day end and the remote commands need.
#include <cstring>

#include "platform/text/Text.h"
#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/NetworkHooks.h"
#include "till/network/StatusExchange.h"
#include "till/network/YQNet.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/base/SysLock.h"

namespace brenlo::network {

NetworkHooks& NetHooks() {
  static NetworkHooks hooks;
  return hooks;
}

namespace {

bool AskYesNo(const char* title, const char* text) {
  NetworkHooks& h = NetHooks();
  if (h.askYesNo) return h.askYesNo(title, text);
  LogPrintf("%s: %s (no screen: answered No)", title, text);
  return false;
}

}  // namespace

int YQNetRetryAuth() {
  int value = 0;
  IniGetInt(nullptr, "NETRETRYAUTH", &value);
  if (value == 0) return 1;
  NetworkHooks& h = NetHooks();
  if (h.getAuthorisingServer && h.getAuthorisingServer(39)) return 1;
  if (h.messageOk)
    h.messageOk("${N} Net", "No authorization");
  else
    LogPrintf("${N} Net: No authorization");
  return 0;
}

const uint8_t* YQNetMasterRequest(int length, int* status, int* error) {
  return YQNetMasterRequest(TheYQNet(), length, status, error);
}

const uint8_t* YQNetMasterRequest(CYQNet& net, int length, int* status, int* error) {
  NetworkHooks& h = NetHooks();
  // Each retry sends the request still in the thread's buffer.
  for (;;) {
    int e = 0;
    const uint8_t* reply = net.SendWaitEx(MasterTill(), length, status, &e);
    if (error) *error = e;
    if (e == 0) return reply;
    if (!h.isMainThread || !h.isMainThread()) return nullptr;
    const bool took = SysReserveIfFree() != 0;
    if (h.flushInput) h.flushInput();
    for (;;) {
      std::string question;
      std::string custom;
      if (e == kNetNoReply && IniGetString(nullptr, "NETCOMMSERROR_A1", custom) == 0 && !custom.empty())
        question = custom + "\n";
      else
        question = text::Format("Communication error to Master\nError code %04x\n", e);
      question += "\nRetry?";
      if (AskYesNo("${N} Net", question.c_str())) {
        if (took) SysRelease();
        g_MasterConnState = 0;
        break;
      }
      if (YQNetRetryAuth()) {
        if (took) SysRelease();
        YQNetStatusExchange();
        return nullptr;
      }
    }
  }
}

}  // namespace brenlo::network
