// The head of receipts and the small pieces every body shares: the shop's header lines, the opening
// lines, the server and table lines, descriptions, the wastage summary, group totals and the ending.
#include <cmath>
#include <cstring>
#include <ctime>

#include "db/records/CatalogueRecords.h"
#include "db/records/SiteRecords.h"
#include "platform/text/CheckedFormat.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Settings.h"
#include "till/base/TillLookups.h"
#include "till/printing/MoneyFormat.h"
#include "till/printing/CustomerLines.h"
#include "till/printing/PrintTexts.h"
#include "till/printing/PrintingHooks.h"
#include "till/printing/Receipt.h"
#include "till/transaction/Promo2.h"

using brenlo::printing::FormatMoneyStr;
using brenlo::printing::FormatQuantity;
using brenlo::printing::SettingInt;
using brenlo::spooler::SpoolAttr;
using brenlo::spooler::SpoolPrintf;
using brenlo::spooler::SpoolWrite;
using brenlo::text::Format;

// Loads the configuration of the till that owns the transaction, or of this till when no owner is
// recorded. tillFound stays 0 without a row, and the printing methods test it before they read
// tillCfg.
CTransaction::CReceipt::CReceipt(CTransaction& tran) : tran_(tran), trn(&tran) {
  int till = static_cast<int>(tran.GetOwnerTill());
  if (till == 0) till = g_TillNo;
  tillFound = tillCfg.Equ(till);
}

CTransaction::CReceipt::~CReceipt() = default;

std::string CTransaction::CReceipt::ReceiptPrinter() { return GetReceiptPrinterNameStr(g_TillNo); }

std::string CTransaction::CReceipt::ItemName(const item5_def& item) const {
  // A promotion PLU is looked up as a promotion first. If that record is missing the product is
  // tried, and the bare number is the last resort.
  if (item.PluID > brenlo::printing::kPromoPluBase && item.PluID <= brenlo::printing::kPromoPluBase + 99) {
    CPromo2 promo;
    if (promo.Equ(static_cast<int>(item.PluID - brenlo::printing::kPromoPluBase)))
      return std::string(promo.m_Rec.Description, strnlen(promo.m_Rec.Description, sizeof promo.m_Rec.Description));
  }
  CProduct product;
  if (product.Equ(item.PluID)) return product.GetDescription();
  return Format("%llu", static_cast<unsigned long long>(item.PluID));
}

void CTransaction::CReceipt::PrintShopHeader(SpoolJob* job, int mode) {
  const int noHeader = SettingInt("NORCTHEADER", 0);
  int bottom = 0;
  if (tillFound) tillCfg.GetField("RctHdrBottom", bottom);
  // Holds 5, one past the last line index, when the header belongs at the foot. Mode 0 then starts
  // at 5 with last at 4, so its loop prints no line. Mode 1 prints Name1 alone.
  hdrAtBottom = bottom ? 5 : 0;
  int first = 0, last = 4;
  if (mode == 0) first = hdrAtBottom;
  else if (mode == 1) last = 0;
  SpoolAttr(job, "tall");
  if (!noHeader) {
    for (int i = first; i <= last; ++i) {
      std::string line;
      if (!CfgSysGetString(Format("Name%d", i + 1).c_str(), line)) continue;
      line = brenlo::text::TrimRight(line);
      // An unset or blank name is skipped without leaving an empty line.
      if (line.empty()) continue;
      // Centred on a fixed 40 columns, whatever the width of the receipt: 10 characters get a
      // field of 25 and so 15 blanks in front.
      SpoolPrintf(job, "%*s\n", static_cast<int>(line.size() + 40) / 2, line.c_str());
    }
  }
  SpoolAttr(job, "nottall");
}

void CTransaction::CReceipt::PrintHeadLines(SpoolJob* job) {
  // Must stay ahead of the footer, as this call sets hdrAtBottom, which PrintVatAndFooter tests.
  PrintShopHeader(job, 0);
  const trnhead_def& h = trn->head;
  int daySeq = 0;
  if (tillFound) tillCfg.GetField("DaySeqNoReceipt", daySeq);
  if (daySeq) {
    const bool big = SettingInt("BIGDAYSEQNO", 0) != 0;
    if (big) SpoolAttr(job, "wide");
    std::string text;
    // The text comes from the configuration and may not suit a single number; the plain number is
    // printed when the check fails.
    if (!brenlo::text::FormatChecked(brenlo::printing::ConfigText("DaySeqNoReceipt", "Order %d"),
                                     {static_cast<int>(h.DaySeqNo)}, text))
      text = Format("%u", h.DaySeqNo);
    SpoolWrite(job, text + "\n");
    if (big) SpoolAttr(job, "notwide");
    SpoolWrite(job, "\n");
  }
  // Read here for PrintDescription, so descriptions printed before the head lines are cut to one
  // line unless the caller has set the field.
  CfgSysGetInt("MultiLineDesc", &multiLineDesc);
  if (SettingInt("TRANNO_RCT", 1))
    SpoolPrintf(job, "%9s   ", CTransaction::FormatTrnNo(h.TrnNo).c_str());
  // The till recorded in the transaction comes first, then its owner, then this till.
  int terminal = h.Till ? h.Till : static_cast<int>(trn->GetOwnerTill());
  if (terminal == 0) terminal = g_TillNo;
  std::string date, time;
  brenlo::printing::DateTimeText(static_cast<std::time_t>(h.DateTimeEnd ? h.DateTimeEnd : h.DateTimeStart), date, time);
  SpoolPrintf(job, "%s %3d %s %s\n", brenlo::printing::ConfigText("BILL_Terminal", "TERM").c_str(), terminal,
              date.c_str(), time.c_str());
  // Print sets this flag once its job is closed, so head lines rendered after that carry the copy
  // heading.
  if (h.StateFlags2 & trnflags::kReceipted) SpoolWrite(job, " ********** COPY RECEIPT **********\n\n");
  if (h.ModeFlags & trnflags::kReverse) brenlo::printing::PrintReverseText(job);
  if (h.StateFlags & trnflags::kWastage) SpoolWrite(job, "\nWASTAGE RECEIPT\n===============\n");
}

void CTransaction::CReceipt::PrintServerBlock(SpoolJob* job) {
  const trnhead_def& h = trn->head;
  // Without a server number the last server on the transaction is shown.
  const int number = h.SrvNo ? h.SrvNo : h.ServerIDLast;
  std::string name;
  CServer server;
  if (server.Equ(number)) name = std::string(server.m_Rec.Name, strnlen(server.m_Rec.Name, sizeof server.m_Rec.Name));
  name = brenlo::text::TrimRight(name).substr(0, 19);
  // A server without a record or with a blank name still gets a line, as in "SERVER 12 : Server
  // 12".
  if (name.empty()) name = Format("Server %d", number);
  if (trn->IsTraining()) SpoolPrintf(job, "************  TRAINING %d  ***********\n", number);
  else SpoolPrintf(job, "SERVER %d : %s\n", number, name.c_str());
}

brenlo::printing::PrintingHooks& brenlo::printing::PrintingHooksGet() {
  // Created on the first call, so a hook can be filled during start-up whatever the order of
  // initialisation. It is returned by reference and shared by all callers.
  static PrintingHooks h;
  return h;
}

void CTransaction::CReceipt::PrintHeader(SpoolJob* job) {
  PrintServerBlock(job);
  // A bill lodged with a card terminal carries the number the customer pays it by at the terminal.
  if (auto* reference = brenlo::printing::PrintingHooksGet().eftBillReference) {
    // A reference of 0 means there is none, and no line is printed.
    if (const int ref = reference(*trn)) {
      SpoolAttr(job, "bold");
      SpoolAttr(job, "wide");
      SpoolAttr(job, "tall");
      SpoolPrintf(job, "EFT: %d\n", ref);
      SpoolAttr(job, "nottall");
      SpoolAttr(job, "notwide");
      SpoolAttr(job, "notbold");
    }
  }
  const trnhead_def& h = trn->head;
  if (h.TblNo) {
    const int billMode = SettingInt("BILLMODE", 0);
    if (billMode == 2) SpoolAttr(job, "wide");
    if (SettingInt("TABLENAMEONRCT", 0)) {
      std::string name;
      CTable table;
      if (table.Equ(h.TblNo)) {
        name = brenlo::text::TrimRight(std::string(table.m_Rec.Name, strnlen(table.m_Rec.Name, sizeof table.m_Rec.Name)));
        if (h.Split) name += Format(".%d", h.Split);
      } else {
        name = TableNumberText();
      }
      // The precision of w - 1 leaves at least one blank before COVERS: in a field of 26 a name is
      // cut at 25 characters.
      const int w = billMode ? 13 : 26;
      SpoolPrintf(job, "%-*.*s", w, w - 1, name.c_str());
    } else {
      SpoolPrintf(job, "TABLE %s ", TableNumberText().c_str());
    }
    if (billMode == 2) SpoolAttr(job, "notwide");
    if (h.ncovers) SpoolPrintf(job, "COVERS %-d", h.ncovers);
    SpoolWrite(job, "\n");
  }
  // The customer at the head unless the till puts it at the foot.
  int customerAtFoot = 0;
  if (tillFound) tillCfg.GetField("ReceiptCustInfoPos", customerAtFoot);
  if (brenlo::printing::ReceiptShowsCustomer() && customerAtFoot == 0) brenlo::printing::PrintCustomerLines(job, *trn);
  SpoolWrite(job, "\n");
}

// Table 12 gives "12", and its split 2 gives "12.2".
std::string CTransaction::CReceipt::TableNumberString() const {
  std::string text = Format("%d", static_cast<int>(trn->head.TblNo));
  if (trn->head.Split) text += Format(".%d", trn->head.Split);
  return text;
}

std::string CTransaction::CReceipt::TableNumberText() const { return Format("%-6s", TableNumberString().c_str()); }

// Writes the description and leaves the print position where the amount follows. The result is the
// number of extra lines begun.
int CTransaction::CReceipt::PrintDescription(SpoolJob* job, const std::string& text, int column, bool isRef) {
  int lineEnds = 0;
  // Eight columns are reserved for the amount: a width of 40 and a column of 4 leave 28. The
  // minimum of 1 matters because space is also the step of the loops below, which would not end
  // with 0.
  const int space = std::max(1, width - column - 8);
  if (!isRef) {
    SpoolPrintf(job, "%-*.*s", space, space, text.c_str());
    if (multiLineDesc)
      for (size_t at = static_cast<size_t>(space); at < text.size(); at += static_cast<size_t>(space)) {
        SpoolPrintf(job, "\n%*s%-*.*s", column, "", space, space, text.c_str() + at);
        ++lineEnds;
      }
    return lineEnds;
  }
  // " (REF)" takes 6 characters, so a space of 28 leaves 22 for text on the same line.
  const int small = std::max(1, space - 6);
  std::string rest = multiLineDesc ? text : text.substr(0, static_cast<size_t>(space));
  while (static_cast<int>(rest.size()) > space) {
    SpoolPrintf(job, "%-*.*s\n%*s", space, space, rest.c_str(), column, "");
    rest.erase(0, static_cast<size_t>(space));
    ++lineEnds;
  }
  if (static_cast<int>(rest.size()) <= small) {
    SpoolPrintf(job, "%-*s (REF)", small, rest.c_str());
  } else {
    // A rest of 23 to 28 characters leaves no room for the mark, which moves to the next line.
    // Right-aligned to width - 8 it ends at column 32, where the description field ends, so the
    // amount keeps its place.
    SpoolPrintf(job, "%-*s\n%*s", space, rest.c_str(), width - 8, " (REF)");
    ++lineEnds;
  }
  return lineEnds;
}

void CTransaction::CReceipt::PrintItemSummary(SpoolJob* job) {
  for (int i = 0; i < trn->ItemCount(); ++i) {
    const item5_def& it = *trn->GetItem(i);
    if (IsVoid(it)) continue;
    CProduct product;
    // Items without a product record, promotion lines for example, are left out of the summary.
    if (!product.Equ(it.PluID)) continue;
    SpoolPrintf(job, "%s%-16.16s %s%s\n", FormatQuantity(it.Quantity).c_str(), product.GetDescription().c_str(), "", "");
  }
  SpoolWrite(job, std::string(32, '*') + "\n");
}

int CTransaction::CReceipt::PrintGroupTotals(SpoolJob* job) {
  static const char* const kNames[3] = {"FOOD", "DRINK", "OTHER"};
  bool any = false;
  for (int g = 0; g < 3; ++g) {
    // A group without an amount gets no line; the result is 0 when all three are empty.
    if (groupTotal[g] == 0) continue;
    SpoolPrintf(job, "%18sTOTAL %-7s %s\n", "", kNames[g], FormatMoneyStr(groupTotal[g], 1, 0).c_str());
    any = true;
  }
  return any ? 1 : 0;
}

// Closes the job as well, so it must be the last call on it and the caller must not close it
// again.
void CTransaction::CReceipt::PrintFeedAndCut(SpoolJob* job) {
  SpoolWrite(job, "\n\n\n\n\n\n");
  SpoolAttr(job, "cut");
  brenlo::spooler::spoolw_close(job, 1);
}

// Options 1 prints the PLU as digits, 3 the code from the Barcodes row as digits, and 5 the PLU as
// bars.
int CTransaction::CReceipt::PrintBarcode(SpoolJob* job, uint64_t plu, int options) {
  if (!(options & 1)) return 0;
  uint64_t code = plu;
  if (options & 2) {
    code = 0;
    CBarc barcodes;
    const std::string sql = Format("SELECT * FROM Barcodes WHERE PLU=%llu", static_cast<unsigned long long>(plu));
    std::string text;
    // Without a row nothing is printed; the PLU does not step in for a missing barcode.
    if (!barcodes.MoveFirst(sql.c_str()) || !barcodes.GetField("Barcode", text)) return 0;
    long long value = 0;
    if (!brenlo::text::ParseInt(brenlo::text::TrimBlanks(text), value) || value <= 0) return 0;
    code = static_cast<uint64_t>(value);
  }
  if (code == 0) return 0;
  // Filled with zeros to 13 digits: 123 becomes 0000000000123. A longer code keeps all its digits.
  const std::string digits = Format("%013llu", static_cast<unsigned long long>(code));
  if (!(options & 4)) {
    SpoolPrintf(job, "    %s\n", digits.c_str());
    return 1;
  }
  // Bar height 64 dots, module width 2, then the code as system 4 in one line of three attribute groups.
  std::string line = Format("\x1b!hex 1D 68 %02X\x1b!hex 1D 77 %02X\x1b!hex 1D 6B 04", 64, 2);
  // Each digit is sent as the hex value of its character, so 5 becomes 35; the 00 after the loop
  // ends the data for the printer.
  for (char c : digits) line += Format(" %02X", static_cast<unsigned char>(c));
  SpoolWrite(job, line + " 00\n");
  return 1;
}
