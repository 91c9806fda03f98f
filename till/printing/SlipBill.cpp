/*
 * Prints bills and receipts on slip paper that can go back into the printer, and picks the way to
 * print or reprint a receipt. The transaction remembers how far its sheet is filled
 * (SlipLineCount, SlipPage) and which items are on it (DspDone), so a later SlipBill skips the
 * used lines and adds just the new items. A slip job runs in a fixed order: SlipOpen, a head or a
 * skip, the lines with their count, spoolw_close, then SlipStatusWait for the operator messages.
 * The receipt functions find a transaction, choose its printer and hand it to SlipReceipt or
 * PrintReceiptByMode.
 */
#include "till/printing/SlipBill.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <memory>
#include <strings.h>

#include "db/records/CatalogueRecords.h"
#include "db/records/SalesRuleRecords.h"
#include "db/records/SettingsRecords.h"
#include "db/records/SiteRecords.h"
#include "platform/text/Text.h"
#include "till/base/AltCurrency.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/SysLock.h"
#include "till/base/TillLookups.h"
#include "till/opdb/TillVars.h"
#include "till/printing/LoyaltyReceipt.h"
#include "till/printing/MoneyFormat.h"
#include "till/printing/PrintTexts.h"
#include "till/printing/PrinterChoose.h"
#include "till/printing/Receipt.h"
#include "till/printing/SlipFormat.h"
#include "till/printing/bodies/Bodies.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/MsgBox.h"
#include "till/transaction/Transaction.h"

using brenlo::spooler::SpoolAttr;
using brenlo::spooler::SpoolJob;
using brenlo::spooler::SpoolPrintf;
using brenlo::spooler::SpoolWrite;
using brenlo::text::Format;
using namespace itemflags;

namespace brenlo::printing {

// Chooses the text shown when the printer asks for paper: 0 a new bill, 1 a sheet to put back,
// otherwise a further slip. It is set before the job is closed and read in SlipStatusWait.
int g_SlipPrintState = 0;

namespace {

constexpr uint32_t kOnBill = kDspPriced;   // item print bits: on the bill (request) and on the sheet (done)
constexpr int kSlipWidth = 34;
constexpr int kDefaultPageLength = 40;

std::atomic<uint32_t> g_lastPrinted{0};

std::string TimeText(std::time_t when, const char* format) {
  char text[32] = {};
  std::tm tm{};
  localtime_r(&when, &tm);
  std::strftime(text, sizeof text, format, &tm);
  return text;
}

std::string SlipPrinterOfTill() {
  CCfgTill till;
  if (!till.Equ(g_TillNo)) return {};
  return std::string(till.m_Rec.PrSlp, strnlen(till.m_Rec.PrSlp, sizeof till.m_Rec.PrSlp));
}

// The name after the two hexadecimal till digits of a reference.
std::string NameOf(const std::string& reference) { return reference.size() > 2 ? reference.substr(2) : std::string(); }

// The count is kept in one byte, so it stops at 255: 250 + 10 would otherwise wrap to 4, and the
// next print would start over lines already used.
void SheetLines(CTransaction& t, int n) { t.head.SlipLineCount = static_cast<uint8_t>(std::clamp(t.head.SlipLineCount + n, 0, 255)); }

void Skip(SpoolJob* job, int lines) { SpoolAttr(job, Format("skip %d", std::max(0, lines)).c_str()); }

// The transaction a command works on: the open one, else the current table's or server's loaded from
// the registry and released again at the end.
class TranForPrint {
 public:
  explicit TranForPrint(const BillContext& context) : open_(context.open) {
    if (open_) return;
    loaded_ = std::make_unique<CTransaction>(1);
    if (!registry::Registry().TableQuery(*loaded_, context.table, context.server)) loaded_.reset();
  }
  ~TranForPrint() {
    if (loaded_ && loaded_->Started()) registry::Registry().Clear(*loaded_);
  }
  TranForPrint(const TranForPrint&) = delete;
  TranForPrint& operator=(const TranForPrint&) = delete;
  CTransaction* get() const { return open_ ? open_ : loaded_.get(); }
  bool loaded() const { return loaded_ != nullptr; }

 private:
  CTransaction* open_;
  std::unique_ptr<CTransaction> loaded_;
};

std::string ItemText(const CTransaction& t, const item5_def& it) {
  CProduct product;
  std::string text = product.Equ(it.PluID) ? product.GetDescription() : std::string("???");
  if (it.FreeText && !(it.PluFlags & kShowDescriptionWithFreetext))
    if (const char* free = t.GetFreeText(it.FreeText)) text = free;
  return text;
}

bool SkippedOnBill(const item5_def& it) {
  const bool unpriced = it.Price == 0 && (it.ItemFlags & kNoPrice) && !(it.LineFlags & kVip);
  return unpriced || (it.LineFlags & kCondiment) || SubtotalKind(it) != 0;
}

void PageHead(CTransaction& t, SpoolJob* job) {
  if (t.head.TblNo) SpoolPrintf(job, "TABLE %s     TERM %3d  PAGE %d\n\n", TableText(t).c_str(), g_TillNo, t.head.SlipPage);
  else SpoolPrintf(job, "BAR              TERM %3d  PAGE %d\n\n", g_TillNo, t.head.SlipPage);
}

// Needs two free lines for the foot. With a page of 40 and 36 lines used, the foot takes two, the
// loop writes two blank ones to reach the end, and the new sheet starts with a count of 4 for its
// own head. The balance shown on both sheets is what the caller has added up so far.
void CarryForward(CTransaction& t, SpoolJob* job, int pageLength) {
  SpoolPrintf(job, "%28s\n", "--------");
  SpoolPrintf(job, "       CARRY FORWARD %s\n", MoneyText(t.head.SlipBalance).c_str());
  for (int line = t.head.SlipLineCount + 2; line < pageLength; ++line) SpoolWrite(job, "\n");
  t.head.SlipPage = static_cast<uint8_t>(t.head.SlipPage + 1);
  t.head.SlipLineCount = 0;
  PageHead(t, job);
  SpoolPrintf(job, "     CARRIED FORWARD %s\n\n", MoneyText(t.head.SlipBalance).c_str());
  SheetLines(t, 4);
}

void BillHead(CTransaction& t, SpoolJob* job) {
  const std::time_t now = std::time(nullptr);
  SpoolPrintf(job, "%-8dCUSTOMER BILL     %s\n\n", CfgSysInt("Numb"), TimeText(now, "%d/%m/%y").c_str());
  if (const std::string number = TranNoBillText(t.head.TrnNo); !number.empty()) SpoolPrintf(job, "NUMBER %9s  ", number.c_str());
  SpoolPrintf(job, "TERM %3d %s\n", g_TillNo, TimeText(now, "%H:%M:%S").c_str());
  CServer server;
  if (t.IsTraining()) SpoolPrintf(job, "***********  TRAINING %d  **********\n", static_cast<int>(t.head.SrvNo));
  else if (!server.Equ(t.head.SrvNo)) SpoolPrintf(job, "SERVER %d\n", static_cast<int>(t.head.SrvNo));
  else SpoolPrintf(job, "SERVER %s\n", text::TrimRight(std::string(server.m_Rec.Name, strnlen(server.m_Rec.Name, sizeof server.m_Rec.Name))).c_str());
  SheetLines(t, 4);
  if (t.head.TblNo) {
    SpoolPrintf(job, "TABLE %s ", TableText(t).c_str());
    if (t.head.ncovers) SpoolPrintf(job, "COVERS %-d", t.head.ncovers);
    SpoolWrite(job, "\n\n");
    SheetLines(t, 2);
  }
  const std::string customer = CustomerTextForReceipt(FixedGet(t.head.CustName), t.head.CustomerID, kSlipWidth);
  if (!customer.empty()) {
    SpoolPrintf(job, "  %s\n", customer.c_str());
    SheetLines(t, 1);
  }
  if (t.head.ModeFlags & trnflags::kReverse) SheetLines(t, ReversalText(job));
  // Marks the sheet as begun: SlipBill prints this head only while page and line count are both
  // zero.
  t.head.SlipPage = 1;
}

void CustomerReceiptHead(CTransaction& t, SpoolJob* job) {
  const std::time_t when = static_cast<std::time_t>(t.head.DateTimeEnd ? t.head.DateTimeEnd : t.head.DateTimeStart);
  SpoolPrintf(job, "\n%-8dCUSTOMER RECEIPT  %s\n", CfgSysInt("Numb"), TimeText(std::time(nullptr), "%d/%m/%y").c_str());
  if (const std::string number = TranNoReceiptText(t.head.TrnNo); !number.empty()) SpoolPrintf(job, "NUMBER %9s ", number.c_str());
  SpoolPrintf(job, "TERM %3d %s\n\n", g_TillNo, TimeText(when, "%H:%M:%S").c_str());
  SheetLines(t, 4);
}

// The bill's totals; false when the sheet ran out before them (carried forward, then written).
void BillTotals(CTransaction& t, SpoolJob* job, int pageLength) {
  const bool second = g_AltCurrencyEnable && g_AltForexNo > 0;
  // With a page of 40 and one currency, the totals move to a new sheet from 30 used lines on. At
  // 31 the skip moves down 7 lines and the count becomes 38, so CarryForward has exactly its two
  // foot lines left and adds no blank ones.
  if (t.head.SlipLineCount >= pageLength - (second ? 11 : 10)) {
    Skip(job, pageLength - t.head.SlipLineCount - 2);
    t.head.SlipLineCount = static_cast<uint8_t>(std::max(0, pageLength - 2));
    CarryForward(t, job, pageLength);
  }
  SpoolPrintf(job, "%23s------\n", "");
  SheetLines(t, 1);
  GroupTotalsPrint(t, job);
  SpoolPrintf(job, "%21s--------\n", "");
  SpoolPrintf(job, "%30s\n", "--------");
  SpoolPrintf(job, "       TOTAL         %s\n", MoneyText(t.head.SlipBalance).c_str());
  SheetLines(t, 3);
  if (second) {
    CForex forex;
    const std::string name = forex.Equ(g_AltForexNo) ? std::string(forex.m_Rec.Description, strnlen(forex.m_Rec.Description, sizeof forex.m_Rec.Description)) : "";
    SpoolPrintf(job, "%12s%19s\n", name.c_str(), MoneyText2(t.head.SlipBalance).c_str());
    SheetLines(t, 1);
  }
  SpoolPrintf(job, "%21s--------\n", "");
  SheetLines(t, 1);
  CCfgTill till;
  if (till.Equ(g_TillNo)) {
    const int count = till.IsExtendedBillMess() ? 6 : 3;
    for (int i = 0; i < count; ++i) {
      const std::string m = text::TrimRight(till.GetBillMess(i));
      // Centres the message: 10 characters get a width of (10 + 34) / 2 = 22, which leaves 12
      // columns on each side of the 34.
      SpoolPrintf(job, "%*s\n", static_cast<int>(m.size() + kSlipWidth) / 2, m.c_str());
    }
  }
  SheetLines(t, 6);
  t.head.StateFlags &= static_cast<uint16_t>(~trnflags::kBillPrinted);
}

}  // namespace

uint32_t LastPrintedTran() { return g_lastPrinted; }
void LastPrintedTranSet(uint32_t trnNo) { g_lastPrinted = trnNo; }

SpoolJob* SpoolOpenRetry(const std::string& printer) {
  // A printer that is not set is not busy: there is nothing to retry.
  if (printer.size() < 3 || strncasecmp(printer.c_str(), "FF", 2) == 0) return nullptr;
  for (;;) {
    if (SpoolJob* job = spooler::spoolw_open(printer.c_str())) return job;
    if (!GlobalMsgBox().AskYesNo("${N}", "%s", "Printer busy. Retry?")) return nullptr;
  }
}

// Sets the page length even when no job opens, and takes the job table's length only when it is
// above zero. The slip mark put on the printer's entry here is taken off at the end of
// SlipStatusWait.
SpoolJob* SlipOpen(const std::string& printer, int& pageLength) {
  SpoolJob* job = SpoolOpenRetry(printer);
  pageLength = kDefaultPageLength;
  if (!job) return nullptr;
  const int entry = spooler::JobTableLookup(printer.c_str());
  spooler::JobTableSlipMark(entry, true);
  spooler::JobTableStatus status;
  if (spooler::JobTableStatusGet(entry, status) && status.linpp > 0) pageLength = status.linpp;
  return job;
}

// Shows the printer's messages until it is neither busy nor has a message left. 1 means offline or
// switched off, after which SlipBill makes the bill ready to print afresh. An error condition is
// shown while the wait goes on, and an unknown state ends the wait with 0.
int SlipStatusWait(const std::string& printer) {
  const int entry = spooler::JobTableLookup(printer.c_str());
  int result = 0;
  spooler::JobTableStatus status;
  // Without a spooler in this program nothing will print the slip: there is nothing to wait for.
  while (spooler::SpoolerActive() && spooler::JobTableStatusGet(entry, status) && (status.message || status.busy)) {
    if (status.message) {
      spooler::JobTableMessageTaken(entry);
      std::string text;
      switch (status.state) {
        case 0: break;
        case 1: text = "Printer offline"; break;
        case 3: text = "Printer switched off"; break;
        case 4: text = Format("Printer error condition %04x", status.error); break;
        case 5: text = "Printing..."; break;
        case 6:
          text = g_SlipPrintState == 0 ? "Insert new slip for bill"
                 : g_SlipPrintState == 1 ? "Re-insert bill for table"
                                         : " NEW SLIP REQUIRED ";
          g_SlipPrintState = 2;
          break;
        case 7: text = "Please remove slip"; break;
        default: result = -1; break;
      }
      if (result < 0) {
        result = 0;
        break;
      }
      if (status.state == 1 || status.state == 3) {
        StatusMessageText(nullptr);
        GlobalMsgBox().MessageOk("${N} printing", "%s", text.c_str());
        result = 1;
        break;
      }
      if (!text.empty()) StatusMessageText(text.c_str());
    }
    SysDelay(100);
  }
  StatusMessageText(nullptr);
  spooler::JobTableSlipMark(entry, false);
  return result;
}

// Forgets the sheet, so that the next SlipBill prints a new head and the live items again. Voided
// items lose their request as well and stay off the new sheet, unless a full bill is asked for.
void BillReprintReset(CTransaction& tran) {
  for (int i = 0; i < tran.ItemCount(); ++i) {
    item5_def& it = *tran.GetItem(i);
    it.DspDone = static_cast<uint16_t>(it.DspDone & ~kOnBill);
    if (IsVoid(it)) it.DspMask &= ~kOnBill;
  }
  tran.head.SlipLineCount = 0;
  tran.head.SlipPage = 0;
}

int BillReprintAsk(CTransaction* open) {
  if (!open || !(open->head.StateFlags & trnflags::kBillPrinted)) return 1;
  if (!GlobalMsgBox().AskYesNo("${N}", "%s", "Bill printed. Reprint?")) return 0;
  BillReprintReset(*open);
  return 1;
}

// Estimates the length before printing, to decide whether the receipt fits the sheet. Three items
// in two VAT bands with one payment of type 1 come to 10 + 3 + 2 + 1 + 5 = 21, before customer,
// unit price, change, till message and loyalty lines.
int ReceiptLineCount(CTransaction& t) {
  int lines = 10;
  if (t.head.CustomerID || t.head.BookingID) ++lines;
  bool vat[6] = {};
  int unitPrice = 0;
  CfgTillGetInt("RctUnitPrice", &unitPrice);
  for (int i = 0; i < t.ItemCount(); ++i) {
    const item5_def& it = *t.GetItem(i);
    if (IsVoid(it)) continue;
    ++lines;
    // The clamp keeps a band outside 0 to 5 from writing past the array; it counts as the nearest
    // band.
    vat[std::clamp<int>(it.VATBand, 0, 5)] = true;
    if (it.Quantity > 1.01f && (unitPrice == 2 || (unitPrice == 1 && (it.ItemFlags & kPriceByHand)))) ++lines;
  }
  lines += static_cast<int>(std::count(std::begin(vat), std::end(vat), true));
  bool change = false, gratuity = false, cashback = false, surplus = false;
  for (int i = 0; i < t.PaymentCount(); ++i) {
    const payment3_def& p = *t.GetPayment(i);
    ++lines;
    change = change || p.Change;
    gratuity = gratuity || p.Gratuity;
    cashback = cashback || p.Cashback;
    surplus = surplus || p.Surplus;
  }
  lines += change + gratuity + cashback + surplus;
  const payment3_def* first = t.PaymentCount() ? t.GetPayment(0) : nullptr;
  if (!first || (first->pymtype != 4 && first->pymtype != 5)) lines += 5;
  CCfgTill till;
  if (till.Equ(g_TillNo)) {
    if (till.GetRctMess(0)[0] || till.GetRctMess(1)[0] || till.GetRctMess(2)[0]) lines += 4 + (g_AltCurrencyEnable ? 1 : 0);
    if (till.IsExtendedRctMess()) lines += 3;
    int bottom = 0;
    if (till.GetField("RctHdrBottom", bottom) && bottom) lines += 2;
  }
  return lines + LoyaltyReceiptLineCount(t);
}

// Continues the bill on the sheet it began, or begins one. 0 means that nothing was printed: slip
// bills are off, there is no transaction, it is void, or no job opened. Once a job is open the
// result is 1, even when the close fails.
int SlipBill(const BillContext& context, bool full) {
  if (!CfgTillInt("BillProg")) return 0;
  TranForPrint source(context);
  CTransaction* tp = source.get();
  if (!tp || (tp->head.StateFlags & trnflags::kVoid)) return 0;
  CTransaction& t = *tp;
  if (source.loaded()) BillReprintReset(t);
  const std::string printer = SlipPrinterOfTill();
  int pageLength = kDefaultPageLength;
  SpoolJob* job = SlipOpen(printer, pageLength);
  if (!job) return 0;
  g_PrintWidth = kSlipWidth;

  if (t.head.SlipLineCount || t.head.SlipPage) {
    Skip(job, t.head.SlipLineCount);
    g_SlipPrintState = 1;
  } else {
    BillHead(t, job);
    g_SlipPrintState = 0;
  }

  GroupTotalsClear();
  // Built up again from the items below, those already on the sheet included; adding to the old
  // value would count them twice.
  t.head.SlipBalance = 0;
  int remaining = 0;
  for (int i = 0; i < t.ItemCount(); ++i) {
    const item5_def& it = *t.GetItem(i);
    if (!SkippedOnBill(it) && (it.DspMask & kOnBill) && !(it.DspDone & kOnBill)) remaining += 1 + SplitLine(t, i, nullptr);
  }

  for (int i = 0; i < t.ItemCount(); ++i) {
    // Other threads may trade between the lines of a long bill.
    if (SysReleaseIfOwner()) SysReserve();
    // Fetched anew once the lock is back, so that no reference to an item is held while other
    // threads run.
    item5_def& it = *t.GetItem(i);
    if (SkippedOnBill(it)) continue;
    const bool onSheet = (it.DspDone & kOnBill) != 0;
    if (full || ((it.DspMask & kOnBill) && !onSheet)) {
      int group = CategoryValue(it.ProdCat);
      if (group > 0 && !IsVoid(it)) g_GroupTotals[std::min(group, 3) - 1] += it.Amount;
      if (!onSheet) {
        const int split = SplitLine(t, i, nullptr);
        remaining -= 1 + split;
        // Tested before this item joins the balance, so the carried amount covers the lines above
        // it. On a page of 40, a line with more to follow can still go in at 37 used lines; the
        // last one is carried over from 36 on, which keeps room for the balance below it.
        if (t.head.SlipLineCount >= pageLength - (remaining <= 0 ? 4 : 2)) CarryForward(t, job, pageLength);
        SpoolPrintf(job, "%c%2.7g  %-16.16s  %s\n", IsVoid(it) ? 'V' : ' ', it.Quantity, ItemText(t, it).c_str(), MoneyPad(it.Amount).c_str());
        it.DspDone |= kOnBill;
        SheetLines(t, 1);
        if (split) SheetLines(t, SplitLine(t, i, job));
      }
    }
    // Stands outside the print test, so that items printed earlier count in the balance too;
    // voided ones do not.
    if (!IsVoid(it)) t.head.SlipBalance += it.Amount;
  }

  if (full || (t.head.StateFlags & trnflags::kBillPrinted)) {
    BillTotals(t, job, pageLength);
  } else {
    if (t.head.SlipLineCount == pageLength - 2) CarryForward(t, job, pageLength);
    SpoolPrintf(job, " %11s BALANCE %s\n\n", TimeText(std::time(nullptr), "%d/%m %H:%M").c_str(), MoneyText(t.head.SlipBalance).c_str());
    SheetLines(t, 2);
    if (t.head.SlipLineCount < pageLength - 2) {
      SpoolWrite(job, "\n");
      SheetLines(t, 1);
    }
  }

  if ((t.head.StateFlags2 & trnflags::kReceipted) && context.autoReceipt) {
    // With 15 lines used, a receipt of 24 and the 2 of the copy heading make 41, more than a page
    // of 40, so the receipt gets its own sheet.
    const bool newSheet = pageLength < t.head.SlipLineCount + ReceiptLineCount(t) + 2;
    if (newSheet) {
      SpoolAttr(job, "next");
      t.head.SlipLineCount = 0;
      CustomerReceiptHead(t, job);
    }
    SpoolWrite(job, " ********** COPY RECEIPT **********\n\n");
    SheetLines(t, 2);
    ReceiptBody(t, job, kSlipWidth, newSheet);
  }

  const int closed = spooler::spoolw_close(job, 1);
  t.Save(0);
  if (closed == 0) {
    // After an offline or switched-off printer the sheet state is reset, so that the next bill
    // starts afresh instead of skipping lines that may not be on paper.
    if (SlipStatusWait(printer)) BillReprintReset(t);
  } else {
    // A slip that failed is reported and dropped: never printed twice.
    LogPrintf("SlipBill: the bill of %s did not reach %s (%d)", CTransaction::FormatTrnNo(t.head.TrnNo).c_str(), printer.c_str(), closed);
  }
  return 1;
}

// Puts the receipt below the bill when it fits, else on a new sheet. 0 means that no job opened; 1
// does not tell whether the close succeeded, since a failure there is just logged.
int SlipReceipt(CTransaction& t, const std::string& printer, bool newSheet, bool save) {
  int pageLength = kDefaultPageLength;
  SpoolJob* job = SlipOpen(printer, pageLength);
  if (!job) return 0;
  g_PrintWidth = kSlipWidth;
  const int length = ReceiptLineCount(t);
  // Read before the receipted mark is set below, or the first receipt would call itself a copy.
  const bool copy = (t.head.StateFlags2 & trnflags::kReceipted) != 0;
  const bool reversal = (t.head.ModeFlags & trnflags::kReverse) != 0;
  if (newSheet || pageLength < length + (copy ? 2 : 0) + (reversal ? 2 : 0) + t.head.SlipLineCount) {
    t.head.SlipLineCount = 0;
    // These header lines come only on a sheet the caller asked for, not on one taken because the
    // receipt did not fit.
    if (newSheet) ReceiptHeaderLines(t, false, job);
    CustomerReceiptHead(t, job);
    g_SlipPrintState = 2;
  } else {
    Skip(job, t.head.SlipLineCount);
    g_SlipPrintState = 1;
  }
  if (copy) SpoolWrite(job, " ********** COPY RECEIPT **********\n\n");
  if (reversal) ReversalText(job);
  // The heads above stand for the renderer's own: it writes the body only.
  CTransaction::CReceipt(t).PrintReceiptTo(job, kSlipWidth, false);
  SheetLines(t, length);
  const int closed = spooler::spoolw_close(job, 1);
  t.head.StateFlags2 |= trnflags::kReceipted;
  if (save) t.Save(0);
  if (closed == 0) SlipStatusWait(printer);
  else LogPrintf("SlipReceipt: the receipt of %s did not reach %s (%d)", CTransaction::FormatTrnNo(t.head.TrnNo).c_str(), printer.c_str(), closed);
  return 1;
}

// The printer chosen for this transaction comes first, then the till's receipt printer, which a
// setting for the first payment's method can replace: PayMeth 0 looks up RECEIPT1.
std::string ReceiptPrinterFor(CTransaction& tran) {
  if (!tran.printerChoice.printer.empty()) return tran.printerChoice.printer;
  std::string printer = GetReceiptPrinterNameStr(g_TillNo);
  if (tran.PaymentCount() > 0) PrinterFromSetting(printer, Format("RECEIPT%d", tran.GetPayment(0)->PayMeth + 1).c_str());
  return printer;
}

// Prints only when the transaction is marked for a receipt at its end. On a slip printer a nonzero
// mode saves the transaction; on others the mode goes on to PrintReceiptByMode.
int PrintReceiptAfterPay(CTransaction& tran, int mode) {
  if (!(tran.head.StateFlags2 & trnflags::kReceiptAtFinal)) return 0;
  const std::string printer = ReceiptPrinterFor(tran);
  if (printer.empty()) return 0;
  const std::string name = NameOf(printer);
  if (spooler::IsSlipPrinter(printer)) {
    // A printer named SLIP, in upper or lower case, gets a new sheet each time; another slip
    // printer shares the bill's sheet if one has been begun and the receipt fits.
    const bool newSheet = strcasecmp(name.c_str(), "SLIP") == 0 || (tran.head.SlipLineCount == 0 && tran.head.SlipPage == 0);
    return SlipReceipt(tran, printer, newSheet, mode != 0);
  }
  CPrinterChoose::Load(tran.printerChoice, name);
  return tran.PrintReceiptByMode(mode);
}

namespace {

// A loaded transaction printed as a reprint.
int PrintLoaded(CTransaction& t, const BillContext& context, bool reprint, int saveMode) {
  if (context.receiptMode) t.head.ReceiptMode = static_cast<uint8_t>(context.receiptMode);
  if (reprint) t.head.StateFlags2 |= trnflags::kReceipted;
  CPrinterChoose::Load(t.printerChoice, NameOf(ReceiptPrinterFor(t)));
  const int printed = t.PrintReceiptByMode(saveMode);
  if (printed) LastPrintedTranSet(t.head.TrnNo);
  return printed;
}

}  // namespace

// Loads the table's or server's transaction if none is open, and releases it after the print. A
// nonzero mode asks for a reprint, which applies to a loaded transaction only; with an open one it
// prints nothing.
int OpenTranForPrint(const BillContext& context, int mode) {
  if (!context.open) {
    auto t = std::make_unique<CTransaction>(1);
    if (!registry::Registry().TableQuery(*t, context.table, context.server)) {
      GlobalMsgBox().MessageOk("${N} Trading", "Could not open a transaction\nfor %s",
                               context.table ? Format("Table %d", context.table).c_str() : Format("Server %d", context.server).c_str());
      return 0;
    }
    const int printed = PrintLoaded(*t, context, mode != 0, 0);
    if (t->Started()) registry::Registry().Clear(*t);
    return printed;
  }
  if (mode) return 0;
  const int printed = PrintReceiptAfterPay(*context.open, 1);
  if (printed) LastPrintedTranSet(context.open->head.TrnNo);
  return printed;
}

namespace {

// A count and not a flag, so that a reprint ending on one thread does not end the state for
// another still running.
std::atomic<int> g_reprints{0};

// The tickets a reprint would add were printed with the first receipt.
struct ReprintRunning {
  ReprintRunning() { ++g_reprints; }
  ~ReprintRunning() { --g_reprints; }
  ReprintRunning(const ReprintRunning&) = delete;
  ReprintRunning& operator=(const ReprintRunning&) = delete;
};

}  // namespace

bool TicketsPrintAlways() { return g_reprints == 0 && SettingInt("TICKETSPRINTALWAYS", 0) != 0; }

// With an open transaction nothing prints now: unless dotted, it is marked and saved, so that
// PrintReceiptAfterPay prints its receipt later, and the result is 0. Otherwise kind picks the
// transaction: 0 the current table or server, 1 the last one printed, 2 the number under
// ServersLast, 3 the one under LastClose. Another kind leaves the number at 0 and prints nothing.
int ReprintReceipt(const BillContext& context, int kind, bool dotted) {
  const ReprintRunning reprint;
  if (context.open) {
    if (dotted) return 0;
    context.open->head.StateFlags2 |= trnflags::kReceiptAtFinal;
    context.open->Save(0);
    return 0;
  }
  if (kind == 0) return OpenTranForPrint(context, 1);
  uint32_t number = 0;
  CTillVars vars;
  if (kind == 1) number = LastPrintedTran();
  else if (kind == 2) number = static_cast<uint32_t>(vars.Value("ServersLast", context.server));
  else if (kind == 3) number = static_cast<uint32_t>(vars.Value("LastClose", 0));
  if (number == 0) return 0;
  CTransaction t(1);
  if (!registry::Registry().LoadTranFile(t, number)) return 0;
  return PrintLoaded(t, context, kind != 3, kind == 3 ? 1 : 0);
}

// The text ".2" gives dotted and kind 2; an empty or non-numeric text gives kind 0.
int ReprintReceiptCmd(const BillContext& context, const std::string& text) {
  const bool dotted = !text.empty() && text[0] == '.';
  const int kind = std::atoi(text.c_str() + (dotted ? 1 : 0));
  return ReprintReceipt(context, kind, dotted);
}

// Goes to the slip printer when BillProg is set, and full has a meaning only there; otherwise the
// customer bill is printed with the printer choice loaded under BILL.
int PrintBill(const BillContext& context, bool full) {
  if (CfgTillInt("BillProg")) return SlipBill(context, full);
  if (context.open) {
    CTransaction& t = *context.open;
    CPrinterChoose::Load(t.printerChoice, "BILL");
    if (!PrintCustomerBill(t)) return 0;
    t.Save(0);
    registry::Registry().TranDispatch(t);
    return 1;
  }
  auto t = std::make_unique<CTransaction>(1);
  if (!registry::Registry().TableQuery(*t, context.table, context.server)) return 0;
  if (!(t->head.StateFlags & trnflags::kVoid)) {
    t->head.SlipLineCount = 0;
    t->head.SlipPage = 0;
    if (context.receiptMode) t->head.ReceiptMode = static_cast<uint8_t>(context.receiptMode);
    CPrinterChoose::Load(t->printerChoice, "BILL");
    PrintCustomerBill(*t);
  }
  if (t->Started()) registry::Registry().Clear(*t);
  return 0;
}

}  // namespace brenlo::printing
