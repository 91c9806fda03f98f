/*
 * Each gate compares an event's code, or its class, with a fixed list for one mode and returns 1
 * to let the caller run it or 0 when it was refused or dealt with here. Only PaymentGate answers
 * the other way round. The mode switches sit in the one object that Modes() hands out, apart from
 * the paid in/out flag, which is passed in, and the seat, which comes from CurrentSeat(). Gates
 * that take the event by non-const reference may rewrite it, so the caller must go on with the
 * changed event.
 */
#include "till/trading/Gates.h"

#include <initializer_list>
#include <string>

#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/payments/remote/RemoteCommands.h"
#include "till/screen/CardReader.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/RemoteCommandTexts.h"
#include "till/trading/Wastage.h"
#include "till/trading/tables/SeatOrdering.h"
#include "till/transaction/GlobalStatus.h"

namespace {

bool In(int code, std::initializer_list<int> codes) {
  for (int c : codes)
    if (c == code) return true;
  return false;
}

bool ClassIn(const InputEvent& e, std::initializer_list<int> classes) { return In(EventClass(e.code), classes); }

// Returns 0 so that a gate can show the message and drop the event in one return statement.
int Refuse(const char* text) {
  GlobalMsgBox().MessageOk("${N} Trading", "%s", text);
  return 0;
}

// Classes that every mode gate lets through: modifiers, presets, key lists, products, item lines.
bool SaleClasses(const InputEvent& e) { return ClassIn(e, {3, 10, 12, 21, 22}); }

}  // namespace

// One object, built on first use and handed out by reference, so a mode switched by a command is
// seen by the next gate call.
TradingModes& Modes() {
  static TradingModes modes;
  return modes;
}

void RemoteCommandStatus(int status, const char* text) {
  LogPrintf("Command status %d %s", status, text ? text : "");
  CGlobalStatus::SetCommandStatusF(status, 0, "%s", text ? text : "");
}

// This is a list of what may pass, so a new function stays refused here until its code is added.
// Classes 12 and 22 pass whole, but class 21, which SaleClasses lets through elsewhere, does not.
int PaidInOutGate(const InputEvent& e, bool paidInOut) {
  if (!paidInOut) return 1;
  if (In(e.code, {257, 258, 260, 261, 262, 267, 268, 269, 271, 273, 290, 309, 341, 342, 344, 346, 349, 350, 351, 357,
                  363, 373, 381, 383, 394, 401, 1540, 1541, 1546, 1556, 15361}) ||
      ClassIn(e, {12, 22}))
    return 1;
  return Refuse("Not allowed in Paid In/Out transaction!");
}

// Class kClassItemList counts only while productInfo is not 0; the listed codes turn the scanner
// off in any mode.
void ScannerOffForCode(const InputEvent& e) {
  if (In(e.code, {267, 294, 305, 306, 338, 345, 349, 350, 352, 401}) ||
      (EventClass(e.code) == kClassItemList && Modes().productInfo))
    ScannerDisable();
}

// Works by exclusion: a code missing from the list runs in reverse mode too.
int ReverseModeGate(const InputEvent& e) {
  if (!Modes().reverse || !In(e.code, {294, 326, 327, 328, 331, 354, 355, 367, 368, 393})) return 1;
  return Refuse("Not allowed in Reverse mode");
}

int StockSetModeGate(InputEvent& e) {
  if (!Modes().stockSet) return 1;
  // The cancel key becomes 355 before the check. As 355 is on the list it passes, and the caller
  // then runs 355 instead of a cancel.
  if (e.code == kCodeCancel) e.code = 355;
  if (In(e.code, {259, 271, 332, 344, 349, 350, 355, 1540, 1541, 1556}) || SaleClasses(e)) return 1;
  return Refuse("Not allowed in 86 Set Stock mode");
}

int PluEditModeGate(InputEvent& e) {
  if (!Modes().pluEdit) return 1;
  // Same rewriting as in stock-set mode, but cancel becomes 393 here.
  if (e.code == kCodeCancel) e.code = 393;
  if (In(e.code, {259, 308, 332, 344, 349, 350, 393, 1540, 1541, 1556}) || SaleClasses(e)) return 1;
  return Refuse("Not allowed in PLU Edit mode");
}

int WastageGate(const InputEvent& e) {
  if (!Modes().wastage) return 1;
  // The cancel key asks to cancel the wastage sale, the function bar's "Wastage End" ends it.
  if (e.code == kCodeCancel || e.code == kCodeFuncBot + 5) {
    // The command has already run when 0 comes back, so the caller must not run the event again.
    // The function bar key is handed on as 354, a code that also passes the list below when it
    // arrives by itself.
    WastageCommand(e.code == kCodeCancel ? kCodeCancel : 354);
    return 0;
  }
  if (In(e.code, {259, 260, 267, 269, 271, 296, 308, 326, 327, 332, 341, 343, 344, 346, 349, 350, 354, 360, 361, 365,
                  401, 406, 1540, 1541, 1556, 2400}) ||
      SaleClasses(e))
    return 1;
  return Refuse("Not allowed in Wastage mode");
}

// Seat 0 means that no seat is being ordered for, and then everything passes.
int SeatOrderingGate(const InputEvent& e) {
  if (CurrentSeat() == 0) return 1;
  // These codes end seat ordering and still run, whereas cancel below only ends it and is used up.
  if (In(e.code, {257, 258, 273, 381, 2400})) {
    SeatSelect(0);
    return 1;
  }
  if (e.code == kCodeCancel) {
    SeatSelect(0);
    return 0;
  }
  // A list of refusals plus the whole range 362 to 375, so 367 is refused although it is not
  // listed by number.
  const bool refused = In(e.code, {261, 262, 263, 264, 268, 290, 292, 295, 305, 306, 313, 314, 315, 328, 329, 330, 333,
                                   334, 337, 338, 340, 345, 346, 349, 350, 351, 352, 354, 355, 358, 378, 386, 393,
                                   15361}) ||
                       (e.code >= 362 && e.code <= 375);
  return refused ? Refuse("Not allowed in Seat Ordering mode") : 1;
}

// Returns 0 on an order-only till whether or not a message appears. With the setting at 0,
// alwaysWarn still forces the message; without either, a pending cancel key takes its place.
int OrderOnlyTillCheck(const char* name, int alwaysWarn) {
  if (!Modes().orderOnly) return 1;
  int warn = 1;
  IniGetInt(nullptr, "ORDERONLYTILLWARN", &warn);
  if (warn || alwaysWarn) GlobalMsgBox().MessageOk("${N} Order Only Till", "%s not permitted at this till", name);
  else KWTouch().pendingKeyCode = kCodeCancel;
  return 0;
}

int RemoteCommandWhileLoggedOn(InputEvent& e) {
  if (EventClass(e.code) != kClassInterrupt) return 1;
  std::string command;
  // The text is taken before the remoteCommands switch is looked at, so a command ignored because
  // of the switch leaves no text behind.
  if (!RemoteCommandTextTake(e.value, command)) {   // freed here, whatever happens
    LogPrintf("Remote command event with the unknown text index %d dropped", e.value);
    return 0;
  }
  if (!Modes().remoteCommands) return 0;
  const std::string refused = brenlo::text::Format("Command <%s> rejected when logged on", command.c_str());
  // A command that carries a key in the low part of its code gets its refusal twice: in the
  // general status with the text, and under its own key.
  if (const int key = EventLow(e.code); key != 0) {
    RemoteCommandStatus(-50, refused.c_str());
    CGlobalStatus::SetCommandStatusF(key, -50, "%s", "");
    return 0;
  }
  // Only the first six characters count, and they must be capitals; the two commands below are
  // matched in any case. The event turns into a server number key with value 0 and returns 1, so
  // the caller logs the server off by running it.
  if (command.compare(0, 6, "LOGOFF") == 0) {
    NumPad().Clear();
    e = InputEvent{kCodeServerNo, 0, 0, 0};
    RemoteCommandStatus(0, "logging off server");
    Modes().remoteLogOff = true;
    GlobalMsgBox().MessageOk("${N} Remote Command", "%s", "You are being logged off...");
    return 1;
  }
  const std::string upper = brenlo::text::ToUpper(command);
  if (upper.rfind("HISTORY", 0) == 0 || upper.rfind("BOSPOST", 0) == 0) {
    DoRemCmd(command);   // its outcome is the till's command status
    return 0;
  }
  RemoteCommandStatus(-50, refused.c_str());
  return 0;
}

// Here 1 means that the event was a remote command and has been used up, and 0 that the payment
// screen should handle it. The text is taken even with remote commands switched off; only the
// status is left out then.
int PaymentGate(const InputEvent& e) {
  if (EventClass(e.code) != kClassInterrupt) return 0;
  std::string command;
  RemoteCommandTextTake(e.value, command);
  if (Modes().remoteCommands)
    RemoteCommandStatus(-51, brenlo::text::Format("Command <%s> rejected in pay state", command.c_str()).c_str());
  return 1;
}
