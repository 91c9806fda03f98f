/*
 * Prints receipts and customer bills through CReceipt or a registered receipt maker, and supplies
 * a bill's header and footer. The transaction's void flag and the till mode select the receipt, so
 * makers have to be registered before the first one prints. A bill is flagged on its transaction
 * only after its job has closed successfully. A separate helper turns job text back into plain
 * lines.
 */
#include "till/printing/bodies/Bodies.h"

#include <cstring>
#include <ctime>

#include "db/records/SettingsRecords.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/printing/PrintTexts.h"
#include "till/printing/Receipt.h"

using brenlo::spooler::SpoolAttr;
using brenlo::spooler::SpoolPrintf;
using brenlo::spooler::SpoolWrite;
using brenlo::text::Format;

namespace brenlo::printing {

namespace {
// Indexed directly by kind 1 or 2; slot 0 stays empty. An empty slot means the standard receipt.
ReceiptMaker g_ReceiptMakers[3] = {};
}  // namespace

void ReceiptMakerSet(int canteenKind, ReceiptMaker maker) {
  if (canteenKind >= 1 && canteenKind <= 2) g_ReceiptMakers[canteenKind] = maker;
}

int PrintReceipt(CTransaction& tran) {
  if (tran.head.StateFlags & trnflags::kVoid) return CTransaction::CReceipt(tran).PrintVoidReceipt();
  // Bits 1 and 2 of the till mode: mode 4 gives kind 2, while mode 6 gives 3, which has no maker
  // and prints the standard receipt.
  const int kind = (g_TillMode >> 1) & 3;
  if (kind >= 1 && kind <= 2 && g_ReceiptMakers[kind]) return g_ReceiptMakers[kind](tran)->Print();
  return CTransaction::CReceipt(tran).Print();
}

int PrintCustomerBill(CTransaction& tran) {
  CCfgTill till;
  if (!till.Equ(g_TillNo)) return 0;
  // Another till's printer when one was chosen for the sale.
  const std::string printer = !tran.printerChoice.printer.empty()
                                  ? tran.printerChoice.printer
                                  : std::string(till.m_Rec.PrBil, strnlen(till.m_Rec.PrBil, sizeof till.m_Rec.PrBil));
  spooler::SpoolJob* job = spooler::spoolw_open(printer.c_str());
  if (!job) return 0;
  CTransaction::CReceipt(tran).PrintBillTo(job, 0);
  // A failed close returns before the flag and the lock, so the sale does not count as billed.
  if (spooler::spoolw_close(job, 1) != 0) return 0;
  tran.head.StateFlags |= trnflags::kBillPrinted;
  if (CfgSysInt("BillLock")) tran.LockBill();
  return 1;
}

void PrintBillHeader(spooler::SpoolJob* job, int till, int options) {
  CCfgTill row;
  int full = 0;
  if (row.Equ(till)) row.GetField("FullBillHeader", full);
  // Bit 0 of options holds the header to its first line even when the till asks for the full one.
  const int lines = full && !(options & 1) ? 5 : 1;
  SpoolAttr(job, "tall");
  for (int i = 1; i <= lines; ++i) {
    std::string line;
    if (!CfgSysGetString(Format("Name%d", i).c_str(), line)) continue;
    line = text::TrimRight(line);
    if (!line.empty()) SpoolPrintf(job, "%*s\n", static_cast<int>(line.size() + 40) / 2, line.c_str());
  }
  SpoolAttr(job, "nottall");
  std::string date, time;
  DateTimeText(std::time(nullptr), date, time);
  SpoolPrintf(job, "%-4d%-17s%s %s\n\n", CfgSysInt("Numb"), ConfigText("BILL_Header2", "CUSTOMER BILL").c_str(),
              date.c_str(), time.c_str());
}

void PrintBillFooter(spooler::SpoolJob* job, int till) {
  CCfgTill row;
  if (row.Equ(till)) {
    const int lines = row.IsExtendedBillMess() ? 6 : 3;
    bool any = false;
    for (int i = 0; i < lines; ++i) any = any || row.GetBillMess(i)[0] != 0;
    // Once one message has text, the empty ones print too, as blank lines that keep the spacing.
    for (int i = 0; any && i < lines; ++i) {
      const std::string m = text::TrimRight(row.GetBillMess(i));
      SpoolPrintf(job, "%*s\n", static_cast<int>(m.size() + 40) / 2, m.c_str());
    }
  }
  SpoolWrite(job, "\n");
  SpoolAttr(job, "logo2");
  int feed = SettingInt("BILLPRECUTFEED", 9);
  if (feed < 0 || feed > 200) feed = 9;
  // The feed has to come before the cut, to move the last printed lines past the cutter. A setting
  // outside 0 to 200 falls back to 9.
  SpoolWrite(job, std::string(static_cast<size_t>(feed), '\n'));
  SpoolAttr(job, "cut");
}

std::vector<std::string> PlainLines(const std::string& jobText) {
  std::vector<std::string> lines;
  std::string pending;
  size_t start = 0;
  while (start < jobText.size()) {
    size_t end = jobText.find('\n', start);
    if (end == std::string::npos) end = jobText.size();
    const std::string line = jobText.substr(start, end - start);
    start = end + 1;
    // From ESC ! to the line end all is dropped, and the text before it waits for the next line:
    // "AB", ESC, "!x", newline, "CD" gives the one line "ABCD".
    const size_t esc = line.find("\x1b!");
    if (esc == std::string::npos) {
      lines.push_back(pending + line);
      pending.clear();
    } else {
      pending += line.substr(0, esc);   // text before an attribute continues on the next line
    }
  }
  if (!pending.empty()) lines.push_back(pending);
  return lines;
}

}  // namespace brenlo::printing
