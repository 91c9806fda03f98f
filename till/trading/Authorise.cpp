/*
 * Identifies a server who may stand in for the current one: AskServerNumber gets a number from the
 * pad or the key lock, and GetAuthorisingServer checks that server's level, then the password if
 * the number was typed. A grant and a refused password are written to the system audit. The
 * caller's record is filled only on success. A shared flag is up only while the number is being
 * asked for.
 */
#include "till/trading/Authorise.h"

#include <atomic>
#include <cstring>

#include "db/records/CatalogueRecords.h"
#include "db/records/SiteDefs.h"
#include "till/base/Audit.h"
#include "till/base/Log.h"
#include "till/base/RecordFacade.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"

namespace {

std::atomic<bool> g_AuthorisationKeyFlag{false};

// The server that answered the prompt: typed, or identified by a device (*byDevice). 0 when none.
int AskServerNumber(bool* byDevice, bool* cancelled, InputEvent* ending) {
  *byDevice = false;
  *cancelled = false;
  CNumPad& pad = NumPad();
  pad.Clear();
  PromptBox().SetText("Authorisation Check", nullptr, nullptr, nullptr, "Enter Authorised Server No ");
  g_AuthorisationKeyFlag = true;
  int typed = pad.InputString(4, false);
  g_AuthorisationKeyFlag = false;
  PromptBox().Close();
  *ending = pad.terminating;
  const int cls = EventClass(pad.terminating.code);
  // A key lock event carries the server number in its value. A value of 0 or less gives number 0
  // without cancelling, so the question is repeated unless empty is allowed.
  if (cls == kClassKeyLock) {
    *byDevice = pad.terminating.value > 0;
    return pad.terminating.value > 0 ? pad.terminating.value : 0;
  }
  if (pad.terminating.code == kCodeCardSwipe) {
    // Server numbers on cards need the payments' swipe patterns: a card gives none yet.
    *cancelled = true;
    return 0;
  }
  if (pad.cancelled || KWTouch().closing) {
    *cancelled = true;
    return 0;
  }
  return typed;
}

}  // namespace

// Reads and lowers the flag in one step, so of two callers at most one gets true.
bool TakeAuthorisationKeyFlag() { return g_AuthorisationKeyFlag.exchange(false); }

int GetAuthorisingServer(int funcIndex, srvr_def* record, int allowEmpty) {
  bool byDevice = false, cancelled = false;
  InputEvent ending;
  int number = 0;
  do {
    number = AskServerNumber(&byDevice, &cancelled, &ending);
  } while (number == 0 && !allowEmpty && !cancelled);
  if (number == 0) {
    // The pad is shared, so the interrupt that ended the question is put back for whoever reads
    // the pad next.
    if (EventClass(ending.code) == kClassInterrupt) NumPad().terminating = ending;
    return 0;
  }
  srvr_def server{};
  server.SrvNo = static_cast<uint16_t>(number);
  if (SrvrGet(&server) != 0) return 0;
  CFunction function;
  if (function.Equ(funcIndex + 1)) {
    int required = 0;
    function.GetField("Auth", required);
    // Tested before the password, so a server below the function's level is never asked for one.
    if (server.Auth < required) return 0;
  }
  const std::string name(server.Name, strnlen(server.Name, sizeof server.Name));
  if (!byDevice) {
    // A typed number of a server without a password cannot authorise.
    if (server.Password == 0) return 0;
    NumPad().Clear();
    PromptBox().SetText("Authorisation Check", nullptr, nullptr, nullptr, "Please enter password ");
    int password = NumPad().InputString(4, true);
    PromptBox().Close();
    // A cancelled entry counts as a refused password and is audited like a wrong one.
    const bool wrong = NumPad().cancelled || password != server.Password;
    NumPad().Clear();
    if (wrong) {
      AuditSystem(222, "Password refused", static_cast<int>(server.SrvNo), name.c_str());
      return 0;
    }
  }
  AuditSystem(221, static_cast<int>(server.SrvNo), name.c_str());
  if (record) *record = server;
  return 1;
}
