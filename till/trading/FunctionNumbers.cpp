// Function numbers and the authorisation check.
#include "till/interfaces/journal/Journal.h"
#include "till/trading/FunctionNumbers.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "db/records/CatalogueRecords.h"
#include "db/records/SalesRuleRecords.h"
#include "db/records/SiteDefs.h"
#include "platform/text/Text.h"
#include "till/base/Audit.h"
#include "till/base/ConfigCache.h"
#include "till/base/Log.h"
#include "till/base/RecordFacade.h"
#include "till/base/Settings.h"
#include "till/dialogs/BioAdmin.h"
#include "till/peripherals/BioFP.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenState.h"
#include "till/screen/Macros.h"
#include "till/trading/Authorise.h"

bool g_UnknownFunction = false;
int g_AuthorisationLevel = 0;
int g_AuthorisingServer = 0;

namespace {

// Guards g_Events: adding, taking and clearing each hold it.
std::mutex g_EventsLock;
std::vector<AuthorisationEvent> g_Events;

// Function keys 0x101..0x197 without a direct number of their own.
bool FunctionKeyWithoutNumber(int code) {
  // These codes miss the "code minus 256" rule in FunctionNoFromCode and fall through to its
  // switch on the event class.
  return code == 0x109 || code == 0x110 || (code >= 0x112 && code <= 0x121) || code == 0x123 || code == 0x125 ||
         code == 0x12A || code == 0x12B || code == 0x130 || (code >= 0x13C && code <= 0x145) || code == 0x150 ||
         code == 0x187;
}

// Asked before the function number is looked up, so 0x604 and 0x960 pass here although
// FunctionNoFromCode would number them 42 and 2.
bool NoCheckNeeded(uint16_t code) {
  const int cls = EventClass(code);
  if (code == 0x60A || code == 0x614 || code == 0x604 || code == 0x605 || (code >= 0x628 && code <= 0x631) ||
      code == 0x960)
    return true;
  for (int c : {0, 6, 22, 30, 50, 51, 60, 61, 71})
    if (cls == c) return true;
  return false;
}

// Functions whose use is not written to the audit trail.
bool NotAudited(int fn) {
  // Only the entry for the use of a function is left out. Refusals and the journal lines of
  // CheckAuthorisation are written for these numbers too. Of the payment functions 17 to 32, just
  // 17 is audited.
  for (int f : {3, 4, 5, 11, 12, 13, 15, 36, 39, 51, 128})
    if (fn == f) return true;
  return fn >= 18 && fn <= 33;
}

// The record is cleared first, so a failed read leaves level and password 0 and nothing of a
// server loaded before.
bool LoadServer(int number, srvr_def& server) {
  server = srvr_def{};
  server.SrvNo = static_cast<uint16_t>(number);
  return number > 0 && SrvrGet(&server) == 0;
}

// The name may fill its field without a terminating zero, hence the bounded length.
std::string ServerName(const srvr_def& s) { return std::string(s.Name, strnlen(s.Name, sizeof s.Name)); }

// The text reads like "Wrong password 42" followed by the function's name. `server` is the one
// refused, while the name beside it is that of the server logged on.
void AuditRefusal(int fn, const std::string& function, int server, const char* outcome) {
  AuditSystem(222, brenlo::text::Format("%s %d %s", outcome, fn, function.c_str()).c_str(), server,
              CurrentServerGet().name.c_str());
}

// The server that answers " Enter authorized server number": 0 when the entry was cancelled, -1 to ask
// the question again; *byDevice when a key, card, finger or smart card identified him.
int AskAuthorisedServer(bool* byDevice) {
  *byDevice = false;
  CNumPad& pad = NumPad();
  pad.Clear();
  PromptBox().SetText("Authorization Check", nullptr, nullptr, nullptr, " Enter authorized server number");
  int typed = pad.InputString(4, false);
  PromptBox().Close();
  // The event that ended the entry is looked at before the cancel flag, so a finger or a key
  // counts whatever the pad says about cancelling.
  const InputEvent end = pad.terminating;
  if (end.code == kCodeFingerScan) {
    int server = BioIdentifyUser();
    *byDevice = server > 0;
    return server > 0 ? server : -1;
  }
  if (end.code == kCodeCardSwipe) return -1;   // server numbers on cards come with the payments' patterns
  if (EventClass(end.code) == kClassKeyLock) {
    *byDevice = end.value > 0;
    return end.value > 0 ? end.value : -1;
  }
  if (pad.cancelled || KWTouch().closing) return 0;
  // A typed 0 comes out the same as a cancelled entry, and the caller refuses the command.
  return typed;
}

// Asks the password of the server at most twice; true when it was given.
// `source` is how the server identified ('K' keyed at the prompt, 0 the server logged on): each
// wrong password is journalled with it.
bool PasswordGiven(const srvr_def& server, int fn, const std::string& function, char source) {
  // The two prompts are also the limit on tries: a second wrong password ends the loop. Cancelling
  // ends it early, with the same closing message.
  const char* prompts[2] = {"Enter password", "Incorrect. Re-enter password"};
  for (const char* prompt : prompts) {
    NumPad().Clear();
    PromptBox().SetText("Authorisation Check", nullptr, nullptr, nullptr, prompt);
    int password = NumPad().InputString(4, true);
    PromptBox().Close();
    const bool cancelled = NumPad().cancelled || KWTouch().closing;
    // Cleared before the comparison, so no way out of the loop leaves the password in the pad.
    NumPad().Clear();
    if (cancelled) break;
    if (password == server.Password) return true;
    AuditRefusal(fn, function, server.SrvNo, "Wrong password");
    CJournal::DoFunction(fn, server.SrvNo, -2, source);
  }
  GlobalMsgBox().MessageOk("Authorisation Check", "%s", "No authorisation");
  return false;
}

}  // namespace

int PayMethFunctionNo(int pymNo) {
  CPayMeth method;
  int fn = 17;
  if (method.Equ(pymNo)) method.GetField("FuncNo", fn);
  return (fn >= 17 && fn <= 32) ? fn : 17;
}

int FunctionNoFromCode(const InputEvent& event) {
  const int code = event.code;
  // The number is the code less 0x100: 0x155 gives 85. 0x108 is the exception and shares 2 with
  // 0x960.
  if (code >= 0x101 && code <= 0x197 && !FunctionKeyWithoutNumber(code)) return code == 0x108 ? 2 : code - 256;
  if (code == 0x500) return 86;
  if ((code >= 0x600 && code <= 0x604) || code == 0x607) return 42;
  if (code == 0x960) return 2;
  switch (EventClass(static_cast<uint16_t>(code))) {
    case 2: return PayMethFunctionNo(EventLow(static_cast<uint16_t>(code)));
    // Class 3 with low part 5 gives 65.
    case 3: return EventLow(static_cast<uint16_t>(code)) + 60;
    case 10:
    case 21: return 3;
    case 12: return 35;
    // Here the event carries the function number itself; a negative one is treated as unknown by
    // CheckAuthorisation.
    case 40: return event.value;
    default: return -1;
  }
}

// Compares stored levels only: it asks nobody, checks no password and does not look at
// g_AuthorisationLevel, so its answer can differ from CheckAuthorisation's.
int ServerFunctionLevelOk(int srvNo, int funcNo) {
  srvr_def server{};
  CFunction function;
  if (!LoadServer(srvNo, server) || !function.Equ(funcNo)) return 0;
  int required = 0;
  function.GetField("Auth", required);
  return server.Auth >= required ? 1 : 0;
}

// Finds the function number, then the server to be judged, and compares his level with the one
// required. While it is too low another server is asked for, and `who` becomes that server; the
// password check, the journal and the outputs then all concern `who`. The outputs and globals are
// reset first, so an early return leaves nothing from the previous check.
int CheckAuthorisation(const InputEvent& event, int* otherServerUsed, int* server) {
  const CurrentServer current = CurrentServerGet();
  if (server) *server = current.number;
  if (otherServerUsed) *otherServerUsed = 0;
  g_AuthorisingServer = 0;
  g_UnknownFunction = false;
  if (NoCheckNeeded(event.code)) return 1;
  const int fn = FunctionNoFromCode(event);
  if (fn < 0) {
    g_UnknownFunction = true;
    return 0;
  }
  // The prompts below use the same pad that holds the command's entry, so the entry is kept here;
  // each refusal after a prompt drops it with Empty.
  CNumPad::Saver saver;
  CNumPad& pad = NumPad();
  int subject = current.number;
  bool identified = false;
  if (event.code == 0x101) {
    // For 0x101 the server judged is the one keyed in the pad, and for 0x111 the preset one, not
    // the server logged on. If he is the same server and trading is under way, he counts as
    // identified and gives no password.
    subject = pad.value;
    identified = subject == current.number && TradingState != 0;
  } else if (event.code == 0x111) {
    subject = PresetSrvrGet(event.value, 0);
    identified = subject == current.number && TradingState != 0;
  }
  // With no server to judge the command runs, and nothing is audited or journalled.
  if (subject == 0) return 1;
  srvr_def who{};
  bool loaded = LoadServer(subject, who);
  if (!loaded) return 0;
  CFunction function;
  std::string name;
  int required = 0, passwordFlag = 0;
  if (function.Equ(fn)) {
    function.GetField("Name", name);
    name = brenlo::text::TrimRight(name);
    function.GetField("Auth", required);
    function.GetField("Password", passwordFlag);
  }
  if (!NotAudited(fn)) Audit(2, 0, current.number, name.c_str(), pad.number);
  // The level keyed replaces the function's own: a server of level 2 who keys 5 needs a server of
  // at least 5.
  if (event.code == 0x155) required = pad.value;
  // A set authorisation level stands in for the server's own, higher or lower. It counts for this
  // first comparison only; a server identified in the loop is judged by his own level.
  int present = g_AuthorisationLevel ? g_AuthorisationLevel : who.Auth;
  bool otherEntered = false, byDevice = false, typedOther = false;
  int allowMacros = 0;
  IniGetInt(nullptr, "AUTHENTERIDMACROSALLOW", &allowMacros);
  // With 5 required, a level 2 server is asked for another; an entered level 3 or an unknown
  // number brings the question back, and level 6 ends the loop. Answering No or cancelling refuses
  // the command.
  while (!loaded || present < required) {
    const bool suspended = !allowMacros;
    // Keeps a running macro from answering the question, unless "AUTHENTERIDMACROSALLOW" is set.
    // It is lifted again before the server number is entered.
    if (suspended) MacroSuspend(true);
    const bool yes = GlobalMsgBox().AskYesNo("Authorization Check", "%s", "Not authorised. Enter ID?");
    if (suspended) MacroSuspend(false);
    int other = yes ? -1 : 0;
    while (yes && other < 0) other = AskAuthorisedServer(&byDevice);
    if (other <= 0) {
      AuditRefusal(fn, name, current.number, "Not authorised");
      CJournal::DoFunction(fn, 0, -1, 0);
      saver.Empty();
      // Keys already waiting were meant to follow the refused command and must not act without it.
      FlushInput();
      return 0;
    }
    otherEntered = true;
    // Set anew each round, so only the last server's way of identifying counts.
    typedOther = !byDevice;
    loaded = LoadServer(other, who);
    present = loaded ? who.Auth : 0;
  }
  if (byDevice) AuditSystem(259, 0, who.SrvNo, ServerName(who).c_str(), 'D');
  // A server typed in at the prompt who has no password cannot authorise: his number alone would
  // escalate whoever knows it.
  if (otherEntered && typedOther && who.Password == 0) {
    AuditRefusal(fn, name, who.SrvNo, "No password");
    CJournal::DoFunction(fn, who.SrvNo, -1, 0);
    GlobalMsgBox().MessageOk("Authorisation Check", "%s", "No authorisation");
    saver.Empty();
    FlushInput();
    return 0;
  }
  // A server entered at the prompt is asked even when the function itself wants no password. The
  // server logged on is asked only when the function wants one and he has one.
  const bool askPassword = who.Password != 0 && !byDevice && !identified && (passwordFlag || otherEntered);
  if (askPassword && !PasswordGiven(who, fn, name, otherEntered ? 'K' : 0)) {
    // PasswordGiven has journalled each wrong try with -2; this -1 closes the refusal, also after
    // a cancelled entry.
    CJournal::DoFunction(fn, who.SrvNo, -1, 0);
    saver.Empty();
    FlushInput();
    return 0;
  }
  if (otherServerUsed) *otherServerUsed = otherEntered ? 1 : 0;
  if (server) *server = who.SrvNo;
  // Also set when the server judged was good enough by himself; otherServerUsed tells the two
  // cases apart.
  g_AuthorisingServer = who.SrvNo;
  // How the authorising server identified: 'D' by a device (key, card), 'K' keyed at the prompt.
  CJournal::DoFunction(fn, otherEntered ? who.SrvNo : 0, otherEntered ? 1 : 0,
                       otherEntered ? (byDevice ? 'D' : 'K') : 0);
  if (otherEntered) {
    LogPrintf("Server authorized for %04x (auth %d) %d %s", event.code, required, who.SrvNo, name.c_str());
    AuthorisationEventAdd(who.SrvNo, event.code);
  }
  return 1;
}

void AuthorisationEventAdd(int server, uint16_t code) {
  std::lock_guard<std::mutex> hold(g_EventsLock);
  g_Events.push_back({server, code});
}

// Copies at most `max` events but empties the whole list: with five waiting and room for three,
// three are returned and none is left. The caller's array has to be large enough for all it wants
// to keep.
int AuthorisationEventsTake(AuthorisationEvent* out, int max) {
  std::lock_guard<std::mutex> hold(g_EventsLock);
  int n = 0;
  for (; n < max && n < static_cast<int>(g_Events.size()); ++n) out[n] = g_Events[static_cast<size_t>(n)];
  g_Events.clear();
  return n;
}

void AuthorisationEventsClear() {
  std::lock_guard<std::mutex> hold(g_EventsLock);
  g_Events.clear();
}
