/*
 * Keeps the sale's VAT shift mode and turns a typed command into a mode change. Mode changes go
 * through ModeSet; commands that concern the open sale then call ItemsFlagUpdate, which moves the
 * items' VAT bands, and save the sale. Only the permanent and the off mode are carried over to a
 * later start, through a till variable. A one-shot ends at the next logon or logoff, whole order
 * at logoff.
 */
#include "till/trading/VatShift.h"

#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/base/YQUtil.h"
#include "till/opdb/TillVars.h"
#include "till/screen/MsgBox.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/TradingOptions.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/trading/sale/SaleItem.h"
#include "till/trading/sale/SaleValues.h"
#include "till/transaction/Transaction.h"

namespace {

constexpr const char* kVatShiftVariable = "VATShiftMode";
constexpr const char* kVatShiftTitle = "${N} Trading";

// The one writer of the sale's shift values: the mode, the amount and the whole-order mark.
void ModeSet(int mode) {
  SaleValues& v = SaleValuesGet();
  const int before = v.vatShiftMode;
  v.vatShiftMode = mode;
  v.vatShiftOffset = TradingOptionsGet().vatShift;
  v.wholeOrderVatShift = mode == kVatShiftWholeOrder;
  if (before != mode) LogPrintf("VATShift mode changed from %d to %d", before, mode);
}

std::string Text(const char* text) { return ExpandTextTags(text); }

void Say(bool silent, const char* text) {
  if (!silent) GlobalMsgBox().MessageOk(kVatShiftTitle, "%s", Text(text).c_str());
}

// A question; silent takes Yes.
bool Ask(bool silent, const char* text) {
  return silent || GlobalMsgBox().AskYesNo(kVatShiftTitle, "%s", Text(text).c_str());
}

// The open sale's items moved and the sale saved with them.
void UpdateOpenSale() {
  if (!TranIsOpen()) return;
  ItemsFlagUpdate();
  CurrentTran().Save(0);
}

}  // namespace

int VatShiftMode() { return SaleValuesGet().vatShiftMode; }

int VatShiftCommand(const std::string& text, bool silent) {
  const int mode = VatShiftMode();
  // Without text the command toggles the one-shot mode, and only from off or one-shot: the other
  // two modes stay as they are and give 0. Items already in the sale keep their bands.
  if (text.empty()) {
    if (mode == kVatShiftWholeOrder || mode == kVatShiftPermanent) {
      Say(silent, mode == kVatShiftWholeOrder ? "${VatShift} is already ON for whole order" : "${VatShift} is already ON");
      return 0;
    }
    if (mode == kVatShiftOneShot) {
      if (!Ask(silent, "Turn off 1-shot ${VatShift}?")) return 0;
      ModeSet(kVatShiftOff);
      return 1;
    }
    ModeSet(kVatShiftOneShot);
    return 1;
  }
  if (text == "." || text == "0.00") {
    if (mode == kVatShiftPermanent) {
      Say(silent, "${VatShift} is already ON");
      return 0;
    }
    // The same text switches whole order on and off; a one-shot in force is replaced by it.
    if (mode == kVatShiftWholeOrder) {
      if (!Ask(silent, "Turn off whole Order ${VatShift}?")) return 0;
      ModeSet(kVatShiftOff);
    } else {
      if (!Ask(silent, "Turn on whole Order ${VatShift}?")) return 0;
      ModeSet(kVatShiftWholeOrder);
    }
    UpdateOpenSale();
    return 1;
  }
  if (text == "*" || text == "*+") {
    if (mode != kVatShiftPermanent && !Ask(silent, "Turn on ${VatShift}?")) return 0;
    ModeSet(kVatShiftPermanent);
    // The plain form also updates and saves the open sale; the form with "+" changes the mode and
    // leaves the sale alone. "-" and "-+" differ in the same way.
    if (text == "*") UpdateOpenSale();
    VatShiftModeSave();
    return 1;
  }
  if (text == "-" || text == "-+") {
    if (mode == kVatShiftPermanent && !Ask(silent, "Turn off ${VatShift}?")) return 0;
    ModeSet(kVatShiftOff);
    if (text == "-") UpdateOpenSale();
    VatShiftModeSave();
    return 1;
  }
  if (!silent) {
    const std::string message = Text("Invalid ${VatShift} combination [") + text + "]";
    GlobalMsgBox().MessageOk(kVatShiftTitle, "%s", message.c_str());
  }
  return 0;
}

void VatShiftModeLoad() {
  CTillVars vars;
  int32_t mode = kVatShiftOff;
  vars.GetValue(kVatShiftVariable, 0, mode);
  // A stored one-shot or whole-order value loads as off.
  ModeSet(mode == kVatShiftPermanent ? kVatShiftPermanent : kVatShiftOff);
}

void VatShiftModeSave() {
  CTillVars vars;
  if (!vars.SetValue(kVatShiftVariable, 0, VatShiftMode())) LogPrintf("VatShiftModeSave: %s not written", kVatShiftVariable);
}

void VatShiftModeReset() {
  ModeSet(kVatShiftOff);
  VatShiftModeSave();
}

void VatShiftStartOfDay() {
  int stayOn = 1;
  IniGetInt(nullptr, "VATSHIFTSTAYON_SODRESET", &stayOn);
  // A value of 0 keeps the mode over the start of the day; another value clears it, in the till
  // variable too.
  if (stayOn) VatShiftModeReset();
}

void VatShiftLogonEnds() {
  if (VatShiftMode() == kVatShiftOneShot) ModeSet(kVatShiftOff);
}

void VatShiftLogoffEnds() {
  // Ends whole order as well as one-shot. Nothing is saved, since the load takes a value other
  // than permanent as off.
  if (VatShiftMode() != kVatShiftPermanent) ModeSet(kVatShiftOff);
}

void ItemsFlagUpdate() {
  CTransaction& t = CurrentTran();
  const int mode = VatShiftMode();
  const int amount = TradingOptionsGet().vatShift;
  if (mode != kVatShiftOff) t.head.StateFlags2 |= salebits::kHeaderVatShift;
  else t.head.StateFlags2 &= static_cast<uint16_t>(~salebits::kHeaderVatShift);
  for (int i = 0; i < t.ItemCount(); ++i) {
    item5_def& it = *t.GetItem(i);
    // Bands from 6 up are left alone. With an amount of 3, whole order moves band 1 to 4 and marks
    // the item, while band 4 stays, as 4 + 3 would pass 5. The mark keeps a second call from
    // moving an item twice, and off moves only marked items back, 4 to 1. In the one-shot and
    // permanent modes no item here is moved.
    if (it.VATBand >= 6) continue;
    const bool shifted = (it.VoidFlags & salebits::kKindVatShifted) != 0;
    if (mode == kVatShiftOff && shifted && it.VATBand >= amount) {
      it.VATBand = static_cast<uint8_t>(it.VATBand - amount);
      it.VoidFlags &= static_cast<uint16_t>(~salebits::kKindVatShifted);
      it.ItemFlags |= itemflags::kChanged;
    } else if (mode == kVatShiftWholeOrder && !shifted && it.VATBand < 6 - amount) {
      it.VATBand = static_cast<uint8_t>(it.VATBand + amount);
      it.VoidFlags |= salebits::kKindVatShifted;
      it.ItemFlags |= itemflags::kChanged;
    }
  }
  TradingItemDisplay().Refresh();
}
