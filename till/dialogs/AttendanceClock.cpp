/*
 * Clocks servers in and out and on and off breaks, from identification to the printed slip. A
 * server is named by number, finger, swipe, key or card; a typed number must normally be backed by
 * the password, while the other means count as proof in themselves. AttendanceClock then draws the
 * panel from the server's latest event, offers the actions that fit it, and posts the confirmed
 * one. The panel, the posting and the slip share the single record from AttendanceClockRecord, so
 * the order in which they fill it matters. AttendanceLogonHook and AttendanceSecureMode are two
 * ways into this sequence.
 */
#include "till/dialogs/AttendanceClock.h"

#include <cstring>
#include <string>

#include "db/records/CatalogueRecords.h"
#include "db/records/SettingsRecords.h"
#include "db/records/SiteDefs.h"
#include "platform/text/Text.h"
#include "till/accounts/AttendanceService.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/RecordFacade.h"
#include "till/base/TillLookups.h"
#include "till/base/YQUtil.h"
#include "till/dialogs/BioAdmin.h"
#include "till/dialogs/DialogInput.h"
#include "till/network/MasterState.h"
#include "till/payments/Payments.h"
#include "till/peripherals/BioFP.h"
#include "till/peripherals/SCControl.h"
#include "till/screen/KWTouch.h"
#include "till/screen/Macros.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/Touch.h"
#include "till/spooler/SpoolWriter.h"

using brenlo::text::Format;

namespace {

constexpr const char* kAttPanel = "ATTENDANCE";
constexpr int kAttFunctionSystem = 43, kAttFunctionManager = 46;

std::string AttCell(const char* name) { return std::string(kAttPanel) + "." + name; }

void AttWrite(const char* cell, const std::string& text) {
  TouchApi().KWTCellWrt(AttCell(cell).c_str(), 0, 0, text.c_str(), 0, 0, 0);
}

// A null tag leaves the button's previous tag in place, while an empty one replaces it, so that a
// touch no longer matches an action.
void AttButton(int n, const char* text, const char* tag, bool enabled) {
  const std::string buts = AttCell("BUTS");
  TouchApi().KWTCellWrt(buts.c_str(), n, 0, text, 0, 0, 0);
  if (tag) TouchApi().KWTSetTag(buts.c_str(), n, tag);
  TouchApi().KWTCellEnable(buts.c_str(), n, enabled ? 1 : 0);
}

bool AttServerRead(int server, srvr_def& out) {
  // The record is reset even when the read then fails, so the caller never sees the fields of an
  // earlier server.
  out = srvr_def{};
  out.SrvNo = static_cast<uint16_t>(server);
  return server > 0 && SrvrGet(&out) == 0;
}

// The length is bounded by the field because a name that fills it may have no terminator.
std::string AttServerName(const srvr_def& s) { return std::string(s.Name, strnlen(s.Name, sizeof s.Name)); }

bool AttFingerLogon() { return CfgTillInt("BioFPLogon") != 0 && CDevBioFP::Loaded(); }

// The server an identifying event names (finger, swipe, server key, card), -1 for none of them, 0 for
// one that names nobody.
int AttServerOfEvent(const InputEvent& e, bool smartCardLogon) {
  if (e.code == kCodeFingerScan) {
    const int server = BioIdentifyUser();
    // Both calls come before the answer is used, so they also run after a finger that matched
    // nobody.
    CDevBioFP::RecordStart();
    BioScanStart();
    return server > 0 ? server : 0;
  }
  if (e.code == kCodeCardSwipe) {
    uint16_t server = 0;
    return ServerSwipeParse(server) ? server : 0;
  }
  if (EventClass(e.code) == kClassKeyLock) return e.value > 0 ? e.value : 0;
  if (e.code == kCodeSmartCardUnknown && smartCardLogon) {
    uint8_t uid[10];
    int length = sizeof uid;
    CDevSCControl::GetUID(uid, length, 0);
    // The length that comes back is checked against the 10-byte buffer before the lookup reads
    // from it; a length outside 1 to 10 names nobody.
    return length > 0 && length <= static_cast<int>(sizeof uid) ? CLCKeyGetServer(uid, length) : 0;
  }
  return -1;
}

bool AttFunctionRight(int server, int function, srvr_def* out) {
  srvr_def s;
  if (!AttServerRead(server, s)) return false;
  // The caller gets the server's record as soon as it is read, even when the right is then
  // refused, so a filled record is no sign of success.
  if (out) *out = s;
  CFunction f;
  if (!f.Equ(function)) return false;
  int required = 0;
  f.GetField("Auth", required);
  return s.Auth >= required;
}

}  // namespace

// One record serves the whole program. AttendanceClockScreen and AttendanceLogonHook overwrite it,
// so whatever must outlast them has to be copied first.
attendanceEvent_def& AttendanceClockRecord() {
  static attendanceEvent_def record{};
  return record;
}

// Asks until somebody is identified or the user cancels, and returns the server number or 0. With
// byNumber false the pad stays hidden and typed digits are ignored. `typed` may be null; it ends
// as 0 when a finger, swipe, key or card named the server and as 1 otherwise, which tells the
// caller whether a password is still needed.
int AttendanceIdentify(int* typed, bool byNumber) {
  const bool smartCardLogon = CfgTillInt("SmartCardLogon") != 0;
  CInputFlagGuard cards(CDevSCControl::CardEventMode(), 1);
  CNumPad& pad = NumPad();
  const bool wasVisible = pad.IsVisible();
  if (byNumber) pad.ShowPanel(true);
  const bool savedDoNotShow = pad.doNotShow;
  pad.doNotShow = !byNumber;
  const bool finger = AttFingerLogon();
  int result = 0;
  for (;;) {
    if (typed) *typed = 1;
    pad.Clear();
    pad.acceptFingerprint = finger;
    pad.acceptSmartCard = smartCardLogon;
    pad.acceptButtons = true;
    const char* text = byNumber ? " Enter server number" : finger ? " Identify with finger\nor swipe or key" : " Identify swipe or key";
    PromptBox().SetText(kAttClockTitle, nullptr, "Cancel", nullptr, text);
    const int number = pad.InputStringScannerOff(4, false);
    PromptBox().Close();
    const InputEvent end = pad.terminating;
    if (byNumber && !pad.cancelled && end.code == 13) result = number;
    // A swipe can end the input with the cancelled mark set, so it is excepted here and goes on to
    // be read as an identification.
    if (pad.cancelled && end.code != kCodeCardSwipe) {
      result = 0;
      break;
    }
    const int named = AttServerOfEvent(end, smartCardLogon);
    // -1 means the event was no identification and keeps the typed number; 0 means it named
    // nobody, which discards the number and asks again.
    if (named >= 0) {
      result = named;
      if (named > 0 && typed) *typed = 0;
    }
    if (result > 0) break;
  }
  pad.Clear();
  // The pad is shared with other screens, so its display setting is put back, and it is hidden
  // only if it was hidden on entry.
  pad.doNotShow = savedDoNotShow;
  if (!wasVisible) pad.ShowPanel(false);
  return result > 0 ? result : 0;
}

// True when the password is right or the server's own finger, swipe, key or card is presented
// instead. Only a wrong password uses up one of the three tries; an identification of somebody
// else just asks again.
bool AttendancePasswordCheck(int server) {
  const bool smartCardLogon = CfgTillInt("SmartCardLogon") != 0;
  CInputFlagGuard cards(CDevSCControl::CardEventMode(), 1);
  CNumPad& pad = NumPad();
  for (int tries = 3; tries > 0;) {
    PromptBox().SetText(kAttClockTitle, nullptr, "Cancel", nullptr, "Enter password");
    MacroSuspend(true);
    pad.Clear();
    pad.acceptFingerprint = AttFingerLogon();
    pad.acceptSmartCard = smartCardLogon;
    pad.acceptButtons = true;
    const int typed = pad.InputStringScannerOff(4, true);
    // The ending event and the cancelled mark are taken before Clear is called on the pad, as both
    // are needed afterwards.
    const InputEvent end = pad.terminating;
    const bool cancelled = pad.cancelled && end.code != kCodeCardSwipe;
    pad.Clear();
    PromptBox().Close();
    // Macros are resumed before the first return in the loop, so no way out leaves them suspended.
    MacroSuspend(false);
    if (cancelled) return false;
    const int named = AttServerOfEvent(end, smartCardLogon);
    if (named >= 0) {
      if (named == server) return true;
      continue;   // another server's finger or card proves nothing
    }
    srvr_def s;
    if (!AttServerRead(server, s)) return false;
    if (typed == s.Password) return true;
    GlobalMsgBox().MessageOk(kAttClockTitle, "%s", "Invalid password");
    --tries;
  }
  return false;
}

bool AttendanceIsSystemServer(int server, srvr_def* out) { return AttFunctionRight(server, kAttFunctionSystem, out); }
bool AttendanceIsTAManager(int server, srvr_def* out) { return AttFunctionRight(server, kAttFunctionManager, out); }

int AttendanceLogonIdentify() {
  if (!AttendanceOnlineCheck(false)) return 0;
  const bool restricted = CfgSysInt("AttendanceRestricted") != 0;
  int typed = 0;
  // In restricted mode numbers are not accepted, so the server must be named by finger, swipe, key
  // or card.
  int server = AttendanceIdentify(&typed, !restricted);
  if (server == 0) return 0;
  if (typed && !AttendancePasswordCheck(server)) return 0;
  srvr_def s;
  if (AttendanceIsTAManager(server, &s)) {
    const std::string name = Format("Server: %s", AttServerName(s).c_str());
    if (GlobalMsgBox().AskYesNo(kAttManagerTitle, "%s\nChange server number?", name.c_str())) {
      // The manager has already been identified, so no password is asked for the other server.
      // Cancelling here keeps the manager's own number.
      const int other = AttendanceIdentify(nullptr, !restricted);
      if (other > 0) server = other;
    }
  }
  return server;
}

// Adds up the worked time of the current shift by walking the events from the newest back to the
// time in. At 17:00, with time in 09:00 and a break from 12:00 to 12:30, the break end adds 4:30,
// the break start moves `end` to 12:00, and the time in adds 3:00: 450 minutes. A latest event of
// time out gives 0.
int AttendanceShiftMinutes(int server) {
  std::time_t end = AttendanceNowTime();
  double total = 0;
  bool working = true;
  attendanceEvent_def rows[10];
  attendanceEvent_def cursor{};
  bool first = true;
  for (;;) {
    const int got = CAttendance::GetEvents(server, rows, 10, first ? nullptr : &cursor);
    first = false;
    for (int i = 0; i < got; ++i) {
      const std::time_t at = AttendanceUtcSeconds(rows[i].EventTime);
      switch (rows[i].OpType) {
        case kAttTimeIn:
          if (working) total += static_cast<double>(end - at);
          // The half second only absorbs rounding in the sum; the result is cut to whole minutes,
          // so 119 seconds count as 1 minute.
          return static_cast<int>((total + 0.5) / 60);
        case kAttTimeOut: return static_cast<int>((total + 0.5) / 60);
        case kAttBreakStart:
          // Going backwards, a break start is where an earlier stretch of work ended. If it is the
          // newest event, the break still running is not counted.
          end = at;
          working = true;
          break;
        case kAttBreakEnd:
          if (working) total += static_cast<double>(end - at);
          working = false;
          break;
        default: break;
      }
    }
    // A page that is not full is the last one. Otherwise its oldest row becomes the cursor from
    // which the next page continues.
    if (got < 10) break;
    cursor = rows[got - 1];
  }
  return static_cast<int>((total + 0.5) / 60);
}

bool AttendanceClockScreen(int server) {
  srvr_def s;
  if (!AttServerRead(server, s)) return false;
  attendanceEvent_def& clock = AttendanceClockRecord();
  AttWrite("TITLE", Format("%s Time & Attendance", "Pexon POS"));
  clock.EventTime = AttendanceNow();
  AttWrite("DATETIME", AttendanceLocalText(clock.EventTime, "%A  %d/%m/%Y  %H:%M"));
  AttWrite("SERVERNO", Format("%d", server));
  const std::string name = AttServerName(s);
  AttWrite("SERVERNAME", name.empty() ? "???" : name);
  AttWrite("TOTALTEXT", "Total time:");
  AttButton(2, "Cancel", "CANCEL", true);
  // GetEvents fills the same record and would replace the time just shown, so that time is kept
  // aside and restored below.
  const SYSTEMTIME shown = clock.EventTime;
  if (CAttendance::GetEvents(server, &clock, 1, nullptr) != 1) {
    // A server without events is treated as timed out, so the panel offers Time In.
    clock = attendanceEvent_def{};
    clock.OpType = kAttTimeOut;
  }
  clock.EventTime = shown;   // the slip shows when the panel was drawn
  switch (clock.OpType) {
    case kAttTimeIn:
    case kAttBreakEnd:
      AttButton(0, "Time Out", "TIMEOUT", true);
      AttButton(1, "Break", "BREAKSTART", true);
      AttWrite("STATUS", "Present");
      AttWrite("PROMPT", "Select BREAK or TIME OUT or CANCEL");
      break;
    case kAttTimeOut:
      AttButton(0, "Time In", "TIMEIN", true);
      AttButton(1, "Break", "", false);
      AttWrite("STATUS", "Out");
      AttWrite("PROMPT", "Select TIME IN or CANCEL");
      break;
    case kAttBreakStart:
      AttButton(0, "Time Out", "TIMEOUT", true);
      AttButton(1, "Break end", "BREAKEND", true);
      AttWrite("STATUS", "Break");
      AttWrite("PROMPT", "Select BREAK END or TIME OUT or CANCEL");
      break;
    default:
      AttButton(0, "Time In", "TIMEIN", true);
      AttButton(1, "Break", nullptr, false);
      AttWrite("STATUS", "???");
      AttWrite("PROMPT", "Invalid status");
      break;
  }
  AttButton(2, "Cancel", "CANCEL", true);
  const int minutes = AttendanceShiftMinutes(server);
  // Minutes are split for display: 450 gives 07:30.
  AttWrite("TOTALTIME", Format("%02d:%02d hours", minutes / 60, minutes % 60));
  TouchApi().KWTShowPanel(kAttPanel, 0);
  return true;
}

// Returns 0 when the till is not online, the password check fails or the server cannot be read,
// and 1 when attendance does not apply here, the user cancelled or an action was confirmed. A 1
// therefore does not mean that an event was posted.
int AttendanceClock(int server, int askPassword) {
  if (!AttendanceEnabled() || !AttendanceTillCheck()) return 1;
  if (!AttendanceOnlineCheck(false)) return 0;
  if (askPassword && !AttendancePasswordCheck(server)) return 0;
  static const struct {
    const char* tag;
    int op;
    const char* question;
  } kActions[] = {{"TIMEIN", kAttTimeIn, "Operation Time In\n\nConfirm?"},
                  {"TIMEOUT", kAttTimeOut, "Operation Time Out\n\nConfirm?"},
                  {"BREAKSTART", kAttBreakStart, "Operation Break Start\n\nConfirm?"},
                  {"BREAKEND", kAttBreakEnd, "Operation Break End\n\nConfirm?"}};
  for (;;) {
    if (!AttendanceClockScreen(server)) return 0;
    int chosen = -1;
    bool cancelled = false;
    while (chosen < 0 && !cancelled) {
      InputEvent e;
      {
        ScreenQuestionScope asked(ScreenQuestion{kAttPanel, ExpandTitle(kAttClockTitle), "Select an action or CANCEL"});
        e = DialogGetEvent();
      }
      if (e.code == kCodeCancel) {
        // A cancel event is put back in the queue so that the screen underneath also receives it;
        // the panel's own CANCEL button closes only this panel.
        PostInputEvent(e.code, e.value, e.data, e.extra);
        cancelled = true;
      } else if (DialogIsTouch() && DialogTouchedPanel() == kAttPanel) {
        const std::string tag = KWTouch().TouchedTag();
        if (tag == "CANCEL") cancelled = true;
        for (int i = 0; i < 4; ++i)
          if (tag == kActions[i].tag) chosen = i;
      }
    }
    // The panel goes before the confirmation is asked. Answering No returns to the top of the
    // loop, which reads the latest event again and redraws the panel.
    TouchApi().KWTRemovePanel(kAttPanel, 1);
    if (cancelled) return 1;
    if (!GlobalMsgBox().AskYesNo(kAttClockTitle, "%s", kActions[chosen].question)) continue;
    attendanceEvent_def& clock = AttendanceClockRecord();
    clock.SrvNo = server;
    clock.OpType = kActions[chosen].op;
    clock.TillNo = g_TillNo;
    // PostNow fills in the event's ID, which the slip prints, so the slip can only follow a
    // successful post. Its time is still the one shown on the panel.
    if (CAttendance::PostNow(server, g_TillNo, clock.OpType, &clock.ID) && CfgSysInt("AttendancePrintAll"))
      AttendancePrintSlip(clock);
    return 1;
  }
}

// Prints one event and returns 1, or 0 when no printer is configured, the choice is outside 1 to 4
// or the spool job cannot be opened.
int AttendancePrintSlip(const attendanceEvent_def& r) {
  int choice = 1;
  if (!CfgTillGetInt("AttendancePrinter", &choice)) return 0;
  static const char* const kColumns[] = {"PrRpt", "PrRct", "PrBil", "PrVch"};
  if (choice < 1 || choice > 4) return 0;
  CCfgTill till;
  std::string tillName, printer;
  // Name and printer come from the till stored in the event, which need not be the one running
  // this code. The choice picks the column: 3 reads PrBil.
  if (till.Equ(r.TillNo)) {
    till.GetField("Name", tillName);
    till.GetField(kColumns[choice - 1], printer);
  }
  tillName = brenlo::text::TrimRight(tillName);
  printer = brenlo::text::TrimRight(printer);
  brenlo::spooler::SpoolJob* job = brenlo::spooler::spoolw_open(printer.c_str());
  if (!job) return 0;
  srvr_def s;
  std::string name = AttServerRead(r.SrvNo, s) ? AttServerName(s) : std::string();
  if (name.empty()) name = Format("Server %d", r.SrvNo);
  std::string shortName;
  if (!CfgSysGetString("ShortName", shortName) || brenlo::text::TrimRight(shortName).empty()) shortName = "Pexon POS";
  shortName = brenlo::text::TrimRight(shortName);
  using brenlo::spooler::SpoolAttr;
  using brenlo::spooler::SpoolWrite;
  SpoolAttr(job, "wide");
  // Centres the heading on a line of 20 wide characters by right-aligning it: the 9 letters of the
  // default name get a width of 14, that is 5 leading spaces.
  SpoolWrite(job, Format("%*s\n", static_cast<int>(shortName.size() + 20) / 2, shortName.c_str()));
  SpoolAttr(job, "notwide");
  SpoolWrite(job, "\n           Time & Attendance\n\n");
  SpoolWrite(job, Format("%s id:%d\n", AttendanceLocalText(r.EventTime, "%A  %d/%m/%Y  %H:%M").c_str(), r.ID));
  SpoolWrite(job, "\n");
  SpoolWrite(job, Format("Server: %d %s\n", r.SrvNo, name.c_str()));
  SpoolWrite(job, Format("Term:   %d %s\n", r.TillNo, tillName.c_str()));
  SpoolAttr(job, "wide");
  const std::string action = AttendanceOpName(r.OpType);
  // Centres by padding an empty string in front: an action name of 8 letters gets (20 - 8) / 2 = 6
  // spaces.
  SpoolWrite(job, Format("\n%*s%s\n", static_cast<int>(20 - action.size()) / 2, "", action.c_str()));
  SpoolAttr(job, "notwide");
  SpoolWrite(job, "\n\n\n\n\n");
  SpoolAttr(job, "cut");
  brenlo::spooler::spoolw_close(job, 1);
  return 1;
}

// Returns 1 at once when attendance does not apply or the server is already working. A server who
// is out, on a break or without events is taken through the clock first, and its answer is passed
// on.
int AttendanceLogonHook(int server, int askPassword) {
  if (!AttendanceEnabled() || !AttendanceTillCheck()) return 1;
  if (!AttendanceOnlineCheck(true)) return 0;
  attendanceEvent_def& clock = AttendanceClockRecord();
  if (CAttendance::GetEvents(server, &clock, 1, nullptr) == 1 && clock.OpType != kAttTimeOut &&
      clock.OpType != kAttBreakStart)
    return 1;   // working already
  return AttendanceClock(server, askPassword);
}

// Keeps the till in a clocking loop that ends only when a system server agrees to leave; `out` is
// written only then and may be null. A cancelled identification or a failed password starts the
// loop again.
void AttendanceSecureMode(srvr_def* out) {
  for (;;) {
    int typed = 0;
    const int server = AttendanceIdentify(&typed, true);
    if (server == 0) continue;
    if (typed && !AttendancePasswordCheck(server)) continue;
    srvr_def s;
    if (AttendanceIsSystemServer(server, &s)) {
      if (GlobalMsgBox().AskYesNo(kAttManagerTitle, "%s", "Exit to Main Manager Menu?")) {
        if (out) *out = s;
        return;
      }
    } else if (typed) {
      // A server without the system right may use a typed number only up to this point: even with
      // the right password, clocking here needs a finger, swipe, key or card.
      GlobalMsgBox().MessageOk(kAttClockTitle, "%s", "You must swipe or use key\n or biometrics");
      continue;
    }
    // Reached by servers identified without typing and by a system server who answered No. The
    // identity is settled by now, so no password is asked again.
    AttendanceClock(server, 0);
  }
}
