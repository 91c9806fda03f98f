// The end of a transaction: finalising a settled bill (Wi-Fi code, receipt, tickets, posts, export),
// closing it (till variables, deposits, log line, consolidation queue, registry), cancelling and
// discarding it.
#include "platform/paths/Paths.h"
#include "till/opdb/ConsolQueue.h"
#include "till/opdb/TillVars.h"
#include "till/opdb/WiFiMan.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/StepSeam.h"
#include "till/transaction/TranSettings.h"
#include "till/transaction/TransactionAuditTrail.h"
#include "till/transaction/TransactionHooks.h"
#include "till/transaction/StockLimits.h"
#include "till/transaction/TranEnv.h"
#include "till/transaction/Transaction.h"

using namespace itemflags;

namespace {

// The code a receipt shows when no Wi-Fi code could be had.
constexpr const char* kNoWifiCode = "***********";

}  // namespace

void CTransaction::GetWifiCode() {
  if (!TranSettingsGet().wifiCodes || !wifiCode_.empty()) return;
  CWiFiMan wifi;
  std::string code;
  int32_t id = 0;
  if (wifi.GetCodeNext(code, id)) {
    wifiCode_ = code;
    wifi.MarkUsed(id, head.TrnNo);
  } else {
    LogPrintf("CTransaction::Finalize trnno=%08x could not obtain wificode", head.TrnNo);
    wifiCode_ = kNoWifiCode;
  }
}

bool CTransaction::Finalize() {
  auto& hooks = brenlo::transaction::TranHooks();
  if (!(head.StateFlags & trnflags::kVoid) && head.TotValue > 0) GetWifiCode();

  if (head.StateFlags2 & trnflags::kReceiptAtFinal) {
    PrintReceiptByMode(1);
    if (TranSettingsGet().loyReceiptCopy && (member.Flags & 1)) PrintReceiptByMode(0);
    const payment3_def* last = GetPayment(PaymentCount() - 1);
    if (last && last->pymtype == 11) {
      for (int copy = 0; copy < 2; ++copy) {
        head.StateFlags2 &= static_cast<uint16_t>(~trnflags::kReceipted);
        PrintReceiptByMode(0);
      }
    }
  }
  if (hooks.ticketsAtFinalisation && hooks.ticketsAtFinalisation()) PrintTickets(1);

  if (head.ExtraFlags & trnflags::kRoomAccountSettle) {
    if (hooks.roomBillPaid)
      hooks.roomBillPaid(*this);
    else
      brenlo::transaction::TranServiceMissing("RoomBillPaid");
  }

  if (TranSettingsGet().tradingDateAtFinal) head.TradingDate = tranenv::TradingDate();
  CTillVars vars;
  ext.DrawerSeqNo = static_cast<uint32_t>(vars.Value("DrawerSeqNo", head.Drawer));

  if (hooks.sportsReturnResult) hooks.sportsReturnResult(*this);
  if (hooks.innsitePost) hooks.innsitePost(*this);
  if (hooks.microsPost) hooks.microsPost(*this);

  if (DiscCalculMode()) SpreadSubtotalDiscounts();

  // Without an export service nothing is to be exported: that is not a failure.
  if (hooks.cashRspPostTransaction && !hooks.cashRspPostTransaction(*this))
    LogPrintf("CTransaction::Finalize: Unable to post transaction details");

  return Close();
}

bool CTransaction::Close() {
  if (!started_) return false;
  if (head.StateFlags & trnflags::kClosed) return true;
  auto& hooks = brenlo::transaction::TranHooks();
  const uint16_t flagsBefore = head.StateFlags;
  const auto regWordBefore = head.RegWord;
  const auto tillBefore = head.TillActive;
  const bool isVoid = (head.StateFlags & trnflags::kVoid) != 0;
  // What the close does for the server and the lines is done once: a close whose save failed left it
  // done, and the next close only saves.
  if (!closeRefused_) {
    if (head.TblNo == 0) {
      if (hooks.serverTabPost)
        hooks.serverTabPost(head.SrvNo, 0);
      else
        brenlo::transaction::TranServiceMissing("CSrvrWhere::SetServerTab");
    }
    head.StateFlags |= trnflags::kClosed;
    head.RegWord = 0;
    if (CfgTillInt("KPSuspendMode") == 2 && !isVoid) SendOrders();
    StoreVatRates();
    // The close saves and dispatches the transaction itself below.
    brenlo::transaction::AuditTranItems(*this, false);

    for (int i = 0; i < ItemCount(); ++i) {
      const item5_def& it = items_[static_cast<size_t>(i)];
      if (IsVoid(it)) continue;
      if (it.LineFlags & kVip) head.StateFlags2 |= trnflags::kHasVipLine;
      if (it.LineFlags & kRefund) head.StateFlags2 |= trnflags::kHasRefundLine;
      if (it.LineFlags & kMixMatch) C86Feature::CheckItemAt(*this, i, 1);
    }
    if (const payment3_def* last = GetPayment(PaymentCount() - 1))
      head.LastPayMeth = static_cast<uint8_t>(last->PayMeth + 1);
  }
  head.StateFlags |= trnflags::kClosed;
  head.RegWord = 0;
  head.TillActive = 0;
  bool depositWork = false;
  for (const item5_def& it : items_)
    if (!IsVoid(it) && it.DepositID != 0) depositWork = true;
  for (const payment3_def& p : payms_)
    if (p.DepositID != 0) depositWork = true;
  if (depositWork && !(hooks.depositsClosing && hooks.depositsClosed)) {
    brenlo::transaction::TranServiceMissing("DepositCloseBegin");
    depositWork = false;
  }
  // The deposit work goes on record before the sale is saved closed and is done after the save.
  if (depositWork) hooks.depositsClosing(*this);
  {
    // A close cut short from here on, or a failed copy, is queued by a later pass.
    ConsolClosing closing(fileName_);
    if (!Save(0) && !noSave_) {
      // Not on disk as closed: the sale is not closed, so nothing counts it as sold, and it stays
      // on the till as it was.
      head.StateFlags = flagsBefore;
      head.RegWord = regWordBefore;
      head.TillActive = tillBefore;
      closeRefused_ = true;
      LogPrintf("CTransaction::Close trnno=%08x not saved (error %d): the sale stays open", head.TrnNo, LastError);
      LastErrorText = "the close could not be saved: the sale stays open";
      return false;
    }
    closeRefused_ = false;
    CTillVars vars;
    vars.SetValue("ServersLast", head.SrvNo, static_cast<int32_t>(head.TrnNo));
    if (!isVoid) vars.SetValue("LastClose", 0, static_cast<int32_t>(head.TrnNo));
    brenlo::base::StepReached("close:saved");
    if (hooks.tranCloseLog) hooks.tranCloseLog(*this);
    closing.Dispatch();
  }
  if (hooks.tranDispatch)
    hooks.tranDispatch(*this);
  else
    brenlo::transaction::TranServiceMissing("CYQRegistryTrx::TranDispatch");
  if (ext.TableStatusId != 0 && hooks.bookingTableClose) hooks.bookingTableClose(*this);
  if (depositWork) hooks.depositsClosed(*this);
  return true;
}

void CTransaction::Cancel() {
  if (!started_ || (head.StateFlags & trnflags::kClosed)) return;
  head.ExportFlags |= trnflags::kExportCancelled;
  head.StateFlags |= trnflags::kClosed;
  head.RegWord = 0;
  head.TillActive = 0;
  Save(0);
  auto& hooks = brenlo::transaction::TranHooks();
  if (hooks.tranDispatch)
    hooks.tranDispatch(*this);
  else
    brenlo::transaction::TranServiceMissing("CYQRegistryTrx::TranDispatch");
}

void CTransaction::Discard() {
  if (!g_IsMaster && !tranenv::OffLine() && started_ && (head.StateFlags & trnflags::kClosed) &&
      !fileName_.empty()) {
    const std::string disk = brenlo::paths::Map(fileName_);
    if (!disk.empty()) std::remove(disk.c_str());
  }
  assignFlags_ = 0;
  member.Flags &= static_cast<uint16_t>(~1u);
  member.CardFlags &= static_cast<uint16_t>(~3u);
  started_ = 0;
}
