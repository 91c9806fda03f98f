// The aggregated account bill, the customer and room balance reports and the master backup copy with
// its messages.
#include "till/accounts/AccountBills.h"

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "db/KWDB8.h"
#include "db/records/SiteRecords.h"
#include "platform/text/Text.h"
#include "till/accounts/AccountEvents.h"
#include "till/accounts/AccountsHooks.h"
#include "till/accounts/Customer.h"
#include "till/accounts/ReportJob.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/MoneyFormat.h"
#include "till/base/Settings.h"
#include "till/screen/MsgBox.h"
#include "till/spooler/SpoolOptions.h"
#include "till/spooler/SpoolWriter.h"
#include "till/transaction/Transaction.h"

using brenlo::spooler::SpoolAttr;
using brenlo::spooler::SpoolJob;
using brenlo::spooler::SpoolPrintf;
using brenlo::spooler::SpoolWrite;
using brenlo::text::Format;

namespace {

constexpr int kPage = 100;

std::string Money(int32_t pence) { return AccountsMoney(pence); }

// The customer's name and address lines.
void CustomerBlock(SpoolJob* job, int32_t customer) {
  CCustomer1 c;
  if (!c.Equ(customer)) return;
  SpoolPrintf(job, "%s\n", c.GetDisplayName(40, 0).c_str());
  for (const std::string* line : {&c.m_Rec.Address1, &c.m_Rec.Address2, &c.m_Rec.Address3, &c.m_Rec.Postcode}) {
    const std::string text = brenlo::text::TrimRight(*line);
    if (!text.empty()) SpoolPrintf(job, "%s\n", text.c_str());
  }
}

// The lines of the sale behind a charge, as an aggregated bill prints them; false when it cannot be read.
bool SaleLines(SpoolJob* job, const accountEvent_def& e) {
  brenlo::accounts::AccountsHooks& hooks = brenlo::accounts::AccountsHooksGet();
  CTransaction sale(0);
  sale.SetNoSave(1);
  const int error = hooks.loadSale ? hooks.loadSale(static_cast<uint32_t>(e.Trnno), sale) : -1;
  if (error != 0) {
    LogPrintf("CAccounts::AggregateBill Load error %d custid=%d", error, e.AccountID);
    return false;
  }
  if (hooks.printSaleLines) hooks.printSaleLines(job, sale);
  return true;
}

void Bold(SpoolJob* job, bool on) { SpoolAttr(job, on ? "bold" : "notbold"); }

}  // namespace

std::string AccountsMoney(int32_t pence) { return brenlo::printing::FormatMoneyStr(pence, 1, 0); }

void AccountsEventLine(SpoolJob* job, const accountEvent_def& e, const char* what) {
  Bold(job, true);
  SpoolPrintf(job, "%8s %-18s%12s\n\n", AccountEventLocalText(e.EventTime, "%d.%m.%y").c_str(), what,
              Money(e.BalanceAfter - e.BalanceBefore).c_str());
  Bold(job, false);
}

bool CAccounts::AggregateBill(SpoolJob* job, int32_t type, int32_t account, int32_t afterID, int32_t uptoID,
                              bool withSales) {
  accountEvent_def rows[kPage];
  int more = 0;
  int n = CAccountEvents::FetchEvents(type, account, rows, kPage, &more, afterID, uptoID);
  if (n == 0) {
    GlobalMsgBox().MessageOk("${N} Customer Accounts", "%s", "No matching data found");
    return false;
  }
  brenlo::accounts::AccountsHooks& hooks = brenlo::accounts::AccountsHooksGet();
  if (hooks.printBillHeader) hooks.printBillHeader(job, g_TillNo, CfgSysInt("AggBillType"));
  if (type == kAccountCustomer) {
    if (account != 0) CustomerBlock(job, account);
  } else {
    SpoolPrintf(job, "Room %d Account\n", account);
    if (rows[0].XInfo1 != 0) CustomerBlock(job, rows[0].XInfo1);
  }
  SpoolWrite(job, "\n");
  if (rows[0].BalanceBefore != 0) {
    Bold(job, true);
    SpoolPrintf(job, "%s %s %26s\n", AccountEventLocalText(rows[0].EventTime, "%d.%m.%y").c_str(), "B/F", Money(rows[0].BalanceBefore).c_str());
    Bold(job, false);
  }
  int32_t due = rows[0].BalanceBefore;
  while (n > 0) {
    for (int i = 0; i < n; ++i) {
      const accountEvent_def& e = rows[i];
      const char* what = e.EventType == kEventCharge ? "CHARGE" : e.EventType == kEventReceived ? "RECEIVED ON A/C" : nullptr;
      if (!what) continue;
      if (e.EventType == kEventCharge && withSales) SaleLines(job, e);
      AccountsEventLine(job, e, what);
      due = e.BalanceAfter;
    }
    if (n < kPage) break;
    n = CAccountEvents::FetchEvents(type, account, rows, kPage, &more, rows[n - 1].ID, uptoID);
  }
  Bold(job, true);
  SpoolPrintf(job, "%32s-------\n", "");
  SpoolPrintf(job, "%-20s%19s\n", "AMOUNT DUE", Money(due).c_str());
  SpoolPrintf(job, "%32s-------\n", "");
  Bold(job, false);
  if (CfgSysInt("AggBillSign")) SpoolWrite(job, "\nSignature:\n\n   ................................\n");
  if (hooks.printBillFooter) hooks.printBillFooter(job, g_TillNo);
  return true;
}

bool CAccounts::MasterBackupBackup(bool quiet) {
  if (!quiet) StatusMessageText("Preparing account data for Master Backup Till");
  int progress = 0;
  const bool done = CAccountEvents::MasterBackupBackup(&progress);
  if (!quiet) StatusMessageText(nullptr);
  LogPrintf("CAccounts::MasterBackupBackup %d tp=%d", done ? 1 : 0, progress);
  if (!done && !quiet)
    GlobalMsgBox().MessageOk("${N} Account Backup", "Backup of Account Data to Master Backup Till failed (%d)", progress);
  return done;
}

// --- Balance reports ---------------------------------------------------------------------------------

namespace {

void ReportHead(SpoolJob* job, const char* title, const char* storeLine) {
  for (int i = 0; i < 5; ++i) {
    const std::string line = brenlo::text::TrimRight(std::string(CachedCfgSys.Name[i], strnlen(CachedCfgSys.Name[i], sizeof CachedCfgSys.Name[i])));
    if (!line.empty()) SpoolPrintf(job, "%*s\n", static_cast<int>(line.size() + 40) / 2, line.c_str());
    if (i == 4 && !line.empty()) SpoolWrite(job, "\n");
  }
  const int width = static_cast<int>(std::strlen(title) + 40) / 2;
  SpoolPrintf(job, "%*s\n", width, title);
  SpoolPrintf(job, "%*s\n", width, "=======================");
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char when[64];
  std::strftime(when, sizeof when, "%d/%m/%y  %H:%M:%S  ", &tm);
  SpoolPrintf(job, "%s\n", when);
  SpoolPrintf(job, storeLine, CachedCfgSys.Numb, g_TillNo);
  SpoolWrite(job, "\n");
}

void ReportEnd(SpoolJob* job, const char* countFormat, int count, int32_t total) {
  const std::string rule(40, '-');
  SpoolPrintf(job, "%s\n", rule.c_str());
  SpoolPrintf(job, countFormat, count);
  SpoolPrintf(job, "Balance %32s\n", Money(total).c_str());
  SpoolPrintf(job, "%s\n", rule.c_str());
  SpoolAttr(job, "cut");
  SpoolWrite(job, "\n\n\n");
  brenlo::spooler::spoolw_close(job, 1);
  brenlo::spooler::SpoolAskDestination(0);
}

// A customer's name column as ACREPORTWITHID asks.
std::string CustomerColumn(CCustomer1& c, int withId) {
  if (withId == 2) return Format("%d\n%-29.28s", c.m_Rec.ID, c.GetDisplayName(0, 0).c_str());
  if (withId == 1) {
    const std::string name = Format("%10s %s", c.m_Rec.FirstName.c_str(), c.m_Rec.LastName.c_str());
    return Format("%06d %-22.21s", c.m_Rec.ID, name.c_str());
  }
  return Format("%-29.28s", c.GetDisplayName(0, 0).c_str());
}

}  // namespace

bool CustomerBalanceReport(bool askDestination) {
  SpoolJob* job = AccountsReportJob();
  if (!job) return false;
  brenlo::spooler::SpoolAskDestination(askDestination ? 1 : 0);
  ReportHead(job, "Customer Balance Report", "Store Number : %04d       Terminal No %03d\n");
  int withId = 0;
  IniGetInt(nullptr, "ACREPORTWITHID", &withId);
  int count = 0;
  int32_t total = 0;
  CCustomer1 c;
  const std::string sql = Format("SELECT * FROM %s WHERE [Active]<>0 AND [Temporary]=0 ORDER BY [LastName], [FirstName], [Title], [ID]",
                                 CCustomer::GetMode() == CCustomer::MODE_CUSTOMERS2 ? "Customers2" : "Customers");
  for (int ok = c.MoveFirst(sql.c_str()); ok; ok = c.MoveNext()) {
    const int32_t balance = CustomerBalance(c.m_Rec.ID);
    if (balance == 0) continue;
    SpoolPrintf(job, "%s%11s\n", CustomerColumn(c, withId).c_str(), Money(balance).c_str());
    ++count;
    total += balance;
  }
  if (count == 0) SpoolWrite(job, "No customers with balances found\n");
  ReportEnd(job, "Total customers: %3d\n", count, total);
  return true;
}

bool RoomBalanceReport(bool askDestination) {
  SpoolJob* job = AccountsReportJob();
  if (!job) return false;
  brenlo::spooler::SpoolAskDestination(askDestination ? 1 : 0);
  ReportHead(job, "Room Balance Report", "Store Number : %04d      Terminal No %03d\n");
  std::vector<int32_t> rooms;
  {
    CRoom table;
    for (int ok = table.MoveFirst("SELECT * FROM Rooms ORDER BY [RoomNo]"); ok; ok = table.MoveNext())
      rooms.push_back(table.m_Rec.RoomNo);
  }
  int count = 0;
  int32_t total = 0;
  for (int32_t room : rooms) {
    CRoomEvents last;
    if (!last.FetchLast(room) || last.Status != 1) continue;
    std::string line = Format("R %-4d", room);
    CCustomer1 c;
    if (last.XInfo1 != 0 && c.Equ(last.XInfo1)) {
      line += ' ';
      line += c.GetDisplayName(0, 0);
    }
    SpoolPrintf(job, "%-29.28s%11s\n", line.c_str(), Money(last.BalanceAfter).c_str());
    ++count;
    total += last.BalanceAfter;
  }
  if (count == 0) SpoolWrite(job, "No open rooms found\n");
  ReportEnd(job, "Total open rooms: %3d\n", count, total);
  return true;
}
