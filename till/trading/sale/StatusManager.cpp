#include "till/trading/sale/StatusManager.h"

#include <vector>

#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/MoneyFormat.h"
#include "till/base/NetSettings.h"
#include "till/opdb/TillData.h"
#include "till/screen/CellUtil.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/Touch.h"
#include "till/base/EftSwitches.h"
#include "till/trading/Gates.h"
#include "till/base/YQUtil.h"
#include "till/trading/TradingLoop.h"
#include "till/trading/sale/ItemTouch.h"
#include "till/trading/sale/LineEdit.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/sale/SaleValues.h"
#include "till/transaction/GlobalStatus.h"
#include "till/transaction/Scheduler.h"
#include "till/transaction/Transaction.h"

namespace {

const char* const kMessageCell = "INFOLINE.MSG";
const char* const kStateCells = "INFOLINE.STATE";
constexpr int kSlotMode = 1, kSlotTraining = 2, kSlotPosting = 3;

const char* OnOff(bool on) { return on ? "ON" : "OFF"; }

// The open sale's kitchen printing is held ("KP Hold").
bool KitchenSuspended() { return TranIsOpen() && (CurrentTran().head.StateFlags2 & trnflags::kKitchenSuspended); }

// The price band in force (1-based) and where it came from: 0 the time plans, 1 VIP, 2 an override
// of the transaction, 3 the one-shot override.
int BandInForce(int* source) {
  const SaleValues& v = SaleValuesGet();
  *source = 0;
  if (v.oneShotBand) {
    *source = 3;
    return v.oneShotBand;
  }
  if (TranIsOpen() && CurrentTran().head.ForcedBand) {
    *source = 2;
    return CurrentTran().head.ForcedBand;
  }
  if (const int band = InfoLine().priceBand; band >= 1 && band <= 10) {
    *source = 2;
    return band;
  }
  const int vip = CachedCfgTill.PrcVip;
  if (v.vipMode && vip) {
    *source = 1;
    return vip;
  }
  return CScheduler::GetPriceBand(0);
}

bool Training() { return TranIsOpen() && CurrentTran().IsTraining(); }
bool Reverse() { return TranIsOpen() && (CurrentTran().head.ModeFlags & trnflags::kReverse); }

bool SeatsShown() {
  if (SaleValuesGet().seat) return true;
  return TranIsOpen() && CurrentTran().HasSeats();
}

}  // namespace

std::string SeatsInUseText(int currentSeat, const bool used[100]) {
  std::vector<int> seats;
  if (currentSeat > 0) seats.push_back(currentSeat);
  for (int s = 1; s <= 99 && seats.size() < 4; ++s)
    if (used[s] && s != currentSeat) seats.push_back(s);
  if (seats.empty()) return "No seats in use";
  std::string text = seats.size() > 1 ? "seats " : "seat ";
  for (size_t i = 0; i < seats.size() && i < 3; ++i) text += (i ? "," : "") + std::to_string(seats[i]);
  if (seats.size() > 3) text += "...";
  return text + " in use";
}

CStatusManager::CStatusManager() = default;
CStatusManager::~CStatusManager() = default;

bool CStatusManager::Message(int slot, std::string* text) {
  if (slot < 1 || slot > kSlots) return false;
  std::lock_guard<std::mutex> hold(lock_);
  if (!set_[slot - 1]) return false;
  if (text) *text = slots_[slot - 1];
  return true;
}

void CStatusManager::SetMessage(int slot, const char* text) {
  if (slot < 1 || slot > kSlots) return;
  std::lock_guard<std::mutex> hold(lock_);
  slots_[slot - 1] = text ? text : "";
  if (!set_[slot - 1]) {
    set_[slot - 1] = true;
    if (++setCount_ == 1) TouchApi().KWTSetCellVisible(kMessageCell, 0, 1);
  }
  rotation_ = slot - 1;
}

void CStatusManager::ClearMessage(int slot) {
  if (slot < 1 || slot > kSlots) return;
  std::lock_guard<std::mutex> hold(lock_);
  if (!set_[slot - 1]) return;
  set_[slot - 1] = false;
  slots_[slot - 1].clear();
  if (--setCount_ == 0) {
    CellPrintf(kMessageCell, 0, "%s", "");
    TouchApi().KWTSetCellVisible(kMessageCell, 0, 0);
  }
}

void CStatusManager::ShowMessageCell() {
  std::lock_guard<std::mutex> hold(lock_);
  TouchApi().KWTSetCellVisible(kMessageCell, 0, setCount_ > 0 ? 1 : 0);
}

void CStatusManager::BlankMessage() {
  std::lock_guard<std::mutex> hold(lock_);
  if (setCount_ > 0) CellPrintf(kMessageCell, 0, "%s", "");
}

void CStatusManager::Rotate() {
  std::lock_guard<std::mutex> hold(lock_);
  if (setCount_ == 0) return;
  for (int step = 0; step < kSlots; ++step) {
    const int slot = (rotation_ + step) % kSlots;
    if (!set_[slot]) continue;
    CellPrintf(kMessageCell, 0, "%s", slots_[slot].c_str());
    rotation_ = (slot + 1) % kSlots;
    return;
  }
}

// This till's automatic receipt printing, read once: the indicators run every 200 ms.
bool CStatusManager::AutoReceipt() {
  if (autoReceipt_ < 0) autoReceipt_ = CfgTillInt("AutoRect") != 0 ? 1 : 0;
  return autoReceipt_ == 1;
}

std::string CStatusManager::IndicatorText(int n, int* colour) {
  const SaleValues& v = SaleValuesGet();
  *colour = 2;
  switch (n) {
    case 0: {
      const int kind = VoidModeKind();
      return kind == 0 ? "" : kind == 1 ? "V" : "W";
    }
    case 1: return v.confirmPrice ? "EN" : "";
    case 2: return v.forcePriceEntry ? "OV" : "";
    case 3: return v.vipMode ? "VP" : "";
    case 4: return v.refundMode ? "RF" : "";
    case 5: return v.preOrderMode ? "PO" : "";
    case 6: return v.condimentChain ? "C" : "";
    case 7: return EftForceOnline() ? "OL" : "";
    case 8:
      *colour = 3;
      return AutoReceipt() ? "" : "A";
    case 9: {
      const bool plu = v.pluShift, vat = v.vatShiftMode != 0;
      return plu && vat ? "SV" : plu ? "S" : vat ? "V" : "";
    }
    case 10: return KitchenSuspended() ? "KP" : "";
    case 11:
      *colour = (blinkPass_ / 4) % 2 ? 3 : 2;
      return Training() ? "T" : "";
    case 12: {
      int source = 0;
      const int band = BandInForce(&source);
      return band >= 10 ? "B0" : brenlo::text::Format("B%d", band);
    }
    case 13:
      *colour = 8;
      return Modes().wastage ? "W" : Reverse() ? "RV" : "";
    case 14: {
      const ItemTouchModes& touch = ItemTouch();
      if (touch.sellAgain) return "P";
      if (Modes().productInfo) return "I";
      if (touch.qtyChange) return "Q";
      if (touch.itemTime) return "T";
      return v.analysisShift ? brenlo::text::Format("A%d", v.analysisShift - 1) : "";
    }
    case 15: {
      const int mode = InfoLine().receiptMode;
      return mode ? brenlo::text::Format("R%d", mode) : "";
    }
    case 16:
      *colour = 4;
      return SeatsShown() ? "S" : "";
    case 17:
      *colour = 3;
      return CashLimitDrawerUnits() && CashLimitReached() ? std::string(1, ScreenCurrencySymbol()) : "";
    default: return "";
  }
}

void CStatusManager::UpdateIndicators() {
  ScreenTouch& touch = TouchApi();
  if (background_ < 0) {
    int values[3] = {};
    touch.KWTCellGetCPams(kStateCells, 0, values);
    background_ = values[0];
  }
  ++blinkPass_;
  for (int n = 0; n < kIndicators; ++n) {
    int colour = 2;
    const std::string text = IndicatorText(n, &colour);
    const std::string key = text + "#" + std::to_string(colour);
    if (storedValid_[n] && stored_[n] == key) continue;
    stored_[n] = key;
    storedValid_[n] = true;
    CellPrintf(kStateCells, n, "%s", text.c_str());
    touch.KWTZoneForeColor(kStateCells, n, 2, colour);
    touch.KWTZoneBackColor(kStateCells, n, 0, text.empty() ? background_ : -1);
    touch.KWTSetCellVisible(kStateCells, n, 1);
  }
  if (!CGlobalStatus::UsePexonBOS()) {
    if (!Message(kSlotPosting, nullptr)) SetMessage(kSlotPosting, "BOS Posting OFF!");
  } else {
    ClearMessage(kSlotPosting);
  }
  if (Training()) SetMessage(kSlotTraining, "Training!");
  else ClearMessage(kSlotTraining);
  if (Modes().wastage) SetMessage(kSlotMode, "Wastage Mode");
  else if (Reverse()) SetMessage(kSlotMode, "Reverse Mode");
  else ClearMessage(kSlotMode);
  if (oneOff_ == 0 || oneOff_ == 2) {
    for (int n = 0; n < kIndicators; ++n) touch.KWTSetCellVisible(kStateCells, n, oneOff_ == 2 ? 1 : 0);
    oneOff_ = oneOff_ == 0 ? 1 : 3;
  }
}

std::string CStatusManager::ExplainText(int n) {
  const SaleValues& v = SaleValuesGet();
  switch (n) {
    case 0: return std::string("Void item mode is ") + OnOff(VoidModeKind() != 0);
    case 1: return std::string("Price enquiry is ") + OnOff(v.confirmPrice);
    case 2: return std::string("Price override is ") + OnOff(v.forcePriceEntry);
    case 3: return std::string("VIP pricing is ") + OnOff(v.vipMode != 0);
    case 4: return std::string("Refund operation is ") + OnOff(v.refundMode != 0);
    case 5: return std::string("Pre-ordering is ") + OnOff(v.preOrderMode);
    case 6: return std::string("Condiment Sale is ") + OnOff(v.condimentChain);
    case 7: return std::string("EFT force online is ") + OnOff(EftForceOnline() != 0);
    case 8: return std::string("Automatic receipt print is ") + OnOff(AutoReceipt());
    case 9: {
      std::string vatShift = ExpandTextTags("${VatShift}");
      return std::string("PLU Shift is ") + OnOff(v.pluShift) + "\n" + vatShift + " is " + OnOff(v.vatShiftMode != 0);
    }
    case 10: return std::string("Kitchen printing is ") + (KitchenSuspended() ? "suspended" : "not suspended");
    case 11: return std::string("Training mode\n is ") + (Training() ? "enabled" : "disabled");
    case 12: {
      int source = 0;
      const int band = BandInForce(&source);
      static const char* const kSources[] = {nullptr, "VIP", "Override", "1-Shot Override"};
      std::string text = brenlo::text::Format("Price band %d\n", band);
      std::string name;
      if (source) name = kSources[source];
      else SysValueGetString("PriceBand", band, name);
      if (!name.empty()) text += "(" + name + ")";
      return text;
    }
    case 13:
      if (Modes().wastage) return "Wastage Mode is active";
      return std::string("Reverse Transaction is ") + (Reverse() ? "active" : "not active");
    case 14: {
      const ItemTouchModes& touch = ItemTouch();
      return (touch.qtyChange ? std::string("Change Qty mode is ON")
                              : std::string("Sell from item display mode is ") + OnOff(touch.sellAgain)) +
             "\nProduct info mode is " + OnOff(Modes().productInfo != 0) + "\nAnalysis shift is " +
             (v.analysisShift ? std::to_string(v.analysisShift - 1) : std::string("off"));
    }
    case 15: {
      static const char* const kModes[] = {"Total only",
                                           "Summary totals only",
                                           "Itemized and grouped with summary",
                                           "Itemized and not grouped with summary",
                                           "Itemized and grouped no summary",
                                           "Itemized and not grouped no summary"};
      const int mode = InfoLine().receiptMode;
      std::string text = "Receipt Mode Override is \n";
      if (mode == 0) return text + OnOff(false);
      return text + (mode >= 1 && mode <= 6 ? kModes[mode - 1] : "????");
    }
    case 16: {
      bool used[100] = {};
      if (TranIsOpen()) {
        CTransaction stored(CurrentTran().FileName());
        if (stored.Load()) {
          stored.BuildSeatList(false);
          for (int s = 1; s <= 99; ++s) used[s] = stored.GetSeatUsed(s) != 0;
        }
      }
      return SeatsInUseText(v.seat, used);
    }
    case 17:
      if (!CashLimitDrawerUnits()) return "";
      return brenlo::text::Format("Cash etc total: %s", brenlo::printing::ScreenMoneyText(static_cast<int32_t>(CashLimitTotal())).c_str());
    default: return "";
  }
}

void CStatusManager::Explain(int n) {
  CMsgBox& box = PromptBox();
  while (n >= 0 && n < kIndicators) {
    box.SetText("${N} Information", nullptr, "OK", nullptr, ExplainText(n).c_str());
    int next = -1;
    for (;;) {
      const InputEvent e = WaitInputEvent();
      if (KWTouch().closing || e.code == kCodeBut2 || e.code == kCodeCancel) break;
      if (EventClass(e.code) == kClassIndicator) {
        next = EventLow(e.code);
        break;
      }
    }
    n = next;
  }
  box.Close();
}

InfoLineValues& InfoLine() {
  static InfoLineValues values;
  return values;
}

CStatusManager& StatusManager() {
  static CStatusManager manager;
  return manager;
}
