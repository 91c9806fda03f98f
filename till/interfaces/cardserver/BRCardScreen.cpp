// The card screen "BRCUST" and the holder's address "BRCUSTMORE": what the server said of the card
// presented last, its message lines, and the buttons of the six modes; and the gift-card payment's
// choice of a full or a part payment on it.
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>

#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/base/MoneyFormat.h"
#include "till/base/Settings.h"
#include "till/interfaces/cardserver/BRControl.h"
#include "till/screen/CellUtil.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/Touch.h"
#include "till/transaction/TransactionHooks.h"

namespace {

// Texts, touch tests and enabling all go through these names, so they must match the panels as
// drawn in the screen layout.
constexpr const char* kPanel = "BRCUST";
constexpr const char* kButtons = "BRCUST.BUTS";
constexpr const char* kMorePanel = "BRCUSTMORE";
constexpr const char* kMoreButtons = "BRCUSTMORE.BUTS";

// IniGetInt answers 0 when it has read a value, so a setting of 0 stays 0 and does not turn into
// the fallback.
int BRSettingOr(const char* key, int fallback) {
  int value = 0;
  return IniGetInt(nullptr, key, &value) == 0 ? value : fallback;
}


// The touch state is shared by all panels, so panel and group must both match before a cell number
// means anything.
bool TouchOn(const char* panel, const char* group) {
  CKWTouch& t = KWTouch();
  return t.source == kSrcCell && t.GetTouchedPanel() == panel && t.GetTouchedCell() == group;
}

// With on set, a zone is enabled only if the mode allows it, so the same call both sets up the row
// and restores it after UIShowMore.
void EnableZones(const CBR_CardMode& m, bool on) {
  for (int z = 0; z < 4; ++z) TouchApi().KWTCellEnable(kButtons, z, on && m.enabled[z] ? 1 : 0);
}

}  // namespace

// Texts, enabled flags and results run in step, one entry per button zone from 0 to 3. Zone 2 is
// the "more..." button: UIShowCard handles it itself and never returns its value. Cancel gives -1,
// and mode 3 gives 2 for a full and 3 for a part payment, the numbers UIGiftPay tests. A mode
// outside 1 to 6 leaves the default-constructed row.
CBR_CardMode CBR_CardModeOf(int mode, bool topUpAllowed) {
  CBR_CardMode m;
  const char* more = "more...";
  switch (mode) {
    case 1:
    case 2:
      m = {{mode == 1 ? "Accept" : "O K", "Add\nfunds", more, mode == 1 ? "Cancel" : "Clear &\n Cancel"},
           {true, topUpAllowed, true, true},
           {1, 10, 0, -1}};
      break;
    case 3:
      m = {{"Full\npayment", "Part\npayment", "", "Cancel"}, {true, true, false, true}, {2, 3, 0, -1}};
      break;
    case 4:
      m = {{"Accept", "", more, "Cancel"}, {true, false, true, true}, {1, 0, 0, -1}};
      break;
    case 5:
      m = {{"O K", "", more, ""}, {true, false, true, false}, {1, 0, 0, 0}};
      break;
    case 6:
      m = {{"Accept\nGift Card", "", more, "Cancel"}, {true, false, true, true}, {2, 0, 0, -1}};
      break;
    default:
      break;
  }
  return m;
}

// The setting wins even while a sale is open; without it, the card's own permission counts only
// when no sale is open.
bool CBR_Control::TopUpAllowed(bool transactionOpen) const {
  return BRSettingOr("BR_FORCEALLOWTOPUP", 0) != 0 || (!transactionOpen && card.topUpAllowed);
}

void CBR_Control::ShowMessageLine(size_t line) const {
  ScreenTouch& t = TouchApi();
  CellPrintf("BRCUST.TXTMSG", 0, "%s", line < messageLines.size() ? messageLines[line].c_str() : "");
  t.KWTSetCellVisible("BRCUST.MSGPREV", 0, line > 0 && line < messageLines.size() ? 1 : 0);
  t.KWTSetCellVisible("BRCUST.MSGNEXT", 0, line + 1 < messageLines.size() ? 1 : 0);
}

// Returns the result value of the button that closed the panel, or 0 when no card is loaded or the
// till is closing. The caller must therefore tell 0 apart from the -1 of Cancel if the difference
// matters to it.
int CBR_Control::UIShowCard(int mode) {
  if (!(flags & kLoaded)) {
    GlobalMsgBox().MessageOk(kBRTitle, "%s", "Invalid data");
    return 0;
  }
  const auto& hooks = brenlo::transaction::TranHooks();
  const bool open = hooks.currentTran && hooks.currentTran() != nullptr;
  const CBR_CardMode m = CBR_CardModeOf(mode, TopUpAllowed(open));
  ScreenTouch& t = TouchApi();
  CellPrintf("BRCUST.TITLE", 0, "%s", "Pexon POS - BlueRunner");
  CellPrintf("BRCUST.TXTNO", 0, "%s", BRText(card.cardNumber).c_str());
  CellPrintf("BRCUST.TXTNAME", 0, "%s", BRText(card.name).c_str());
  // A zero year means that no date was received; the cell is still written, or the date of the
  // card shown before would stay.
  if (card.expiry.wYear)
    CellPrintf("BRCUST.TXTEXPIRY", 0, "%02d.%02d.%04d", card.expiry.wDay, card.expiry.wMonth, card.expiry.wYear);
  else
    CellPrintf("BRCUST.TXTEXPIRY", 0, "%s", "");
  CellPrintf("BRCUST.TXTBAL", 0, "%s", brenlo::printing::ScreenMoneyText(card.balance).c_str());
  CellPrintf("BRCUST.TXTPOINTS", 0, "%d", static_cast<int>(card.points));
  const bool gift = card.cardType == 2;
  const int money = gift ? BRSettingOr("BR_SHOWGIFTMONEY", 1) : BRSettingOr("BR_SHOWLOYMONEY", 0);
  const int points = gift ? BRSettingOr("BR_SHOWGIFTPOINTS", 0) : BRSettingOr("BR_SHOWLOYPOINTS", 0);
  for (const char* cell : {"BRCUST.LABBAL", "BRCUST.TXTBAL"}) t.KWTSetCellVisible(cell, 0, money ? 1 : 0);
  for (const char* cell : {"BRCUST.LABPOINTS", "BRCUST.TXTPOINTS"}) t.KWTSetCellVisible(cell, 0, points ? 1 : 0);
  t.KWTSetCellVisible("BRCUST.MSGPREV", 0, 0);
  t.KWTSetCellVisible("BRCUST.MSGNEXT", 0, 0);
  for (int z = 0; z < 4; ++z) CellPrintf(kButtons, z, "%s", m.texts[z]);
  EnableZones(m, true);
  ShowPanel(kPanel);
  const bool withPad = mode == 3;
  // The pad's earlier visibility is kept so that leaving mode 3 hides it only if this call brought
  // it up.
  const bool padWasVisible = withPad ? NumPad().ShowPanel(true) : false;
  if (withPad) NumPad().maximumLength = 11;   // 8 digits, the point and 2 decimals
  size_t line = 0;
  ShowMessageLine(line);

  int zone = -1;
  for (;;) {
    // The pad takes the digits typed meanwhile (the amount of mode 3).
    const InputEvent e = GetInputEvent();
    // Closing leaves zone at -1, which becomes the return value 0 after the panel and pad have
    // been put back.
    if (KWTouch().closing && e.code == 0) break;
    if (KWTouch().source != kSrcCell || KWTouch().GetTouchedPanel() != kPanel) continue;
    if (TouchOn(kPanel, "MSGPREV") && line > 0) {
      ShowMessageLine(--line);
    } else if (TouchOn(kPanel, "MSGNEXT") && line + 1 < messageLines.size()) {
      ShowMessageLine(++line);
    } else if (TouchOn(kPanel, "BUTS")) {
      const int touched = KWTouch().TouchedCellNo();
      // The range test comes first because touched indexes the four-entry arrays of the mode.
      if (touched < 0 || touched > 3 || !m.enabled[touched]) continue;
      if (touched == 2) {
        // The card's buttons are off while the address panel is up; afterwards the mode's own set
        // returns and the loop waits on.
        EnableZones(m, false);
        UIShowMore();
        EnableZones(m, true);
        continue;
      }
      zone = touched;
      break;
    }
  }
  if (withPad) NumPad().maximumLength = 0;
  if (withPad && !padWasVisible) NumPad().ShowPanel(false);
  RemovePanel(kPanel);
  // A pause, not an input wait: the touches that follow belong to whoever runs next.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return zone < 0 ? 0 : m.values[zone];
}

int CBR_Control::UIShowMore() {
  CellPrintf("BRCUSTMORE.TXTADDR1", 0, "%s", BRText(card.address1).c_str());
  CellPrintf("BRCUSTMORE.TXTADDR2", 0, "%s", BRText(card.address2).c_str());
  CellPrintf("BRCUSTMORE.TXTTOWN", 0, "%s", BRText(card.town).c_str());
  CellPrintf("BRCUSTMORE.TXTCOUNTY", 0, "%s", BRText(card.county).c_str());
  CellPrintf("BRCUSTMORE.TXTPOSTCODE", 0, "%s", BRText(card.postcode).c_str());
  CellPrintf("BRCUSTMORE.TXTTEL", 0, "%s", BRText(card.telephone).c_str());
  CellPrintf("BRCUSTMORE.TXTMOB", 0, "%s", BRText(card.mobile).c_str());
  CellPrintf(kMoreButtons, 0, "%s", "Close");
  ShowPanel(kMorePanel);
  for (;;) {
    const InputEvent e = GetInputEvent();
    if (KWTouch().closing && e.code == 0) break;
    if (TouchOn(kMorePanel, "BUTS") && KWTouch().TouchedCellNo() == 0) break;
  }
  RemovePanel(kMorePanel);
  return 1;
}

// On entry a non-zero amount, in hundredths, is put on the pad as a proposal. Returns 1 with
// amount set to the part payment, or to 0 for a full payment; returns 0 with amount unchanged when
// the card is not loaded, is already used in the sale or the choice is cancelled.
int CBR_Control::UIGiftPay(int32_t& amount, const CTransaction& tran) {
  if (!(flags & kLoaded)) {
    GlobalMsgBox().MessageOk(kBRTitle, "%s", "Loyalty config problem 334");
    return 0;
  }
  if (!IsCardUnused(tran)) {
    GlobalMsgBox().MessageOk(kBRTitle, "%s", "This card has already been used in this transaction");
    return 0;
  }
  CNumPad& pad = NumPad();
  if (amount != 0) {
    // 1250 appears as "12.50". A full payment is refused while this figure is on the pad, so the
    // operator must clear it first.
    pad.SetText(brenlo::text::Format("%.2f", amount / 100.0).c_str());
    pad.UpdateDisplay();
  } else {
    pad.Clear();
  }
  int choice = 0;
  int32_t entered = 0;
  for (;;) {
    choice = UIShowCard(3);
    if (choice != 2 && choice != 3) {
      choice = 0;
      break;
    }
    // Rounding matters: 1.15 held in a double times 100 is just under 115, and truncation would
    // make it 114.
    entered = static_cast<int32_t>(std::llround(pad.number * 100));
    if (choice == 2 && entered != 0) {
      GlobalMsgBox().MessageOk(kBRTitle, "%s", "You must not enter a value\nfor full payment");
    } else if (choice == 3 && entered <= 0) {
      GlobalMsgBox().MessageOk(kBRTitle, "%s", "You must enter a value for\npart payment");
    } else if (choice == 3 && entered > card.balance) {
      GlobalMsgBox().MessageOk(kBRTitle, "%s", "Amount may not exceed balance!");
    } else {
      break;
    }
  }
  pad.Clear();
  if (!choice) return 0;
  amount = choice == 2 ? 0 : entered;
  return 1;
}
