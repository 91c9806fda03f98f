// The receipt, void receipt and bill bodies: whole printouts made of the renderer's pieces.
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/AltCurrency.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Settings.h"
#include "till/interfaces/LoyaltyCheckInSale.h"
#include "till/interfaces/cardserver/BRControl.h"
#include "till/printing/MoneyFormat.h"
#include "till/printing/CustomerLines.h"
#include "till/printing/LoyaltyReceipt.h"
#include "till/printing/PrintTexts.h"
#include "till/printing/PrintingHooks.h"
#include "till/printing/Receipt.h"
#include "till/printing/RoomBillReceipt.h"
#include "till/printing/SlipBill.h"
#include "till/printing/bodies/Bodies.h"

using brenlo::printing::FormatMoneyStr;
using brenlo::printing::FormatQuantity;
using brenlo::printing::SettingInt;
using brenlo::spooler::SpoolAttr;
using brenlo::spooler::SpoolPrintf;
using brenlo::spooler::SpoolWrite;
using brenlo::text::Format;
using namespace itemflags;

namespace {

// Two blanks and 37 dashes make 39 characters, one less than the 40 columns these printouts are
// laid out for.
const std::string kRule = "  " + std::string(37, '-') + "\n";

}  // namespace

// Prints the items in the order SortLines leaves in lines. The pre-order hook, when set, is called
// with step 0 before the loop and with step 1 ahead of each printed item; step 2 is left to the
// callers, after the total.
void CTransaction::CReceipt::PrintItemLines(SpoolJob* job) {
  SortLines(false, false);
  // The group totals are added up again on each call, so they must start from zero or a second
  // printout from the same object would double them.
  std::fill(std::begin(groupTotal), std::end(groupTotal), 0);
  auto preOrderSection = brenlo::printing::PrintingHooksGet().preOrderPrintSection;
  if (preOrderSection) preOrderSection(*trn, 0, job, 0);
  for (size_t position = 0; position < lines.size(); ++position) {
    const LineEntry& entry = lines[position];
    // A negative item index ends the list; entries after it are not looked at.
    if (entry.item < 0) break;
    const item5_def& it = *trn->GetItem(entry.item);
    // Promotion lines print in the promotion section below.
    if (DifferKind(it)) continue;
    if (preOrderSection) preOrderSection(*trn, 1, job, entry.item);
    // Groups count from 1, so group 1 adds to element 0.
    groupTotal[entry.group - 1] += it.Amount;
    std::string text = ItemName(it);
    std::string ownLine;
    // A free text replaces the product's name unless kShowDescriptionWithFreetext is set. With
    // that flag the name stays, and the free text goes on a line of its own if
    // RCTBILL_DESCWITHFREETEXT allows it; the item's kFreeTextOwnLine flag supplies the default.
    if (it.FreeText) {
      const char* free = trn->GetFreeText(it.FreeText);
      if (free && !(it.PluFlags & kShowDescriptionWithFreetext)) text = free;
      else if (free && SettingInt("RCTBILL_DESCWITHFREETEXT", (it.PromoFlags & kFreeTextOwnLine) ? 1 : 0)) ownLine = free;
    }
    // Without a printable quantity four blanks stand in its place, so the description still starts
    // indented. The length of this text is also the indent of the extra lines below.
    const std::string qty = it.ProdType != 31 && it.Quantity > 0.001 ? FormatQuantity(it.Quantity) : Format("%4s", "");
    SpoolWrite(job, qty);
    PrintDescription(job, text, static_cast<int>(qty.size()), (it.LineFlags & kRefund) != 0);
    if (it.ProdType == 31) SpoolWrite(job, "\n");
    else SpoolPrintf(job, "%s\n", FormatMoneyStr(it.Amount, 0, 0).c_str());
    if (!ownLine.empty()) SpoolPrintf(job, "%*s%s\n", static_cast<int>(qty.size()), "", ownLine.c_str());
    if (unitPriceMode && it.Quantity != 1 && it.Quantity > 0.001)
      SpoolPrintf(job, "%*s%s @ %s\n", static_cast<int>(qty.size()), "", brenlo::text::TrimRight(FormatQuantity(it.Quantity)).c_str(),
                  brenlo::text::TrimBlanks(FormatMoneyStr(it.Price, 1, 0)).data());
    // This takes the position in the sorted lines, not the item's index in the transaction.
    PrintSplitLine(static_cast<int>(position), job, false);
  }
}

// The promotion groups are collected in one string and written in one go, in the order of the
// calls.
void CTransaction::CReceipt::PrintPromotionLines(SpoolJob* job) {
  std::string lines;
  PromoLinesText(lines, promoDiscSub1, cntDiscSub1, promoRate);
  PromoLinesText(lines, promoDiscSub2, cntDiscSub2, promoRate);
  PromoLinesText(lines, promoItems, cntPromoItems, promoRate);
  PromoLinesText(lines, promoDiscDiff2, cntDiscDiff2, promoRate);
  SpoolWrite(job, lines);
}

// Writes the receipt into a job that stays the caller's to finish: Print closes it for the
// printer, while PrintToPath takes its text and cancels it. A null job prints nothing and gives 0.
int CTransaction::CReceipt::PrintReceiptTo(SpoolJob* job, int w, bool fullHead) {
  if (!job) return 0;
  width = w;
  int mode = 0;
  if (tillFound) tillCfg.GetField("RctUnitPrice", mode);
  // Modes other than 0, 1 and 2 count as 0, which leaves out the unit price lines; a stored 3
  // therefore acts like 0.
  unitPriceMode = mode >= 0 && mode <= 2 ? mode : 0;
  const trnhead_def& h = trn->head;
  // Wastage ends here with its head lines and item summary: no total, tender or VAT section
  // follows, and fullHead makes no difference.
  if (h.StateFlags & trnflags::kWastage) {
    PrintHeadLines(job);
    PrintItemSummary(job);
    return 1;
  }
  if (fullHead) PrintHeadLines(job);
  PrintHeader(job);
  Breakdown();
  PrintItemLines(job);
  PrintPromotionLines(job);
  receiptTotal = itemsTotal;
  SpoolAttr(job, "bold");
  SpoolWrite(job, kRule);
  SpoolPrintf(job, "%18sTOTAL DUE %4s%s\n", "", "", FormatMoneyStr(itemsTotal, 1, 0).c_str());
  if (g_AltCurrencyEnable) SpoolPrintf(job, "%20s%19s\n", "", FormatMoneyStr(itemsTotal, 1, 1).c_str());
  SpoolAttr(job, "notbold");
  SpoolWrite(job, kRule);
  if (auto preOrderSection = brenlo::printing::PrintingHooksGet().preOrderPrintSection)
    preOrderSection(*trn, 2, job, 0);
  PrintPromoSavings(job, 1);
  PrintPromoSavings(job, 2);
  if (trn->PaymentCount() > 0) {
    SpoolAttr(job, "bold");
    PrintTenderAnalysis(job);
  }
  // The card server's lines of the card attached to the sale.
  const int loyType = CfgSysInt("LoyType");
  if (loyType == 3) {
    std::string card;
    if (BRPrintCardSection(*trn, card, width)) SpoolWrite(job, card);
  }
  if (loyType != 3) PrintLoyalty(job);
  PrintVoidedItems(job);
  PrintVatAndFooter(job, width);
  return 1;
}

// Returns 1 if a loyalty card is on the sale. Without a card nothing is printed, except that with
// LoyType 4 the entry times still appear when SL_RECEIPT_EX_ALWAYS is set.
int CTransaction::CReceipt::PrintLoyalty(SpoolJob* job) {
  const bool checkIn = CfgSysInt("LoyType") == 4;
  if (!brenlo::printing::LoyaltyCardOnSale(*trn)) {
    int always = 0;
    IniGetInt(nullptr, "SL_RECEIPT_EX_ALWAYS", &always);
    if (checkIn && always) PrintEntryTimes(job, *trn);
    return 0;
  }
  brenlo::printing::LoyaltyCardLines(*trn, itemsTotal, job);
  if (checkIn) PrintEntryTimes(job, *trn);
  brenlo::printing::LoyaltyMemberLines(*trn, job);
  return 1;
}

int CTransaction::CReceipt::Print() {
  // The printer chosen for the sale, else the one its payment method names, else this till's.
  const std::string printer = brenlo::printing::ReceiptPrinterFor(*trn);
  // A room's combined bill prints the stay's events through the accounts.
  if (trn->head.ExtraFlags & trnflags::kRoomAccountSettle) return brenlo::printing::PrintRoomBill(*trn, printer);
  if (brenlo::spooler::IsSlipPrinter(printer)) {
    // The name is compared after its first two characters. The length of 5 takes in the
    // terminating zero, so "00SLIP" matches and "00SLIP2" does not. Other slip printers get a new
    // sheet just when the sale has no slip line and no slip page yet.
    const bool newSheet = strncasecmp(printer.c_str() + 2, "SLIP", 5) == 0 || (trn->head.SlipLineCount == 0 && trn->head.SlipPage == 0);
    return brenlo::printing::SlipReceipt(*trn, printer, newSheet, false);
  }
  SpoolJob* job = brenlo::spooler::spoolw_open(printer.c_str());
  if (!job) return 0;   // no receipt printer set ("FF..."): nothing printed
  PrintReceiptTo(job, 40, true);
  PrintTickets(job, 1);
  SpoolWrite(job, "\n\n\n\n\n\n");
  SpoolAttr(job, "cut");
  // The sale is marked as receipted after the job has been handed over; if that fails the flag
  // stays as it was and the caller gets 0.
  if (brenlo::spooler::spoolw_close(job, 1) != 0) return 0;
  trn->head.StateFlags2 |= trnflags::kReceipted;
  return 1;
}

// Prints the voided items under the head lines and server block, with no total or tender section.
// It does not set kReceipted.
int CTransaction::CReceipt::PrintVoidReceipt() {
  SpoolJob* job = brenlo::spooler::spoolw_open(ReceiptPrinter().c_str());
  if (!job) return 0;
  width = 40;
  PrintHeadLines(job);
  PrintServerBlock(job);
  SpoolWrite(job, "\n");
  PrintVoidedItems(job);
  SpoolWrite(job, "\n\n\n\n\n\n");
  SpoolAttr(job, "cut");
  return brenlo::spooler::spoolw_close(job, 1) == 0 ? 1 : 0;
}

// As with PrintReceiptTo, opening and closing the job is the caller's part; the cut already comes
// with PrintBillFooter.
int CTransaction::CReceipt::PrintBillTo(SpoolJob* job, int options) {
  if (!job) return 0;
  width = 40;
  const int till = tillFound ? tillCfg.m_Rec.TillNo : g_TillNo;
  brenlo::printing::PrintBillHeader(job, till, options);
  PrintServerBlock(job);
  const trnhead_def& h = trn->head;
  if (h.TblNo) SpoolPrintf(job, "TABLE %s%s\n", TableNumberText().c_str(), h.ncovers ? Format("COVERS %d", h.ncovers).c_str() : "");
  if (brenlo::printing::BillShowsCustomer()) brenlo::printing::PrintCustomerLinesBill(job, *trn);
  SpoolWrite(job, "\n");
  Breakdown();
  PrintItemLines(job);
  PrintPromotionLines(job);
  SpoolAttr(job, "bold");
  SpoolWrite(job, kRule);
  SpoolPrintf(job, "%18sTOTAL DUE %4s%s\n", "", "", FormatMoneyStr(itemsTotal, 1, 0).c_str());
  SpoolAttr(job, "notbold");
  SpoolWrite(job, kRule);
  if (auto preOrderSection = brenlo::printing::PrintingHooksGet().preOrderPrintSection)
    preOrderSection(*trn, 2, job, 0);
  int subTotals = 0;
  // The group totals need all three: the till's row, a readable SubTotBill column and a value
  // other than 0.
  if (tillFound && tillCfg.GetField("SubTotBill", subTotals) && subTotals) PrintGroupTotals(job);
  if (trn->PaymentCount() > 0) {
    SpoolAttr(job, "bold");
    PrintTenderAnalysis(job);
  }
  brenlo::printing::PrintBillFooter(job, till);
  return 1;
}

int CTransaction::CReceipt::PrintToPath(const std::string& path) {
  trn->BuildPrintGroups();
  const trnhead_def& h = trn->head;
  if (h.ExtraFlags & trnflags::kRoomAccountSettle) return 0;   // the room-account bill comes with the accounts
  // A sale that is neither cashed off nor wastage gives 0, and no file is written.
  if (!(h.StateFlags2 & trnflags::kCashedOff) && !(h.StateFlags & trnflags::kWastage)) return 0;
  CCfgTill till;
  if (!till.Equ(static_cast<int>(trn->GetOwnerTill()))) return 0;
  SpoolJob* job = brenlo::spooler::SpoolTextJob();
  PrintReceiptTo(job, 40, true);
  const std::vector<std::string> lines = brenlo::printing::PlainLines(brenlo::spooler::SpoolJobText(job));
  // The job served just to render the text, so it is cancelled rather than closed. Its text has to
  // be taken before this.
  brenlo::spooler::spoolw_cancel(job);
  const std::string disk = brenlo::paths::Map(path);
  return !disk.empty() && brenlo::text::WriteTextFileAtomic(disk, lines) ? 1 : 0;
}
