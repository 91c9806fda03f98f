// paydrive: drives the tender and the no-sale on a site as the payment screen would, with recording
// stand-ins for the receipt printer, the drawer and the exports. Prints plain text; "paydrive --help".
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "db/KWDB8.h"
#include "db/setup/SetupDB.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/ToolArgs.h"
#include "till/base/PlatformValues.h"
#include "till/base/Settings.h"
#include "till/opdb/SessionEvents.h"
#include "till/opdb/TillDBConn.h"
#include "till/payments/PaymentHooks.h"
#include "till/payments/Payments.h"
#include "till/registry/Install.h"
#include "till/screen/KWTouch.h"
#include "till/screen/ScreenClock.h"
#include "till/screen/testing/FakeTouch.h"
#include "till/transaction/TransactionHooks.h"
#include "till/transaction/TranEnv.h"
#include "till/transaction/Transaction.h"

namespace {

const char kHelp[] =
    "usage: paydrive [--root DIR] [--till N] [--answers FILE] [--now YYYY-MM-DDTHH:MM:SS] OPERATION [ARGS]\n"
    "Tenders on the site below DIR (default: BRENLO_ROOT or ./site) as till N (default 1). The site is\n"
    "seeded on first use: till 1 master, methods 1 Cash, 2 Card (type 2), 3 Cheque (type 1), PLU 2010\n"
    "Fish 12.50, server 7 ALICE, receipts printed automatically. Message boxes take their buttons\n"
    "(0, 1, 2) from the lines of FILE, else OK.\n"
    "\n"
    "  sale --server S --plu P [--plu P ...] --pay M:AMOUNT [--pay ...]\n"
    "                                  rings up the products and tenders each payment in turn\n"
    "  nosale --server S --drawer D    opens the drawer without a sale\n"
    "\n"
    "Prints each tender's result, the payments {method-1 tender amount change shift}, the sale's\n"
    "state and the calls of the stand-ins. Exit 0 done, 1 refused, 2 usage error.\n";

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
int64_t& FakeMs() {
  static int64_t ms = 0;
  return ms;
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
}

bool OpenSite(int till) {
  g_TillNo = static_cast<uint16_t>(till);
  SetTillSettingsPath(brenlo::paths::Map(brenlo::text::Format("Data\\Till%03d\\Orvant.INI", till)));
  g_ConfigConnect = ConfigDBConnectString(g_SSVersion, g_SSInstance);
  const std::string data = brenlo::paths::InstallRoot() + "/SQLDATA";
  const bool configMissing = brenlo::paths::FindNoCase(data, "BRENLODB81.db").empty();
  const bool opMissing = brenlo::paths::FindNoCase(data, "BRENLODB82.db").empty();
  if (!DBConnect(g_ConfigConnect.c_str(), "", "", "BRENLODB81") || (configMissing && !DBSetupDB()) ||
      (opMissing && !DBSetupDB2()) || !DBSetDefaultDB("BRENLODB81") || !DBConnInit(g_ConfigConnect.c_str())) {
    std::fprintf(stderr, "paydrive: cannot open the databases below %s\n", brenlo::paths::InstallRoot().c_str());
    return false;
  }
  Seed(till);
  CfgSysCacheLoad();
  g_IsMaster = CachedCfgSys.Master == 0 || CachedCfgSys.Master == till;
  LogOpen();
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
}

// Message boxes on an in-memory screen whose buttons come from the answers file.
bool ScreenWithAnswers(const std::string& file) {
  using brenlo::screen::testing::Fake;
  Fake().Install();
  Fake().AddTradingScreen();
  KWTouch().Reset();
  InputClockSet([] { return FakeMs(); }, [](int ms) {
    FakeMs() += ms;
    if (FakeMs() > 600000) KWTouch().closing = true;
  });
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

bool ParseNow(const std::string& text) {
  std::tm t{};
  if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min,
                  &t.tm_sec) != 6)
    return false;
  t.tm_year -= 1900;
  t.tm_mon -= 1;
  t.tm_isdst = -1;
  NowSeconds() = static_cast<long long>(std::mktime(&t));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  int till = 1;
  std::string answers;
  size_t i = 0;
  for (; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (i + 1 >= args.size()) break;
    if (args[i] == "--root") {
      brenlo::paths::SetInstallRoot(args[++i]);
    } else if (args[i] == "--till") {
      till = std::atoi(args[++i].c_str());
      if (till < 1 || till > 255) return Usage("the till is 1 to 255");
    } else if (args[i] == "--answers") {
      answers = args[++i];
    } else if (args[i] == "--now") {
      if (!ParseNow(args[++i])) return Usage("--now YYYY-MM-DDTHH:MM:SS");
    } else {
      break;
    }
  }
  if (i >= args.size()) return Usage("no operation");
  const std::string op = args[i];
  const std::vector<std::string> rest(args.begin() + static_cast<long>(i) + 1, args.end());
  if (NowSeconds()) brenlo::opdb::SessionEventClockSet([] { return NowSeconds(); });
  if (!OpenSite(till) || !ScreenWithAnswers(answers)) return 1;
  InstallStandIns();
  tranenv::SetCurrentShift(1);
  int rc = 2;
  if (op == "sale")
    rc = Sale(rest);
  else if (op == "nosale")
    rc = NoSale(rest);
  else
    rc = Usage(("unknown operation " + op).c_str());
  LogClose();
  DBConnMapClear();
  DBClose();
  return rc;
}
