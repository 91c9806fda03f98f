// The deposit's printouts: the voucher (customer and store copies) on the receipt printer, the report
// of one deposit and the list report on the report printer.
#include <cstring>
#include <ctime>
#include <string>

#include "db/records/CatalogueRecords.h"
#include "db/records/SiteRecords.h"
#include "platform/text/Text.h"
#include "till/accounts/BackedUpTables.h"
#include "till/accounts/Deposits.h"
#include "till/accounts/ReportJob.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/MoneyFormat.h"
#include "till/base/Settings.h"
#include "till/base/TillLookups.h"
#include "till/spooler/SpoolOptions.h"
#include "till/spooler/SpoolWriter.h"
#include "till/transaction/Transaction.h"

using brenlo::spooler::SpoolAttr;
using brenlo::spooler::SpoolJob;
using brenlo::spooler::SpoolPrintf;
using brenlo::spooler::SpoolWrite;
using brenlo::text::Format;

namespace {

int Setting(const char* key, int preset) {
  int v = preset;
  IniGetInt(nullptr, key, &v);
  return v;
}

std::string Text(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

std::string TimeText(const SYSTEMTIME& t, const char* format) {
  std::tm tm{};
  tm.tm_year = t.wYear - 1900;
  tm.tm_mon = t.wMonth - 1;
  tm.tm_mday = t.wDay;
  tm.tm_hour = t.wHour;
  tm.tm_min = t.wMinute;
  tm.tm_sec = t.wSecond;
  char out[64];
  std::strftime(out, sizeof out, format, &tm);
  return out;
}

std::string NowText(const char* format) {
  const std::time_t t = DepositClockNow();
  std::tm tm{};
  localtime_r(&t, &tm);
  char out[64];
  std::strftime(out, sizeof out, format, &tm);
  return out;
}

char Currency() { return brenlo::printing::PrinterCurrencySymbol(0); }

}  // namespace

SpoolJob* AccountsReportJob() {
  std::string printer;
  if (!CfgTillGetString("PrRpt", printer)) return nullptr;
  printer = brenlo::text::TrimRight(printer);
  if (printer.empty()) return nullptr;
  return brenlo::spooler::spoolw_open(printer.c_str());
}

void AccountsReportHeader(SpoolJob* job) {
  SpoolAttr(job, "tall");
  if (Setting("NORCTHEADER", 0) == 0) {
    for (int i = 1; i <= 5; ++i) {
      std::string line;
      if (!CfgSysGetString(Format("Name%d", i).c_str(), line)) continue;
      line = brenlo::text::TrimRight(line);
      if (!line.empty()) SpoolPrintf(job, "%*s\n", static_cast<int>(line.size() + 40) / 2, line.c_str());
    }
    SpoolWrite(job, "\n");
  } else {
    SpoolPrintf(job, "%s\n\n", "Pexon EPOS Dealer");
  }
}

int CDepositControl::PrintVoucher(int customerCopy, int32_t id, uint64_t plu) {
  if (!DepositsAllowed(true)) return 0;
  deposit_def d = DepositEmpty();
  d.ID = id;
  if (!Query(d)) {
    LogPrintf("CDepositControl::PrintVoucher error 2 %d", GetLastError());
    return 0;
  }
  std::string printer;
  int error = 0;
  bool slip = false;
  // A slip printer ("SLIP" after the till digits, in any case) prints no voucher.
  if (!GetReceiptPrinterName(g_TillNo, printer, error, slip) || brenlo::text::EqualNoCase(printer.substr(0, 4), "SLIP")) return 0;
  SpoolJob* job = brenlo::spooler::spoolw_open(GetReceiptPrinterNameStr(g_TillNo).c_str());
  if (!job) return 0;
  const int withBarcode = Setting("DEPOSITVOUCHERWITHBARCODE", 1);
  const int withBooking = Setting("DEPOSITVOUCHERWITHBOOKING", 0);
  const int inReceipt = Setting("DEPOSITINFORCT", 0);

  AccountsReportHeader(job);
  SpoolAttr(job, "wide");
  std::string title;
  CProduct product;
  if (product.Equ(plu)) title = brenlo::text::TrimRight(product.GetDescription());
  if (title.empty()) title = "DEPOSIT VOUCHER";
  SpoolPrintf(job, "%*s\n", static_cast<int>(title.size()) / 2 + 10, title.c_str());
  SpoolAttr(job, "nottall2");
  SpoolPrintf(job, "             %s Copy\n\n", customerCopy ? "Customer" : "  Store");
  if (!customerCopy) {
    SpoolAttr(job, "bold");
    SpoolWrite(job, "****** Not valid for payment ******\n");
    SpoolAttr(job, "notbold");
  }
  SpoolPrintf(job, "%9s  Term %3d", CTransaction::FormatTrnNo(d.ParentTrnno).c_str(), g_TillNo);
  SpoolPrintf(job, "  %s\n", NowText("%d/%m/%y %H:%M:%S").c_str());
  SpoolPrintf(job, "Server %d", d.SrvNo);
  CServer server;
  if (server.Equ(d.SrvNo)) SpoolPrintf(job, ": %s", Text(server.m_Rec.Name, sizeof server.m_Rec.Name).c_str());
  SpoolWrite(job, "\n");
  if (withBarcode) {
    // ESC/POS GS h (height 64 dots), GS w (module 3) and GS k (CODE39) on one line.
    std::string line = Format("\x1b!hex 1D 68 %02X\x1b!hex 1D 77 %02X\x1b!hex 1D 6B 04", 64, 3);
    for (char c : Format("%07d", d.ID)) line += Format(" %02X", static_cast<unsigned char>(c));
    SpoolWrite(job, line + " 00\n\n");
  }
  SpoolAttr(job, "bold");
  SpoolAttr(job, "wide");
  SpoolPrintf(job, "ID Ref: %d\n", d.ID);
  if (withBooking) {
    SpoolAttr(job, "notwide");
    if (d.BookID) SpoolPrintf(job, "Booking ID %d not found\n", d.BookID);   // bookings are not kept at this till
    SpoolAttr(job, "wide");
  }
  const std::string amount = "AMOUNT: " + brenlo::printing::FormatMoneyStr(d.Value, 1, 0);
  SpoolPrintf(job, "\n%s", amount.c_str());
  SpoolPrintf(job, "\n%.*s\n", static_cast<int>(amount.size()), "----------------------------------------");
  SpoolAttr(job, "notbold");
  SpoolAttr(job, "nottall2");
  SpoolWrite(job, d.IssueType ? "\nIssued as change for:\n" : "\nPaid in by:\n");
  SpoolPrintf(job, "%s\n", Text(d.CustomerName, sizeof d.CustomerName).c_str());
  if (inReceipt & 1) SpoolPrintf(job, "%s\n", Text(d.Description, sizeof d.Description).c_str());
  SpoolWrite(job, "\n\n\n\n\n");
  SpoolAttr(job, "cut");
  return brenlo::spooler::spoolw_close(job, 1) == 0 ? 1 : 0;
}

void DepositReport(const deposit_def& d) {
  SpoolJob* job = AccountsReportJob();
  if (!job) return;
  const char* format = "%d/%m/%Y  %H:%M";
  SpoolAttr(job, "wide");
  SpoolWrite(job, "  DEPOSIT REPORT\n");
  SpoolWrite(job, "  **************\n");
  SpoolAttr(job, "notwide");
  SpoolWrite(job, "  This report is not valid as payment\n\n");
  SpoolPrintf(job, "Deposit ID:  %d\n", d.ID);
  SpoolPrintf(job, "Date/Time:   %s\n", TimeText(d.CreationTime, format).c_str());
  SpoolPrintf(job, "Amount:      %c%.2f\n", Currency(), d.Value / 100.0);
  SpoolWrite(job, "Customer:\n");
  SpoolPrintf(job, "%s\n", Text(d.CustomerName, sizeof d.CustomerName).c_str());
  SpoolPrintf(job, "%s\n", Text(d.Description, sizeof d.Description).c_str());
  SpoolPrintf(job, "Status:      %s\n", DepositStatusText(d.Status));
  const std::string used = TimeText(d.UseTime, format);
  if (d.Status == kDepositCancelled) SpoolPrintf(job, "Cancelled on: %s\n", used.c_str());
  if (d.Status == kDepositRefunded) SpoolPrintf(job, "Refunded on: %s\n", used.c_str());
  if (d.Status == kDepositUsed) {
    SpoolPrintf(job, "used on:      %s\n", used.c_str());
    SpoolPrintf(job, "Amount used:  %c%.2f\n", Currency(), d.ValueUsed / 100.0);
  }
  SpoolWrite(job, "\n");
  SpoolPrintf(job, "Printed on:       %s\n", NowText(format).c_str());
  SpoolWrite(job, "-----------------------------------\n");
  SpoolWrite(job, "\n\n\n\n\n");
  SpoolAttr(job, "cut");
  brenlo::spooler::spoolw_close(job, 1);
}

bool DepositListReport(const std::string& query, int filter, const std::string& sortKey, bool ascending) {
  SpoolJob* job = AccountsReportJob();
  if (!job) return false;
  brenlo::spooler::SpoolAskDestination(1);
  SpoolAttr(job, "notwide");
  SpoolWrite(job, "        DEPOSIT LIST REPORT\n");
  SpoolWrite(job, "        *******************\n");
  SpoolPrintf(job, "Date/Time:   %s\n", NowText("%d/%m/%Y  %H:%M").c_str());
  SpoolPrintf(job, "%s\n", ("List of " + std::string(filter == -1 ? "All" : DepositStatusText(filter)) + " deposits").c_str());
  SpoolWrite(job, "Sorted by:\n");
  SpoolPrintf(job, "  %s (%s)\n\n", sortKey.c_str(), ascending ? "ascending" : "descending");
  const int withTime = Setting("DEPOSITWITHBOOKINGTIME", 0);
  CDeposits rows;
  int count = 0;
  int64_t total = 0;
  for (int more = rows.OpenGet(query.c_str()); more; more = rows.MoveNext(1)) {
    rows.GetFields();
    if (count == 0) {
      SpoolWrite(job, "Name\n");
      SpoolWrite(job, "    ID   Date/Time      Amount   Status\n");
      SpoolWrite(job, "------ -------------- -------- --------\n");
    }
    std::string booking;
    SYSTEMTIME at{};
    if (rows.BookID && !rows.IsFieldNull("TimePoint") && rows.GetField("TimePoint", at))
      booking = TimeText(at, withTime ? "%d/%m/%y %H:%M" : "%d/%m/%y");
    const int width = 39 - static_cast<int>(booking.size());
    SpoolPrintf(job, "%-*.*s", width, width, Text(rows.CustomerName, sizeof rows.CustomerName).c_str());
    SpoolPrintf(job, "Ev %s\n", booking.c_str());
    SpoolPrintf(job, "%06d %14s %7.2f %9s\n", rows.ID, TimeText(rows.CreationTime, "%d/%m/%y %H:%M").c_str(), rows.Value / 100.0,
                DepositStatusText(rows.Status));
    ++count;
    total += rows.Value;
  }
  if (count) {
    SpoolWrite(job, "\n");
    const std::string line = Format("Total %d deposit%s, value %c%.2f", count, count > 1 ? "s" : "", Currency(), total / 100.0);
    SpoolWrite(job, line);
    SpoolPrintf(job, "\n%s\n\n", std::string(line.size(), '=').c_str());
  } else {
    SpoolWrite(job, "\nNo deposits found\n\n");
  }
  brenlo::spooler::spoolw_close(job, 1);
  brenlo::spooler::SpoolAskDestination(0);
  return true;
}
