// Sales reports of a totals type over all tills (departments, groups, products), the reports this till
// cannot print yet, and the report menu.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "db/records/CatalogueRecords.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/accounts/AttendanceReports.h"
#include "till/accounts/AccountBills.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/YQUtil.h"
#include "till/opdb/SalesTotals.h"
#include "till/payments/PagedPicker.h"
#include "till/payments/Payments.h"
#include "till/payments/reports/Reports.h"
#include "till/payments/session/DayServices.h"
#include "till/screen/MsgBox.h"

using brenlo::text::Format;

namespace {

// The length is bounded by the field size, because a name that fills its field may have no
// terminating zero.
std::string Fixed(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// Title, header, the rows as "%-20.20s %7d %9s" (name, count, value), " >>TOTAL" or "  NONE".
struct SalesLines {
  ReportText out;
  int32_t count = 0, value = 0;
  int rows = 0;
  // The title goes in before ReportBegin, which appends the name lines below it. Till 0 makes this
  // a site report with the site's own serial.
  SalesLines(const char* title, const char* kind) {
    out.Add(title);
    ReportBegin(kind, 0, out);
    ReportSerialLines(out);
    out.Add(kReportRule);
  }
  void Row(const std::string& name, const totrec_def& tot) {
    // Names are cut or padded to 20 characters so that the count and value columns line up.
    out.Add(Format("%-20.20s %7d %9s", name.c_str(), tot.count, FormatAmount(tot.amount).c_str()));
    // The sums grow only with rows that are printed, so the total always agrees with the lines
    // above it.
    count += tot.count;
    value += tot.amount;
    ++rows;
  }
  int End() {
    // The number of rows decides, not the sums: rows that add up to zero still get a total line.
    out.Add(rows ? ReportCountedLine(" >>TOTAL", count, value) : "  NONE");
    out.Add(kReportRule);
    for (int i = 0; i < 5; ++i) out.Add("");
    return ReportOutput(out);
  }
};

// The product range, department and options of "DATA\WSREPEOD.CFG"; false when it cannot be read.
struct ProductReportOptions {
  uint64_t pluFrom = 0, pluTo = 0;
  int dept = 0, option1 = 0, option2 = 0;
};

bool ReadProductOptions(ProductReportOptions& o) {
  std::vector<std::string> lines;
  // A file that cannot be read leaves the options as they were, all zero.
  if (!brenlo::text::ReadLines(brenlo::paths::Map("DATA\\WSREPEOD.CFG"), lines)) return false;
  std::string all;
  // Lines are joined with blanks, so the values may stand on one line or several: "100", "199" and
  // "3" become "100 199 3 ".
  for (const std::string& line : lines) all += line + " ";
  unsigned long long from = 0, to = 0;
  // The range goes through locals and is copied only when both ends were read. A department left
  // out of the file stays 0.
  const int n = std::sscanf(all.c_str(), "%llu %llu %d %d %d", &from, &to, &o.dept, &o.option1, &o.option2);
  if (n < 2) {
    LogPrintf("WSREPEOD.CFG: no product range in it");
    return false;
  }
  o.pluFrom = from;
  o.pluTo = to;
  return true;
}

}  // namespace

int ReportNone(const char* title, const char* kind, int till) {
  ReportText out;
  out.Add(title);
  ReportBegin(kind, till, out);
  out.Add("  NONE");
  return ReportOutput(out);
}

int DeptSalesReport(int totType) {
  SalesLines report("DEPARTMENT SALES", "DS");
  CDeptSales sales;
  depttot_def rec;
  const std::string sql = Format("SELECT * FROM DeptSales WHERE TotType=%d AND Day=0 AND TillNo=0 ORDER BY DptNo", totType);
  // First and Next return 0 while there is a row, the reverse of the MoveFirst and MoveNext loops
  // in the daily net report.
  for (int rc = sales.First(sql.c_str(), rec); rc == 0; rc = sales.Next(rec)) {
    CDept dept;
    report.Row(dept.Equ(rec.DptNo) ? Fixed(dept.m_Rec.Name, sizeof dept.m_Rec.Name) : Format("Dept %d ???", rec.DptNo),
               rec.tot);
  }
  return report.End();
}

int GroupSalesReport(int totType) {
  SalesLines report("GROUP SALES", "GS");
  CGrpSales sales;
  grptot_def rec;
  const std::string sql = Format("SELECT * FROM GrpSales WHERE TotType=%d AND Day=0 AND TillNo=0 ORDER BY GrpNo", totType);
  for (int rc = sales.First(sql.c_str(), rec); rc == 0; rc = sales.Next(rec)) {
    CGroup group;
    report.Row(group.Equ(rec.GrpNo) ? Fixed(group.m_Rec.Name, sizeof group.m_Rec.Name) : Format("Group %d ???", rec.GrpNo),
               rec.tot);
  }
  return report.End();
}

int ProductSalesReport(int totType, bool withRangeFile) {
  SalesLines report("PRODUCT SALES", "PS");
  ProductReportOptions options;
  // The result is not needed: without a usable range the options stay zero and the report covers
  // all products.
  if (withRangeFile) ReadProductOptions(options);
  CProdSales sales;
  prodtot_def rec;
  std::string sql = Format("SELECT * FROM ProdSales WHERE TotType=%d AND Day=0 AND TillNo=0", totType);
  // Both ends are included: 100 and 199 add "PLU>=100 AND PLU<=199". When both are zero no
  // condition is added.
  if (options.pluFrom || options.pluTo)
    sql += Format(" AND PLU>=%llu AND PLU<=%llu", static_cast<unsigned long long>(options.pluFrom),
                  static_cast<unsigned long long>(options.pluTo));
  sql += " ORDER BY PLU";
  for (int rc = sales.First(sql.c_str(), rec); rc == 0; rc = sales.Next(rec)) {
    CProduct product;
    // Without a catalogue record the department is unknown, so the row is listed under its PLU
    // before the department test is reached.
    if (!product.Equ(rec.Plu)) {
      report.Row(Format("%llu ???", static_cast<unsigned long long>(rec.Plu)), rec.tot);
      continue;
    }
    // The department comes from the product record, not the sales row, so it is tested here.
    // Skipped products do not count in the total.
    if (options.dept && product.m_Rec.Dept != options.dept) continue;
    report.Row(Fixed(product.m_Rec.Description, sizeof product.m_Rec.Description), rec.tot);
  }
  return report.End();
}

int SelectedDeptsReport(int totType) {
  (void)totType;
  // Logged once only, so choosing the report repeatedly does not fill the log.
  if (LogOnce("Selected departments report"))
    LogPrintf("Selected departments report: not available (its settings are not kept yet)");
  return 0;
}

int ReportTypeMenu() {
  const std::vector<std::string> captions = {"Live Report",   "Daily Net Report", "Till Cash Report",
                                             "Open Tables",   "Exchange Rates",   "Customer Balances",
                                             "Room Balances", "Server Attendance", "Period 2 End"};
  // One flag per caption in the same order; a caption added or moved needs its flag moved with it.
  const std::vector<int> enabled = {1, 1, 1, 1, 1, 1, 1, CfgSysInt("AttendanceEnable") != 0,
                                    CfgSysInt("Period2Enable") != 0};
  using namespace brenlo::payments;
  // The cases are caption positions counted from 1, so a change in the order of captions must be
  // made in the cases as well. 0 ends the menu without a report.
  switch (PickerChoosePaged("${N} Reports", captions, enabled)) {
    case 1:
      return DayAsk("CLiveReport::Show", Day().liveReportShow);
    case 2:
      return DailyNetReport();
    case 3:
      // Not final, so a look at the cash from the menu does not use up a serial number.
      return TillCashReport(g_TillNo, false);
    case 4:   // every open table, as the end of the day prints it
      DayCall("OpenTableReport", Day().openTableReport, 1);
      return 1;
    case 5:
      DayCall("ExchangeRateReport", Day().exchangeRateReport);
      return 1;
    case 6:
      return CustomerBalanceReport(true) ? 1 : 0;
    case 7:
      return RoomBalanceReport(true) ? 1 : 0;
    case 8:   // Server Attendance: who is in
      return AttendanceStatusReport(1);
    case 9:
      return Period2End();
    case 0:
      return 0;
    default:
      MessageBoxF("%s", "Function not available");
      return 0;
  }
}
