// The canteen user panel "CANTEENTRADE" of second-generation canteen trading.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "db/records/SalesRuleRecords.h"
#include "platform/text/Text.h"
#include "till/canteen/CanteenControl.h"
#include "till/canteen/CanteenTradingNew.h"
#include "till/screen/CellUtil.h"
#include "till/screen/ScreenClock.h"
#include "till/screen/Touch.h"
#include "till/trading/CurrentTran.h"
#include "till/transaction/Transaction.h"

namespace {

constexpr const char kPanel[] = "CANTEENTRADE";

// Remembers which user's name, points and picture stand in the panel, so ShowBalances can skip the
// slow redraw while the same user stays. The flag is separate from the id, so id 0 is not mistaken
// for "nobody shown".
struct Shown {
  bool user = false;
  uint32_t id = 0;
};
Shown& LastShown() {
  static Shown shown;
  return shown;
}

std::string Cell(const char* name) { return std::string(kPanel) + "." + name; }

// "%c%.2f " of an amount in minor units, in the given fore colour.
void Amount(const char* cell, int32_t amount, int colour) {
  CellPrintf(Cell(cell).c_str(), 0, "%c%.2f ", TradingCurrencySymbol(), amount / 100.0);
  TouchApi().KWTCellForeColor(Cell(cell).c_str(), 0, colour);
}

// Passes the text through "%s", so a percent sign in a name is printed and not read as a format.
void Text(const char* cell, const std::string& text) { CellPrintf(Cell(cell).c_str(), 0, "%s", text.c_str()); }

bool ServersLogOn() { return CanteenSetting("SERVERLOGON", 0) != 0; }

}  // namespace

// After this the next ShowBalances with a valid user draws name, points and picture again, even if
// the id is the same.
void CCanteenTradingNew::ForgetShownUser() { LastShown() = Shown{}; }

void CCanteenTradingNew::ShowBalance(const CCanteenUserRec& user, const CanteenSaleView& sale) {
  int32_t balance = user.Purse12Balance;
  switch (CanteenSetting("DISPLAYBALANCE", 0)) {
    case 1: balance = user.Purse1Balance; break;
    case 2: balance = user.Purse2Balance; break;
    case 3: balance = user.Purse3Balance; break;
    case 123: balance = user.Purse12Balance + user.Purse3Balance; break;
    default: break;
  }
  // An open sale is counted in before it is paid: a balance of 10.00 with a total of 3.50 shows
  // 6.50, or 13.50 in reverse mode.
  if (sale.open) balance += sale.reverse ? sale.total : -sale.total;
  Amount("TEXT1", balance, balance < 0 ? 3 : 0);
}

// Empties the cell before any early return, so the previous user's picture cannot stay beside a
// new name. Zone 1 is the inset that holds the image; zone 0 behind it shows as a coloured border.
void CCanteenTradingNew::ShowPicture(const CCanteenUserRec& user) {
  ScreenTouch& t = TouchApi();
  const std::string pic = Cell("PIC");
  t.KWTSetZones(pic.c_str(), 0, 2);
  const KWTRect inset{1, 1, 98, 98};
  t.KWTZoneSize(pic.c_str(), 0, 1, &inset);
  t.KWTSetImage(pic.c_str(), 0, 1, nullptr);
  CellPrintf(pic.c_str(), 0, "%s", "");
  if (!user.Valid || user.OfflineDummy || user.NoName) return;
  CellPrintf(pic.c_str(), 0, "%s", "Wait..");
  InputSleepMs(100);
  t.KWTZoneBackColor(pic.c_str(), 0, 0, user.Type == 2 ? CanteenSetting("FREEMEALBORDER", 3) : 14);
  const std::string file = CCanteenControl::PictureFile(user.Image);
  // The wait text is removed whether or not a picture was found; an empty file name leaves the
  // cell blank.
  CellPrintf(pic.c_str(), 0, "%s", "");
  if (!file.empty()) t.KWTSetImage(pic.c_str(), 0, 1, file.c_str());
}

void CCanteenTradingNew::ShowUser(const CCanteenUserRec& user, const CanteenSaleView& sale) {
  if (!user.Valid) return;
  ShowBalance(user, sale);
  const std::string names = brenlo::text::Format("%s, %s", user.Name1.c_str(), user.Name2.c_str());
  Text("NAMES", names);
  ShowPicture(user);
  Text("POINTS", std::to_string(user.PointsBalance));
  if (!ServersLogOn()) CellPrintf("TDTopBar", 1, "%s", names.c_str());
  CCanteenControl::PanelUser(2).CopyFrom(user);
  // Recorded after everything is drawn; ShowBalances compares against this id.
  LastShown() = Shown{true, user.Id};
}

// An invalid user blanks the panel and forgets the shown user. A valid one is drawn in full when
// the id changed, while the balance is redrawn on each call because the sale total moves.
void CCanteenTradingNew::ShowBalances(const CCanteenUserRec& user, const CanteenSaleView& sale) {
  if (!user.Valid) {
    for (const char* cell : {"TEXT1", "TEXT2", "TEXT3", "LABTEXT3", "NAMES"}) Text(cell, "");
    TouchApi().KWTSetImage(Cell("PIC").c_str(), 0, 1, nullptr);
    TouchApi().KWTCellBackColor(Cell("PIC").c_str(), 0, 14);
    Text("PIC", "");
    if (!ServersLogOn()) CellPrintf("TDTopBar", 1, "%s", "");
    LastShown() = Shown{};
    return;
  }
  if (!LastShown().user || LastShown().id != user.Id) ShowUser(user, sale);
  if (sale.saleNo == 1 && sale.revaluation == 0) {
    if (CanteenSetting("NOMAXSPEND", 0) || !user.SpendLimitOn) Text("TEXT2", "");
    else Amount("TEXT2", user.DailySpendLimit, 0);
    const bool withPurse3 = CanteenSetting("DISPLAYWITHP3", 0) != 0;
    // Summed in 64 bits so that adding purses cannot overflow. Without purse mode the single
    // available spend takes the place of the purses.
    int64_t left = sale.purseMode ? int64_t{user.AvailPurse[1]} + user.AvailPurse[2] + (withPurse3 ? user.AvailPurse[3] : 0)
                                  : int64_t{user.AvailSpend};
    left += sale.reverse ? sale.total : -int64_t{sale.total};
    // The sale total includes what purse 3 pays, but purse 3's money was left out above, so its
    // share is added back. With 10.00 in purses 1 and 2 and a total of 12.00, of which 3.00 falls
    // to purse 3, 1.00 remains.
    if (sale.purseMode && !withPurse3) left += sale.purse3Share;
    if (left < 0) {
      // The shortage is shown as a positive figure, so -250 appears as 2.50 in colour 3, and the
      // label tells its meaning.
      Amount("TEXT3", static_cast<int32_t>(-left), 3);
      Text("LABTEXT3", CanteenSetting("DAILYSPENDOVERRIDE", sale.purseMode ? 2 : 0) == 2 ? "Overspend:" : "To pay cash:");
      TouchApi().KWTCellForeColor(Cell("LABTEXT3").c_str(), 0, 3);
    } else {
      Amount("TEXT3", static_cast<int32_t>(left), 0);
      Text("LABTEXT3", "Spend Remaining:");
      TouchApi().KWTCellForeColor(Cell("LABTEXT3").c_str(), 0, 0);
    }
  }
  ShowBalance(user, sale);
}

// Reuses the user panel's TEXT1 to TEXT3 cells for amount due, tendered and change, so the
// balances shown there are overwritten while paying.
void CCanteenTradingNew::PayDisplayUpdate(CTransaction& sale, bool purseMode) {
  auto plain = [](const char* cell, int32_t amount) { Text(cell, brenlo::text::Format("%.2f", amount / 100.0)); };
  Text("LABTEXT1", "Amount Due:");
  plain("TEXT1", sale.GetBalanceDue());
  const int count = sale.PaymentCount();
  const payment3_def* last = count > 0 ? sale.GetPayment(count - 1) : nullptr;
  if (!last) {
    for (const char* cell : {"LABTEXT2", "LABTEXT3", "TEXT2", "TEXT3"}) Text(cell, "");
    return;
  }
  CPayMeth method;
  // PayMeth is stored zero-based while Equ looks methods up by a key that starts at 1.
  const bool found = method.Equ(last->PayMeth + 1) != 0;
  Text("LABTEXT2", found ? brenlo::text::TrimRight(method.m_Rec.Name) : "");
  int64_t tendered = last->Tender;
  // In purse mode one key press can record a payment for each purse, so all tenders of the last
  // method are added up: 3.00 from purse 3 and 4.50 from purse 1 show as 7.50.
  if (purseMode) {
    tendered = 0;
    for (int i = 0; i < count; ++i) {
      const payment3_def* p = sale.GetPayment(i);
      if (p && p->PayMeth == last->PayMeth) tendered += p->Tender;
    }
  }
  plain("TEXT2", static_cast<int32_t>(tendered));
  if (found && (method.m_Rec.Flags & PYM_CHANGE) && last->Change != 0) {
    Text("LABTEXT3", "Change");
    plain("TEXT3", last->Change);
  } else {
    Text("LABTEXT3", "");
    Text("TEXT3", "");
  }
}

void CCanteenTradingNew::SetupUserPanel() {
  static bool done = false;
  if (done) return;
  done = true;
  ScreenTouch& t = TouchApi();
  const std::string pic = Cell("PIC");
  t.KWTSetZones(pic.c_str(), 0, 2);
  t.KWTSetImage(pic.c_str(), 0, 1, nullptr);
  t.KWTCellBackColor(Cell("LAMPFINGER").c_str(), 0, 2);
  t.KWTSetTag(pic.c_str(), 0, "CANTEENMANUALENTRY");
  CCanteenControl::LoadIdentifySettings();
}

void CCanteenTradingNew::SetFingerLamp(bool on) { TouchApi().KWTCellBackColor(Cell("LAMPFINGER").c_str(), 0, on ? 3 : 2); }

void CCanteenTradingNew::ExportFlatFile() { CCanteenControl::ExportFlatFile(); }

namespace {

struct FlatFileTimer {
  std::atomic<bool> pending{false};
  int64_t elapsedMs = 0;
  int periodMinutes = 60;
};
FlatFileTimer& Timer() {
  static FlatFileTimer timer;
  return timer;
}

}  // namespace

void CCanteenTradingNew::StartupSetup() {
  Timer().periodMinutes = CanteenSetting("BIOFLATFILEEXPORTPERIOD", 60);
  Timer().elapsedMs = 0;
}

// Just marks the export as due; TimerTick does the work, so many changes within one period lead to
// one export.
void CCanteenTradingNew::FingerprintsChanged() { Timer().pending = true; }

void CCanteenTradingNew::TimerTick(int ms) {
  FlatFileTimer& t = Timer();
  t.elapsedMs += ms;
  // Elapsed time keeps growing while nothing is pending, so a change after a long quiet spell is
  // exported at the next tick. The 64-bit product keeps long periods from overflowing; 60 minutes
  // is 3600000 ms.
  if (!t.pending || t.elapsedMs <= int64_t{t.periodMinutes} * 60000) return;
  ExportFlatFile();
  t.pending = false;
  t.elapsedMs = 0;
}
