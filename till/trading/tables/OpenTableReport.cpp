// The open table report: every open table split (or every open account table) with its opening
// time, server or covers, and balance, printed on this till's report printer.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "db/records/SiteRecords.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/payments/session/Session.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/CellUtil.h"
#include "till/spooler/SpoolWriter.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/SettingReads.h"
#include "till/trading/tables/TableService.h"
#include "till/transaction/Transaction.h"

using brenlo::registry::Registry;
using brenlo::registry::yqtrx_def;
using brenlo::spooler::SpoolJob;
using brenlo::text::Format;

namespace {

// The width of a full row: 32 characters up to the name's end and 8 for an amount of up to four
// pound characters.
constexpr int kReportWidth = 40;

std::string LocalTime(uint32_t seconds, const char* format) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  char text[64] = {};
  std::strftime(text, sizeof text, format, &tm);
  return text;
}

// Every open split of the tables, in table and split order.
std::vector<yqtrx_def> OpenSplits() {
  std::vector<yqtrx_def> out;
  int from = 1;
  // The pass limit ends the loop even if the registry keeps reporting more entries.
  for (int pass = 0; pass < 10000; ++pass) {
    bool more = false;
    const std::vector<yqtrx_def> batch = Registry().ListFrom(from, 100 * yqtrx_def::kSize, more);
    if (batch.empty()) break;
    // Starting from the requested table guarantees that the next request moves on by at least one,
    // even if the batch held only lower tables.
    int last = from;
    for (const yqtrx_def& e : batch) {
      if (e.TblNo < from) continue;
      last = e.TblNo;
      // Entries without a transaction number have nothing to load. Within a table a split is taken
      // only when it is higher than the last one kept, so splits 0, 1, 1 are reported as 0 and 1.
      if (!e.Closed() && e.TrnNo != 0 && (out.empty() || out.back().TblNo != e.TblNo || out.back().Split < e.Split))
        out.push_back(e);
    }
    if (!more || last >= 0xFFFF) break;
    from = last + 1;
  }
  return out;
}

}  // namespace

// At most two characters, to fit the column: 3 gives ".3", and 10 or more gives ".?".
std::string SplitText(int split) {
  if (split == 0) return "";
  if (split < 10) return Format(".%d", split);
  return ".?";
}

std::string OpenTableMoney(int32_t pence) {
  // Widened before the sign is turned, because the lowest 32-bit value has no positive counterpart
  // in 32 bits.
  const int64_t magnitude = pence < 0 ? -int64_t{pence} : int64_t{pence};
  // The sign is written separately, as -50 pence has 0 whole pounds and would lose it: the result
  // is "-0" and then ".50". For -1250 it is "-12" and ".50".
  const std::string pounds = Format("%s%lld", pence < 0 ? "-" : "", static_cast<long long>(magnitude / 100));
  return Format("%c%4s.%02ld", TradingCurrencySymbol(), pounds.c_str(), static_cast<long>(magnitude % 100));
}

std::string OpenTableLine(int table, int split, uint32_t opened, int number, const std::string& text,
                          int32_t balance) {
  // The name is both padded and cut to 16 characters, so a long one cannot push the balance out of
  // its column.
  return Format("%3d%2s %5s %3d %-16.16s%s\n", table, SplitText(split).c_str(), LocalTime(opened, "%H:%M").c_str(),
                number, text.c_str(), OpenTableMoney(balance).c_str());
}

void OpenTableReport(int tables) {
  std::string printer;
  CfgTillGetString("PrRpt", printer);
  SpoolJob* job = brenlo::spooler::spoolw_open(printer.c_str());
  if (!job) {
    LogPrintf("OpenTableReport: no report printer");
    return;
  }
  ShowStatusPrompt(" Printing Open Table Report", 15);
  // A zero argument selects the account tables; any other value reports all open splits.
  const bool accounts = tables == 0;
  const bool coversMode = CfgTillOr("OpenTableDisplayMode", 0) == 3 &&
                          (CfgSysOr("AccountsEnable", 0) != 0 || CfgSysOr("CustomersEnable", 0) != 0);
  auto write = [job](const std::string& text) { brenlo::spooler::SpoolWrite(job, text); };
  write(Format("OPEN %sTABLE REPORT\n", accounts ? "ACCOUNT " : ""));
  write(Format("=====%s============\n", accounts ? "========" : ""));
  write(Format("Printed at terminal %d\n", g_TillNo));
  write(LocalTime(static_cast<uint32_t>(std::time(nullptr)), " Date: %d/%m/%y     Time: %H:%M:%S\n\n"));
  write(coversMode ? "  Tbl Time  Cov Customer         Balance\n" : "  Tbl Time   Server              Balance\n");
  write(std::string(kReportWidth, '-') + "\n");
  int count = 0, covers = 0;
  int64_t total = 0;
  for (const yqtrx_def& e : OpenSplits()) {
    if (accounts) {
      // Bit 0 of the table record marks an account table; a record that cannot be loaded leaves
      // its table out of the account report.
      CurrentTableRecord record;
      if (!TableRecordLoad(e.TblNo, record) || !(record.flags & 1)) continue;
    }
    CTransaction t;
    // A split whose transaction cannot be loaded appears only in the log: it has no row and is
    // missing from the count, covers and total.
    if (!Registry().LoadTranFile(t, e.TrnNo)) {
      LogPrintf("OpenTableReport: table %d.%d not loaded (%d)", e.TblNo, e.Split, Registry().GetLastError());
      continue;
    }
    const int32_t balance = t.GetBalanceDue();
    int number = 0;
    std::string text;
    if (coversMode) {
      number = t.head.ncovers;
      text = FixedGet(t.head.CustName);
      if (text.empty()) text = "unassigned";
    } else {
      number = t.head.SrvNo;
      CServer server;
      if (number == 0) text = "unassigned";
      else text = server.Equ(number) ? brenlo::payments::ServerName(number) : "*** Server unknown ***";
    }
    write(OpenTableLine(e.TblNo, e.Split, t.head.DateTimeStart, number, text, balance));
    ++count;
    // Covers are added up in both layouts but printed only in the covers one.
    covers += t.head.ncovers;
    total += balance;
  }
  if (count) {
    const std::string sum = OpenTableMoney(static_cast<int32_t>(total));
    // The rule and the total both end at column 40. A sum 8 characters wide gets 32 blanks and 8
    // dashes, and in the server layout "Total" is padded to 10 after 22 blanks. No rule or total
    // is printed when no row was.
    const int width = static_cast<int>(sum.size());
    write(Format("%*s%.*s\n", kReportWidth - width, "", width, std::string(width, '-').c_str()));
    if (coversMode) write(Format("     Covers %3d         Total   %s\n\n", covers, sum.c_str()));
    else write(Format("%22s%-*s%s\n\n", "", 18 - width, "Total", sum.c_str()));
  }
  write(Format("\nTotal of %d %stables open\n", count, accounts ? "account " : ""));
  write(std::string(kReportWidth, '=') + "\n");
  // The blank lines have to go out before the cut, so that the end of the report is fed forward
  // first.
  for (int i = 0; i < 7; ++i) write("\n");
  brenlo::spooler::SpoolAttr(job, "cut");
  brenlo::spooler::spoolw_close(job, 1);
  ShowStatusPrompt("", 15);
}
