#include "till/trading/DispatchSteps.h"
#include "till/trading/tables/TableService.h"

#include <cstring>

#include "db/records/CatalogueRecords.h"
#include "till/accounts/AttendanceService.h"
#include "till/dialogs/AttendanceClock.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/YQUtil.h"
#include "till/opdb/TillDBConn.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/CellUtil.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenState.h"
#include "till/trading/BarTran.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/Customers.h"
#include "till/trading/DefaultAnalysis.h"
#include "till/trading/Dispatcher.h"
#include "till/trading/FunctionNumbers.h"
#include "till/trading/Gates.h"
#include "till/trading/Logon.h"
#include "till/trading/PrintKeys.h"
#include "till/trading/ScreenSet.h"
#include "till/trading/SettingReads.h"
#include "till/trading/TradingLoop.h"
#include "till/trading/sale/ErrorCorrect.h"
#include "till/trading/sale/LoyaltySteps.h"
#include "till/trading/sale/PaymentScreen.h"
#include "till/trading/sale/ItemTouch.h"
#include "till/trading/sale/SaleValues.h"
#include "till/trading/sale/StatusManager.h"
#include "till/transaction/Promo2.h"
#include "till/transaction/Scheduler.h"
#include "till/transaction/Transaction.h"

using brenlo::registry::Registry;

namespace {

constexpr uint64_t kOpenPricePlu = 100000000070000ull;
constexpr int kProductTypeOpenPrice = 31;
constexpr int kEntryMaxLength = 18;

int g_LastServer = 0;
// The transaction whose values the information line shows (0 none).
uint32_t g_InfoLineTran = 0;
// The transaction whose kitchen-suspended warning was shown (0 none yet).
uint32_t g_KitchenWarned = 0;

bool OneOf(uint16_t code, std::initializer_list<int> codes) {
  for (int c : codes)
    if (c == code) return true;
  return false;
}

}  // namespace

bool OpenPriceProductEnsure() {
  CProduct product;
  if (!product.Equ(kOpenPricePlu)) {
    prod_def blank{};
    blank.PLU = kOpenPricePlu;
    if (!product.AddUpdate(blank, 0)) {
      LogPrintf("TradingKeyDispatch: open-price product %llu not added", static_cast<unsigned long long>(kOpenPricePlu));
      return false;
    }
  }
  prod_def rec{};
  rec.PLU = kOpenPricePlu;
  rec.Dept = 0;
  rec.ProdType = kProductTypeOpenPrice;
  rec.ProdCat = static_cast<int8_t>(GetDefaultAnalysis());
  rec.PriceType = 0;
  rec.ProdFlags = PROD_FREETEXT;
  if (!product.AddUpdate(rec, 0)) {
    LogPrintf("TradingKeyDispatch: open-price product %llu not written", static_cast<unsigned long long>(kOpenPricePlu));
    return false;
  }
  return true;
}

void DispatchEntryRead() {
  if (ScreenSet().ScreenNo() && ScreenSet().LoggedOnStyle() == 4) NumPad().ShowPanel(false);
  PayVatCreditsLoad();
  DispatchOptionsLoad();
  CGateSet& gates = PendingGates();
  gates = CGateSet{};
  gates.Merge(CScheduler::GetGateSet(g_TillNo));
  if (DispatchOptionsGet().openPriceKeep) OpenPriceProductEnsure();
  LoadPromoOptions();
  LoyaltyReceiptAlways(true);
  IntervalReceiptAlways(true);
  LoyaltyPromptMode(true);
  LoyaltyCardAskReset();
  LastPromotionSet(0);
  CellPrintf("CUSTSHOW.NAME", 0, "%s", "");
  CellPrintf("CUSTSHOW.LIMIT", 0, "%s", "");
  CustomerShowForget();
  SaleValuesGet().pluShift = false;
  g_LogonScreenActive = false;
  InfoLine() = InfoLineValues{};
  g_InfoLineTran = 0;
}

void InfoLineValuesStep() {
  InfoLineValues& info = InfoLine();
  if (!TranIsOpen()) {
    if (g_InfoLineTran) info = InfoLineValues{};
    g_InfoLineTran = 0;
    return;
  }
  const trnhead_def& h = CurrentTran().head;
  // A transaction just opened took the override preset for itself.
  if (h.TrnNo != g_InfoLineTran) PendingTran().priceBand = 0;
  g_InfoLineTran = h.TrnNo;
  info.tableLimit = h.TableLimit;
  info.priceBand = h.PriceBand;
  info.receiptMode = h.ReceiptMode;
}

void DispatchBeforeInput() {
  const CurrentServer server = CurrentServerGet();
  const DispatchOptions& o = DispatchOptionsGet();
  if (server.number != g_LastServer) {
    if (server.number && o.attendanceAutoStart && AttendanceEnabled()) {
      // A password unless the finger named the server; after a card or a clerk key only as set.
      int ask = g_LogonMethod != 1;
      if (g_LogonMethod == 2) ask = o.taAutostartPwMsr;
      if (g_LogonMethod == 3) ask = o.taAutostartPwClc;
      AttendanceLogonHook(server.number, ask);
    }
    g_LastServer = server.number;
  }
  CTransaction& t = CurrentTran();
  // A server at the bar always has a transaction reserved for his next sale.
  if (server.number && TradingState == 2 && CurrentTable().number == 0 && !t.Started() && !t.IsAssigned() &&
      CfgTillOr("Mode", 2) != 3 && !Registry().TranOpen(t, 0, 0, server.number, true, true, false))
    LogPrintf("TradingKeyDispatch: bar transaction not reserved (%d)", Registry().GetLastError());
  TableShowStep(false);
  InfoLineValuesStep();
  CustomerShow(false, true);
  AuthorisationEventsClear();
  if (o.kpSuspendWarning && TranIsOpen() && (t.head.StateFlags2 & trnflags::kKitchenSuspended) &&
      g_KitchenWarned != t.head.TrnNo) {
    g_KitchenWarned = t.head.TrnNo;
    GlobalMsgBox().MessageOk("${N} Trading", "%s", "Kitchen Printing is suspended for this order");
  }
  AnalysisShiftPendingApply();
  NumPad().maximumLength = kEntryMaxLength;
}

bool UserMessagesHeld() {
  if (Modes().reverse) return true;
  return TranIsOpen() && (CurrentTran().head.ModeFlags & trnflags::kReverse);
}

void UserMessagesBeforeInput() {
  CKWTouch& touch = KWTouch();
  touch.userMessagesHeld = UserMessagesHeld();
  // A message box may stand for a long time: the sale is on file before it shows.
  if (!touch.userMessagesHeld && touch.userMessages.Count() > 0 && TranIsOpen() && TradingSettingsGet().tranSaveMode)
    CurrentTran().Save(0);
}

bool ResetsBeforeCommand(uint16_t code) {
  return OneOf(code, {257, 258, 264, 267, 270, 271, 273, 292, 294, 305, 345, 362, 371, 373, 374, 375, 378, 379, 401,
                      405, 406, 407, 1540, 1546, 2400, 15361});
}

void PreCommandResets(uint16_t code) {
  if (!ResetsBeforeCommand(code)) return;
  PendingTranValues& p = PendingTran();
  p.priceBand = 0;
  if (ModifierSelected()) ModifierSelect(ModifierSelected());
  p.receiptMode = 0;
  SaleValues& v = SaleValuesGet();
  if (code != 1540 && code != 379) v.analysisShift = 0;
  // A VIP price level for one sale ends; the lasting one stays.
  if (v.vipMode == 1 || v.vipMode == 2) v.vipMode = 0;
  p.vipSingle = false;
}

void DispatchExitRelease() {
  SaleValuesGet().analysisShift = 0;
  CTransaction& t = CurrentTran();
  if (t.Started()) t.Save(0);
  else if (t.IsAssigned()) Registry().RemoveTran(t);
  AuthorisationEventsClear();
  if (TradingState != 3 && t.Started()) Registry().TableUnlock(t);
  Modes().reverse = false;
  SaleValuesGet().pluShift = false;
  // The connection to another till's data master is not held while nobody trades.
  if (const int dataMaster = GetDataMasterTill(); dataMaster && dataMaster != g_TillNo) DBConnClose(dataMaster);
}

int DispatchLastServer() { return g_LastServer; }

void DispatchStepsReset() {
  g_LastServer = 0;
  g_KitchenWarned = 0;
  g_InfoLineTran = 0;
}
