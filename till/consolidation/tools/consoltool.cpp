// consoltool: the consolidation of a site by hand: one pass over its queue, a session event file, the
// clears, and the totals it keeps. Prints plain text; "consoltool --help" lists the operations.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/file/FileCopy.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/sql/Recordset.h"
#include "platform/sql/SqlError.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/ToolArgs.h"
#include "till/consolidation/Consol.h"
#include "till/opdb/SessionEvents.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/ToolSite.h"
#include "till/payments/Payments.h"
#include "till/printing/Install.h"
#include "till/registry/Install.h"
#include "till/screen/MsgBox.h"
#include "till/transaction/Transaction.h"

namespace {

// Handed to the command line parser. The operations listed here are the ones Run compares by name,
// so a new one has to be added in both places.
const char kHelp[] =
    "usage: consoltool [--root DIR] [--till N] OPERATION [ARGS]\n"
    "The consolidation of the site below DIR (default: BRENLO_ROOT or ./site) as till N (default: the\n"
    "till of DATA\\TILLNO.TXT, else 1).\n"
    "\n"
    "  startday                  start the trading day (the queue waits for it)\n"
    "  pass [MASTER-ROOT]        one pass over the queue: folds closed sales, applies session event\n"
    "                            files, passes files on to the master; prints what it took. With\n"
    "                            MASTER-ROOT, a till that is not the master passes its files to the\n"
    "                            master whose site lies below that folder of this machine, as over\n"
    "                            the master's share\n"
    "  event TILL LINE [LINE...]  write a session event file for TILL (0: this till), e.g. \"NOSALE 7 1\"\n"
    "  clear                     clear all sales data (the numbering variables are kept); prints the\n"
    "                            result bits (0: all cleared)\n"
    "  clear-out DAYS            remove history older than DAYS (account sales go to Keeps)\n"
    "  totals [TYPE [TILL]]      print the till totals of a total type (default 1) and till (default 0,\n"
    "                            all tills), then the product, department and group totals\n"
    "\n"
    "Total types: 0 session, 1 day, 2 period, 3 second period, 10 server access, 50 grand totals.\n"
    "Message boxes are answered at once from BRENLO_ANSWER (yes or no), else No; each goes to stderr.\n"
    "Exit status 0 when done, 1 when refused, 2 for a usage error.\n";

// Returns the exit status, so an operation can report the error and leave in one statement.
int Usage(const char* why) { return ToolUsage("consoltool", why); }

// The site comes first, and the registry and printing are installed on top of it. When the site
// cannot be opened nothing is installed, and main leaves without closing it.
bool OpenSite(int till) {
  if (!ToolOpenSite("consoltool", till)) return false;
  brenlo::registry::Install();
  brenlo::printing::Install();
  return true;
}

// Rows of a query as "a|b|..." lines after a heading line.
void PrintRows(const char* heading, const std::string& sql) {
  // Printed before the connection is asked for, so a section without rows, or one whose query
  // fails, still has its heading.
  std::printf("%s\n", heading);
  tilldb::CDBConn* conn = tilldb::CDBConn::GetConnection(1, 0);
  if (!conn) return;
  brenlo::sql::Recordset rs;
  try {
    rs.Open(conn->Connection(), sql, brenlo::sql::CursorType::Static, false);
    for (; !rs.IsEOF(); rs.MoveNext()) {
      std::string line;
      for (int c = 0; c < rs.FieldCount(); ++c) {
        // The separator goes before each field but the first, so an empty field still keeps its
        // place in the line.
        if (c) line += "|";
        line += brenlo::sql::DisplayText(rs.GetValue(c));
      }
      std::printf("%s\n", line.c_str());
    }
  } catch (const brenlo::sql::SqlError& e) {
    // The error stands in the output where the rows would be, and Totals goes on with its next
    // query.
    std::printf("error %s\n", e.what());
  }
}

// Till 0 adds no condition, so the rows of each till are printed, along with those stored under
// TillNo 0, which hold the sums of all tills.
int Totals(int type, int till) {
  // For type 1 and till 3 the query reads TotType=1 AND TillNo=3. The leading space and AND let
  // the piece be left out whole for till 0.
  const std::string tillCond = till ? brenlo::text::Format(" AND TillNo=%d", till) : std::string();
  PrintRows("till totals: till|drawer|field|index|value|quantity",
            brenlo::text::Format("SELECT TillNo, Drawer, FieldName, FieldIndex, TotValue, TotQty FROM TillTotals WHERE "
                                 "TotType=%d",
                                 type) +
                tillCond + " AND (TotValue<>0 OR TotQty<>0) ORDER BY TillNo, Drawer, FieldName, FieldIndex");
  PrintRows("product totals: till|day|plu|band|value|quantity",
            brenlo::text::Format("SELECT TillNo, Day, Plu, PriceBand, TotValue, TotQty FROM ProdSales WHERE TotType=%d", type) +
                tillCond + " AND (TotValue<>0 OR TotQty<>0) ORDER BY TillNo, Day, Plu, PriceBand");
  // Unlike the two lists above, the department and group lists also print rows whose value and
  // quantity are both 0.
  PrintRows("department totals: till|day|department|value|quantity",
            brenlo::text::Format("SELECT TillNo, Day, DptNo, TotValue, TotQty FROM DeptSales WHERE TotType=%d", type) +
                tillCond + " ORDER BY TillNo, Day, DptNo");
  PrintRows("group totals: till|day|group|value|quantity",
            brenlo::text::Format("SELECT TillNo, Day, GrpNo, TotValue, TotQty FROM GrpSales WHERE TotType=%d", type) +
                tillCond + " ORDER BY TillNo, Day, GrpNo");
  return 0;
}

// The master's site on this machine, reached as the share of a computer of its own: a file passed on
// is copied there under its temporary name and renamed, as the till network does it.
constexpr const char* kMasterComputer = "CONSOLTOOLMASTER";

// Gives the same name for whatever till is asked about, as the master is the one computer reached
// here. snprintf cuts a name that is too long and still ends it with a zero.
int MasterComputerName(int, char* buffer, int length) {
  std::snprintf(buffer, static_cast<size_t>(length), "%s", kMasterComputer);
  return 0;
}

// A system path of the master ("C:\Tpro\DATA\QLocal\x") on this machine; "" when it cannot be mapped.
std::string OnMaster(const char* systemPath) {
  std::string rest = systemPath ? systemPath : "";
  // The drive is dropped and the rest hung below the computer's name, so C:\Tpro\DATA\QLocal\x
  // becomes \\CONSOLTOOLMASTER\Tpro\DATA\QLocal\x. Resolve then turns that into a path below the
  // folder given to SetShareRoot, which therefore has to be called first.
  if (rest.size() >= 2 && rest[1] == ':') rest.erase(0, 2);
  std::string disk;
  if (!brenlo::paths::Resolve(std::string("\\\\") + kMasterComputer + rest, disk)) return {};
  return disk;
}

// The master's site is a folder of this machine, so there is no computer to wait for.
bool MasterUp() { return true; }
// Copies one local file to the master's site. Returns 0 when the copy is made and 1 when the path
// cannot be mapped or the copy fails.
int PutOnMaster(int, const char* local, const char* remote) {
  const std::string target = OnMaster(remote);
  if (target.empty()) return 1;
  // The folder may not exist yet on a new site. The mapped path uses forward slashes, whatever the
  // system path had.
  brenlo::paths::MakeDirs(target.substr(0, target.find_last_of('/')));
  // Replaces a file of that name, so a copy left by a pass that was cut short does not block the
  // next one.
  return brenlo::file::CopyFileReplacing(local, target) ? 0 : 1;
}
int RenameOnMaster(int, const char* from, const char* to) {
  // Both names are mapped before anything is touched; if either fails, the file stays under its
  // temporary name.
  const std::string a = OnMaster(from), b = OnMaster(to);
  return a.empty() || b.empty() ? 1 : brenlo::file::FileRename(a, b);
}
// Lives as long as the program, because ConsolNetSet is given its address and not a copy.
const brenlo::consolidation::ConsolNet kToMasterSite{&MasterUp, &PutOnMaster, &RenameOnMaster};

// Runs one operation on the open site and returns the exit status of the program. Arguments are
// checked before the operation does any work, so a usage error changes nothing in the site.
int Run(const std::string& op, const std::vector<std::string>& a) {
  using namespace brenlo::consolidation;
  long long n = 0;
  if (op == "startday") {
    const int rc = StartOfDay();
    std::printf(rc == 0 ? "day started\n" : "refused %d\n", rc);
    return rc == 0 ? 0 : 1;
  }
  if (op == "pass") {
    if (!a.empty()) {
      if (g_IsMaster) return Usage("pass MASTER-ROOT: this till is the master");
      // The share root, the name source and the network functions work as a set: the name leads to
      // the share, and the share to the folder. All three must be in place before the pass below.
      brenlo::paths::SetShareRoot(kMasterComputer, a[0]);
      tilldb::SetTillNameSource(&MasterComputerName);
      ConsolNetSet(&kToMasterSite);
    }
    // A master's pass starts as its thread does: copies that a peer's cut pass left go first.
    if (g_IsMaster) ConsolRemoveCopyLeftovers();
    CConsol consol;
    const int taken = consol.ConsolDo1();
    // A master has nobody to pass files on to, so it reports 0 passed.
    const int passed = g_IsMaster ? 0 : ConsolPassWaiting();
    // Tells the user why closed sales may still be in the queue when few or none were taken.
    if (!ConsolDayStarted()) std::printf("the trading day is not started: closed sales wait\n");
    std::printf("taken %d\npassed %d\n", taken, passed);
    return 0;
  }
  if (op == "event") {
    // The till is limited to 0 to 255, one byte, which is the room it has at the top of a
    // transaction number. At least one event line must follow it.
    if (a.size() < 2 || !brenlo::text::ParseInt(a[0], n) || n < 0 || n > 255) return Usage("event TILL LINE...");
    std::string path;
    const int rc = brenlo::opdb::TillPostEvent(static_cast<int>(n), std::vector<std::string>(a.begin() + 1, a.end()),
                                               0, &path);
    if (rc == 5) {
      std::printf("refused: the event file cannot be created\n");
      return 1;
    }
    // Prints the bare file name. If the path had no slash, npos + 1 would wrap to 0 and the whole
    // path would be printed.
    std::printf("queued %s\n", path.substr(path.find_last_of('/') + 1).c_str());
    return 0;
  }
  if (op == "clear") {
    std::printf("result %d\n", ConsolClearAll());
    return 0;
  }
  if (op == "clear-out") {
    // There is no default for DAYS, so history is not removed by a command typed without it; 0 is
    // accepted.
    if (a.empty() || !brenlo::text::ParseInt(a[0], n) || n < 0) return Usage("clear-out DAYS");
    brenlo::consolidation::TranHistClearOut(static_cast<int>(n));
    std::printf("cleared out\n");
    return 0;
  }
  if (op == "totals") {
    // The defaults stand unless an argument is given. One that is given but is not a number is a
    // usage error and does not fall back to them.
    long long type = 1, till = 0;
    if (!a.empty() && !brenlo::text::ParseInt(a[0], type)) return Usage("totals [TYPE [TILL]]");
    if (a.size() > 1 && !brenlo::text::ParseInt(a[1], till)) return Usage("totals [TYPE [TILL]]");
    return Totals(static_cast<int>(type), static_cast<int>(till));
  }
  return Usage("unknown operation");
}

}  // namespace

int main(int argc, char** argv) {
  ToolCommandLine cmd;
  // A result of 0 or more means that the parser has settled the call, as with the help text, and
  // is the exit status; a negative one means go on.
  if (const int rc = ToolParseCommandLine("consoltool", kHelp, argc, argv, cmd); rc >= 0) return rc;
  // Set before the site is opened, so that a message box raised during opening is answered too and
  // does not wait for a user.
  MsgBoxAnswerUnattended("consoltool");
  // A till on the command line wins; 0 means none was given, and the number then comes from the
  // site's file.
  if (!OpenSite(cmd.till ? cmd.till : ToolTillFromFile())) return 1;
  const int rc = Run(cmd.op, cmd.rest);
  // Reached for refused operations and usage errors as well, because Run returns its status
  // instead of exiting.
  ToolCloseSite();
  return rc;
}
