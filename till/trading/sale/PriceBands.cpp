/*
 * Turns keyed entries into values for the sale: quantity, price bands, receipt mode, shift, VIP,
 * reverse mode and the kitchen hold. The handlers take the entry from the shared number pad or
 * from a text argument and check its range before the value is stored. A sale value goes to the
 * head of the open transaction, to PendingTran for the sale still to come, or to both, and a
 * changed head is followed by LineEditSave. The global and proxy bands bypass the sale: they go to
 * CScheduler under a till number, 0 standing for this till.
 */
#include "till/trading/sale/PriceBands.h"

#include <cstdlib>
#include <string>

#include "till/base/Audit.h"
#include "till/base/Config.h"
#include "till/base/EftSwitches.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/TillLookups.h"
#include "till/network/StatusExchange.h"
#include "till/network/TillStatus.h"
#include "till/payments/ManagementMenu.h"
#include "till/payments/Messages.h"
#include "till/screen/MsgBox.h"
#include "till/screen/InputEvent.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenState.h"
#include "till/printing/Order.h"
#include "till/trading/BarTran.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/Dispatcher.h"
#include "till/trading/Gates.h"
#include "till/trading/SettingReads.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/trading/sale/LineEdit.h"
#include "till/trading/sale/SaleValues.h"
#include "till/transaction/GlobalStatus.h"
#include "till/transaction/MixMatch.h"
#include "till/transaction/Scheduler.h"
#include "till/transaction/Transaction.h"

namespace {

constexpr int kBands = 10;
constexpr const char* kTradingTitle = "${N} trading";
// 0 means not read yet: ShiftMax fills it on first use and ShiftMaxForget puts it back to 0, which
// forces a new read.
int g_ShiftMax = 0;
int g_CurrentShift = 0;

bool BandAtTranStart() { return CfgSysOr("PriceBandAtTranStart", 0) != 0 && TranIsOpen(); }

// True means refused and the operator told, so callers stop on true. With the setting off, or with
// no sale open, it stays silent and returns false.
bool RefuseAtTranStart(const char* title) {
  if (!BandAtTranStart()) return false;
  GlobalMsgBox().MessageOk(title, "%s", "Price band must be set at start of transaction");
  return true;
}

// A whole number of the entry; -1 for an entry that is not one.
int EntryNumber(const std::string& text) {
  // Digits alone pass, so a sign, a dot or an empty entry gives -1. A typed minus cannot produce
  // that value, which keeps -1 free as the mark of a bad entry.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::atoi(text.c_str());
}

}  // namespace

bool QuantityEntry() {
  CNumPad& pad = NumPad();
  // Set before the checks, so that a refused entry leaves 1 and not the quantity of an earlier
  // key.
  g_TradingQuantity = 1.0;
  if (pad.text.size() > 6) {
    GlobalMsgBox().MessageOk("Quantity entry", "%s", "Too many characters!");
    pad.Clear();
    return false;
  }
  const int maximum = CfgTillOr("QtyMax", 999);
  if (pad.number > maximum) {
    GlobalMsgBox().MessageOk("Quantity entry", "Quantity too large!\nMaximum is %d", maximum);
    pad.Clear();
    return false;
  }
  // An entry of 0 or an empty pad counts as 1; with QtyMax at 999, 12 gives 12, while 1000 has
  // been refused above.
  g_TradingQuantity = pad.number > 0 ? pad.number : 1.0;
  const CTransaction& t = CurrentTran();
  Audit(4, TranIsOpen() ? static_cast<int>(t.head.TblNo) : CurrentTable().number, CurrentServerGet().number,
        g_TradingQuantity);
  return true;
}

void GlobalPriceBandSet() {
  const char* title = "${N} Set Price Band";
  CNumPad::Saver saver;
  NumPad().Clear();
  PromptBox().Set(title, nullptr, "Cancel", nullptr, "Enter new global price band (1-%d)", kBands);
  NumPad().acceptButtons = true;
  NumPad().Run(2, 0);
  NumPad().acceptButtons = false;
  PromptBox().Close();
  // Cancel and an empty entry both leave without a message; the range check below is for a number
  // that was really typed.
  if (NumPad().cancelled || NumPad().text.empty()) return;
  const int band = NumPad().value;
  if (band < 1 || band > kBands) {
    GlobalMsgBox().MessageOk(title, "%s", "Price band out of range");
    return;
  }
  if (GlobalMsgBox().AskChoice(title, "Cancel", nullptr, "Accept", "New price band %d\nCancel or Accept?", band) != 2) return;
  LogPrintf("Global priceband set %d", band);
  CScheduler::SetPriceBand(0, band);
  CScheduler::SetPriceBandOverride(0, band);
  // Both scheduler values are set on this till first; then the master tells the others directly,
  // while another till leaves the band for the status exchange.
  if (g_IsMaster) brenlo::network::TillPriceBandBroadcast(band, g_TillNo);
  else brenlo::network::StatusExchangePriceBandSet(band);
}

// With a sale open the band goes to its head and PendingTran is left alone; without one it is the
// reverse, and `reprice` has no effect.
void RefreshOpenTransaction(int band, bool reprice) {
  if (TranIsOpen()) {
    CTransaction& t = CurrentTran();
    if (reprice) {
      // The default band is used for the pricing alone. With band 0 and PrcDflt 2 the lines are
      // priced at band 2, yet the head below stores 0, no override.
      const int priceBand = band ? band : CfgTillOr("PrcDflt", 1);
      t.Reprice(priceBand);
      // The order matters: mix and match and the promotions work on the new line prices, and the
      // totals come last because they sum up the result of both.
      RunMixMatch(t, 0, 0);
      t.RecalcPromos();
      t.RecalcTotals();
    }
    t.head.PriceBand = static_cast<uint16_t>(band);
    LineEditSave();
    TradingItemDisplay().RefreshAll();
  } else {
    PendingTran().priceBand = band;
  }
  // Cleared on both paths, so a band keyed for one item does not outlive a change of the sale's
  // band.
  SaleValuesGet().oneShotBand = 0;
}

void PriceBandOverrideCommand(const char* entry) {
  const char* title = "${N} Price Band Override";
  const std::string text = entry ? entry : "";
  if (text.empty()) {
    RefreshOpenTransaction(0, false);
    return;
  }
  if (text[0] == '.') {
    // "." gives 0, the default band; ".7" gives 7; ".x" and ".12" end in the refusal below. This
    // form re-prices the lines and does not pass the start-of-transaction check.
    const int band = text.size() == 1 ? 0 : EntryNumber(text.substr(1));
    if (band < 0 || band > kBands) {
      GlobalMsgBox().MessageOk(title, "%s", "Invalid input");
      return;
    }
    RefreshOpenTransaction(band, true);
    return;
  }
  // The check applies to a plain number. The empty entry and the dot forms have returned by now.
  if (RefuseAtTranStart(title)) return;
  const int band = EntryNumber(text);
  if (band < 0 || band > kBands) {
    GlobalMsgBox().MessageOk(title, "%s", "Invalid input");
    return;
  }
  RefreshOpenTransaction(band, false);
}

bool PriceBandOverrideSet(int band) {
  if (RefuseAtTranStart(kTradingTitle)) return false;
  if (band < 0 || band > kBands) {
    GlobalMsgBox().MessageOk(kTradingTitle, "%s", "Invalid Price Band override");
    return false;
  }
  // Written even while a sale is open, unlike in RefreshOpenTransaction, so the band also stands
  // for the next sale. Lines already sold keep their prices, as nothing is priced again here.
  PendingTran().priceBand = band;
  if (TranIsOpen()) {
    CurrentTran().head.PriceBand = static_cast<uint16_t>(band);
    LineEditSave();
  }
  return true;
}

bool NextItemPriceBand(int band) {
  if (band < 1 || band > kBands) {
    GlobalMsgBox().MessageOk(kTradingTitle, "%s", "Invalid Price Band override");
    return false;
  }
  // Kept apart from the sale's own band, and 0 is not accepted here: RefreshOpenTransaction is
  // what clears it.
  SaleValuesGet().oneShotBand = band;
  return true;
}

bool ReceiptModeSet(int mode) {
  if (mode < 0 || mode > 6) {
    GlobalMsgBox().MessageOk(kTradingTitle, "Invalid Receipt Mode %d", mode);
    return false;
  }
  PendingTran().receiptMode = mode;
  if (TranIsOpen()) {
    CurrentTran().head.ReceiptMode = static_cast<uint8_t>(mode);
    LineEditSave();
  }
  return true;
}

int ShiftMax() {
  if (g_ShiftMax == 0) {
    const int value = IniOr("SHIFTMAX", 3);
    // A setting of 0 or below becomes 3. This also keeps the stored value away from 0, which would
    // cause a read on each call.
    g_ShiftMax = value > 0 ? value : 3;
  }
  return g_ShiftMax;
}

void ShiftMaxForget() { g_ShiftMax = 0; }

bool ShiftEntry() {
  CNumPad& pad = NumPad();
  // Copied before the pad is cleared, since the checks below still need the text.
  const std::string text = pad.text;
  pad.Clear();
  const int shift = EntryNumber(text);
  if (shift < 1 || shift > ShiftMax()) {
    GlobalMsgBox().MessageOk("Shift entry", "%s", "Invalid shift entered");
    return false;
  }
  // The same shift again succeeds without a question. g_CurrentShift starts at 0, outside the
  // accepted range, so the first shift entered is always put to the operator.
  if (shift == g_CurrentShift) return true;
  if (!GlobalMsgBox().AskYesNo("Shift entry", "Set shift %d?", shift)) return false;
  g_CurrentShift = shift;
  PendingTran().shift = shift;
  CGlobalStatus::SetShift(shift);
  return true;
}

int VipToggle() {
  CNumPad& pad = NumPad();
  const bool oneSale = pad.text == "1";
  pad.Clear();
  SaleValues& v = SaleValuesGet();
  // Mode 0 is off, 1 is for one sale, 3 lasts until switched off. From 1 or 3 the key switches off
  // whatever was typed; from 0, "1" gives mode 1 and another entry gives mode 3.
  v.vipMode = v.vipMode ? 0 : (oneSale ? 1 : 3);
  v.vipReasonPending = v.vipMode != 0;
  v.vipServer = v.vipMode ? CurrentServerGet().number : 0;
  // Modes 0 and 3 are carried into the flag of the open sale; mode 1 leaves the head as it is.
  if (TranIsOpen() && (v.vipMode == 0 || v.vipMode == 3)) {
    CTransaction& t = CurrentTran();
    if (v.vipMode) t.head.StateFlags2 |= kOptionVip;
    else t.head.StateFlags2 &= static_cast<uint16_t>(~kOptionVip);
    LineEditSave();
  }
  return 1;
}

bool ReverseModeToggle() {
  if (TranIsOpen()) {
    // The text follows the mode in force: REV2 while reversing, REV1 otherwise. The mode itself is
    // not changed.
    MessageBoxTag(Modes().reverse ? "REV2" : "REV1");
    return false;
  }
  Modes().reverse = !Modes().reverse;
  return true;
}

void ProxyPriceBandCommand(const char* entry) {
  const char* title = "${N} Set Price Band";
  const std::string text = entry ? entry : "";
  if (text != ".") {
    if (!RefuseAtTranStart(title)) ManagementPriceBand(1, g_TillNo);
    return;
  }
  if (!g_IsMaster) {
    GlobalMsgBox().MessageOk(title, "%s", "Price bands for proxy tills must be set on Master Till");
    return;
  }
  // A proxy till at a time through the management menu's band, or one band for them all; the till
  // prompt comes back until it is cancelled or all were set.
  for (;;) {
    CNumPad::Saver saver;
    NumPad().Clear();
    PromptBox().Set(title, "Cancel", nullptr, "All", "%s", "Enter proxy till number\nor press All");
    NumPad().acceptButtons = true;
    NumPad().Run(3, 0);
    PromptBox().Close();
    const uint16_t ended = NumPad().terminating.code;
    // All is tested before the empty entry: it is normally pressed with nothing typed, and the
    // test for an empty pad further down would otherwise end the command.
    if (ended == kCodeBut3) {
      NumPad().Clear();
      PromptBox().Set(title, nullptr, "Cancel", nullptr, "Enter new price band(1-%d) for all proxy tills", kBands);
      NumPad().acceptButtons = true;
      NumPad().Run(2, 0);   // two places: band 10 can be typed
      PromptBox().Close();
      if (NumPad().cancelled || NumPad().text.empty()) return;
      const int band = EntryNumber(NumPad().text);
      if (band >= 1 && band <= kBands) {
        // ProxyTillNext(0) gives the first proxy till, each number then leads to the next, and 0
        // ends the walk.
        for (int till = ProxyTillNext(0); till; till = ProxyTillNext(till)) {
          LogPrintf("Proxy Till %d Manual priceband set %d", till, band);
          CScheduler::SetPriceBand(till, band);
          CScheduler::SetPriceBandOverride(till, band);
        }
        return;
      }
      GlobalMsgBox().MessageOk(title, "%s", "Price band out of range");
      // A band out of range goes back to the till prompt and not to the band prompt, so All has to
      // be pressed again.
      continue;
    }
    if (NumPad().cancelled || NumPad().text.empty()) return;
    const int till = EntryNumber(NumPad().text);
    // EntryNumber gives -1 for text that is not a number, so the sign is tested before the till is
    // looked up.
    if (till > 0 && GetProxyTill(till)) ManagementPriceBand(1, till);
    else GlobalMsgBox().MessageOk(title, "Till %d is not a proxy till", till);
  }
}

void KitchenSuspend(bool on) {
  if (!TranIsOpen()) {
    PendingTran().kitchenSuspended = on;
    return;
  }
  // From here a sale is open. Suspending sets the flag and saves; releasing goes on to read the
  // pad, which the suspend path leaves untouched.
  CTransaction& t = CurrentTran();
  if (on) {
    t.head.StateFlags2 |= trnflags::kKitchenSuspended;
    LineEditSave();
    return;
  }
  CNumPad& pad = NumPad();
  const std::string entry = pad.text;
  pad.Clear();
  const bool suspended = (t.head.StateFlags2 & trnflags::kKitchenSuspended) != 0;
  if (entry == ".1") {
    if (!SaleValuesGet().seat) CTransaction::COrder(t).PrintKitchenByLayout();
    return;
  }
  if (!entry.empty() && entry[0] == '+') {
    // Up to five groups, "+" before each: their held orders go now, the rest stay held.
    int groups[6] = {};
    int n = 0;
    // "+2+5" is read as 2 at position 0, then 5 at position 2. A group of 0 is skipped, and since
    // five numbers at most go into six places, a zero follows the last one.
    for (size_t at = 0; at != std::string::npos && n < 5; at = entry.find('+', at + 1)) {
      const int group = std::atoi(entry.c_str() + at + 1);
      if (group > 0) groups[n++] = group;
    }
    // Groups are sent when the sale is on hold, has lines and at least one group was read; the
    // flag is not touched here, so the hold goes on for the rest.
    if (suspended && t.ItemCount() && n) {
      t.SendOrders(groups);
      LineEditSave();
    }
    return;
  }
  if (suspended) KitchenSendNow(1);
  else t.head.StateFlags2 &= static_cast<uint16_t>(~trnflags::kKitchenSuspended);
  LineEditSave();
}

int ToggleEftForceOnline() {
  EftForceOnlineSet(!EftForceOnline());
  return 1;
}
