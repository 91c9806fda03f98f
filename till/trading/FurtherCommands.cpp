/*
 * Carries out a group of less common trading keys, from age checks and gates to customers and
 * exports. FurtherKeyCommand is the way in: it copies the pad's text, clears the pad and passes
 * the text to the command, while ExtendedFunction reads the pad itself and chooses by the number
 * typed. Gates and the printer's till go to the open transaction, or are held aside when none is
 * open. The preset level and the till for the next sale live in two variables here, read through
 * their own functions.
 */
#include "till/trading/FurtherCommands.h"

#include <cstdlib>

#include "db/records/CatalogueRecords.h"
#include "platform/text/Text.h"
#include "till/accounts/Customer.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/registry/CustomerNames.h"
#include "till/dialogs/Browser.h"
#include "till/dialogs/CustomerDialog.h"
#include "till/dialogs/LoyaltyCheckInDialog.h"
#include "till/exchange/BackOfficeExport.h"
#include "till/interfaces/LoyaltyCheckInSale.h"
#include "till/interfaces/sportsbooking/SportsBooker.h"
#include "till/printing/PrintTexts.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/tables/PreOrder.h"
#include "till/tables/handheld/ExtExport.h"
#include "till/trading/BarTran.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/CustomerNameEntry.h"
#include "till/trading/CustomerPick.h"
#include "till/trading/Customers.h"
#include "till/trading/SettingReads.h"
#include "till/trading/TradingClock.h"
#include "till/trading/TradingOptions.h"
#include "till/trading/VatShift.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/trading/sale/SaleDialogs.h"
#include "till/trading/sale/StatusManager.h"
#include "till/trading/sale/SubtotalServices.h"
#include "till/transaction/TranEnv.h"
#include "till/transaction/Transaction.h"

namespace {

constexpr uint16_t kCodeTableNumber = 258, kCodeAutoReceipt = 290, kCodeExtended = 340, kCodeHandHeldExport = 351, kCodeAgeVerify = 385, kCodeVatShift = 395,
                   kCodeGate = 396, kCodeAuthorisationPreset = 400, kCodePrinterTill = 402;
constexpr const char* kFurtherTitle = "${N} Trading";
constexpr int kPresetAuthorisationFunction = 144;

// Stays until AuthorisationPreset sets another level or clears it; reading it does not use it up.
int g_PresetAuthorisation = 0;
int g_PrinterTillNext = 0;

void Say(const char* text) { GlobalMsgBox().MessageOk(kFurtherTitle, "%s", text); }

// A number whose feature this till does not have: said, and logged with the feature's owner.
void NotOnThisTill(int n, const char* owner) {
  LogPrintf("ExtendedFunction: %d needs %s, not available", n, owner);
  Say("Function not available");
}

// The customer functions of 11 and 12 need the master's tables: the master or a till on line.
bool CustomerTablesReachable() { return g_IsMaster || !tranenv::OffLine(); }

// An open sale without a table number does not count, so it gets no customer from functions 11 and
// 12.
bool TableSaleOpen() { return TranIsOpen() && CurrentTran().head.TblNo != 0; }

// 10: the open tables by their customers, the one chosen opened as TBLNO "table.split" would.
void ExtendedTablePick() {
  if (!CustomerTablesReachable()) {
    Say("Function not available");
    return;
  }
  int table = 0, split = 0;
  bool chosen = false;
  // The names registry goes before the customer tables when it is in use; the two pickers are
  // never both shown.
  if (brenlo::registry::CNInUse()) chosen = CNSelect(table, split);
  else if (CustomersEnabled()) chosen = CustTableSelect(table, split) != 0;
  else Say("Function not available");
  if (!chosen) return;
  // Table 12 split 3 becomes "12.3" in the pad, followed by the table key's event, so the table is
  // opened as if keyed by hand and not from within this command.
  NumPad().SetText(brenlo::text::Format("%d.%d", table, split).c_str());
  PostInputEvent(kCodeTableNumber, 0, 0, 0);
}

void ExtendedCustomer(int n) {
  // With the names registry in use the customer tables below are not touched, even when the master
  // cannot be reached.
  if (brenlo::registry::CNInUse()) {
    if (!CustomerTablesReachable()) Say("Function not available");
    else if (n == 11) CNNameAndSave();
    else CNShowCurrent();
    return;
  }
  if (!CustomersEnabled() || !CustomerTablesReachable()) {
    Say("Function not available");
    return;
  }
  if (n == 11) {
    const int picked = CustomerPick();
    // A pick of 0 leaves the sale's customer alone. Without a table sale the number picked is not
    // stored, but the customer display is still brought up to date.
    if (picked && TableSaleOpen()) {
      CurrentTran().head.CustomerID = static_cast<uint32_t>(picked);
      CurrentTran().Save(0);
    }
    CustomerShow(false, true);
    return;
  }
  if (!TableSaleOpen()) return;
  const CTransaction& t = CurrentTran();
  ShowCurrentCustomer(t.head.TblNo, t.head.CustomerID,
                      brenlo::printing::CustomerTextForReceipt(FixedGet(t.head.CustName), t.head.CustomerID, 40));
}

// The hand-held devices' files of the entered kind (0 all of them).
void HandHeldExport(const std::string& text) {
  char* end = nullptr;
  const long kind = std::strtol(text.c_str(), &end, 10);
  // The whole text must be a number from 0 to 5: "3" passes, "3a" and "2.5" do not. An empty text
  // is refused by its own test, since strtol would make it 0, which means all the files.
  if (text.empty() || *end != '\0' || kind < 0 || kind > 5) {
    Say("Invalid numeric selection!");
    return;
  }
  StatusMessageText("Generating export data\nPlease wait...");
  CYQExtExport::ExportData(static_cast<int>(kind));
  StatusMessageText(nullptr);
}

}  // namespace

void ExtendedFunction() {
  CNumPad& pad = NumPad();
  // Copied before the pad is cleared; functions 1 to 5 need the whole text and not just its
  // leading number.
  const std::string entry = pad.text;
  // Only the leading digits choose the function: "3.25" chooses 3, and PreOrderFunction still
  // receives "3.25". An empty entry gives 0 and ends as invalid.
  const int n = std::atoi(entry.c_str());
  pad.Clear();
  switch (n) {
    case 1: case 2: case 3: case 4: case 5:
      brenlo::tables::PreOrderFunction(entry);
      TradingItemDisplay().Refresh();
      return;
    case 10:
      ExtendedTablePick();
      return;
    case 11:
    case 12:
      ExtendedCustomer(n);
      return;
    case 20:
      NotOnThisTill(n, "a card terminal driver with that switch");
      return;
    case 50:
      NotOnThisTill(n, "the fingerprint list");
      return;
    case 60:
      NotOnThisTill(n, "the kitchen stages");
      return;
    case 70:
      if (!SportsBooker().Show()) {
        const std::string why = SportsBooker().GetErrorText();
        if (why.empty()) GlobalMsgBox().MessageOk("SportsBooker", "SportsBooker error %d", SportsBooker().LastError());
        else GlobalMsgBox().MessageOk("SportsBooker", "%s", why.c_str());
      }
      return;
    case 71:
      // The product file is made only after an import that reports success.
      if (SportsBooker().ProductImport()) {
        StatusMessageText("Producing product file for back-office...");
        ExportFixedData(1, 0);
        StatusMessageText(nullptr);
      }
      return;
    case 80:
      if (TranIsOpen()) EmailEntry(CurrentTran());
      return;
    case 90:
      brenlo::dialogs::CSL_Control2().Run(nullptr);
      TradingItemDisplay().RefreshAll();
      return;
    case 91:
      if (TranIsOpen()) RemoveLoyaltyData(CurrentTran());
      return;
    case 100:
      MyBrowser().Show(1, 0);
      return;
    default:
      Say("Invalid extended function");
  }
}

// Three questions in one: 100 and more is refused, 1 to 99 shows the latest birth date for that
// age, and 0 or less tells which age the open sale has had verified.
void AgeVerify(int age, std::time_t now) {
  if (age >= 100) {
    GlobalMsgBox().MessageOk(kFurtherTitle, "Invalid age request (%d)", age);
    return;
  }
  if (age >= 1) {
    std::tm tm{};
    localtime_r(&now, &tm);
    // On 29 February the day shown is 28, because the birth year may have no 29th: a leap year
    // less 18 is never a leap year.
    const int day = tm.tm_mon == 1 && tm.tm_mday == 29 ? 28 : tm.tm_mday;
    GlobalMsgBox().MessageOk(kFurtherTitle, "Latest birth date\n%02d/%02d/%04d", day, tm.tm_mon + 1,
                             tm.tm_year + 1900 - age);
    return;
  }
  if (!TranIsOpen()) {
    Say("Transaction not active");
    return;
  }
  // Stays 0 when there is no verified index, which gives the "not verified" answer without a
  // lookup.
  int verified = 0;
  const int index = AgeVerifiedIndex();
  if (index > 0) SysValueGetInt("AgeVerify", index, &verified);
  if (verified > 0) GlobalMsgBox().MessageOk(kFurtherTitle, "Age %d has been verified", verified);
  else Say("Age has not been verified");
}

// The result tells only that the number was within 1 to 200, not what the gate did. Without an
// open sale the request goes to PendingGates.
int GateOperate(int gate) {
  if (gate < 1 || gate > 200) return 0;
  if (TranIsOpen()) CurrentTran().Gates().Operate(gate);
  else PendingGates().Operate(gate);
  return 1;
}

int GateCommand(const std::string& text) {
  if (text.empty()) return 0;
  // Text without leading digits becomes 0, which GateOperate refuses.
  return GateOperate(std::atoi(text.c_str()));
}

int AuthorisationPreset(const std::string& text) {
  // Only the exact text "0" clears the level. The content of other texts is not used: they all set
  // the level of function 144's row, and if that row is missing the old level stays.
  if (text == "0") {
    g_PresetAuthorisation = 0;
    return 1;
  }
  CFunction function;
  if (!function.Equ(kPresetAuthorisationFunction)) return 0;
  int level = 0;
  function.GetField("Auth", level);
  g_PresetAuthorisation = level;
  return 1;
}

int PresetAuthorisation() { return g_PresetAuthorisation; }

// Returns 1 only when the open transaction took the till. 0 stands both for a number outside 0 to
// 99 and for one kept for the next sale.
int PrinterTillPreselect(int till) {
  if (till < 0 || till > 99) return 0;
  if (TranIsOpen()) {
    CurrentTran().printerChoice.presetTill = till;
    return 1;
  }
  g_PrinterTillNext = till;
  return 0;
}

// Taking resets it, so a preselected till serves one sale; 0 means none was waiting.
int PrinterTillPreselectTake() {
  const int till = g_PrinterTillNext;
  g_PrinterTillNext = 0;
  return till;
}

// True means the key was dealt with, even if its entry was ignored. On false the pad is left as it
// was, so the caller can still use the entry.
bool FurtherKeyCommand(const InputEvent& e, bool atPayment) {
  CNumPad& pad = NumPad();
  const std::string text = pad.text;
  const bool point = text.find('.') != std::string::npos;
  switch (e.code) {
    case kCodeVatShift:
      pad.Clear();
      VatShiftCommand(text, false);
      return true;
    case kCodeAgeVerify:
      pad.Clear();
      // An entry with a point, such as "18.5", counts as 0 and so asks for the verified age, as
      // does an empty one.
      AgeVerify(point ? 0 : std::atoi(text.c_str()), TradingNow());
      return true;
    case kCodeGate:
      pad.Clear();
      // "1.5" operates no gate, where atoi alone would have made it gate 1.
      if (!point) GateCommand(text);
      return true;
    case kCodeAuthorisationPreset:
      pad.Clear();
      if (!text.empty()) AuthorisationPreset(text);
      return true;
    case kCodePrinterTill:
      pad.Clear();
      if (!point) PrinterTillPreselect(std::atoi(text.c_str()));
      return true;
    case kCodeHandHeldExport:
      pad.Clear();
      HandHeldExport(text);
      return true;
    default:
      break;
  }
  // The keys above also work during payment; the extended functions and the automatic receipt
  // switch do not.
  if (atPayment) return false;
  switch (e.code) {
    case kCodeExtended:
      // The pad is not cleared first, because ExtendedFunction reads its number from there.
      ExtendedFunction();
      return true;
    case kCodeAutoReceipt:
      pad.Clear();
      StatusManager().SetAutoReceipt(!StatusManager().AutoReceipt());
      return true;
    default:
      return false;
  }
}
