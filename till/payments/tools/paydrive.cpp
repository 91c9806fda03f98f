// paydrive: drives the tender and the no-sale on a site as the payment screen would, with recording
// stand-ins for the receipt printer, the drawer and the exports. Prints plain text; "paydrive --help".
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "db/KWDB8.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/ToolArgs.h"
#include "till/opdb/NetSalesTotals.h"
#include "till/opdb/SessionEvents.h"
#include "till/opdb/TillData.h"
#include "till/opdb/TillVars.h"
#include "till/opdb/ToolSite.h"
#include "till/transaction/GlobalStatus.h"
#include "till/payments/PaymentHooks.h"
#include "till/payments/Payments.h"
#include "till/payments/tools/PaydriveRemote.h"
#include "till/consolidation/Consol.h"
#include "till/registry/Install.h"
#include "till/screen/KWTouch.h"
#include "till/screen/ScreenClock.h"
#include "till/screen/testing/FakeTouch.h"
#include "till/transaction/SaleTables.h"
#include "till/transaction/TransactionHooks.h"
#include "till/transaction/TranEnv.h"
#include "till/transaction/Transaction.h"

namespace {

const char kHelp[] =
    "usage: paydrive [--root DIR] [--till N] [--answers FILE] [--now YYYY-MM-DDTHH:MM:SS] OPERATION [ARGS]\n"
    "Tenders on the site below DIR (default: BRENLO_ROOT or ./site) as till N (default 1). The site is\n"
    "seeded on first use: till 1 master, methods 1 Cash, 2 Card (type 2), 3 Cheque (type 1), PLU 2010\n"
    "Fish 12.50, server 7 ALICE, receipts printed automatically. Message boxes take their buttons\n"
    "(0, 1, 2) from the lines of FILE, else OK; a box, picker or number pad still asking once they are used up\n"
    "ends the run, printing its title and text (status 1).\n"
    "\n"
    "Till options: --master-date YYYYMMDDhhmmss makes this till a slave that the master told of its\n"
    "day (as the status exchange does).\n"
    "\n"
    "  sale --server S --plu P [--plu P ...] --pay M:AMOUNT [--pay ...]\n"
    "                                  rings up the products and tenders each payment in turn\n"
    "  nosale --server S --drawer D    opens the drawer without a sale\n"
    "  sod                             start of day (master)\n"
    "  eod                             end of day (master); the day report is Temp/ED0.YRP; the backup\n"
    "                                  the system's AutoBackupMode asks for runs as the consolidation's\n"
    "                                  next pass does (its log line printed)\n"
    "  session open [--float AMOUNT ...]\n"
    "                                  opens this till's session, typing each drawer's float\n"
    "  session close [--declare AMOUNT ...]\n"
    "                                  closes it, typing each declaration asked for in turn\n"
    "  bank --server S --amount AMOUNT [--drawer D]\n"
    "                                  banks cash from the drawer\n"
    "  total TYPE TILL DRAWER FIELD INDEX AMOUNT [QUANTITY]\n"
    "                                  sets one row of the till totals (a test's seed)\n"
    "  total TYPE TILL DRAWER FIELD INDEX\n"
    "                                  prints one row of the till totals\n"
    "  state                           prints the day, this till's session and the status file\n"
    "\n"
    "Prints each tender's result, the payments {method-1 tender amount change shift}, the sale's\n"
    "state, the day and session fields and the calls of the stand-ins. Exit 0 done, 1 refused,\n"
    "2 usage error.\n";

int Usage(const char* why) { return ToolUsage("paydrive", why); }

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}
CTransaction*& Live() {
  static CTransaction* t = nullptr;
  return t;
}
long long& NowSeconds() {
  static long long now = 0;
  return now;
}
void Sql(const std::string& sql) {
  if (DBExec(sql.c_str()) != 1) std::fprintf(stderr, "paydrive: seed step failed: %s\n", sql.c_str());
}

void Seed(int till) {
  Sql("IF NOT EXISTS (SELECT * FROM CfgSys WHERE Numb=1) BEGIN INSERT INTO CfgSys (Numb, Vatr) VALUES (1, '') END");
  Sql("UPDATE CfgSys SET Master=1 WHERE Numb=1");
  Sql(brenlo::text::Format("IF NOT EXISTS (SELECT * FROM CfgTills WHERE TillNo=%d) BEGIN INSERT INTO CfgTills "
                           "(TillNo) VALUES (%d) END", till, till));
  Sql(brenlo::text::Format("UPDATE CfgTills SET AutoRect=1 WHERE TillNo=%d", till));
  Sql("DELETE FROM PayMeths WHERE PymNo IN (1, 2, 3)");
  Sql("INSERT INTO PayMeths (PymNo, Name, PaymentType, OverTender, Change, Drawer, RctPrint) "
      "VALUES (1, 'Cash', 0, 1, 1, 1, 1)");
  Sql("INSERT INTO PayMeths (PymNo, Name, PaymentType, OverTender, Change, Drawer) VALUES (2, 'Card', 2, 0, 0, 0)");
  Sql("INSERT INTO PayMeths (PymNo, Name, PaymentType, OverTender, Change, Drawer) VALUES (3, 'Cheque', 1, 0, 0, 0)");
  Sql("IF NOT EXISTS (SELECT * FROM Products WHERE PLU=2010) BEGIN INSERT INTO Products (PLU, Description, Dept, "
      "ProdType, ProdCat, PriceType, Price1, VAT) VALUES (2010, 'Fish', 1, 0, 1, 2, 12.50, 'A') END");
  Sql("IF NOT EXISTS (SELECT * FROM Servers WHERE SrvNo=7) BEGIN INSERT INTO Servers (SrvNo, Name) "
      "VALUES (7, 'ALICE') END");
  Sql("UPDATE CfgSys SET Name1='BRENLO CAFE', Numb=1, TillLow=1, Tills=4 WHERE Numb=1");
  Sql(brenlo::text::Format("UPDATE CfgTills SET UseFloat=1, CashDecl=1, Drawers=1 WHERE TillNo=%d", till));
}

// The site as the till opens it, seeded before its settings are read (the seed names the master).
bool OpenSite(int till) {
  if (!ToolOpenSite("paydrive", till, &Seed)) return false;
  SaleTablesLoad();   // the sales' tables, as the till loads them at its start
  brenlo::paths::MakeDirs(brenlo::paths::Map("DATA\\TRN8"));
  brenlo::registry::Install();
  return true;
}

// Recording stand-ins of the printer, drawer and export, and the live transaction.
void InstallStandIns() {
  auto& t = brenlo::transaction::TranHooks();
  t.printReceipt = [](CTransaction& tran) {
    Calls().push_back("PrintReceipt");
    tran.head.StateFlags2 |= trnflags::kReceipted;
    return 1;
  };
  t.cashRspPostTransaction = [](CTransaction&) { Calls().push_back("Export"); return 1; };
  PaymentHooks& h = PaymentHooksGet();
  h.liveTransaction = [] { return Live(); };
  h.openDrawer = [](int d) { Calls().push_back(brenlo::text::Format("OpenDrawer(%d)", d)); };
  h.openDrawerAndWait = [](int d) { Calls().push_back(brenlo::text::Format("OpenDrawerAndWait(%d)", d)); };
  h.cashRspPostNoSale = [](int, int, const char*) { Calls().push_back("ExportNoSale"); return 1; };
  // The end-of-day backup, as the till fills its day slot.
  h.day.backupRequest = &brenlo::consolidation::ConsolBackupRequest;
}

// Message boxes on an in-memory screen whose buttons come from the answers file.
bool ScreenWithAnswers(const std::string& file) {
  using brenlo::screen::testing::Fake;
  Fake().Install();
  Fake().AddTradingScreen();
  KWTouch().Reset();
  brenlo::screen::testing::DriverClockInstall("paydrive");
  std::vector<std::string> lines;
  if (!file.empty() && !brenlo::text::ReadLines(file, lines)) {
    std::fprintf(stderr, "paydrive: cannot read %s\n", file.c_str());
    return false;
  }
  for (const std::string& l : lines) {
    long long b = 0;
    if (brenlo::text::ParseInt(brenlo::text::TrimBlanks(l), b) && b >= 0 && b <= 2) Fake().Touch("MSGBOX.BUTS", static_cast<int>(b));
  }
  for (int i = 0; i < 20; ++i) Fake().Touch("MSGBOX.BUTS", 0);   // OK for the rest
  return true;
}

int Sale(const std::vector<std::string>& args) {
  int server = 0;
  std::vector<long long> plus;
  std::vector<std::pair<int, int32_t>> pays;
  for (size_t i = 0; i + 1 < args.size(); i += 2) {
    long long n = 0;
    if (args[i] == "--server" && brenlo::text::ParseInt(args[i + 1], n)) {
      server = static_cast<int>(n);
    } else if (args[i] == "--plu" && brenlo::text::ParseInt(args[i + 1], n)) {
      plus.push_back(n);
    } else if (args[i] == "--pay") {
      const size_t colon = args[i + 1].find(':');
      int32_t cents = 0;
      if (colon == std::string::npos || !brenlo::text::ParseInt(args[i + 1].substr(0, colon), n) ||
          !ToolParseAmount(args[i + 1].substr(colon + 1), cents))
        return Usage("--pay METHOD:AMOUNT");
      pays.emplace_back(static_cast<int>(n), cents);
    } else {
      return Usage(("unknown argument " + args[i]).c_str());
    }
  }
  if (server < 1 || plus.empty() || pays.empty()) return Usage("sale needs --server, --plu and --pay");
  CTransaction t(1);
  t.SetTrnNo(0);
  t.head.SrvNo = static_cast<uint16_t>(server);
  if (!t.Begin(1)) {
    std::printf("refused begin %d\n", t.LastError);
    return 1;
  }
  for (long long plu : plus)
    if (!t.AddProductItem(static_cast<uint64_t>(plu), 1, 0, 0, 1, g_TillNo, 0, 0)) {
      std::printf("refused plu %lld (%d)\n", plu, t.LastError);
      return 1;
    }
  t.Save(1);
  Live() = &t;
  int refused = 0;
  for (const auto& [method, cents] : pays) {
    const int rc = doPayment0(method - 1, cents, nullptr, 0, 0);
    if (!rc) {
      ++refused;
      std::printf("tender %d %.2f refused: %s\n", method, cents / 100.0,
                  brenlo::screen::testing::Fake().Text("MSGBOX.MSG", 0).c_str());
    } else {
      std::printf("tender %d %.2f %s\n", method, cents / 100.0, t.IsComplete() ? "settled" : "unsettled");
    }
  }
  for (int i = 0; i < t.PaymentCount(); ++i) {
    const payment3_def& p = *t.GetPayment(i);
    std::printf("payment %d PayMeth %d Tender %d Amount %d Change %d ShiftID %d\n", i + 1, p.PayMeth, p.Tender,
                p.Amount, p.Change, p.ShiftID);
  }
  std::printf("StateFlags2 %04x%s%s\n", t.head.StateFlags2, (t.head.StateFlags2 & trnflags::kCashedOff) ? " cashed-off" : "",
              (t.head.StateFlags2 & trnflags::kReceiptAtFinal) ? " receipt" : "");
  std::printf("state %s\n", t.IsComplete() ? "closed" : "open");
  for (const std::string& c : Calls()) std::printf("call %s\n", c.c_str());
  Live() = nullptr;
  return refused ? 1 : 0;
}

// Amounts typed on the numeric pad: the digits of the hundredths and Enter.
void TypeAmount(int32_t cents) { brenlo::screen::testing::Fake().Keys(std::to_string(cents) + "\r"); }

void PrintDay() {
  CTillData data;
  tillstate_def day, mine;
  data.GetTillState(0, day);
  data.GetTillState(g_TillNo, mine);
  CTillVars vars;
  std::string sod;
  int32_t unused = 0;
  vars.GetText("SODDate", 0, sod, unused);
  std::printf("row 0 State %d SessionID %d DTSOD2 \"%s\"\n", day.State, day.SessionID, day.DTSOD2);
  std::printf("row %d State %d SessionID %d DTOpen \"%s\" DTClose \"%s\" DTSOD2 \"%s\"\n", g_TillNo, mine.State,
              mine.SessionID, mine.DTOpen, mine.DTClose, mine.DTSOD2);
  std::printf("SODDate \"%s\" DayOfWeek %d BANKNO %d FloatPend %d\n", sod.c_str(), vars.Value("DayOfWeek", 0),
              vars.Value("BANKNO", 0), vars.Value("FloatPend", g_TillNo));
  std::printf("MasterEodPerformed %d\n", MasterEodPerformed() ? 1 : 0);
  std::printf("PoSStatus \"%s\" \"%s\"\n", CGlobalStatus::TradingDateText().c_str(),
              CGlobalStatus::EndedDateText().c_str());
}

int Day(const std::string& op) {
  const std::string ending = CGlobalStatus::TradingDateText();
  const int rc = op == "sod" ? StartOfDay() : EndOfDay();
  if (rc == 0)
    std::printf("%s done\n", op.c_str());
  else
    std::printf("%s refused: %s\n", op.c_str(), brenlo::screen::testing::Fake().Text("MSGBOX.MSG", 0).c_str());
  PrintDay();
  if (op == "eod" && brenlo::consolidation::ConsolBackupPending()) {
    brenlo::consolidation::ConsolBackupRun();
    std::printf("consolidation pass: %s\n", brenlo::consolidation::ConsolBackupResult() == 1 ? "Backup complete" : "Backup failed");
  }
  netsales_def net;
  if (op == "eod" && CNetSalesTotals().Get(ending, net) == 1)
    std::printf("NetSalesTotals %s SalesValue %d SalesCnt %d EODcnt %d\n", ending.c_str(), net.SalesValue, net.SalesCnt,
                net.EODcnt);
  return rc == 0 ? 0 : 1;
}

int Session(const std::vector<std::string>& args) {
  if (args.empty() || (args[0] != "open" && args[0] != "close")) return Usage("session open|close");
  for (size_t i = 1; i + 1 < args.size(); i += 2) {
    int32_t cents = 0;
    if ((args[i] != "--float" && args[i] != "--declare") || !ToolParseAmount(args[i + 1], cents))
      return Usage("session open --float AMOUNT, session close --declare AMOUNT");
    TypeAmount(cents);
  }
  CVirtualTill till(g_TillNo);
  const int rc = args[0] == "open" ? till.OpenSession() : till.CloseSession();
  std::printf("session %s %s\n", args[0].c_str(), rc ? "done" : "refused");
  PrintDay();
  for (const std::string& c : Calls()) std::printf("call %s\n", c.c_str());
  return rc ? 0 : 1;
}

int Bank(const std::vector<std::string>& args) {
  int server = 0, drawer = 1;
  int32_t cents = 0;
  for (size_t i = 0; i + 1 < args.size(); i += 2) {
    long long n = 0;
    if (args[i] == "--amount") {
      if (!ToolParseAmount(args[i + 1], cents)) return Usage("--amount AMOUNT");
    } else if (!brenlo::text::ParseInt(args[i + 1], n)) {
      return Usage("a number was expected");
    } else if (args[i] == "--server") {
      server = static_cast<int>(n);
    } else if (args[i] == "--drawer") {
      drawer = static_cast<int>(n);
    } else {
      return Usage(("unknown argument " + args[i]).c_str());
    }
  }
  if (server < 1 || cents <= 0) return Usage("bank needs --server and --amount");
  const int rc = DoBankingFor(server, drawer, cents);
  std::printf("bank %s\n", rc ? "done" : "refused");
  PrintDay();
  for (const std::string& c : Calls()) std::printf("call %s\n", c.c_str());
  return rc ? 0 : 1;
}

int Total(const std::vector<std::string>& args) {
  long long type = 0, till = 0, drawer = 0, index = 0;
  int32_t cents = 0;
  double quantity = 0;
  if (args.size() == 5 && brenlo::text::ParseInt(args[0], type) && brenlo::text::ParseInt(args[1], till) &&
      brenlo::text::ParseInt(args[2], drawer) && brenlo::text::ParseInt(args[4], index)) {
    totrec_def rec;
    CTillData().TotGet(static_cast<int>(type), static_cast<int>(till), static_cast<int>(drawer), args[3].c_str(),
                       static_cast<int>(index), rec);
    std::printf("total %lld %lld %lld %s %lld %d %g\n", type, till, drawer, args[3].c_str(), index, rec.amount,
                rec.countExact);
    return 0;
  }
  if (args.size() < 6 || !brenlo::text::ParseInt(args[0], type) || !brenlo::text::ParseInt(args[1], till) ||
      !brenlo::text::ParseInt(args[2], drawer) || !brenlo::text::ParseInt(args[4], index) ||
      !ToolParseAmount(args[5], cents) || (args.size() > 6 && !brenlo::text::ParseDouble(args[6], quantity)))
    return Usage("total TYPE TILL DRAWER FIELD INDEX AMOUNT [QUANTITY]");
  CTillData data;
  const int rc = data.TotSet(static_cast<int>(type), static_cast<int>(till), static_cast<int>(drawer), args[3].c_str(),
                             static_cast<int>(index), cents, quantity);
  std::printf("total %s\n", rc == 0 ? "set" : "refused");
  return rc == 0 ? 0 : 1;
}

int NoSale(const std::vector<std::string>& args) {
  int server = 0, drawer = 1;
  for (size_t i = 0; i + 1 < args.size(); i += 2) {
    long long n = 0;
    if (!brenlo::text::ParseInt(args[i + 1], n)) return Usage("a number was expected");
    if (args[i] == "--server")
      server = static_cast<int>(n);
    else if (args[i] == "--drawer")
      drawer = static_cast<int>(n);
    else
      return Usage(("unknown argument " + args[i]).c_str());
  }
  if (server < 1) return Usage("nosale needs --server");
  const int rc = DoNoSale(server, drawer);
  std::printf("nosale %s\n", rc ? "done" : "refused");
  for (const std::string& c : Calls()) std::printf("call %s\n", c.c_str());
  return rc ? 0 : 1;
}

// The options of paydrive beside --root and --till.
struct DriveOptions {
  std::string answers, masterDate;
};
DriveOptions& Options() {
  static DriveOptions options;
  return options;
}

bool ParseNow(const std::string& text) { return ToolParseNow(text, NowSeconds()); }

// --answers, --now and --master-date, read among --root and --till.
bool OwnOption(const std::string& name, const std::string& value, const char*& why) {
  if (name == "--answers") {
    Options().answers = value;
  } else if (name == "--now") {
    if (!ParseNow(value)) why = "--now YYYY-MM-DDTHH:MM:SS";
  } else if (name == "--master-date") {
    Options().masterDate = value;
    if (value.size() < 8) why = "--master-date YYYYMMDDhhmmss";
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string help = std::string(kHelp) + kRemoteCommandHelp;
  ToolCommandLine cmd;
  if (const int rc = ToolParseCommandLine("paydrive", help.c_str(), argc, argv, cmd, &OwnOption); rc >= 0) return rc;
  const std::string& op = cmd.op;
  const std::vector<std::string>& rest = cmd.rest;
  const std::string& masterDate = Options().masterDate;
  if (NowSeconds()) brenlo::opdb::SessionEventClockSet([] { return NowSeconds(); });
  if (!OpenSite(cmd.till ? cmd.till : 1) || !ScreenWithAnswers(Options().answers)) return 1;
  InstallStandIns();
  tranenv::SetCurrentShift(1);
  if (!masterDate.empty()) {
    g_IsMaster = 0;
    MasterDayKnown() = MasterDay{1, 1, masterDate};
  }
  int rc = 2;
  if (op == "sale")
    rc = Sale(rest);
  else if (op == "nosale")
    rc = NoSale(rest);
  else if (op == "sod" || op == "eod")
    rc = Day(op);
  else if (op == "session")
    rc = Session(rest);
  else if (op == "bank")
    rc = Bank(rest);
  else if (op == "total")
    rc = Total(rest);
  else if (op == "state") {
    PrintDay();
    rc = 0;
  }
  else if (!RemoteCommandOperation(op, rest, rc))
    rc = Usage(("unknown operation " + op).c_str());
  ToolCloseSite();
  return rc;
}
