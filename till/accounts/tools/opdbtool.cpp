// opdbtool: the operational database's change scripts and real-time backup on a site. Prints plain
// text; "opdbtool --help" lists the operations.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/paths/Paths.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Variant.h"
#include "platform/text/Text.h"
#include "till/accounts/BackedUpTables.h"
#include "till/base/Config.h"
#include "till/base/ToolArgs.h"
#include "till/opdb/SqlScript.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/ToolSite.h"

namespace {

using brenlo::sql::Variant;

const char kHelp[] =
    "usage: opdbtool [--root DIR] [--till N] OPERATION [ARGS]\n"
    "The operational database of till N (default: the till of DATA\\TILLNO.TXT, else 1) of the site\n"
    "below DIR (default: BRENLO_ROOT or ./site).\n"
    "\n"
    "  script TABLE FILE             append the whole table to FILE as a change script (a system path,\n"
    "                                C:\\Tpro\\... below the root, or a plain file name there)\n"
    "  literal KIND [VALUE]          print the SQL literal of a value; KIND text, int, real, money\n"
    "                                (12.50), date (automation date, 2.0 = 1 January 1900), bool (0 or 1),\n"
    "                                bytes N (N bytes 00 01 02 ...), int64, null\n"
    "  rtbu TABLE [add N] [full] [wait S]\n"
    "                                run the backup thread of AccountEvents or CustomerDeposits into the\n"
    "                                folder of the system setting RTBackupPath (else C:\\Tpro\\RTBU), add\n"
    "                                N rows through the class, ask for a full backup, wait up to S seconds\n"
    "                                (default 10) for the thread to write, stop it; prints the error state\n"
    "                                and the files of the folder\n"
    "\n"
    "Exit status 0 when done, 1 when refused, 2 for a usage error.\n";

int Usage(const char* why) { return ToolUsage("opdbtool", why); }

int Literal(const std::vector<std::string>& a) {
  if (a.empty()) return Usage("literal KIND [VALUE]");
  const std::string& kind = a[0];
  long long n = 0;
  double d = 0;
  Variant v;
  if (kind == "null") {
    v = Variant::Null();
  } else if (a.size() < 2) {
    return Usage("literal needs a value");
  } else if (kind == "text") {
    v = Variant::FromText(a[1]);
  } else if (kind == "int" && brenlo::text::ParseInt(a[1], n)) {
    v = Variant::FromI4(static_cast<int32_t>(n));
  } else if (kind == "int64" && brenlo::text::ParseInt(a[1], n)) {
    v = Variant::FromI8(n);
  } else if (kind == "real" && brenlo::text::ParseDouble(a[1], d)) {
    v = Variant::FromR8(d);
  } else if (kind == "date" && brenlo::text::ParseDouble(a[1], d)) {
    v = Variant::FromDate(d);
  } else if (kind == "bool" && brenlo::text::ParseInt(a[1], n)) {
    v = Variant::FromBool(n != 0);
  } else if (kind == "money") {
    brenlo::sql::Decimal dec;
    if (!brenlo::sql::Decimal::Parse(a[1], dec)) return Usage("money needs an amount such as 12.50");
    long long scaled = dec.mantissa;
    for (int s = dec.scale; s < 4; ++s) scaled *= 10;
    for (int s = dec.scale; s > 4; --s) scaled /= 10;
    v = Variant::FromCurrency(scaled);
  } else if (kind == "bytes" && brenlo::text::ParseInt(a[1], n) && n >= 0 && n <= 100000) {
    std::vector<uint8_t> bytes(static_cast<size_t>(n));
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
    v = Variant::FromBytes(bytes);
  } else {
    return Usage(("literal: bad kind or value " + kind).c_str());
  }
  std::string text;
  SqlValueText(text, v);
  std::fputs(text.c_str(), stdout);
  if (text.empty() || text.back() != '\n') std::fputc('\n', stdout);
  return 0;
}

int Script(const std::vector<std::string>& a) {
  if (a.size() < 2) return Usage("script TABLE FILE");
  if (!ScriptTableNameOk(a[0].c_str())) return Usage("script: TABLE is a plain table name");
  std::string path = a[1];
  if (path.find('\\') == std::string::npos) path = "C:\\Tpro\\" + path;
  // The identity lines only for a table that has an identity column.
  int identity = 0;
  if (tilldb::CDBConn* conn = tilldb::CDBConn::GetConnection(1, 0)) {
    try {
      const Variant v = conn->Connection().QueryValue("SELECT IDENT_CURRENT(?)", {Variant::FromText(a[0])});
      identity = !v.IsNull() && !v.IsEmpty();
    } catch (...) {
      identity = 0;
    }
  }
  if (!ScriptTableToFile(path.c_str(), a[0].c_str(), identity)) {
    std::printf("refused the table or the file cannot be written\n");
    return 1;
  }
  std::printf("written %s\n", path.c_str());
  return 0;
}

int Rtbu(const std::vector<std::string>& a) {
  if (a.empty()) return Usage("rtbu TABLE [add N] [full] [wait S]");
  const bool events = brenlo::text::EqualNoCase(a[0], "AccountEvents");
  const bool deposits = brenlo::text::EqualNoCase(a[0], "CustomerDeposits");
  if (!events && !deposits) return Usage("rtbu: TABLE is AccountEvents or CustomerDeposits");
  long long add = 0, wait = 10;
  bool full = false;
  for (size_t i = 1; i < a.size(); ++i) {
    if (a[i] == "full") full = true;
    else if (a[i] == "add" && i + 1 < a.size() && brenlo::text::ParseInt(a[i + 1], add) && add >= 0) ++i;
    else if (a[i] == "wait" && i + 1 < a.size() && brenlo::text::ParseInt(a[i + 1], wait) && wait >= 0) ++i;
    else return Usage(("rtbu: unknown word " + a[i]).c_str());
  }
  std::string folder;
  CfgSysGetString("RTBackupPath", folder);
  folder = brenlo::text::TrimRight(folder);
  if (folder.empty()) folder = "C:\\Tpro\\RTBU";
  brenlo::paths::MakeDirs(brenlo::paths::Map(folder));
  RTBUSetupClassesAs(events, deposits, folder.c_str());
  RTBUControl& control = events ? CAccountEvents::Control() : CDeposits::Control();
  RTBUStartClasses();
  for (long long i = 0; i < add; ++i) {
    if (events) {
      CAccountEvents row;
      row.AccountType = 1;
      row.AccountID = static_cast<int32_t>(i + 1);
      row.EventTime = AccountEventsNow();
      if (!row.Add()) std::printf("add %lld failed\n", i + 1);
    } else {
      CDeposits row;
      DepositSetText(row.Description, brenlo::text::Format("Deposit %lld", i + 1));
      row.Value = 1000;
      if (!row.Add()) std::printf("add %lld failed\n", i + 1);
    }
  }
  if (full) RTBURequestFull(control);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(wait);
  while (std::chrono::steady_clock::now() < until) {
    int32_t state = 0;
    bool pending;
    {
      std::lock_guard<std::mutex> hold(RTBULock());
      pending = !control.pending.empty();
    }
    const bool requested = RTBUStatus(control, state) != 0;
    const bool fresh = !std::filesystem::exists(brenlo::paths::Map(control.path));
    if (!pending && !requested && !fresh) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  RTBUStopClasses();
  int32_t state = 0;
  RTBUStatus(control, state);
  std::printf("error %d\n", state);
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(brenlo::paths::Map(folder), ec))
    names.push_back(entry.path().filename().string() + " " + std::to_string(entry.file_size(ec)));
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) std::printf("file %s\n", n.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  ToolCommandLine cmd;
  if (const int rc = ToolParseCommandLine("opdbtool", kHelp, argc, argv, cmd); rc >= 0) return rc;
  // A literal needs no site.
  if (cmd.op == "literal") return Literal(cmd.rest);
  if (cmd.op != "script" && cmd.op != "rtbu") return Usage(("unknown operation " + cmd.op).c_str());
  if (!ToolOpenSite("opdbtool", cmd.till ? cmd.till : ToolTillFromFile())) return 1;
  const int rc = cmd.op == "script" ? Script(cmd.rest) : Rtbu(cmd.rest);
  ToolCloseSite();
  return rc;
}
