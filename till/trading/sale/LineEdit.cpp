/*
 * Runs the commands that wait for a touched line and then void, expand or move it, and handles the
 * override of a locked bill. VoidMode is the centre: it finds the group a touched line belongs to,
 * checks and authorises it, toggles it together with its stock, and then brings offers, bonuses,
 * totals and the void slip up to date. The loops read input themselves through WaitTouchedLine, so
 * other keys have no effect until they end. A finished change is saved with LineEditSave, which
 * the quantity and analysis changes share, as they do MixMatchRecheck.
 */
#include "till/trading/sale/LineEdit.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "db/records/SiteDefs.h"
#include "till/base/BackgroundTick.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/base/TextTables.h"
#include "till/base/TillUtil.h"
#include "till/accounts/Deposits.h"
#include "till/interfaces/cardserver/BRControl.h"
#include "till/payments/PaymentHooks.h"
#include "till/payments/Payments.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/CellUtil.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/ScreenState.h"
#include "till/screen/Touch.h"
#include "till/trading/Authorise.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/Dispatcher.h"
#include "till/trading/FunctionNumbers.h"
#include "till/trading/SalesLog.h"
#include "till/trading/SettingReads.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/sale/ErrorCorrect.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/trading/sale/ItemTouch.h"
#include "till/trading/sale/SaleItem.h"
#include "till/transaction/ItemValue.h"
#include "till/transaction/MixMatch.h"
#include "till/transaction/PromoPackage.h"
#include "till/transaction/StockCounters.h"
#include "till/transaction/StockLimits.h"
#include "till/transaction/TranSettings.h"
#include "till/transaction/Transaction.h"

using namespace itemflags;

namespace {

constexpr uint16_t kCodeLineCancel = 1546, kCodeExpand = 404, kCodeMove = 406;
constexpr const char* kVoidTitle = "Item void";
// 0 outside void mode, 1 for a void started by code 267 and 2 for one started by another code;
// VoidModeKind hands it out.
int g_VoidKind = 0;

bool LinePrinted(const item5_def& it) { return (it.DspDone & kDspPrinters) || (it.ItemFlags & kSentKitchen); }
bool WastageVoided(const item5_def& it) { return (it.PromoFlags & kVoidWastage) != 0; }
bool PromoOrDiscountLine(const item5_def& it) { return it.Promotion != 0 || SubtotalKind(it) != 0 || DifferKind(it) != 0; }
// The line that switches offers on for this sale (function 118): not a deal line itself.
bool OfferControlLine(const item5_def& it) {
  return it.PluID >= syspl::kOffer && it.PluID <= syspl::kOffer + 999 && !(it.LineFlags & kMixMatch) &&
         !(it.ItemFlags & kOfferLine);
}
bool QualifierLine(const item5_def& it) { return (it.LineFlags & kCondiment) || (it.ItemFlags & kSecondary); }

// A message of the line-touch loops: it closes by itself so that the next touch is not held up.
void LineMessage(const char* title, int ms, const char* text) {
  // The wait is limited to ms for this one box and set back to 0 afterwards, so that the limit
  // does not carry over to later boxes.
  CMsgBox& box = GlobalMsgBox();
  box.Set(title, nullptr, "OK", nullptr, "%s", text);
  TickSetWait(ms);
  box.Wait(true);
  TickSetWait(0);
  box.Close();
}

// Returns false so that a check can show its reason and refuse in one statement.
bool RefuseLine(const char* title, const char* text) {
  LineMessage(title, 1500, text);
  return false;
}

// The next touched item line (from 1); 0 for the cancel key, `key` or the till stopping. Other input
// shows `busy` for a second when given.
int WaitTouchedLine(uint16_t key, const char* busy) {
  // Timeouts and empty events are passed over before the busy message, or it would keep appearing
  // while nobody touches anything.
  for (;;) {
    const InputEvent e = GetInputEvent();
    if (e.code == kCodeLineCancel || e.code == key || KWTouch().closing) return 0;
    if (EventClass(e.code) == kClassItemList && e.extra > 0) return e.extra;
    if (EventClass(e.code) == kClassTimeout || e.code == 0) continue;
    if (busy) LineMessage("${N} Trading", 1000, busy);
  }
}

// A line group: the line and those that belong to it (sub-items, and with "VoidChild" follow-on lines
// and tied items), then the continuation lines of a split share.
int VoidGroupEnd(const CTransaction& t, int index, bool mainLine) {
  // The result is the index after the last line of the group. A discount right behind the line is
  // taken first, then the sub-items, then the continuation lines; another order would stop too
  // early. With the item at 2, its discount at 3, condiments at 4 and 5 and a plain line at 6, the
  // result is 6. A follow-on line voided by itself takes sub-items along only when
  // SUBITEMVOIDCHECK is 0.
  const bool children = CfgTillInt("VoidChild") != 0;
  int end = index + 1;
  if (const item5_def* next = t.GetItem(end); next && next->Promotion != 0) ++end;   // its discount
  if (mainLine || IniOr("SUBITEMVOIDCHECK", 1) == 0) {
    for (const item5_def* it = t.GetItem(end); it; it = t.GetItem(++end)) {
      const bool sub = (it->LineFlags & kCondiment) != 0;
      const bool child = children && ((it->ItemFlags & kSecondary) || (it->PluFlags & kTiedLine));
      if (!sub && !child) break;
    }
  }
  while (const item5_def* it = t.GetItem(end)) {
    if (!(it->LineFlags & kContinuation)) break;
    ++end;
  }
  return end;
}

// The line's stock goes back to its counter before it changes (a void line takes it again).
bool BookLineStock(const item5_def& before) { return StockBookLine(before) == 0; }

// The server a void is put down to: the one who authorised it, else the one logged on.
int VoidingServer() { return g_AuthorisingServer ? g_AuthorisingServer : CurrentServerGet().number; }

// One line voided or brought back: its voiding server, the wastage mark of the key, the sold-out
// counts and the kitchen's next order. Its stock counter is the caller's.
void VoidSet(CTransaction& t, int i, bool voiding, int code, int server) {
  // Serves both directions, and UndoVoidGroup as well. The wastage mark is touched for code 401
  // alone: set by the void and cleared again when the line comes back.
  item5_def& it = *t.GetItem(i);
  SaleItemSetAuthServer(it, server);
  t.SetItemVoid(i, voiding);
  it.ItemFlags |= kChanged;
  it.ItemFlags ^= kStockPending;   // the sold-out counts follow the line's new state
  C86Feature::CheckItemAt(t, i, 0);
  if (code == 401) {
    if (voiding) it.PromoFlags |= kVoidWastage;
    else it.PromoFlags &= static_cast<uint16_t>(~kVoidWastage);
  }
  ItemSetOrdered(it);
}

// Voids or un-voids the lines of the group from `index` that are not yet in that state: the stock of
// every line first; a refusal puts the lines already booked back and leaves the group as it was.
// The lines changed, empty when refused.
std::vector<int> ToggleVoidGroup(CTransaction& t, int index, int end, int code) {
  // The first line decides the direction for the whole group. If a follow-on line is already void,
  // voiding the group skips it, but bringing the group back brings that line back too.
  const bool voiding = !IsVoid(*t.GetItem(index));
  std::vector<int> changed;
  for (int i = index; i < end; ++i)
    if (IsVoid(*t.GetItem(i)) != voiding) changed.push_back(i);
  for (size_t k = 0; k < changed.size(); ++k) {
    if (BookLineStock(*t.GetItem(changed[k]))) continue;
    // The lines in the sale are still unchanged here, so the reverse booking is made with copies
    // whose void flag is flipped. If the third of three lines is refused, the first two are booked
    // back.
    for (size_t u = 0; u < k; ++u) {
      item5_def booked = *t.GetItem(changed[u]);
      booked.LineFlags ^= kVoid;
      StockBookLine(booked);
    }
    // Empty can only mean a refusal, because the first line itself always differs from the state
    // wanted.
    return {};
  }
  const int server = VoidingServer();
  for (int i : changed) VoidSet(t, i, voiding, code, server);
  return changed;
}

// Puts the lines of a group back as they were before ToggleVoidGroup (`before` their records then).
void UndoVoidGroup(CTransaction& t, const std::vector<int>& changed, const std::vector<item5_def>& before, int code) {
  // `before` runs parallel to `changed`: entry k is the old record of line changed[k]. A stock
  // booking that fails is logged and the line is still put back, so that the group does not stay
  // half voided.
  for (size_t k = 0; k < changed.size(); ++k) {
    const int i = changed[k];
    if (!BookLineStock(*t.GetItem(i))) LogPrintf("Void undone: the stock of line %d could not be booked back", i + 1);
    VoidSet(t, i, IsVoid(before[k]), code, SaleItemAuthServer(before[k]));
    item5_def& it = *t.GetItem(i);
    // The masks come after VoidSet, whose ItemSetOrdered call marks the line for the kitchen's
    // next order; restored earlier, they would be open to change by that call.
    it.DspMask = before[k].DspMask;
    it.DspDone = before[k].DspDone;
  }
}

// The lines voided in one void mode printed on a slip of their own, as this till asks for voids
// before and after the kitchen had the lines.
void PrintVoidSlip(const CTransaction& t, const std::vector<item5_def>& lines) {
  // Each line is judged by itself, so one slip can leave out lines the kitchen had and keep the
  // others, or the reverse.
  std::vector<item5_def> printed;
  for (const item5_def& it : lines) {
    const bool afterKitchen = LinePrinted(it);
    if (CfgTillInt(afterKitchen ? "PrintVoidAfter" : "PrintVoidBefore")) printed.push_back(it);
  }
  if (printed.empty() || !t.Started()) return;
  // The slip is a copy of the sale with its items replaced, so the void flag and the reduced item
  // list do not reach the sale itself.
  CTransaction slip;
  if (!slip.CopyFrom(t)) return;
  slip.ClearItems();
  for (const item5_def& it : printed) slip.AppendItem(it);
  slip.head.StateFlags |= trnflags::kVoid;
  slip.PrintReceiptByMode(0);
}

void CustomerDisplayVoid(int index) {
  // The hook may be unset on a till, and nothing happens then.
  if (auto update = PaymentHooksGet().remoteDisplayUpdate) update(3, index);
}

// A voided line that used a customer deposit releases it; released, the line leaves the sale.
void ReleaseVoidedDeposits(CTransaction& t) {
  // Runs from the end, because RemoveItem moves the later lines down and a forward loop would skip
  // one. A line whose deposit cannot be cancelled stays in the sale as a void line.
  for (int i = t.ItemCount() - 1; i >= 0; --i) {
    const item5_def& it = *t.GetItem(i);
    if (!IsVoid(it) || it.DepositID == 0 || IsDepositPrepayItem(it) || (SaleItemPrepayMarks(it) & prepaymarks::kLine))
      continue;
    if (DepositSetCancelled(static_cast<int32_t>(it.DepositID))) t.RemoveItem(i);
  }
}

}  // namespace

int VoidModeKind() { return g_VoidKind; }

// The flags are raised but never cleared, so a caller can pass the same pair for several lines and
// act once at the end; they must be set to false before the first call. Loyalty counts only with
// the card server enabled and the lowest bit of the member's CardFlags set.
void MixMatchRecheck(const item5_def& item, bool& mixMatchHit, bool& loyaltyHit) {
  CTransaction& t = CurrentTran();
  if ((item.LineFlags & kMixMatch) || CMixMatchControl(t).ItemQualifies(item)) mixMatchHit = true;
  if (CBR_Control::Enabled() && (t.member.CardFlags & 1) && CBR_Control::FindItemBonus(t, item)) loyaltyHit = true;
}

// With TRANSAVEMODE above 1 the sale also goes to the master, after the local save.
void LineEditSave() {
  CTransaction& t = CurrentTran();
  t.Save(0);
  if (IniOr("TRANSAVEMODE", 0) > 1) brenlo::registry::Registry().SaveToMaster(t);
}

// A void must be taken back with the kind of key that made it: code 401 for a wastage void,
// another code for a normal one. The tests run from the kind of void through the kind of line to
// the offers, and the first that fails shows its reason. rerunMixMatch becomes true only when the
// operator accepts that an ended offer will not come back.
bool VoidCheck(const item5_def& it, int code, bool& rerunMixMatch) {
  rerunMixMatch = false;
  if (code == 401) {
    if (!LinePrinted(it)) return RefuseLine(kVoidTitle, "Wastage void only allowed for\nprinted items");
    if (IsVoid(it) && !WastageVoided(it)) return RefuseLine(kVoidTitle, "Wastage Void\ncannot unvoid a non-wastage void");
  } else if (IsVoid(it) && WastageVoided(it)) {
    return RefuseLine(kVoidTitle, "Normal Void \ncannot unvoid a wastage void");
  }
  if (it.ExtAdded) return RefuseLine(kVoidTitle, "Externally added items cannot be voided!");
  if (DifferKind(it)) return RefuseLine(kVoidTitle, "Differ discounts cannot be voided");
  if (it.SplitByD >= 2) return RefuseLine(kVoidTitle, "Splits cannot be voided");
  if (it.LineFlags & kCondiment) return RefuseLine(kVoidTitle, "Sub-items cannot be voided.\nVoid main item.");
  if (it.PluFlags & kTiedLine) return RefuseLine(kVoidTitle, "Tied items cannot be voided.\nVoid main item.");
  if (it.LineFlags & kMixMatch) return RefuseLine(kVoidTitle, "Mix-Match items cannot be voided.");
  if (OfferControlLine(it)) return RefuseLine(kVoidTitle, "Mix-Match Control cannot be voided.");
  if (it.PluFlags & kSplitKeptDeal) return RefuseLine(kVoidTitle, "Item was split along with\nMix-Match items. Void not permitted");
  if (it.PromoFlags & kPackageLine) {
    // A package that is still in force passes here, since VoidMode removes it as a whole before it
    // gets this far.
    if (IsVoid(it)) return RefuseLine(kVoidTitle, "Promo package already voided. Cannot be unvoided");
  } else if (it.PackageNo != 0) {
    return RefuseLine(kVoidTitle, "Item is part of a promo package. Void not permitted");
  }
  // A line an offer took part of: the offer may have ended since, and its deal would not come back.
  if (CfgSysInt("MMTimePlanMode") || it.MMConsumedNo == 0) return true;
  // Reached only for a line that an offer used, with MMTimePlanMode off. An offer that is still
  // active can be worked out again, so no question is needed.
  if (CMixMatchControl(CurrentTran()).IsOfferActiveByNo(it.MMConsumedNo)) return true;
  if (!GlobalMsgBox().AskYesNo(kVoidTitle, "%s", "Item used in MM Offer that is no longer active.\nDo you want to void anyway?"))
    return false;
  rerunMixMatch = true;
  return true;
}

// The caller keeps askOnce over its lines: once function 399 is granted it turns false and later
// lines pass unasked. A line that needs no authority leaves it true, so the question is still put
// for the first line that does.
bool VoidAuthorise(item5_def& it, bool& askOnce) {
  if (!askOnce) return true;
  const bool needs = (it.LineFlags & kContinuation) || it.SplitByD >= 2 || DifferKind(it) == 2 ||
                     (it.PromoFlags & kDeferredPromo);
  if (!needs) return true;
  if (!FunctionAuthorised(399)) return false;
  SaleItemSetAuthServer(it, VoidingServer());
  askOnce = false;
  return true;
}

// False leaves the prepayment standing: the line is missing, already void, not a prepayment, or
// the operator declined. A gift card goes by its free text and without a question.
bool PrepaymentLineVoid(int index) {
  CTransaction& t = CurrentTran();
  item5_def* it = t.GetItem(index);
  if (!it || IsVoid(*it) || !(SaleItemPrepayMarks(*it) & prepaymarks::kLine)) return false;
  if (it->PluID == syspl::kGiftCard) {
    const char* text = it->FreeText ? t.GetFreeText(it->FreeText) : nullptr;
    t.RemovePrepaymentsByText(text ? text : "");
  } else {
    const bool all = (SaleItemPrepayMarks(*it) & prepaymarks::kAllLine) != 0;
    if (!GlobalMsgBox().AskYesNo(kVoidTitle, "%s", all ? "Voiding prepayments cannot\nbe reversed. Continue?"
                                                       : "Voiding a prepayment cannot\nbe reversed. Continue?"))
      return false;
    // Fetched again after the question, before its deposit number is used.
    it = t.GetItem(index);
    // Key 0 stands for every flagged prepayment: a line without a deposit takes none with it.
    if (all) t.RemovePrepaymentsByKey(0);
    else if (it->DepositID != 0) t.RemovePrepaymentsByKey(it->DepositID);
  }
  // The line is voided first and removed last, because the slip between the two needs the void
  // record.
  t.SetItemVoid(index, true);
  PrintVoidSlip(t, {*t.GetItem(index)});
  t.RemoveItem(index);
  // The bill no longer matches the sale, so it counts as not printed.
  t.head.StateFlags &= static_cast<uint16_t>(~trnflags::kBillPrinted);
  return true;
}

// Two ways lead to 1: with LOCKOVERRIDEMODE set, function 40 is enough; otherwise a server must
// authorise under 39. Both set the override flag and clear the lock on the bill. A cancelled
// question or a failed authorisation gives 0 and leaves the flags alone.
int BillLockOverride() {
  const CurrentServer server = CurrentServerGet();
  if (IniOr("LOCKOVERRIDEMODE", 0) && FunctionAuthorised(40)) {
    CTransaction& t = CurrentTran();
    t.head.ExtraFlags |= trnflags::kLockOverride;
    t.head.BillLockFlags &= static_cast<uint8_t>(~trnflags::kBillLocked);
    return 1;
  }
  char configured[256] = "";
  // The till's own text is used when there is one, else the standard sentence.
  const char* text = TextRead("BILLLOCKTEXT1", configured, sizeof configured) > 0
                         ? configured
                         : "Operation cannot be performed after bill has been printed";
  if (GlobalMsgBox().AskChoice("${N} Trading", "Authorize", nullptr, "Cancel", "%s\nAuthorized server may override", text) != 0)
    return 0;
  srvr_def authoriser{};
  if (!GetAuthorisingServer(39, &authoriser, 0)) {
    LogPrintf("Bill Lock override auth failed: server %d %s", server.number, server.name.c_str());
    GlobalMsgBox().MessageOk("${N} Trading", "%s", "Authorization failed");
    return 0;
  }
  LogPrintf("Bill Lock override OK server %d %s", authoriser.SrvNo, authoriser.Name);
  CTransaction& t = CurrentTran();
  t.head.ExtraFlags |= trnflags::kLockOverride;
  t.head.BillLockFlags &= static_cast<uint8_t>(~trnflags::kBillLocked);
  return 1;
}

// 1 lets the command go on, 0 means that the override was not given. Without an open sale or a
// lock nothing is asked. A touch in the item list needs the override only when lineTouchMode says
// that it would act on the line.
int BillLockGate(int code, bool lineTouchMode) {
  if (!TranIsOpen() || !CurrentTran().GetBillLock()) return 1;
  static const int kLocked[] = {258, 292, 294, 295, 313, 329, 330, 332, 337, 343, 360, 361, 369, 370, 374, 375, 386};
  bool needs = EventClass(static_cast<uint16_t>(code)) == kClassItemList && lineTouchMode;
  for (int c : kLocked) needs = needs || c == code;
  return needs ? BillLockOverride() : 1;
}

// Each round takes one touched line. With StayDownVoid off, the first completed void ends the
// mode. The ways out of the loop are breaks and not returns, so that the closing steps below it
// run and the item list selects lines again.
bool VoidMode(int code) {
  CTransaction& t = CurrentTran();
  if (!TranIsOpen()) return true;
  // Asked before anything is voided; the answer decides whether voided lines are searched for
  // deposits at the end.
  const bool depositHeld = TranFindDepositItem(t);
  TradingItemDisplay().SetSelectionMode(0);
  ModeKeyMark(true);   // the void key touched stays marked while the mode runs
  g_VoidKind = code == 267 ? 1 : 2;
  ShowStatusPrompt(" Touch item to void", 15);
  // The locks are taken as they stood when the mode began, since an override clears the lock on
  // the bill. Lines that offers add beyond this count have no entry and are treated as not locked.
  const bool locked = t.GetBillLock() != 0;
  const bool kitchenLock = DispatchOptionsGet().billLockOnKp != 0;
  std::vector<bool> lockedLines;
  for (int i = 0; i < t.ItemCount(); ++i) lockedLines.push_back(ItemIsLocked(*t.GetItem(i), kitchenLock));
  const bool stayDown = CfgTillInt("StayDownVoid") != 0;
  const TranSettings& rules = TranSettingsGet();
  const bool markdownRules = rules.promoRules2017 || rules.promoRules2018;
  bool authorisedPrinted = false;
  bool askOnce = true;
  bool redrawAll = false;   // offers ran again, or lines went: other lines may have changed too
  // A line voided and then brought back in the same mode is erased again, so the slip shows the
  // net result. The record is stored after the void.
  std::map<int, item5_def> voidedHere;   // the lines this mode voided (and did not bring back), by index
  for (;;) {
    const int line = WaitTouchedLine(static_cast<uint16_t>(code), "Void mode enabled");
    if (line == 0) break;
    if (line > t.ItemCount()) continue;
    // A touch on a continuation line of a split stands for the line it continues.
    int index = line - 1;
    while (index > 0 && (t.GetItem(index)->LineFlags & kContinuation)) --index;
    // A copy, because the tests further down still need the state from before the toggle, for
    // instance whether the line had been printed.
    const item5_def it = *t.GetItem(index);
    if (it.CardLineMarks & kCardBonusLine) {
      RefuseLine(kVoidTitle, "You cannot void loyalty items\nremove them from the main Loyalty screen");
      continue;
    }
    if (IsVoid(it) && (it.PromoFlags & kDeferredPromo)) {
      RefuseLine(kVoidTitle, "You cannot un-void a deferred promo\nYou must apply the promo again");
      continue;
    }
    if (locked && index < static_cast<int>(lockedLines.size()) && lockedLines[static_cast<size_t>(index)] &&
        !BillLockOverride())
      break;
    // A package goes as a whole, and a prepayment for good: either ends the mode.
    if ((it.PromoFlags & kPackageLine) && !IsVoid(it)) {
      if (RemovePromoPackage(index)) redrawAll = true;
      break;
    }
    if (SaleItemPrepayMarks(it) & prepaymarks::kLine) {
      if (!PrepaymentLineVoid(index)) continue;
      redrawAll = true;
      break;
    }
    bool rerun = false;
    if (!VoidCheck(it, code, rerun)) continue;
    if (LinePrinted(it)) {
      // Function 353 is asked for the first printed line and then holds for the rest of the mode;
      // a refusal ends the mode.
      if (!authorisedPrinted && !FunctionAuthorised(353)) break;
      authorisedPrinted = true;
      if (!VoidAuthorise(*t.GetItem(index), askOnce)) break;
    }
    const bool mainLine = !QualifierLine(it);
    const int end = VoidGroupEnd(t, index, mainLine);
    // The whole group is copied before the toggle, as UndoVoidGroup may need the old records.
    std::vector<item5_def> before;
    for (int i = index; i < end; ++i) before.push_back(*t.GetItem(i));
    const std::vector<int> changed = ToggleVoidGroup(t, index, end, code);
    // The stock was refused and nothing has changed, so there is nothing to undo here.
    if (changed.empty()) {
      if (!stayDown) break;
      continue;
    }
    const bool voided = IsVoid(*t.GetItem(index));
    std::vector<item5_def> changedBefore;
    for (int i : changed) changedBefore.push_back(before[static_cast<size_t>(i - index)]);
    // Under the newer promotion rules a markdown keeps the items it was spread over.
    if (markdownRules && t.MarkdownCheck()) {
      UndoVoidGroup(t, changed, changedBefore, code);
      t.RecalcPromos();
      RefuseLine(kVoidTitle, "Void items would prevent a markdown promotion being applied\n First void the promotion");
      for (int i = index; i < end; ++i) TradingItemDisplay().RefreshLine(i);
      if (!stayDown) break;
      continue;
    }
    const int server = CurrentServerGet().number;
    for (int i : changed) {
      const item5_def& now = *t.GetItem(i);
      SalesLogWrite(now, server, 'X');
      AuditVoidItem(now);
      if (IsVoid(now)) voidedHere[i] = now;
      else voidedHere.erase(i);
    }
    t.head.StateFlags &= static_cast<uint16_t>(~trnflags::kBillPrinted);
    CustomerDisplayVoid(index);
    // The reason is recorded for a line brought back too, with 1 in place of 0.
    if (CfgTillInt("ReasonVoid") || (CfgTillInt("ReasonVoidAfter") && LinePrinted(it))) ReasonRecord(1, index, voided ? 0 : 1, 0);
    // Starts from the operator's answer in VoidCheck, so an ended offer makes the offers run even
    // if no line qualifies now.
    bool mixMatchHit = rerun, loyaltyHit = false;
    for (int i : changed) MixMatchRecheck(*t.GetItem(i), mixMatchHit, loyaltyHit);
    if (mixMatchHit) {
      RunMixMatch(t, rerun ? 1 : 0, 0);
      redrawAll = true;
    }
    if (loyaltyHit && CBR_Control::ApplyBonuses(t)) redrawAll = true;
    t.RecalcTotals();
    // Single lines are redrawn only while the others are known to be unchanged. Once redrawAll is
    // set, the full redraw after the loop does the work.
    for (int i = index; i < end && !redrawAll; ++i) TradingItemDisplay().RefreshLine(i);
    if (!stayDown) break;
  }
  g_VoidKind = 0;
  // The map is ordered by index, so the slip lists the lines in the order of the sale.
  std::vector<item5_def> slip;
  for (const auto& [index, line] : voidedHere) slip.push_back(line);
  // Printed before the deposits are released, which may remove voided lines from the sale.
  PrintVoidSlip(t, slip);
  if (depositHeld) {
    const int before = t.ItemCount();
    ReleaseVoidedDeposits(t);
    redrawAll = redrawAll || t.ItemCount() != before;
  }
  ShowStatusPrompt("", 15);
  t.RecalcPromos();
  t.RecalcTotals();
  LineEditSave();
  if (redrawAll) TradingItemDisplay().RefreshAll();
  TradingItemDisplay().SetSelectionMode(1);
  ModeKeyMark(false);
  return true;
}

// With whole set, the line is broken up completely, otherwise one piece is split off. Quantity 4
// becomes four lines of 1 in the first case, and a line of 3 followed by a line of 1 in the
// second. A refused line lets the operator touch another one.
bool LineExpand(int whole) {
  CTransaction& t = CurrentTran();
  if (!TranIsOpen()) return true;
  const char* title = "Expand items";
  ShowStatusPrompt(" Touch item line to expand", 15);
  PromptBox().Set(title, nullptr, nullptr, nullptr, "%s", "Touch item line to expand");
  for (;;) {
    const int line = WaitTouchedLine(kCodeExpand, nullptr);
    if (line == 0) break;
    item5_def* it = t.GetItem(line - 1);
    if (!it) continue;
    const char* refusal = nullptr;
    if (IsVoid(*it)) refusal = "This line has been voided";
    else if (it->SplitByD >= 2 || (it->LineFlags & kContinuation)) refusal = "You may not expand a split line";
    else if (it->Quantity < 1.99999f) refusal = "The line quantity must be at least 2";
    else if (PromoOrDiscountLine(*it)) refusal = "You may not expand a discount/promo item";
    else if (it->PluID >= syspl::kBase || (it->LineFlags & kMixMatch) || QualifierLine(*it)) refusal = "Invalid item line";
    if (refusal) {
      RefuseLine(title, refusal);
      continue;
    }
    // The small addition keeps a float just under a whole number from being cut down: 2.999999
    // counts as 3 and gives two copies.
    const int copies = whole ? static_cast<int>(it->Quantity + 0.00001) - 1 : 1;
    // Copied while the touched line is still complete; its own quantity and amount are reduced
    // further down.
    item5_def one = *it;
    one.Quantity = one.QuantityOriginal = 1.0f;
    one.Amount = one.Price;
    one.ItemFlags |= kChanged;
    one.TillID = 0;
    one.LineSeq = 0;
    const float left = whole ? 1.0f : it->Quantity - 1.0f;
    it->Quantity = it->QuantityOriginal = left;
    it->Amount = MulRound(it->Price, left);
    it->ItemFlags |= kChanged;
    // The touched line counts from 1, so used as an index it is the place right behind it.
    for (int c = 0; c < copies; ++c) t.InsertItem(one, line);
    t.RecalcTotals();
    LineEditSave();
    TradingItemDisplay().RefreshAll();
    break;
  }
  PromptBox().Close();
  ShowStatusPrompt("", 15);
  return true;
}

// Takes two touches, the line and then its destination; with last set, the last line is used and
// the first touch is left out. False means that there was no sale or no line; a refusal or a
// cancel still returns true.
bool LineMove(int last) {
  CTransaction& t = CurrentTran();
  if (!TranIsOpen() || t.ItemCount() == 0) return false;
  const char* title = "Move item";
  int line = t.ItemCount();
  if (!last) {
    ShowStatusPrompt(" Touch item to move", 15);
    PromptBox().Set(title, nullptr, nullptr, nullptr, "%s", "Touch item line to move");
    line = WaitTouchedLine(kCodeMove, nullptr);
  }
  const item5_def* it = line ? t.GetItem(line - 1) : nullptr;
  const char* refusal = nullptr;
  // The empty text stands for a cancelled touch or a missing line: the command ends without a
  // message.
  if (!it) refusal = "";
  else if (IsVoid(*it)) refusal = "This line has been voided";
  else if (it->SplitByD >= 2 || (it->LineFlags & kContinuation)) refusal = "You may not expand a split line";
  else if (PromoOrDiscountLine(*it)) refusal = "You cannot move a discount/promo item";
  else if (LinePrinted(*it)) refusal = "You cannot move a printed item";
  else if (it->PluID >= syspl::kBase || (it->LineFlags & kMixMatch) || QualifierLine(*it)) refusal = "Invalid item line";
  if (refusal) {
    if (*refusal) RefuseLine(title, refusal);
    PromptBox().Close();
    ShowStatusPrompt("", 15);
    return true;
  }
  const int start = line - 1;
  // The follow-on lines and sub-items behind the line move with it, since they would otherwise end
  // up under another item. A line with two condiments gives a count of 3.
  int count = 1;
  while (const item5_def* next = t.GetItem(start + count)) {
    if (!QualifierLine(*next)) break;
    ++count;
  }
  ShowStatusPrompt(" Touch item after destination", 15);
  PromptBox().Set(title, nullptr, nullptr, nullptr, "%s", "Touch item line to move before");
  for (;;) {
    const int touched = WaitTouchedLine(kCodeMove, nullptr);
    if (touched == 0) break;
    const int dest = touched - 1;
    const item5_def* d = t.GetItem(dest);
    // A destination inside a split or between an item and its sub-items would tear that group
    // apart, so another touch is asked for.
    if (d && (d->LineFlags & kContinuation)) {
      RefuseLine(title, "You cannot move to before a split promo");
      continue;
    }
    if (d && QualifierLine(*d)) {
      RefuseLine(title, "You cannot move to before a qualifier/subitem");
      continue;
    }
    // The block goes before the touched line, and a touch beyond the end is brought back to the
    // end. When MoveItems refuses, nothing is recalculated or saved.
    if (t.MoveItems(start, dest > t.ItemCount() ? t.ItemCount() : dest, count)) {
      t.RecalcPromos();
      t.RecalcTotals();
      LineEditSave();
    }
    break;
  }
  PromptBox().Close();
  ShowStatusPrompt("", 15);
  // Redrawn in full, because a move shifts the lines between the old place and the new one as
  // well.
  TradingItemDisplay().RefreshAll();
  return true;
}
