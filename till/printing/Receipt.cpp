/*
 * Turns a transaction into a plain text receipt, either as a job on this till's receipt printer or
 * as a text file. Both ways share Body, which reads the head, items and payments and returns lines
 * without line ends. Print adds the line ends, the feed and the cut, and marks the transaction
 * receipted once the job is closed. PrintToPath sets no flag itself and turns away a transaction
 * that is neither cashed off nor wastage.
 */
#include "till/printing/Receipt.h"

#include <cstring>
#include <ctime>

#include "db/records/CatalogueRecords.h"
#include "db/records/SalesRuleRecords.h"
#include "db/records/SettingsRecords.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/spooler/SpoolWriter.h"

using brenlo::text::Format;

namespace {
std::string Money(int32_t cents) {
  // The sign is kept apart because -5 / 100 is 0 and would lose it: -5 gives "-0.05" and -1205
  // gives "-12.05".
  const char* sign = cents < 0 ? "-" : "";
  // Widened before negating, since the lowest int32_t has no positive counterpart in 32 bits.
  const int64_t v = cents < 0 ? -int64_t{cents} : cents;
  return Format("%s%lld.%02lld", sign, static_cast<long long>(v / 100), static_cast<long long>(v % 100));
}
}  // namespace

std::vector<std::string> CTransaction::CReceipt::Body() const {
  std::vector<std::string> out;
  const trnhead_def& h = tran_.head;
  // A transaction without an end time is dated by its start.
  std::time_t end = static_cast<std::time_t>(h.DateTimeEnd ? h.DateTimeEnd : h.DateTimeStart);
  std::tm tm{};
  localtime_r(&end, &tm);
  char when[32];
  std::strftime(when, sizeof when, "%d/%m/%Y %H:%M", &tm);
  out.push_back(Format("TRAN %s  TBL %d  SRV %d", CTransaction::FormatTrnNo(h.TrnNo).c_str(), h.TblNo, h.SrvNo));
  out.push_back(when);
  out.emplace_back();
  for (int i = 0; i < tran_.ItemCount(); ++i) {
    const item5_def& it = *tran_.GetItem(i);
    if (IsVoid(it)) continue;
    CProduct prod;
    const std::string desc = prod.Equ(it.PluID) ? prod.GetDescription() : Format("%llu", static_cast<unsigned long long>(it.PluID));
    out.push_back(Format("%6.8g %-24.24s %9s", static_cast<double>(it.Quantity), desc.c_str(), Money(it.Amount).c_str()));
  }
  out.push_back(Format("%31s %9s", "TOTAL", Money(h.TotValue).c_str()));
  for (int i = 0; i < tran_.PaymentCount(); ++i) {
    const payment3_def& p = *tran_.GetPayment(i);
    CPayMeth meth;
    // Payments number their method from 0, the records from 1: PayMeth 2 reads record 3 and prints
    // as PAY3 when there is none.
    const std::string name = meth.Equ(p.PayMeth + 1) ? std::string(meth.GetName(0)) : Format("PAY%d", p.PayMeth + 1);
    out.push_back(Format("%31.31s %9s", name.c_str(), Money(p.Tender).c_str()));
    if (p.Change != 0) out.push_back(Format("%31s %9s", "CHANGE", Money(p.Change).c_str()));
  }
  if (!tran_.WifiCode().empty()) out.push_back("WIFI CODE " + tran_.WifiCode());
  return out;
}

std::string CTransaction::CReceipt::ReceiptPrinter() {
  CCfgTill till;
  if (!till.Equ(g_TillNo)) return {};
  return std::string(till.m_Rec.PrRct, strnlen(till.m_Rec.PrRct, sizeof till.m_Rec.PrRct));
}

int CTransaction::CReceipt::Print() {
  using namespace brenlo::spooler;
  const std::string printer = ReceiptPrinter();
  SpoolJob* job = spoolw_open(printer.c_str());
  if (!job) return 0;   // no receipt printer set ("FF..."): nothing printed
  for (const std::string& line : Body()) SpoolWrite(job, line + "\n");
  SpoolAttr(job, "skip 5");   // past the cutter
  SpoolAttr(job, "cut");
  if (spoolw_close(job, 1) != 0) return 0;
  // Set after the close has succeeded, so a failed job leaves the flag as it was.
  tran_.head.StateFlags2 |= trnflags::kReceipted;
  return 1;
}

int CTransaction::CReceipt::PrintToPath(const std::string& path) {
  tran_.BuildPrintGroups();
  const trnhead_def& h = tran_.head;
  if (h.ExtraFlags & trnflags::kRoomAccountSettle) return 0;   // the room-account bill comes with the accounts
  if (!(h.StateFlags2 & trnflags::kCashedOff) && !(h.StateFlags & trnflags::kWastage)) return 0;
  CCfgTill till;
  if (!till.Equ(static_cast<int>(tran_.GetOwnerTill()))) return 0;
  const std::string disk = brenlo::paths::Map(path);
  if (disk.empty() || !brenlo::text::WriteTextFileAtomic(disk, Body())) return 0;
  return 1;
}
