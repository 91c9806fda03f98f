// The daily net report (report menu): the net sales of every day not printed yet, with their total,
// and the choice to mark them printed (a reset).
#include <vector>

#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/NetSettings.h"
#include "till/opdb/NetSalesTotals.h"
#include "till/payments/reports/Reports.h"
#include "till/screen/MsgBox.h"
#include "till/spooler/SpoolOptions.h"

using brenlo::text::Format;

namespace {

// An eight-character date such as "20240315" comes out as "15/03/24"; text of any other length is
// passed through unchanged.
std::string DayText(const std::string& date) {
  return date.size() == 8 ? Format("%s/%s/%s", date.substr(6, 2).c_str(), date.substr(4, 2).c_str(),
                                   date.substr(2, 2).c_str())
                          : date;
}

std::string Money(int32_t cents) {
  // A printer currency code of zero falls back to 0xA3, so the amount still gets a symbol byte in
  // front.
  const int symbol = g_CurrencyChars.printer1 ? g_CurrencyChars.printer1 : 0xA3;
  return Format("%c%.2f", static_cast<char>(symbol), cents / 100.0);
}

}  // namespace

int DailyNetReport() {
  std::vector<netsales_def> unprinted;
  std::string lastReset;
  {
    CNetSalesTotals rows;
    // Newest day first, so the first row with Printed set is the latest one already reset. With
    // none, lastReset stays empty and the header says so.
    for (int ok = rows.MoveFirst("SELECT * FROM [NetSalesTotals] ORDER BY [Date] DESC"); ok; ok = rows.MoveNext(1))
      if (rows.Rec.Printed != 0) {
        lastReset = rows.Rec.date;
        break;
      }
    rows.CloseRS();
    // The rows are copied out oldest first, so the record object is gone before the report is
    // printed and the operator is asked.
    for (int ok = rows.MoveFirst("SELECT * FROM [NetSalesTotals] WHERE [Printed]=0 ORDER BY [Date]"); ok;
         ok = rows.MoveNext(1))
      unprinted.push_back(rows.Rec);
  }
  ReportText out;
  out.Add("DAILY NET REPORT");
  ReportBegin("DN", g_TillNo, out);
  ReportSerialLines(out);
  out.Add(lastReset.empty() ? std::string("First report - no reset") : "Last reset " + DayText(lastReset));
  out.Add(std::string(39, '='));
  int32_t count = 0, value = 0;
  std::string last;
  for (const netsales_def& row : unprinted) {
    last = Format("%s   %5d Q  %10s", DayText(row.date).c_str(), row.SalesCnt, Money(row.SalesValue).c_str());
    out.Add(last);
    count += row.SalesCnt;
    value += row.SalesValue;
  }
  // The star line is as wide as the last day's row, or 39 when there is no row to measure.
  const std::string stars(last.empty() ? 39 : last.size(), '*');
  if (unprinted.empty()) {
    out.Add("No data since last reset");
  } else {
    out.Add(stars);
    out.Add(Format("TOTAL      %5d Q  %10s", count, Money(value).c_str()));
  }
  out.Add(stars);
  for (int i = 0; i < 7; ++i) out.Add("");
  // The destination question is switched on for this one output and off again straight after, so
  // it does not carry over to later reports.
  brenlo::spooler::SpoolAskDestination(1);
  const int rc = ReportOutput(out);
  brenlo::spooler::SpoolAskDestination(0);
  ReportSerialNext("DN", g_TillNo);
  // Asked only when days were listed. Answering no leaves them unprinted, so the next report lists
  // them again.
  if (!unprinted.empty() && GlobalMsgBox().AskYesNo("${N} Daily Net Report", "%s", "Reset?")) {
    CNetSalesTotals rows;
    rows.Exec("UPDATE [NetSalesTotals] SET [Printed]=1 WHERE [Printed]=0");
  }
  return rc;
}
