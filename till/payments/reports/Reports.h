// The till's printed reports: the header every report begins with, the cash report (till cash report
// of a session, end-of-day report of the site), the sales reports by department, group and product for
// a totals type, and the report menu. A report is written whole to "Temp\<kind><till>.YRP" below the
// root, then printed on the till's report printer (PrRpt).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The rule under the header and at the end of a report: 38 "=".
constexpr const char* kReportRule = "======================================";

// The lines of a report being written.
struct ReportText {
  std::string kind;                  // two letters: "TC", "ED" ...
  int till = 0;                      // 0: the site
  std::vector<std::string> lines;
  std::string date, time;            // stamped by ReportBegin ("%d/%m/%y", "%H:%M:%S")
  int32_t serial = 0;                // the kind's serial number as read, 0 when none
  void Add(const std::string& line) { lines.push_back(line); }
};

// Stamps the date and time, reads the serial ("RepSerial%.2s", with a till "RepSerial.%d.%.2s") and
// writes the header: each non-empty name line of the system row (only the first with CRTopNameOnly),
// centred on 40 columns, then an empty line.
void ReportBegin(const char* kind, int till, ReportText& out);
// The serial line and the store line that follow the title block.
void ReportSerialLines(ReportText& out);
// The serial of the kind goes up by one (after a final report).
void ReportSerialNext(const char* kind, int till);
// "%-30s %9s" and the counted form "%-.25s(%d)" of a label.
std::string ReportAmountLine(const std::string& label, int32_t cents);
std::string ReportCountedLine(const std::string& label, int32_t count, int32_t cents);
// Writes the report's file and prints it on the report printer; 1 when printed, 0 when the file could
// not be written or no report printer is set (the file stays for a look).
int ReportOutput(const ReportText& report);
// The report's file: "Temp\<kind><till>.YRP" below the root.
std::string ReportFilePath(const std::string& kind, int till);

// The cash report of one totals type and till (0: all tills): takings by method, change, float,
// banked, paid in and out, declared and variance as the system row's CR... columns choose. `final`
// advances the serial.
int CashReport(int totType, int till, const char* title, const char* kind, bool final);
// The session's cash report of a till (type 0, "TILL CASH REPORT", "TC").
int TillCashReport(int till, bool final);
// The end-of-day report of the site (type 1, till 0, "END OF DAY REPORT", "ED").
int DayReport();
// A report this till cannot print yet: its title and "  NONE".
int ReportNone(const char* title, const char* kind, int till);
// Sales by department, group and product for a totals type (all tills). The product report takes its
// PLU range, department and two options from "DATA\WSREPEOD.CFG" when asked to and that file can be read.
int DeptSalesReport(int totType);
int GroupSalesReport(int totType);
int ProductSalesReport(int totType, bool withRangeFile = true);
// The report of the selected departments: its settings are not kept yet, so it prints nothing (logged
// once); 0.
int SelectedDeptsReport(int totType);
// The daily net report: the net sales of the days not printed yet and their total; asks "Reset?",
// which marks them printed. 1 when printed.
int DailyNetReport();
// The report of a server cashed out (kind "SV"): "SERVER %d : %s", the server's non-zero totals of type 1
// (all tills) as amount lines, the wastage the server wrote off on the trading day, the rule and five
// empty lines, on the report printer with the destination question. 1 when printed.
int ServerReport(int server);
// The report menu (function 77); 1 when a report was printed.
int ReportTypeMenu();
