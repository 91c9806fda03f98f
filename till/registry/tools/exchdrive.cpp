// exchdrive: the till's data exchange on a site, one operation at a time: the transaction export files
// and the XML transfer file, and the data monitor (change scripts, cycles, serving on loopback, the day
// passes, the full configuration script, backups, texts). Prints plain text; "exchdrive --help" lists
// the operations.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "db/KWDB8.h"
#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/NetMap.h"
#include "till/base/NetSettings.h"
#include "till/base/PlatformValues.h"
#include "till/base/Settings.h"
#include "till/base/TextCache.h"
#include "till/base/ToolArgs.h"
#include "till/base/YQUtil.h"
#include "till/exchange/BackOfficeExport.h"
#include "till/exchange/CashRsp.h"
#include "till/exchange/GrandTotals.h"
#include "till/exchange/DataMon.h"
#include "till/exchange/Install.h"
#include "till/exchange/NetMapCopy.h"
#include "till/exchange/XmlDayRecords.h"
#include "till/exchange/XmlTransfer.h"
#include "till/exchange/YQUtil.h"
#include "till/interfaces/Install.h"
#include "till/network/Install.h"
#include "till/network/MasterState.h"
#include "till/network/ParamMaster.h"
#include "till/network/StatusExchange.h"
#include "till/network/TillStatus.h"
#include "till/network/YQNet.h"
#include "till/opdb/DayState.h"
#include "till/opdb/SessionEvents.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/TillVars.h"
#include "till/opdb/ToolSite.h"
#include "till/registry/Install.h"
#include "till/screen/MsgBox.h"
#include "till/transaction/GlobalStatus.h"
#include "till/transaction/MasterRules.h"
#include "till/transaction/Transaction.h"

namespace {

// Joined with kDataMonHelp in main. The operations are matched by name in Run, ExportOp and
// DataMonOp, so a new one needs its line here by hand.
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
const char kDataMonHelp[] =
    "\n"
    "The data monitor of till N (the master is the system row's, till 1 when it names none); --answer yes|no\n"
    "answers its questions, --now gives the day of the dated folders:\n"
    "  execsql FILE         runs a change script on the configuration database\n"
    "  execdb2 FILE         runs a script on this till's operational database\n"
    "  split FILE           runs an update file of scripts ended by --ENDSEGMENT\n"
    "                       (these three print result=N and flags= the reload flags the scripts set)\n"
    "  cycle [COUNT]        COUNT cycles of the monitor (default 1), without its one-second sleep\n"
    "  serve SECONDS        the network service, the master poll and the monitor, for that long or\n"
    "                       until the file Data\\STOP.TXT appears\n"
    "  counter TILL         the data master's hand-out count for a till (another till: by one status\n"
    "                       exchange with the master)\n"
    "  soldout PLU 0|1      marks a product sold out (1) or not (0) through this till's update folder;\n"
    "                       --answer no refuses the question\n"
    "  soldout-clear        no product sold out\n"
    "  sod | eod            the start- or end-of-day pass of the dated folders (--now gives the day)\n"
    "  dbupdate             asks the master for the full configuration script, waits, runs it\n"
    "  backup ARCHIVE [--history]   the system backup into a zip archive\n"
    "  text TAG             the configurable text of a tag (\"???\" when unknown)\n"
    "  expand TEXT          the text with its ${tag} tags expanded\n"
    "\n"
    "The back-office exports:\n"
    "  eod-export           the export folders as the end-of-day pass sets them, then the end-of-day\n"
    "                       export of the files the system settings ask for; prints the day folder\n"
    "  export FILE PATH     one writer by its file name into the file PATH: CFGT999.CSV, CFGT1000.CSV,\n"
    "                       CFGT999.CON, SERVER.CON, SERVER.CSV, PRDSALES.CON, PRODEXT.CSV,\n"
    "                       PRODEXT13.CSV, DPTSALES.CSV, GRPSALES.CSV, GRPS1000.CSV, REASONS.CON,\n"
    "                       COVERS (PATH a folder), PAYMSGROUP.CSV, ACCTEXT.DAT\n"
    "  grand-reset TILL REASON   resets the grand totals of a till (0: this one) as the start of day\n"
    "                       does, with the reason for the log\n"
    "  status-file          the master's till status table \"Data\\REMOUT\\PoSStatus.bin\": the header's\n"
    "                       trading and ended dates, then per record \"till N state S logon L program P\n"
    "                       connected C trans N value V\"\n"
    "  till-state STATE     this till's state in the master's status table (message 92 on another\n"
    "                       till); prints the state it had\n"
    "  promo-rules          the master's promotion rules as trading's start takes them (command 46 on\n"
    "                       another till): PROMORULES2017, PROMORULES2018, MMACTIONS_BREAKDOWN and\n"
    "                       the export's rules level\n"
    "  fixed-export CHOICE  the fixed-data export (0 the files the settings name, else the sum of 1\n"
    "                       products, 2 barcodes, 4 departments, 8 groups, 16 customers) as the\n"
    "                       management menu runs it; --answer abort|proceed answers a failed file's\n"
    "                       question (default proceed); prints result=N\n"
    "  b64 [--hex] DATA     DATA (its bytes in hexadecimal with --hex) in the till's Base64\n"
    "  amount PENCE         an amount as the till formats it\n"
    "  param [--master] NAME   a setting of this till's settings file, or of the master's (command 46)\n"
    "  netmap-copy          writes this till's copy of the network map and prints it; another till then\n"
    "                       compares it with the data master's (same, different or error N)\n"
    "";


// Callers return this value directly, so it becomes the exit status of the run.
int Usage(const char* why) { return ToolUsage("exchdrive", why); }

// The one place that holds the --now time. 0 stands for no --now, and the reference lets ParseNow
// set it while the clocks read it.
std::time_t& FixedNow() {
  static std::time_t now = 0;
  return now;
}
// Handed to the export files and the XML shipment as their clock. With --now it stands still for
// the whole run, otherwise each call gives the current time.
std::time_t Clock() { return FixedNow() ? FixedNow() : std::time(nullptr); }

bool ParseNow(const std::string& text) {
  long long seconds = 0;
  // A text that cannot be parsed leaves the clock as it was.
  if (!ToolParseNow(text, seconds)) return false;
  FixedNow() = static_cast<std::time_t>(seconds);
  return true;
}

// Yes unless --answer no is given, so a sold-out change goes ahead by default. Ask is its only
// reader; the message boxes take their answer from the environment.
bool g_Answer = true;

// True means the option is one of this tool's, even when its value is bad; the bad value is
// reported through why. False means the name is not known here.
bool OwnOption(const std::string& name, const std::string& value, const char*& why) {
  if (name == "--answer") {
    // The boxes' unattended answers: "abort" the first button, "proceed" the last.
    if (value == "abort" || value == "proceed") {
      // "abort" is passed on as yes and "proceed" as no, replacing any value already in the
      // environment. g_Answer is left alone, so these two do not affect Ask.
      setenv("BRENLO_ANSWER", value == "abort" ? "yes" : "no", 1);
      return true;
    }
    if (value != "yes" && value != "no") why = "--answer yes|no|abort|proceed";
    g_Answer = value != "no";
    return true;
  }
  if (name != "--now") return false;
  if (!ParseNow(value)) why = "--now YYYY-MM-DDTHH:MM:SS";
  return true;
}

// Accepts 0 to 65535 and leaves out untouched otherwise, so "-1" and "70000" are refused where
// atoi would let them through.
bool Number(const std::string& text, int& out) {
  long long v = 0;
  if (!brenlo::text::ParseInt(text, v) || v < 0 || v > 65535) return false;
  out = static_cast<int>(v);
  return true;
}

using namespace brenlo;




// The callback SoldOutExec gets for its question. It prints the question with the answer given, so
// that the output shows what was decided.
bool Ask(const char* title, const char* text) {
  std::printf("question: %s: %s -> %s\n", title, text, g_Answer ? "yes" : "no");
  return g_Answer;
}

void PrintResult(int result) {
  std::printf("result=%d\nflags=%s\n", result, DataMonFlagNames().c_str());
}

bool g_NetStarted = false;

// Operations call this only when they need the network, and a second call returns at once. False
// means the error is already printed and the caller only has to end with 1.
bool StartNetwork() {
  if (g_NetStarted) return true;
  network::Install();
  // Handlers are registered before Start(), so that they are there as soon as the service runs.
  registry::OtherHandlersRegister();   // command 89 among them
  exchange::Install();
  network::CYQNet& net = network::TheYQNet();
  if (!net.Start()) {
    std::printf("error %d: the network service did not start\n", net.GetThreadError());
    return false;
  }
  network::TillStatusRegister();
  network::StatusExchangeSetStarted(true);
  // Set only after everything has started: main stops the service by this flag and must not do so
  // after a failed start.
  g_NetStarted = true;
  return true;
}

int Serve(int seconds) {
  if (!StartNetwork()) return 1;
  std::printf("serving as till %d%s for %d s\n", static_cast<int>(g_TillNo),
              network::IsMasterTill() ? " (master)" : "", seconds);
  // Output to a pipe is buffered, so without the flush a script waiting for this line would see it
  // only at the end.
  std::fflush(stdout);
  // main has already made a monitor for the single operations; it is released before the running
  // one is started.
  exchange::DataMonRelease();
  exchange::DataMonStart();
  CGlobalStatus::Init();   // the master takes the others' status messages and writes the table
  const std::string stop = paths::Map("Data\\STOP.TXT");
  // Counts steps of a tenth of a second, so the stop file is noticed about 100 ms after it
  // appears. A stop file that is there from the start ends the loop before its first step. The
  // work inside a step comes on top of the given seconds.
  for (int tenths = 0; tenths < seconds * 10 && !paths::FileExists(stop); ++tenths) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Falls on steps 9, 19, 29 and so on, about once a second. The exchange below falls on 19, 39
    // and so on, every second time, and only on a till that is not the master. Serving 5 seconds
    // makes 50 steps: five saves and two exchanges.
    if (tenths % 10 == 9) CGlobalStatus::Save(0);
    if (tenths % 20 == 19 && !network::IsMasterTill()) network::YQNetStatusExchange();
  }
  exchange::DataMonStop();
  std::printf("served\n");
  return 0;
}

// Three stages, each printing its own result: ask the master, wait until the script is ready,
// fetch and run it. A failed stage ends the operation with 1, so the last line printed tells how
// far it came.
int DBUpdate() {
  if (!StartNetwork()) return 1;
  int rc = exchange::RequestLocalDBUpdate();
  std::printf("request %d\n", rc);
  if (rc) return 1;
  for (int i = 0; i < 120; ++i) {
    // A positive answer means not ready yet, 0 ready and a negative one an error. The first check
    // is made at once and there are at most 120, a second apart; an answer still positive after
    // the last one counts as failed.
    rc = exchange::CheckLocalDBUpdate();
    if (rc <= 0) break;
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  std::printf("check %d\n", rc);
  if (rc) return 1;
  rc = exchange::FetchLocalDBUpdate();
  std::printf("fetch %d\n", rc);
  return rc ? 1 : 0;
}

// One back-office export writer by its file name.
int ExportOne(const std::string& file, const std::string& path) {
  // All writers are called through one signature. The two product files share a function with a
  // second parameter, so lambdas fix it to 0 or 1; having no captures, they convert to plain
  // function pointers.
  struct Writer {
    const char* file;
    int (*write)(const char* path);
  } static const kWriters[] = {
      {"CFGT999.CSV", &ExportTotalsCsv},
      {"CFGT1000.CSV", &ExportTotalsHistory},
      {"CFGT999.CON", &ExportTotalsCon},
      {"SERVER.CON", &ExportServersCon},
      {"SERVER.CSV", &ExportServersCsv},
      {"PRDSALES.CON", &ExportProductSalesCon},
      {"PRODEXT.CSV", [](const char* p) { return ExportProductSalesCsv(p, 0); }},
      {"PRODEXT13.CSV", [](const char* p) { return ExportProductSalesCsv(p, 1); }},
      {"DPTSALES.CSV", &ExportDeptSalesCsv},
      {"GRPSALES.CSV", &ExportGroupSalesCsv},
      {"GRPS1000.CSV", &ExportGroupSalesHistory},
      {"REASONS.CON", &ExportReasonsCon},
      {"REASONS.CSV", &ExportReasonsCsv},
      {"COVERS", &ExportCovers},
      {"PAYMSGROUP.CSV", &ExportPaymentsByGroup},
      {"ACCTEXT.DAT", &ExportAccounts},
  };
  for (const Writer& w : kWriters) {
    // The name is matched without regard to case, so "cfgt999.csv" finds the first writer.
    if (!text::EqualNoCase(w.file, file)) continue;
    // Writers return nonzero for success, the reverse of an exit status.
    const int r = w.write(path.c_str());
    std::printf("%s %s\n", file.c_str(), r ? "written" : "not written");
    return r ? 0 : 1;
  }
  std::printf("error: no writer of %s\n", file.c_str());
  return 2;
}

int StatusFile() {
  std::vector<uint8_t> data;
  // The 32 bytes cover everything read from the header: the record offset in bytes 0 and 1 and the
  // two dates in bytes 4 to 19.
  if (!file::ReadWholeFile(paths::Map("Data\\REMOUT\\PoSStatus.bin"), data) || data.size() < 32) {
    std::printf("no status file\n");
    return 1;
  }
  // Values are put together byte by byte, low byte first, so neither the alignment nor the byte
  // order of the machine matters.
  auto u16 = [&](size_t at) { return static_cast<int>(data[at] | data[at + 1] << 8); };
  // The cast through int16_t brings the sign back: bytes FF FF print as -1 and not as 65535.
  auto s16 = [&](size_t at) { return static_cast<int>(static_cast<int16_t>(u16(at))); };
  auto s32 = [&](size_t at) {
    // The top byte is widened to unsigned before the shift, because a value of 0x80 or more would
    // otherwise be shifted into the sign bit of an int.
    return static_cast<int32_t>(data[at] | data[at + 1] << 8 | data[at + 2] << 16 | static_cast<uint32_t>(data[at + 3]) << 24);
  };
  // The dates lie next to each other without an end mark, so the format stops each one after eight
  // characters.
  std::printf("trading %.8s ended %.8s\n", reinterpret_cast<const char*>(&data[4]), reinterpret_cast<const char*>(&data[12]));
  // The header says where the first record starts, and each takes 333 bytes. An incomplete record
  // at the end is left out: with a start of 32 and 700 bytes, records are read at 32 and 365, and
  // the next would need 1031 bytes.
  for (size_t at = static_cast<size_t>(u16(0)); at + 333 <= data.size(); at += 333)
    std::printf("till %d state %d logon %d program %d connected %d trans %d value %d\n", u16(at + 2), s16(at + 18),
                s16(at + 20), s16(at + 24), s16(at + 30), s32(at + 104), s32(at + 108));
  return 0;
}

// Takes the operation itself as a[0], so a size of 3 means two arguments. Returns the exit status,
// 2 for wrong arguments, or -1 when the operation is not one of these and Run should try
// DataMonOp.
int ExportOp(const std::vector<std::string>& a) {
  auto arg = [&](size_t i) { return i < a.size() ? a[i] : std::string(); };
  const std::string& op = a[0];
  // Only the operations that write back-office files load the export settings.
  if (op == "eod-export" || op == "export" || op == "fixed-export") ExportSettingsLoad();
  if (op == "eod-export") {
    CDataMon* mon = exchange::DataMon();
    mon->sodMode = 0;
    // The folders are set up after the mode and before the export, which leaves its day folder in
    // exportDayFolder for the line printed below.
    mon->InitFolders();
    const int r = mon->ExportDo();
    std::printf("day folder %s\nresult=%d\n", mon->exportDayFolder.c_str(), r);
    return r ? 0 : 1;
  }
  if (op == "export") {
    if (a.size() != 3) return 2;
    return ExportOne(arg(1), arg(2));
  }
  if (op == "status-file") return StatusFile();
  if (op == "promo-rules") {
    // The master has the rules itself, so the network is started only on another till. The same
    // test guards the other operations that may need the master.
    if (!network::IsMasterTill() && !StartNetwork()) return 1;
    MasterRulesTake();
    std::string breakdown = "(none)";
    MasterRulesText("MMACTIONS_BREAKDOWN", breakdown);
    std::printf("PROMORULES2017=%d PROMORULES2018=%d MMACTIONS_BREAKDOWN=%s level=%d\n", MasterRulesInt("PROMORULES2017", 0),
                MasterRulesInt("PROMORULES2018", 0), breakdown.c_str(), PromoRulesLevel());
    return 0;
  }
  if (op == "grand-reset") {
    int till = 0;
    if (a.size() != 3 || !Number(arg(1), till)) return 2;
    GrandTotalsReset(till, arg(2).c_str());
    CTillVars vars;
    std::string text;
    int32_t value = 0;
    // Reads back the stored text, so the line shows what was recorded and not merely what was
    // asked for.
    vars.GetText("GrandTotalsReset", till, text, value);
    std::printf("grand totals of till %d reset %s\n", till, text.c_str());
    return 0;
  }
  if (op == "till-state") {
    int state = 0;
    if (a.size() != 2 || !Number(arg(1), state)) return 2;
    if (!network::IsMasterTill() && !StartNetwork()) return 1;
    CGlobalStatus::Init();
    // Starts as -1, a value no state given on the command line can have, because Number refuses
    // negative ones.
    int previous = -1;
    const int r = CGlobalStatus::SetTillState(g_TillNo, state, &previous);
    // Only the master keeps the table file, so only there is the change written out at once.
    if (network::IsMasterTill()) CGlobalStatus::Save(0);
    // Both formats take the same first two numbers; the failure text simply ignores the previous
    // state passed after them.
    std::printf(r ? "till %d state %d, was %d\n" : "till %d state %d not stored\n", static_cast<int>(g_TillNo), state, previous);
    return r ? 0 : 1;
  }
  if (op == "fixed-export") {
    int choice = 0;
    if (a.size() != 2 || !Number(arg(1), choice)) return 2;
    const int r = ExportFixedData(choice, 0);
    std::printf("result=%d\n", r);
    return r ? 0 : 1;
  }
  return -1;
}

// Follows the same return values as ExportOp, and -1 here makes Run report an unknown operation.
int DataMonOp(const std::vector<std::string>& a) {
  auto arg = [&](size_t i) { return i < a.size() ? a[i] : std::string(); };
  const std::string& op = a[0];
  CDataMon* mon = exchange::DataMon();
  if (op == "execsql" || op == "execdb2" || op == "split") {
    if (a.size() < 2) return 2;
    const std::string path = paths::Map(arg(1));
    // Cleared first, so that the flags printed afterwards are those this script set.
    ClearReloadFlags();
    const int r = op == "execsql" ? mon->ExecSQL(path) : op == "execdb2" ? mon->ExecDB2SQL(path) : mon->SplitAndExecSQL(path);
    PrintResult(r);
    // These three report success as nonzero, which is turned round for the exit status.
    return r ? 0 : 1;
  }
  if (op == "cycle") {
    const int count = a.size() > 1 ? std::atoi(arg(1).c_str()) : 1;
    if (!network::IsMasterTill() && !StartNetwork()) return 1;
    // Another till first exchanges status with the master, so that the cycles start with the
    // master's current figures.
    if (!network::IsMasterTill()) network::YQNetStatusExchange();
    mon->LoadSlaveUpdateOff();
    // Declared outside the loop, so all cycles of one run work with the same counter.
    int counter = 0;
    for (int i = 0; i < count; ++i) mon->Cycle(counter);
    std::printf("cycles %d\nflags=%s\n", count, DataMonFlagNames().c_str());
    return 0;
  }
  if (op == "serve") return Serve(a.size() > 1 ? std::atoi(arg(1).c_str()) : 60);
  if (op == "counter") {
    const int till = std::atoi(arg(1).c_str());
    // The master can answer for any till from its own records. Another till learns only its own
    // count, so a different number is refused before the network is started.
    if (network::IsMasterTill()) {
      std::printf("counter %d %d\n", till, exchange::DataMonTillCounter(till));
      return 0;
    }
    if (till != g_TillNo) {
      std::printf("error: another till learns only its own count from the master\n");
      return 1;
    }
    if (!StartNetwork()) return 1;
    const int error = network::YQNetStatusExchange();
    if (error) {
      std::printf("error %d\n", error);
      return 1;
    }
    // The status exchange brings this number; after a failed exchange the branch above has already
    // returned, so no outdated count is printed.
    std::printf("counter %d %d\n", till, mon->masterCounter.load());
    return 0;
  }
  if (op == "soldout") {
    if (a.size() < 3) return 2;
    // The product number is read as 64 bits wide, and any number but 0 marks it sold out. Ask
    // answers the question. Here 0 is success, unlike the script operations above.
    const int r = exchange::SoldOutExec(std::strtoull(arg(1).c_str(), nullptr, 10), std::atoi(arg(2).c_str()) ? 1 : 0, &Ask);
    std::printf("result=%d\n", r);
    return r ? 1 : 0;
  }
  if (op == "soldout-clear") {
    const int r = exchange::SoldOutClear();
    std::printf("result=%d\n", r);
    return r ? 1 : 0;
  }
  if (op == "sod" || op == "eod") {
    // The start of day returns nothing and so counts as done; only the end of day can report a
    // failure.
    int done = 1;
    if (op == "sod") exchange::DataMonStartOfDay();
    else done = exchange::DataMonEndOfDay();
    std::printf("%s %s\nflags=%s\n", op.c_str(), done ? "done" : "failed", DataMonFlagNames().c_str());
    return done ? 0 : 1;
  }
  if (op == "dbupdate") return DBUpdate();
  if (op == "backup") {
    if (a.size() < 2) return 2;
    // Without a third word arg(2) is empty, so the history is left out.
    const int r = CYQUtil::BackupAll(arg(1).c_str(), arg(2) == "--history" ? 1 : 0);
    std::printf("backup %s\n", r ? "done" : "failed");
    return r ? 0 : 1;
  }
  if (op == "amount") {
    // Not read with Number, which would refuse negative amounts and those above 65535.
    std::printf("%s\n", FormatAmount(static_cast<int32_t>(std::atol(arg(1).c_str()))).c_str());
    return 0;
  }
  if (op == "text") {
    std::printf("%s\n", Text(arg(1)).c_str());
    return 0;
  }
  if (op == "b64") {
    const bool hex = arg(1) == "--hex";
    // With --hex the data moves one place on.
    const std::string data = arg(hex ? 2 : 1);
    std::string bytes;
    if (hex) {
      // Checked before the conversion because std::stoi throws on a pair that does not start with
      // a digit. An odd length is refused too, as its last digit would have no partner.
      if (data.size() % 2 || data.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        std::printf("error: --hex wants pairs of hexadecimal digits\n");
        return 1;
      }
      // Two digits make one byte: "4142" gives the bytes 0x41 and 0x42, the text "AB".
      for (size_t i = 0; i < data.size(); i += 2) bytes += static_cast<char>(std::stoi(data.substr(i, 2), nullptr, 16));
    } else {
      bytes = data;
    }
    std::printf("%s\n", Base64Encode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()).c_str());
    return 0;
  }
  if (op == "param") {
    const bool master = arg(1) == "--master";
    const std::string name = arg(master ? 2 : 1);
    std::string value;
    int found = 0;
    if (master) {
      if (!network::IsMasterTill() && !StartNetwork()) return 1;
      found = network::ParamGetMaster(name.c_str(), value);
    } else {
      // IniGetString answers 0 when it has the setting, while ParamGetMaster answers nonzero; the
      // comparison brings both to the same sense.
      found = IniGetString(nullptr, name.c_str(), value) == 0;
    }
    if (found) std::printf("%s=%s\n", name.c_str(), value.c_str());
    else std::printf("%s not found\n", name.c_str());
    return found ? 0 : 1;
  }
  if (op == "netmap-copy") {
    if (!exchange::NetMapWriteCopy(g_TillNo)) {
      std::printf("error: %s cannot be written\n", exchange::NetMapCopyName(g_TillNo).c_str());
      return 1;
    }
    std::vector<std::string> lines;
    // The copy is read back from the file, so what is printed is what was really written.
    text::ReadLines(paths::Map(exchange::NetMapCopyName(g_TillNo)), lines);
    std::printf("netmap copy %s\n", exchange::NetMapCopyName(g_TillNo).c_str());
    for (const std::string& line : lines) std::printf("  %s\n", line.c_str());
    const int dataMaster = GetDataMasterTill();
    // With no data master, or on the data master itself, there is nothing to compare with, and the
    // written copy is enough for status 0.
    if (!dataMaster || dataMaster == g_TillNo) return 0;
    if (!StartNetwork()) return 1;
    // Negative is an error number with its sign turned, 0 means the maps differ and 1 that they
    // agree. Only agreement gives exit status 0.
    const int check = exchange::NetMapCheck();
    if (check < 0) std::printf("netmap check error %d\n", -check);
    else std::printf("netmap check %s\n", check ? "same" : "different");
    return check == 1 ? 0 : 1;
  }
  if (op == "expand") {
    std::printf("%s\n", ExpandTextTags(arg(1)).c_str());
    return 0;
  }
  return -1;
}


// Handles the transaction exports and the XML file itself and passes other operations to ExportOp
// and then DataMonOp. Here a holds only the arguments, without the operation, so the sizes checked
// are one lower than in those two.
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
    // The size is tested first, so the arguments are only looked at when all three are there.
    if (a.size() != 3 || !Number(a[0], server) || !Number(a[1], reason))
      return Usage("cashrsp-nosale SERVER REASON TEXT");
    // The number taken is also the success sign: 0 means no file was made.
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
    // Read after the end of day was counted, so the number printed is the new one.
    CTillVars vars;
    std::string text;
    int32_t value = 0;
    vars.GetText("EODNo", 0, text, value);
    std::printf("end of day; EODNo %s\n", text.c_str());
    return 0;
  }
  if (op == "xml") {
    if (a.size() != 1) return Usage("xml NAME");
    // A stamp made up for the run: this till, server 1, the --now time if there is one, and the
    // trading date of the site.
    XmlDayStamp s;
    s.till = g_TillNo;
    s.server = 1;
    s.dateTime = Clock();
    s.tradingDate = static_cast<std::time_t>(TradingDateGet());
    const int rc = XmlDayRecordByName(a[0].c_str(), s);
    // Negative means the name is unknown. Of the other answers, 0 means the record was kept
    // because the file could not be opened, which gives exit status 1.
    if (rc < 0) return Usage(("no day record " + a[0]).c_str());
    std::printf(rc ? "xml %s written\n" : "xml %s kept (the file could not be opened)\n", a[0].c_str());
    return rc ? 0 : 1;
  }
  if (op == "xml-transfer") {
    if (!a.empty()) return Usage("xml-transfer takes no arguments");
    CTillVars vars;
    // The result of Transfer alone does not tell whether anything went out, so the sequence number
    // is compared. If it moved, the file was shipped. If not, a nonzero result means there was
    // nothing to ship and 0 that shipping failed, with status 1.
    const int32_t before = vars.Value("XmlSeqno", 0);
    const int rc = CXmlRoot::Get().Transfer();
    const int32_t after = vars.Value("XmlSeqno", 0);
    std::printf("%s; XmlSeqno %d\n", after != before ? "shipped" : (rc ? "nothing to ship" : "nothing shipped"), after);
    return rc ? 0 : 1;
  }
  // The two functions below expect the operation as the first word, so it is put back in front of
  // its arguments.
  std::vector<std::string> words{op};
  words.insert(words.end(), a.begin(), a.end());
  int rc = ExportOp(words);
  if (rc < 0) rc = DataMonOp(words);
  // 2 is the sign for wrong arguments and becomes a usage message here; 0 and 1 pass through as
  // the exit status.
  if (rc == 2) return Usage((op + " wants more arguments").c_str());
  if (rc >= 0) return rc;
  return Usage(("unknown operation " + op).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  ToolCommandLine cmd;
  static const std::string help = std::string(kHelp) + kDataMonHelp;
  // 0 or more means the run is already over, with that value as its exit status; only a negative
  // value goes on.
  if (const int rc = ToolParseCommandLine("exchdrive", help.c_str(), argc, argv, cmd, &OwnOption); rc >= 0) return rc;
  // Set before the site is opened, so that no message box waits for a user who is not there.
  MsgBoxAnswerUnattended("exchdrive");
  if (!ToolOpenSite("exchdrive", cmd.till ? cmd.till : 1)) return 1;
  brenlo::registry::Install();
  brenlo::exchange::Install();
  brenlo::interfaces::Install();   // the loyalty lists of the imports and the poll
  // The data monitor's view of the site: the network map and settings, the system row, the master.
  IPLoad();
  LoadNetSettings();
  CfgSysCacheLoad();
  DBConnInit(g_ConfigConnect.c_str());
  // Done after the system row is loaded, since that row may name the master. Only when none is
  // named does till 1 take the part.
  if (brenlo::network::MasterTill() == 0) brenlo::network::SetMasterTillOverride(1);
  if (FixedNow()) {
    // Every date the run writes stands for --now, the trading date of a day not started among them.
    brenlo::opdb::SessionEventClockSet([] { return static_cast<long long>(FixedNow()); });
    std::tm t{};
    const std::time_t now = FixedNow();
    localtime_r(&now, &t);
    // The day is passed as one number, year, month and day in decimal places: 5 March 2024 gives
    // 20240000 + 300 + 5 = 20240305. tm counts years from 1900 and months from 0, hence the two
    // additions.
    brenlo::exchange::DataMonSetToday((t.tm_year + 1900) * 10000L + (t.tm_mon + 1) * 100L + t.tm_mday);
  }
  // Made after the day is set, and for every operation, because DataMonOp fetches the monitor
  // before it looks at which one is asked for.
  brenlo::exchange::DataMonMake();
  // Both clocks are set before Run, so that no export file or XML record is stamped with another
  // time.
  CashRspClockSet(&Clock);
  CXmlRoot::SetClock(&Clock);
  const int rc = Run(cmd.op, cmd.rest);
  // Taken down in the reverse order: the monitor first, then the network if it was started, and
  // the site last.
  brenlo::exchange::DataMonRelease();
  if (g_NetStarted) brenlo::network::TheYQNet().Stop();
  ToolCloseSite();
  return rc;
}
