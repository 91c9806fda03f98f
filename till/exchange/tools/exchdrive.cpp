// exchdrive: the till's exports on a site, one operation at a time: the transaction export files and
// the XML transfer file. Prints plain text; "exchdrive --help" lists the operations.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/ToolArgs.h"
#include "till/exchange/CashRsp.h"
#include "till/exchange/Install.h"
#include "till/exchange/XmlDayRecords.h"
#include "till/exchange/XmlTransfer.h"
#include "till/opdb/DayState.h"
#include "till/opdb/TillVars.h"
#include "till/opdb/ToolSite.h"
#include "till/registry/Install.h"
#include "till/screen/MsgBox.h"
#include "till/transaction/Transaction.h"

namespace {

const char kHelp[] =
    "usage: exchdrive [--root DIR] [--till N] [--now YYYY-MM-DDTHH:MM:SS] OPERATION [ARGS]\n"
    "The exports of the site below DIR (default: BRENLO_ROOT or ./site) as till N (default 1). --now sets\n"
    "the clock of the export files and of the XML shipment.\n"
    "\n"
    "  cashrsp TRNFILE                 posts a stored transaction file to the export targets, as the\n"
    "                                  re-export of transaction files does\n"
    "  cashrsp-nosale SERVER REASON TEXT   the no-sale export file; prints the number it took\n"
    "  cashrsp-age SERVER 0|1 CHECK    the age-check export file (1 accepted, 0 refused)\n"
    "  cashrsp-eod                     counts the end of day and writes its export file\n"
    "  xml NAME                        one day record of the XML transfer file: NoSale, Session,\n"
    "                                  Declaration, Wastage, StartDay, EndDay or ServerLogOnOff\n"
    "  xml-transfer                    one shipping pass of the XML transfer file to the master\n"
    "\n"
    "The export files are spooler jobs of the printers CASHRSP and CASHRS2 (\"prtdrive spool\" writes them).\n"
    "Exit status 0 when done, 1 when nothing was written, 2 for a usage error.\n";

int Usage(const char* why) { return ToolUsage("exchdrive", why); }

// Holds the time given with --now. It returns a reference, so the same function sets and reads it;
// 0 means that no time was given.
std::time_t& FixedNow() {
  static std::time_t now = 0;
  return now;
}
// Plain function without state of its own, so its address can be handed to both export clocks.
// Without --now it follows the system time.
std::time_t Clock() { return FixedNow() ? FixedNow() : std::time(nullptr); }

// The stored time changes only after the text has parsed, so a bad value leaves it as it was.
bool ParseNow(const std::string& text) {
  long long seconds = 0;
  if (!ToolParseNow(text, seconds)) return false;
  FixedNow() = static_cast<std::time_t>(seconds);
  return true;
}

// Called by the command line parser for options it may not know. False means the option is not one
// of this tool's. A bad time still returns true, since the option was recognised, and reports the
// problem through why.
bool OwnOption(const std::string& name, const std::string& value, const char*& why) {
  if (name != "--now") return false;
  if (!ParseNow(value)) why = "--now YYYY-MM-DDTHH:MM:SS";
  return true;
}

// Accepts whole numbers from 0 to 65535 and leaves out untouched otherwise. The range is checked
// on the wide value before narrowing, so 70000 is refused and not cut down to 4464.
bool Number(const std::string& text, int& out) {
  long long v = 0;
  if (!brenlo::text::ParseInt(text, v) || v < 0 || v > 65535) return false;
  out = static_cast<int>(v);
  return true;
}

// Runs one operation and returns the exit status. Each branch checks its arguments before it
// touches the site, so a usage error writes nothing.
int Run(const std::string& op, const std::vector<std::string>& a) {
  if (op == "cashrsp") {
    if (a.size() != 1) return Usage("cashrsp TRNFILE");
    CTransaction t;
    if (!t.LoadFrom(a[0])) {
      std::fprintf(stderr, "exchdrive: %s cannot be loaded (error %d)\n", a[0].c_str(), t.LastError);
      return 1;
    }
    CashRspPostTransaction(t);
    std::printf("posted %s\n", CTransaction::FormatTrnNo(t.head.TrnNo).c_str());
    return 0;
  }
  if (op == "cashrsp-nosale") {
    int server = 0, reason = 0;
    // The count is tested first, and the short-circuit keeps a[0] and a[1] from being read when
    // arguments are missing.
    if (a.size() != 3 || !Number(a[0], server) || !Number(a[1], reason))
      return Usage("cashrsp-nosale SERVER REASON TEXT");
    // The result is the number the file took, and 0 means that no file was made, so 0 can never be
    // reported as a valid number.
    const uint32_t n = CashRspPostNoSale(server, reason, a[2].c_str());
    if (!n) {
      std::printf("no file (export off, below version 7 or no number)\n");
      return 1;
    }
    std::printf("no-sale %s\n", CTransaction::FormatTrnNo(n).c_str());
    return 0;
  }
  if (op == "cashrsp-age") {
    int server = 0, check = 0;
    if (a.size() != 3 || !Number(a[0], server) || (a[1] != "0" && a[1] != "1") || !Number(a[2], check))
      return Usage("cashrsp-age SERVER 0|1 CHECK");
    if (!CashRspPostAgeVerify(server, a[1] == "1", check)) {
      std::printf("no file (export off, below version 11 or no number)\n");
      return 1;
    }
    std::printf("age check written\n");
    return 0;
  }
  if (op == "cashrsp-eod") {
    if (!a.empty()) return Usage("cashrsp-eod takes no arguments");
    CashRspEndOfDay();
    // The counter is read after the end of day has run, so the number printed includes this one.
    CTillVars vars;
    std::string text;
    int32_t value = 0;
    vars.GetText("EODNo", 0, text, value);
    std::printf("end of day; EODNo %s\n", text.c_str());
    return 0;
  }
  if (op == "xml") {
    if (a.size() != 1) return Usage("xml NAME");
    XmlDayStamp s;
    s.till = g_TillNo;
    // The command line names just the record, so the server is fixed at 1. The date and time
    // follow --now, but the trading date comes from the site and does not.
    s.server = 1;
    s.dateTime = Clock();
    s.tradingDate = static_cast<std::time_t>(TradingDateGet());
    const int rc = XmlDayRecordByName(a[0].c_str(), s);
    // Three outcomes share the result: below 0 the name is unknown, a usage error; 0 means the
    // record was not written; anything else means it was.
    if (rc < 0) return Usage(("no day record " + a[0]).c_str());
    std::printf(rc ? "xml %s written\n" : "xml %s kept (the file could not be opened)\n", a[0].c_str());
    return rc ? 0 : 1;
  }
  if (op == "xml-transfer") {
    if (!a.empty()) return Usage("xml-transfer takes no arguments");
    CTillVars vars;
    // The sequence is read on both sides of the pass because it moves on when a shipment is
    // delivered and stays when the copy fails: 17 before and 18 after prints "shipped".
    const int32_t before = vars.Value("XmlSeqno", 0);
    const int rc = CXmlRoot::Get().Transfer();
    const int32_t after = vars.Value("XmlSeqno", 0);
    std::printf("%s; XmlSeqno %d\n", after != before ? "shipped" : (rc ? "nothing to ship" : "nothing shipped"), after);
    return rc ? 0 : 1;
  }
  return Usage(("unknown operation " + op).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  ToolCommandLine cmd;
  // A result of 0 or more is an exit status and ends the program here; a negative one means that
  // an operation is ready to run. --now has been stored by then through OwnOption.
  if (const int rc = ToolParseCommandLine("exchdrive", kHelp, argc, argv, cmd, &OwnOption); rc >= 0) return rc;
  // Set before the site is opened, so that a message box raised from then on does not wait for an
  // operator.
  MsgBoxAnswerUnattended("exchdrive");
  // Till 0 stands for no --till option and becomes till 1.
  if (!ToolOpenSite("exchdrive", cmd.till ? cmd.till : 1)) return 1;
  brenlo::registry::Install();
  brenlo::exchange::Install();
  // Both clocks are set before Run(), so that export files and XML shipments made by one call use
  // the same time source.
  CashRspClockSet(&Clock);
  CXmlRoot::SetClock(&Clock);
  // The status is held so that the site is closed whichever way Run() ended, usage errors
  // included.
  const int rc = Run(cmd.op, cmd.rest);
  ToolCloseSite();
  return rc;
}
