// The report a server cash-out prints before it zeroes the server's figures: the server's sales totals
// of the day (total type 1) by field and the wastage the server wrote off that day.
#include <cstring>
#include <string>

#include "db/records/SiteDefs.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/RecordFacade.h"
#include "till/opdb/SalesTotals.h"
#include "till/opdb/ServerTotals.h"
#include "till/opdb/TillVars.h"
#include "till/payments/reports/Reports.h"
#include "till/spooler/SpoolOptions.h"

using brenlo::text::Format;

int ServerReport(int server) {
  srvr_def record{};
  record.SrvNo = static_cast<uint16_t>(server);
  const bool known = SrvrGet(&record) == 0;
  ReportText out;
  ReportBegin("SV", g_TillNo, out);
  out.Add(Format("SERVER %d : %s", server, known ? std::string(record.Name, strnlen(record.Name, sizeof record.Name)).c_str() : ""));
  {
    CSrvrSales rows;
    for (bool ok = rows.FirstNonZero(0, 1, server); ok; ok = rows.MoveNext(1) != 0) {
      totrec_def tot;
      rows.GetTotals(tot);
      const std::string name(brenlo::text::TrimBlanks(rows.RowFieldName));
      const std::string label = rows.FieldIndex ? Format("%s %d", name.c_str(), rows.FieldIndex) : name;
      out.Add(ReportAmountLine(label, tot.amount));
    }
  }
  {
    CTillVars vars;
    CWastageSales wastage;
    if (wastage.FetchGrouped(1, vars.Value("DayOfWeek", 0), 0, server) && (wastage.Tot.amount || wastage.Tot.count))
      out.Add(ReportCountedLine("Wastage", wastage.Tot.count, wastage.Tot.amount));
  }
  out.Add(kReportRule);
  for (int i = 0; i < 5; ++i) out.Add("");
  brenlo::spooler::SpoolAskDestination(1);
  const int printed = ReportOutput(out);
  brenlo::spooler::SpoolAskDestination(0);
  return printed;
}
