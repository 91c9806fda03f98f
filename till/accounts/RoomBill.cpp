// The room's combined bill: built from the stay's events, made the current sale for payment, and
// printed as the receipt of a sale marked as a room bill.
#include "till/accounts/RoomBill.h"

#include <ctime>
#include <string>

#include "db/records/CatalogueRecords.h"
#include "platform/text/Text.h"
#include "till/accounts/AccountBills.h"
#include "till/accounts/AccountEvents.h"
#include "till/accounts/AccountsHooks.h"
#include "till/accounts/ReportJob.h"
#include "till/base/AltCurrency.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/base/MoneyFormat.h"
#include "till/base/Settings.h"
#include "till/screen/MsgBox.h"
#include "till/screen/ScreenState.h"
#include "till/spooler/SpoolWriter.h"
#include "till/transaction/LeBytes.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TransactionHooks.h"

using brenlo::spooler::SpoolJob;
using brenlo::text::Format;

namespace {

constexpr int kPage = 100;   // events read at a time
constexpr const char* kTitle = "${N} Customer Accounts";

std::string TrnText(int32_t trnno) { return CTransaction::FormatTrnNo(static_cast<uint32_t>(trnno)); }
// The signed movement the event made on the room's balance: a charge taking it from 1000 to 3500
// gives 2500, money received taking it from 3500 to 1500 gives -2000, so amounts received reduce
// the combined bill.
int32_t EventAmount(const accountEvent_def& e) { return e.BalanceAfter - e.BalanceBefore; }

// A line of one of the account products: quantity 1, the amount, outside VAT, marked as the combined
// bill's own line. It carries no account mark: the consolidation must not post it again.
bool AddAccountLine(CTransaction& bill, uint64_t plu, int32_t amount) {
  item5_def line{};
  line.Quantity = line.QuantityOriginal = 1.0f;
  line.SplitByD = line.SplitByN = 1;
  line.Price = line.Amount = amount;
  line.PluID = plu;
  line.dptno = static_cast<uint16_t>(CfgSysInt("ReceivedOnAccountDept"));
  CDept dept;
  if (line.dptno && dept.Equ(line.dptno)) line.grpno = dept.m_Rec.GrpNo;
  line.ProdCat = static_cast<int16_t>(CfgSysInt("ReceivedOnAccountAnalysis"));
  line.ProdType = itemflags::kProdTypeSystem;
  line.VATBand = 255;
  line.ItemFlags |= itemflags::kChanged;
  return bill.AddItem(line);
}

// A charged sale by its number; 0, else the error.
int LoadSale(int32_t trnno, CTransaction& sale) {
  auto load = brenlo::accounts::AccountsHooksGet().loadSale;
  if (!load) {
    if (LogOnce("RoomBill.loadSale")) LogPrintf("Room bill: closed sales not available");
    return -1;
  }
  sale.SetNoSave(1);
  return load(static_cast<uint32_t>(trnno), sale);
}

// One event of the stay into the combined bill; false when a step failed.
bool AggregateEvent(CTransaction& bill, const accountEvent_def& e, int* payMethod) {
  if (e.EventType == kEventReceived) {
    if (AddAccountLine(bill, kReceivedOnRoomPlu, EventAmount(e))) return true;
    LogPrintf("CAccounts::RoomAggregate AddItem 2 error %d trnno=%s", bill.LastError, TrnText(e.Trnno).c_str());
    return false;
  }
  if (e.EventType != kEventCharge) return true;
  CTransaction sale(0);
  const int error = LoadSale(e.Trnno, sale);
  bool merged = false;
  if (error != 0) {
    LogPrintf("CAccounts::RoomAggregate Load error %d trnno=%s", error, TrnText(e.Trnno).c_str());
  } else if (!bill.MergeItems(sale)) {
    LogPrintf("CAccounts::RoomAggregate Merge error %d trnno=%s", bill.LastError, TrnText(e.Trnno).c_str());
    bill.ClearItems();
    while (bill.PaymentCount() > 0 && bill.RemovePayment(bill.PaymentCount() - 1)) {
    }
  } else {
    merged = true;
    const payment3_def* first = sale.PaymentCount() > 0 ? sale.GetPayment(0) : nullptr;
    // The method is stored one higher, so method 0 comes back as 1. A later sale that qualifies
    // overwrites it, and nothing is written when none does, so the caller has to preset the value.
    if (payMethod && first && (first->pymtype == 4 || first->pymtype == 5)) *payMethod = first->PayMeth + 1;
  }
  if (merged) return true;
  // Reached when the sale could not be brought in item by item: one line with the event's balance
  // movement stands in for it, so a charge of 2500 still adds 2500.
  if (AddAccountLine(bill, kChargedToAccountPlu, EventAmount(e))) return true;
  LogPrintf("CAccounts::RoomAggregate AddItem 1 error %d trnno=%s", bill.LastError, TrnText(e.Trnno).c_str());
  return false;
}

std::string SaleTime(const CTransaction& sale) {
  const std::time_t at = sale.head.DateTimeStart ? sale.head.DateTimeStart : sale.head.SavedTime;
  std::tm tm{};
  localtime_r(&at, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%d.%m.%y %H:%M:%S", &tm);
  return text;
}

}  // namespace

// The ID of the stay's first event is kept in the header, so it travels with the bill:
// RoomAggregate writes it, and UIRoomAggregate reads it back to list the same stay later, when the
// room may already have been closed or opened anew. Reader and writer must keep the same type and
// place.
int32_t RoomBillStayEvent(const CTransaction& bill) { return brenlo::le::Get<int32_t>(bill.head.Rsv169.data()); }
void RoomBillStayEventSet(CTransaction& bill, int32_t eventID) { brenlo::le::Put<int32_t>(bill.head.Rsv169.data(), eventID); }

// Checks first and builds second: up to sale.Clear() a refusal leaves the caller's sale as it was,
// after it the previous content is gone. Events are then merged page by page from the one that
// opened the stay, and the first that fails ends the work with false and a message in error.
bool CAccounts::RoomAggregate(CTransaction& sale, int32_t room, std::string& error, int* payMethod) {
  error.clear();
  CRoomEvents last;
  if (!last.FetchLast(room)) {
    error = Format("No data found for room %d", room);
    return false;
  }
  if (last.Status != 1) {
    error = Format("Room %d account is not open", room);
    return false;
  }
  accountEvent_def opened{};
  if (!CAccountEvents::FetchRoomOpen(room, opened)) {
    error = "No account data available";
    return false;
  }
  accountEvent_def rows[kPage];
  int more = 0;
  // The ID passed is that of the last event already seen, hence the minus one, which brings the
  // opening event itself into the first page; the first row's XInfo1 supplies the customer below.
  int n = CAccountEvents::FetchEvents(kAccountRoom, room, rows, kPage, &more, opened.ID - 1, 0);
  if (n == 0) {
    error = "No matching data found";
    return false;
  }
  const int server = CurrentServerGet().number;
  brenlo::transaction::TransactionHooks& tran = brenlo::transaction::TranHooks();
  sale.Clear();
  if (!tran.tranOpen || !tran.tranOpen(sale, 0, 0, server)) {
    error = "Could not open combined transaction";
    return false;
  }
  if (!sale.Begin(1)) {
    error = Format("Could not create combined transaction (%d)", sale.LastError);
    return false;
  }
  sale.head.ModeFlags &= static_cast<uint16_t>(~(trnflags::kRoomAccountMark | trnflags::kRoomAccountCharged));
  sale.head.RoomID = static_cast<uint16_t>(room);
  sale.head.CustomerID = static_cast<uint32_t>(rows[0].XInfo1);
  RoomBillStayEventSet(sale, opened.ID);
  bool ok = true;
  while (ok && n > 0) {
    for (int i = 0; ok && i < n; ++i) ok = AggregateEvent(sale, rows[i], payMethod);
    // A stay of 250 events arrives as 100, 100 and 50, and the short page ends the loop; with
    // exactly 200 a third fetch returns 0 and ends it instead.
    if (!ok || n < kPage) break;
    n = CAccountEvents::FetchEvents(kAccountRoom, room, rows, kPage, &more, rows[n - 1].ID, 0);
  }
  sale.RecalcTotals();
  if (!ok) error = Format("Could not create combined transaction (%d)", sale.LastError);
  return ok;
}

bool RoomBillOpen(CTransaction& current, int32_t room) {
  if (current.Started()) {
    GlobalMsgBox().MessageOk(kTitle, "%s", "A transaction is currently open\nLogon again");
    return false;
  }
  std::string error;
  if (!CAccounts::RoomAggregate(current, room, error, nullptr)) {
    GlobalMsgBox().MessageOk(kTitle, "%s", error.c_str());
    return false;
  }
  // RoomAggregate clears this mark, so it has to be set after the build, and before Save so that
  // the saved header carries it. DoHotelTrn recognises a combined bill by it.
  current.head.ModeFlags |= trnflags::kRoomAccountMark;
  current.head.ExtraFlags |= trnflags::kRoomAccountSettle;
  current.Save(0);
  brenlo::transaction::TransactionHooks& tran = brenlo::transaction::TranHooks();
  if (tran.tranDispatch) tran.tranDispatch(current);
  return true;
}

bool RoomBillOpen(int32_t room) {
  auto current = brenlo::accounts::AccountsHooksGet().currentSale;
  CTransaction* sale = current ? current() : nullptr;
  if (!sale) {
    if (LogOnce("RoomBillOpen")) LogPrintf("RoomBillOpen: no sale can be made on this till");
    return false;
  }
  return RoomBillOpen(*sale, room);
}

int RoomBillPaymentsPost(CTransaction& bill) {
  int posted = 0;
  for (int i = 0; i < bill.PaymentCount(); ++i) {
    const payment3_def& p = *bill.GetPayment(i);
    // Widened to 64 bits before subtracting, so the sum cannot overflow. A payment of 5000 with
    // 1000 cashback and 300 gratuity posts 3700; one that comes to zero is skipped and not
    // counted.
    const int64_t amount = int64_t{p.Amount} - p.Cashback - p.Surplus - p.Gratuity;
    if (amount == 0) continue;
    if (RoomPostReceived(bill.head.RoomID, static_cast<int32_t>(amount), bill.head.TrnNo)) {
      ++posted;
    } else {
      // A failed post does not stop the loop: the remaining payments are still tried, and the
      // count returned leaves this one out.
      LogPrintf("RoomBillPaymentsPost: %lld for room %d not posted trnno=%s", static_cast<long long>(amount), static_cast<int>(bill.head.RoomID),
                CTransaction::FormatTrnNo(bill.head.TrnNo).c_str());
    }
  }
  return posted;
}

// Lists the stay from the event history, not from the bill's own items, taking the room and first
// event from the bill's header. Unlike RoomAggregate it needs each charged sale to load: one
// failure makes the result false, and the lines already written stay in the job for the caller to
// cancel.
bool CAccounts::UIRoomAggregate(SpoolJob* job, RoomBillRenderer& renderer) {
  CTransaction& bill = renderer.Bill();
  const int32_t room = bill.head.RoomID;
  accountEvent_def rows[kPage];
  int more = 0;
  int n = CAccountEvents::FetchEvents(kAccountRoom, room, rows, kPage, &more, RoomBillStayEvent(bill) - 1, 0);
  if (n == 0) {
    GlobalMsgBox().MessageOk(kTitle, "%s", "No matching data found");
    return false;
  }
  renderer.Head(job);
  bool ok = true, stayEnded = false;
  while (ok && !stayEnded && n > 0) {
    for (int i = 0; ok && i < n; ++i) {
      const accountEvent_def& e = rows[i];
      // Paying the bill can close the room, and a new stay may have begun by the time this prints;
      // without the stop its events would land on this receipt.
      if (e.Status == 0) {   // a closing event ends the stay
        stayEnded = true;
        break;
      }
      if (e.EventType == kEventReceived) {
        AccountsEventLine(job, e, "RECEIVED ON A/C");
      } else if (e.EventType == kEventCharge) {
        CTransaction sale(0);
        const int error = LoadSale(e.Trnno, sale);
        if (error == 0) {
          brenlo::spooler::SpoolPrintf(job, "%s  %s\n", TrnText(e.Trnno).c_str(), SaleTime(sale).c_str());
          renderer.SaleLines(job, sale);
        } else {
          LogPrintf("CAccounts::UIRoomAggregate Load error %d trnno=%s", error, TrnText(e.Trnno).c_str());
          AccountsEventLine(job, e, "CHARGE");
          ok = false;
        }
      }
    }
    if (!ok || stayEnded || n < kPage) break;
    n = CAccountEvents::FetchEvents(kAccountRoom, room, rows, kPage, &more, rows[n - 1].ID, 0);
  }
  if (!ok) return false;
  // Totals has to follow the loop, because SaleLines adds each sale's VAT to the lists it works
  // from.
  const int32_t total = renderer.Totals();
  const std::string rule = "  " + std::string(37, '-') + "\n";
  brenlo::spooler::SpoolAttr(job, "bold");
  brenlo::spooler::SpoolWrite(job, rule);
  brenlo::spooler::SpoolPrintf(job, "%18sTOTAL DUE %4s%s\n", "", "", AccountsMoney(total).c_str());
  if (g_AltCurrencyEnable) brenlo::spooler::SpoolPrintf(job, "%20s%19s\n", "", brenlo::printing::FormatMoneyStr(total, 1, 1).c_str());
  brenlo::spooler::SpoolAttr(job, "notbold");
  brenlo::spooler::SpoolWrite(job, rule);
  renderer.Tail(job);
  return true;
}

bool RoomBillPrint(const std::string& printer, RoomBillRenderer& renderer) {
  SpoolJob* job = brenlo::spooler::spoolw_open(printer.c_str());
  if (!job) return false;
  if (!CAccounts::UIRoomAggregate(job, renderer)) {
    brenlo::spooler::spoolw_cancel(job);
    return false;
  }
  brenlo::spooler::SpoolAttr(job, "logo2");
  int feed = 6;
  IniGetInt(nullptr, "RCTPRECUTFEED", &feed);
  // Values above 200 fall back to 6 lines: 201 gives 6, 200 is taken as it is, and zero or a
  // negative value feeds nothing.
  if (feed > 200) feed = 6;
  for (int i = 0; i < feed; ++i) brenlo::spooler::SpoolWrite(job, "\n");
  brenlo::spooler::SpoolAttr(job, "cut");
  if (brenlo::spooler::spoolw_close(job, 1) != 0) return false;
  // Marked only after the job has closed without error, so a bill whose job failed does not count
  // as receipted.
  renderer.Bill().head.StateFlags2 |= trnflags::kReceipted;
  return true;
}
