// tabledrive: the table services of a site as one of its tills: the master's table states served to the
// other tills, and the calls of any till (fetch, get, set, resend, time-outs, levels, automatic events,
// raw command 90), printed as plain text.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "db/KWDB8.h"
#include "db/records/CatalogueRecords.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/NetMap.h"
#include "till/base/NetSettings.h"
#include "till/base/ShellHooks.h"
#include "till/network/MasterState.h"
#include "till/network/StatusExchange.h"
#include "till/network/TillStatus.h"
#include "till/network/YQNet.h"
#include "till/opdb/ToolSite.h"
#include "till/registry/Install.h"
#include "till/registry/RegistryTrx.h"
#include "till/tables/Install.h"
#include "till/tables/PreOrder.h"
#include "till/tables/TableAuto.h"
#include "till/tables/TableStates.h"
#include "till/tables/TableGrouping.h"
#include "till/tables/handheld/ExtExport.h"
#include "till/tables/tools/TabledrivePreOrder.h"
#include "till/tables/tools/TabledriveScreens.h"

using namespace brenlo;

namespace {

// Goes to standard output for --help, and to standard error with status 2 when the operation is
// missing or the till number is out of range.
const char kHelp[] =
    "usage: tabledrive [--root DIR] [--till N] [--port P] [--now \"YYYY-MM-DD HH:MM\"] [--ini KEY=VALUE]...\n"
    "                  <operation> [arguments]\n"
    "  Runs as till N of the site (default 1): the master keeps the table states, another till asks it\n"
    "  (command 90). --now sets the clock of the table states. --ini puts a line into section KWNET\n"
    "  of the till's settings file before the operation (the key's old line replaced).\n"
    "  serve SECONDS          the master: registry, table states, their time-outs every minute and the\n"
    "                         group monitor, until SECONDS pass or Data\\STOP.TXT appears\n"
    "  fetch SINCE            the records changed after SINCE: \"<n> more=<0|1>\", then one line each:\n"
    "                         <table>.<split> level=<l> covers=<c> srv=<s> cust=<n> upd=<u> total=<t>\n"
    "  get T S                the record of table T split S (\"none\" when there is none)\n"
    "  set T S OP VALUE       one operation (0 level, 1 covers, 2 server, 3 open time, 4 access time,\n"
    "                         5 customer, 6 bill total, 7 raise level, 99 touch), then the record\n"
    "  resend T [first]       new change numbers for the table's open splits: their count\n"
    "  poll                   the time-outs of the levels, then every record\n"
    "  levels-load            the status-level products: one line per level product\n"
    "  auto T S EVENT         the configured level of an event (0 unused .. 4 paid), then the record\n"
    "  cmd90 HEX              the payload (hexadecimal bytes) to the master; the reply payload in hex\n"
    "  export-hh KIND         the hand-held devices' files of a kind (0 all, 1 products, 2 key lists,\n"
    "                         3 payment methods, 4 colours, 5 promotions) into Data\\ExtPickup: prints the\n"
    "                         result (1 written, 0 a kind refused)\n"
    "  preorder TEXT          the \"Extended\" entry 1 to 5 (\"1.2\": pre-order mode on for floor 2):\n"
    "                         1 done, 0 refused; the boxes it shows are logged\n"
    "  preorder take FLOOR    the floor's next collection number taken (on the floor's till or by\n"
    "                         command 85): the number, or \"error <e>\"\n"
    "  preorder sell FLOOR PLU...   a bar sale of the products pre-ordered for the floor: its number\n"
    "  preorder settle TRNNO  the sale's settlement (numbers taken, slips printed): \"<floor> <number>\"\n"
    "                         for each pre-ordered item, \"printer <reference> held=<0|1>\" for each slip printer\n"
    "  cmd85 HEX              the payload (hexadecimal) to the floor's till; the reply's fields in hex\n"
    "  groups                 every table in a group as the group monitor sees it: \"<table> <lead>\"\n"
    "  finalize T [merge]     the group led by table T merged into its order (to show it, or for good)\n"
    "  floor list             the floors of Floors\\*.YQP: \"<number> <name>\"\n"
    "  floor run F --touch-table T       the floor view of floor F with table T touched: \"<code> <table> <split>\"\n"
    "  floor run F --menu T TAG...       table T's actions menu, then the keys of the tags (TF0..TF6, ST0..ST9)\n"
    "  grouping run STEP...   the table grouping screen: each step a button tag (NEW ADD LEAD REMOVE SPLIT\n"
    "                         SHOW OPEN ACCEPT CANCEL CLOSE LEFT RIGHT) or t<table>; then every box text and\n"
    "                         the groups\n"
    "  The screens run on an in-memory touch engine; their boxes take their first button.\n";

// A new site takes the demo data of its Data folder, as the till offers it.
void SeedNewSite(int) {
  const std::string demo = paths::Map("DATA\\DEMO.SQL");
  // A database that is not new and whose system records load is left alone. The demo data is
  // therefore loaded for a new database, and also for an existing one where those records cannot
  // be loaded.
  if (!DBIsNew() && CfgSysCacheLoad()) return;
  DBSetMustHaveData();
  if (paths::FileExists(demo) && !DBExecSQLFile(demo.c_str()))
    std::fprintf(stderr, "tabledrive: the demo data of %s did not load\n", demo.c_str());
}

// The moment given with --now. FixedClock returns it on every call, so the clock of the table
// states stands still for the whole run and time-outs are judged against that one moment.
std::time_t g_fixedNow = 0;
std::time_t FixedClock() { return g_fixedNow; }

// Reads local time and needs all five numbers. A tm counts years from 1900 and months from 0, so
// year 2000 and month 3 become 100 and 2.
bool ParseNow(const std::string& text, std::time_t& out) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0;
  if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d", &y, &mo, &d, &h, &mi) != 5) return false;
  std::tm parts{};
  parts.tm_year = y - 1900;
  parts.tm_mon = mo - 1;
  parts.tm_mday = d;
  parts.tm_hour = h;
  parts.tm_min = mi;
  // Leaves it to mktime to find out whether summer time applies; a fixed 0 or 1 could shift the
  // result by an hour.
  parts.tm_isdst = -1;
  out = std::mktime(&parts);
  return out != static_cast<std::time_t>(-1);
}

void PrintRecord(const CTableStates::tabstat& r) {
  std::printf("%d.%d level=%d covers=%d srv=%d cust=%d upd=%d total=%d\n", r.TblNo, r.Split, r.Status, r.Covers,
              r.SrvNo, r.CustNo, r.UpdateID, r.Total);
}

// The table and split numbers are filled in first because TableStatesGet finds the record by them.
// The status 1 for "none" is also what the set and auto operations return when the table has no
// record afterwards.
int PrintGet(int table, int split) {
  CTableStates::tabstat r{};
  r.TblNo = table;
  r.Split = split;
  if (!TableStatesGet(r)) {
    std::printf("none\n");
    return 1;
  }
  PrintRecord(r);
  return 0;
}

// Without all it makes one call and reports whether more records wait; with all it goes on until
// none do. The records are gathered first because the line with their total is printed ahead of
// them.
int PrintFetch(int32_t since, bool all) {
  // Room for 26 records a call. If every call but the last fills it, 60 records take three calls,
  // of 26, 26 and 8.
  CTableStates::tabstat records[26];
  int total = 0;
  bool more = false;
  std::vector<CTableStates::tabstat> got;
  do {
    const int n = FetchStates(since, records, sizeof records, &more);
    if (n < 0) {
      std::printf("error %d\n", n);
      return 1;
    }
    for (int i = 0; i < n; ++i) got.push_back(records[i]);
    total += n;
    // The next call continues behind the last record's change number, which counts on the records
    // of a batch coming in rising order of that number.
    if (n > 0) since = records[n - 1].UpdateID;
    // An empty batch would leave since unchanged, so without this a lasting more flag would repeat
    // the same call for ever.
    if (n == 0) break;
  } while (all && more);
  std::printf("%d more=%d\n", total, more ? 1 : 0);
  for (const auto& r : got) PrintRecord(r);
  return 0;
}

// Keeps the till running in steps of a tenth of a second, with each duty hung on the step counter.
// Only the sleeps are counted, so the time the work takes comes on top of the seconds asked for.
int Serve(int seconds) {
  std::printf("serving as till %d%s for %d s\n", static_cast<int>(g_TillNo),
              network::IsMasterTill() ? " (master)" : "", seconds);
  // Sent out now, so that a script waiting for this line sees it at the start and not at the end.
  std::fflush(stdout);
  const std::string stop = paths::Map("Data\\STOP.TXT");
  auto last = std::chrono::steady_clock::now();
  TableGroupMonitorStart(false);
  // The stop file is looked for before every step, so one that already exists ends the run at
  // once. It is not removed here.
  for (int tenths = 0; tenths < seconds * 10 && !paths::FileExists(stop); ++tenths) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // A remainder of 49 out of 50 comes every 5 seconds, for the first time after 5 seconds and
    // not at the start. The hook is tested first because it may not be set.
    if (tenths % 50 == 49 && Hooks().registryVerify && network::IsMasterTill()) Hooks().registryVerify();
    if (tenths % 10 == 9 && network::IsMasterTill()) {
      // The time really passed is measured, since sleep and work together take longer than the
      // nominal second. Moving last on keeps any stretch from being counted twice.
      const auto now = std::chrono::steady_clock::now();
      network::TillStatusAge(
          static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count()));
      last = now;
    }
    // 600 steps make a minute, so the first check comes after 60 seconds, and a shorter run never
    // makes one here.
    if (tenths % 600 == 599) TableStatesPollTimeOuts();
    // Every 2 seconds, and only on a till that is not the master.
    if (tenths % 20 == 19 && !network::IsMasterTill()) network::YQNetStatusExchange();
  }
  std::printf("0\n");
  return 0;
}

// Each argument is one byte, so the bytes must be given as separate arguments; cmd85, in contrast,
// joins its digits first. A payload longer than kPayloadMax is cut there.
int Cmd90(const std::vector<std::string>& hex) {
  network::CYQNet& net = network::TheYQNet();
  // The request is written straight into the network's send buffer, because SendWaitLen is given
  // only the length.
  uint8_t* request = net.GetSendBuffer();
  int length = 0;
  for (const std::string& h : hex) {
    if (length >= network::kPayloadMax) break;
    request[length++] = static_cast<uint8_t>(std::strtoul(h.c_str(), nullptr, 16));
  }
  int error = 0, replyLength = 0;
  const uint8_t* reply = net.SendWaitLen(network::MasterTill(), length, &replyLength, &error);
  if (!reply || error) {
    std::printf("error %d\n", error);
    return 1;
  }
  for (int i = 0; i < replyLength; ++i) std::printf(i ? " %02x" : "%02x", reply[i]);
  std::printf("\n");
  return 0;
}

// Has the levels loaded before the products are listed. The range includes both ends, so up to 31
// different PLU numbers can appear.
int LevelsLoad() {
  TableStatusLevelsLoad();
  CProduct product;
  const std::string sql = text::Format("SELECT * FROM Products WHERE PLU>=%llu AND PLU<=%llu ORDER BY PLU",
                                       static_cast<unsigned long long>(kStatusLevelPluBase),
                                       static_cast<unsigned long long>(kStatusLevelPluBase + 30));
  for (int more = product.MoveFirst(sql.c_str()); more; more = product.MoveNext())
    std::printf("%llu %c %s\n", static_cast<unsigned long long>(product.m_Rec.PLU), product.m_Rec.ProdType,
                product.GetDescription().c_str());
  return 0;
}

}  // namespace

// The order of the start matters: root folder and clock, then the site, the settings lines, the
// network, and last the services the operations use. Once the site is open, every way out has to
// close it.
int main(int argc, char** argv) {
  std::vector<std::string> args;
  int port = network::kYQNetPort;
  std::string now;
  int till = 1;
  std::string root;
  std::vector<std::string> iniLines;
  // Options may stand before or after the operation. What is not recognised is kept as an
  // argument, which is how --touch-table and --menu reach the floor operation. An option at the
  // very end without its value is kept in the same way.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (a == "--root" && i + 1 < argc) root = argv[++i];
    else if (a == "--till" && i + 1 < argc) till = std::atoi(argv[++i]);
    else if (a == "--port" && i + 1 < argc) port = std::atoi(argv[++i]);
    else if (a == "--now" && i + 1 < argc) now = argv[++i];
    else if (a == "--ini" && i + 1 < argc) iniLines.push_back(argv[++i]);
    else args.push_back(a);
  }
  if (till < 1 || till > 255 || args.empty()) {
    std::fputs(kHelp, stderr);
    return 2;
  }
  // Set before anything is opened, because the site and its files are looked up below this folder.
  if (!root.empty()) paths::SetInstallRoot(root);
  if (!now.empty()) {
    // Checked before the site is opened, so a bad time can return without anything to close.
    if (!ParseNow(now, g_fixedNow)) {
      std::fprintf(stderr, "tabledrive: --now takes \"YYYY-MM-DD HH:MM\"\n");
      return 2;
    }
    TableStatesSetClock(&FixedClock);
  }
  const std::string& op = args[0];
  // A missing or non-numeric argument counts as 0, so "get 5" asks for split 0 of table 5.
  auto num = [&](size_t i) { return i < args.size() ? std::atoi(args[i].c_str()) : 0; };
  if (!ToolOpenSite("tabledrive", till, &SeedNewSite)) return 1;
  // Written before the settings are loaded below, so that they already hold for this run. They
  // stay in the file for later runs too.
  for (const std::string& line : iniLines)
    if (!TabledriveSettingsLine(line)) {
      std::fprintf(stderr, "tabledrive: --ini %s not written\n", line.c_str());
      ToolCloseSite();
      return 2;
    }
  IPLoad();
  LoadNetSettings();
  // When the settings name no master, till 1 takes the part, so a site run with the default till
  // number is its own master. This must come before g_IsMaster is worked out.
  if (network::MasterTill() == 0) network::SetMasterTillOverride(1);
  g_IsMaster = network::IsMasterTill() ? 1 : 0;
  network::CYQNet& net = network::TheYQNet();
  // The master serves only with serve, and asks with the pre-order words when a floor is another till's;
  // its other operations run on its store without the network.
  const bool needNet = !g_IsMaster || op == "serve" || ((op == "preorder" || op == "cmd85") && TabledrivePreOrderRemote());
  // Only the port is set from the command line. A failed start closes the site here, since the
  // common ending below is not reached.
  if (needNet) {
    network::CYQNet::Options options;
    options.port = static_cast<uint16_t>(port);
    if (!net.Start(options)) {
      std::printf("error %d\n", net.GetThreadError());
      ToolCloseSite();
      return 1;
    }
  }
  registry::Install();
  tables::Install();
  tables::PreOrderInit();
  // Only the master sets up the registry's own store; the other tills skip this.
  if (g_IsMaster) registry::Registry().Init();
  network::TillStatusRegister();
  network::StatusExchangeSetStarted(true);
  TableStatesStart();
  int rc = 0;
  // Without a number it serves for 60 seconds.
  if (op == "serve") rc = Serve(args.size() > 1 ? num(1) : 60);
  else if (op == "fetch") rc = PrintFetch(args.size() > 1 ? num(1) : -1, false);
  else if (op == "get") rc = PrintGet(num(1), num(2));
  else if (op == "set") {
    // The record is read back after the change, so the output shows what the table states now hold
    // and not what was asked for.
    TableStatesSet(num(1), num(2), num(3), num(4));
    rc = PrintGet(num(1), num(2));
  } else if (op == "resend") {
    std::printf("%d\n", TableStates::Resend(num(1), args.size() > 2 && args[2] == "first"));
  } else if (op == "poll") {
    // The count comes first, then the whole list from -1 on, fetched batch by batch.
    std::printf("%d\n", TableStatesPollTimeOuts());
    rc = PrintFetch(-1, true);
  } else if (op == "levels-load") {
    rc = LevelsLoad();
  } else if (op == "auto") {
    TableStatesAutoEvent(num(1), num(2), num(3));
    rc = PrintGet(num(1), num(2));
  } else if (op == "cmd90") {
    // The operation's own name is left out, so Cmd90 sees only the payload.
    rc = Cmd90(std::vector<std::string>(args.begin() + 1, args.end()));
  } else if (op == "preorder") {
    rc = TabledrivePreOrder(args);
  } else if (op == "cmd85") {
    rc = TabledriveCmd85(std::vector<std::string>(args.begin() + 1, args.end()));
  } else if (op == "export-hh") {
    std::printf("%d\n", CYQExtExport::ExportData(num(1)));
  } else if (op == "groups" || op == "finalize") {
    rc = TabledriveGroups(args);
  } else if (op == "floor" || op == "grouping") {
    rc = TabledriveScreens(args);
  } else {
    // Noticed only after the site and services are up, so it sets the status and goes through the
    // common ending instead of returning.
    std::fprintf(stderr, "tabledrive: unknown operation %s\n", op.c_str());
    rc = 2;
  }
  // The ending mirrors the start: the group monitor and the table states stop while the network
  // and the site are still there, then the network if this run started it, and the site last.
  std::fflush(stdout);
  TableGroupMonitorStop();
  TableStatesStop();
  if (needNet) net.Stop();
  ToolCloseSite();
  return rc;
}
