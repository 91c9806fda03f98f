// The header, serial numbers, line forms and output of every report.
#include <cstdio>

#include "db/records/SettingsRecords.h"
#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/YQUtil.h"
#include "till/base/Log.h"
#include "till/opdb/TillVars.h"
#include "till/payments/reports/Reports.h"
#include "till/payments/session/Session.h"
#include "till/spooler/SpoolFiles.h"

using brenlo::text::Format;

namespace {

// Till 3 with "DN" gives "RepSerial.3.DN", till 0 gives "RepSerialDN", so each till and the site
// count separately.
std::string SerialName(const char* kind, int till) {
  return till ? Format("RepSerial.%d.%.2s", till, kind) : Format("RepSerial%.2s", kind);
}

}  // namespace

void ReportBegin(const char* kind, int till, ReportText& out) {
  out.kind = kind;
  out.till = till;
  out.date = brenlo::payments::SessionTime("%d/%m/%y");
  out.time = brenlo::payments::SessionTime("%H:%M:%S");
  out.serial = 0;
  CTillVars().GetValue(SerialName(kind, till).c_str(), 0, out.serial);
  const bool firstOnly = CfgSysInt("CRTopNameOnly") != 0;
  for (int n = 1; n <= 5; ++n) {
    std::string name;
    CfgSysGetString(Format("Name%d", n).c_str(), name);
    // Trimmed before the test, so a name of blanks is skipped and trailing blanks do not shift the
    // centring.
    name = brenlo::text::TrimRight(name);
    if (name.empty()) continue;
    // Right-aligning to half of length plus 40 centres the name: 10 characters get width 25, that
    // is 15 blanks in front.
    out.Add(Format("%*s", static_cast<int>((name.size() + 40) / 2), name.c_str()));
    if (firstOnly) break;
  }
  out.Add("");
}

void ReportSerialLines(ReportText& out) {
  // The stored serial is the last one used, so the line shows one more: a stored 0 prints as 0001.
  out.Add(Format("%-10s %-10s  Serial No : %04ld", out.date.c_str(), out.time.c_str(),
                 static_cast<long>(out.serial) + 1));
  // A site report has till 0, so it shows the number of the till that prints it.
  out.Add(Format("Store Number : %04d     Terminal No %03d", CfgSysInt("Numb"), out.till ? out.till : g_TillNo));
}

void ReportSerialNext(const char* kind, int till) {
  CTillVars vars;
  const std::string name = SerialName(kind, till);
  // Reads the stored value again and counts a missing one as 0, so the first advance stores 1, the
  // number that report showed.
  vars.SetValue(name.c_str(), 0, vars.Value(name.c_str(), 0) + 1);
}

std::string ReportAmountLine(const std::string& label, int32_t cents) {
  return Format("%-30s %9s", label.c_str(), FormatAmount(cents).c_str());
}

std::string ReportCountedLine(const std::string& label, int32_t count, int32_t cents) {
  // The label is cut to 25 characters before the count is added, so a long label cannot push the
  // count out.
  return ReportAmountLine(Format("%-.25s(%d)", label.c_str(), count), cents);
}

std::string ReportFilePath(const std::string& kind, int till) {
  return brenlo::paths::Map(Format("Temp\\%s%d.YRP", kind.c_str(), till));
}

int ReportOutput(const ReportText& report) {
  const std::string path = ReportFilePath(report.kind, report.till);
  // The folder must exist before the file is opened in it.
  brenlo::paths::MakeDirs(brenlo::paths::Map("Temp"));
  brenlo::text::TextFileWriter file;
  bool ok = file.Open(path, false);
  for (const std::string& line : report.lines)
    if (ok) ok = file.WriteLine(line);
  // Close comes first in the test so that it runs even after a failed write, and its own failure
  // counts too.
  if (!file.Close() || !ok) {
    LogPrintf("Report %s: cannot write %s", report.kind.c_str(), path.c_str());
    return 0;
  }
  std::string printer;
  CfgTillGetString("PrRpt", printer);
  if (brenlo::text::TrimBlanks(printer).empty()) {
    LogPrintf("Report %s: no report printer is set", report.kind.c_str());
    return 0;
  }
  if (brenlo::spooler::SpoolTextFile(path, printer.c_str()) != 0) {
    LogPrintf("Report %s: not printed on %s", report.kind.c_str(), printer.c_str());
    return 0;
  }
  return 1;
}
