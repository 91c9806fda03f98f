/*
 * Links the shared hook table to the network's functions and hands over the request for another
 * till's computer name. The two local helpers are reached only through the pointers that Install()
 * gives out.
 */
#include "till/network/Install.h"

#include <cstring>

#include "till/base/NetMap.h"
#include "till/base/ShellHooks.h"
#include "till/network/CommandTable.h"
#include "till/network/StatusExchange.h"
#include "till/network/TillName.h"
#include "till/network/TillStatus.h"
#include "till/network/YQNet.h"

namespace brenlo::network {

namespace {

void LogDiagnostics() { YQNetDiagDump(); }

// Command 108: the computer name another till reports (text after the two-byte code).
bool RequestTillName(int till, std::string& name) {
  CYQNet& net = TheYQNet();
  PutU16(net.GetSendBuffer(), YQCMD_NAME);
  int error = 0, length = 0;
  const uint8_t* reply = net.SendWaitLen(till, 2, &length, &error);
  if (!reply || error) return false;
  char text[kPayloadMax];
  // A reply holding only the two-byte code gives a size of 0 here, so the name comes out empty and
  // the call still succeeds.
  GetText(reply + 2, length > 2 ? length - 2 : 0, text, sizeof text);
  name = text;
  return true;
}

}  // namespace

void Install() {
  ShellHooks& h = Hooks();
  h.netLogDiagnostics = &LogDiagnostics;
  h.statusExchange = &YQNetStatusExchange;
  h.tillStatusTick = &TillStatusAge;
  h.tillStatusInit = &TillStatusRegister;
  SetTillNameRequest(&RequestTillName);
  h.dataMasterPoll = [] { YQNetDataMasterPoll(); };
}

}  // namespace brenlo::network
