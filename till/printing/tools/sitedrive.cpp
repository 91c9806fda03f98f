// sitedrive: rings up sales on one till of a running site at a steady rate, as the till's own driver
// does (trntool's steps: begin, sell, pay in cash, close), and keeps a ledger of every bill it closed so
// that siterecon can compare the master's totals with it; and walks table bills between two tills
// through the master's registry, running as each till in turn on the inter-till network. Prints plain
// text; "sitedrive --help" says how.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/NetMap.h"
#include "till/base/ToolArgs.h"
#include "till/network/MasterState.h"
#include "till/network/YQNet.h"
#include "till/opdb/ToolSite.h"
#include "till/exchange/CashRsp.h"
#include "till/exchange/Install.h"
#include "till/printing/Install.h"
#include "till/registry/Install.h"
#include "till/registry/RegistryTrx.h"
#include "till/transaction/Transaction.h"

namespace {

const char kHelp[] =
    "usage: sitedrive [--root DIR] [--till N] run SALES-PER-MINUTE SECONDS [PLU...]\n"
    "       sitedrive [--root DIR] [--till N] tables COUNT\n"
    "       sitedrive [--root DIR] [--till N] settle\n"
    "Rings up sales on till N of a running site below DIR (default: BRENLO_ROOT or ./site) for SECONDS\n"
    "at SALES-PER-MINUTE: each sale one to three of a product (PLU 1001 of the demo data, or the PLUs\n"
    "given in turn), paid in cash and closed. The till's consolidation thread folds them and passes\n"
    "them on to the master.\n"
    "Each closed bill is added to DATA\\SITEDRIVE.TXT of the root (\"number value\" lines) for\n"
    "siterecon. A sale the till refuses (no number, a full disk) is counted and shown, never recorded.\n"
    "Prints one line at the end: till, sold, refused, value.\n"
    "tables and settle walk table bills between two tills through the master's registry; each runs as\n"
    "till N on the inter-till network (BRENLO_NETPORT), so till N's own program must not run meanwhile:\n"
    "  tables COUNT  opens COUNT table bills (tables 1-6, splits 0 up), sells one to three of a product\n"
    "                on each, moves each to table 7-12 (same split) and lets it go\n"
    "  settle        opens every open bill of tables 7-12 that no till holds (the master's copy), pays\n"
    "                it in cash, closes it and lets it go; each closed bill goes to the ledger of this\n"
    "                root and, once till N runs again, through its consolidation into the totals\n"
    "A request the master does not answer once the network's tries are used up stops tables and\n"
    "settle at once, saying what was asked and how long it waited.\n"
    "Exit status 0 when every sale was closed, 1 when one was refused, 2 for a usage error.\n";

int Usage(const char* why) { return ToolUsage("sitedrive", why); }

using Clock = std::chrono::steady_clock;

struct Tally {
  int sold = 0, refused = 0;
  int64_t value = 0;
  std::string lastRefusal;
};

// One sale; true when it was closed (its number and value then go to the ledger).
bool OneSale(uint64_t plu, int quantity, brenlo::text::TextFileWriter& ledger, Tally& tally) {
  CTransaction t(1);
  t.SetTrnNo(0);
  t.head.SrvNo = 1;
  t.head.TillActive = g_TillNo;
  std::string why;
  if (!t.Begin(1)) {
    why = t.LastErrorText.empty() ? "not begun" : t.LastErrorText;
  } else if (!t.AddProductItem(plu, quantity, 0, 0, 0, 0, 0, 0)) {
    why = "line refused";
  } else {
    t.AddTiedPlus();
    const int32_t due = t.GetBalanceDue();
    if (!t.AddPayment(1, due, 0, 0) || !t.IsComplete()) why = t.LastErrorText.empty() ? "not settled" : t.LastErrorText;
  }
  if (!why.empty()) {
    if (t.Started() && !t.IsComplete()) t.Cancel();
    ++tally.refused;
    if (why != tally.lastRefusal) std::printf("till %d: sale refused: %s\n", g_TillNo, why.c_str());
    tally.lastRefusal = why;
    return false;
  }
  ++tally.sold;
  tally.value += t.head.TotValue;
  ledger.Printf("%s %d\n", CTransaction::FormatTrnNo(t.head.TrnNo).c_str(), t.head.TotValue);
  std::fflush(ledger.Handle());
  return true;
}

int Run(const std::vector<std::string>& a) {
  long long rate = 0, seconds = 0;
  if (a.size() < 2 || !brenlo::text::ParseInt(a[0], rate) || !brenlo::text::ParseInt(a[1], seconds) || rate <= 0 ||
      rate > 60000 || seconds < 0)
    return Usage("run needs SALES-PER-MINUTE (1-60000) and SECONDS");
  std::vector<uint64_t> plus;
  for (size_t i = 2; i < a.size(); ++i) {
    long long plu = 0;
    if (!brenlo::text::ParseInt(a[i], plu) || plu <= 0) return Usage("bad PLU");
    plus.push_back(static_cast<uint64_t>(plu));
  }
  if (plus.empty()) plus.push_back(1001);
  brenlo::text::TextFileWriter ledger;
  if (!ledger.Open(brenlo::paths::Map("DATA\\SITEDRIVE.TXT"), true)) {
    std::fprintf(stderr, "sitedrive: the ledger DATA\\SITEDRIVE.TXT cannot be written\n");
    return 1;
  }
  Tally tally;
  const auto start = Clock::now();
  const auto end = start + std::chrono::seconds(seconds);
  const auto step = std::chrono::microseconds(60'000'000LL / rate);
  auto next = start;
  for (long long n = 0; Clock::now() < end; ++n) {
    OneSale(plus[static_cast<size_t>(n) % plus.size()], 1 + static_cast<int>(n % 3), ledger, tally);
    next += step;
    if (next > Clock::now()) std::this_thread::sleep_until(next);
  }
  ledger.Close();
  std::printf("till %d: sold %d refused %d value %s\n", g_TillNo, tally.sold, tally.refused,
              brenlo::text::Format("%.2f", static_cast<double>(tally.value) / 100.0).c_str());
  return tally.refused ? 1 : 0;
}

// Table bills through the master's registry: the network as this till, its registry asking the master.
bool NetworkStart() {
  if (IPLoad() != 0 || !NetMapEntry(g_TillNo)) {
    std::fprintf(stderr, "sitedrive: till %d is not in the network map of the root\n", g_TillNo);
    return false;
  }
  if (brenlo::network::MasterTill() == 0) brenlo::network::SetMasterTillOverride(1);
  if (!brenlo::network::TheYQNet().Start()) {
    std::fprintf(stderr, "sitedrive: the inter-till network cannot start (error %d; is till %d running?)\n",
                 brenlo::network::TheYQNet().GetThreadError(), g_TillNo);
    return false;
  }
  brenlo::registry::Registry().Init();
  return true;
}

constexpr int kTablesFrom = 1, kTablesTo = 7, kTableCount = 6, kServer = 1;

// A request the master did not answer (its tries used up: last error 1) ends the walk at once, saying
// what it waited for and how long, instead of waiting as long again on every bill left.
bool MasterSilent(brenlo::registry::CYQRegistryTrx& reg, Clock::time_point asked, const std::string& what) {
  if (reg.GetLastError() != 1) return false;
  const long long waited = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - asked).count();
  std::printf("till %d: the master, till %d, did not answer in %lld s (%s): stopped\n", g_TillNo,
              brenlo::network::MasterTill(), waited, what.c_str());
  return true;
}

int Tables(const std::vector<std::string>& a) {
  long long count = 0;
  if (a.size() != 1 || !brenlo::text::ParseInt(a[0], count) || count < 1 || count > kTableCount * 30)
    return Usage("tables needs COUNT (1-180)");
  brenlo::registry::CYQRegistryTrx& reg = brenlo::registry::Registry();
  int opened = 0, refused = 0;
  for (long long i = 0; i < count; ++i) {
    const int table = kTablesFrom + static_cast<int>(i % kTableCount), split = static_cast<int>(i / kTableCount);
    CTransaction t;
    const Clock::time_point asked = Clock::now();
    bool ok = reg.TranOpen(t, table, split, kServer, false, true, false);
    if (ok && !t.Started()) ok = t.Begin(0) && t.Save() && reg.TranDispatch(t);
    ok = ok && t.AddProductItem(1001, 1 + static_cast<int>(i % 3), 0, 0, 0, 0, 0, 0) && t.Save() &&
         reg.TranDispatch(t) && reg.TranMove(t, table + kTablesTo - kTablesFrom, split, kServer) && reg.Clear(t);
    if (!ok && MasterSilent(reg, asked, brenlo::text::Format("table %d.%d", table, split))) return 1;
    if (!ok) {
      if (!refused) std::printf("till %d: table %d.%d refused: error %d\n", g_TillNo, table, split, reg.GetLastError());
      ++refused;
      continue;
    }
    ++opened;
  }
  std::printf("till %d: table bills opened %d, moved to tables %d-%d, refused %d\n", g_TillNo, opened, kTablesTo,
              kTablesTo + kTableCount - 1, refused);
  return refused ? 1 : 0;
}

int Settle() {
  brenlo::registry::CYQRegistryTrx& reg = brenlo::registry::Registry();
  std::vector<brenlo::registry::yqtrx_def> open;
  bool more = true;
  // Pages of the list begin after the place named: the first one after the last split of table 6.
  for (int table = kTablesTo - 1, split = 0xFFFF; more && table < kTablesTo + kTableCount;) {
    const Clock::time_point asked = Clock::now();
    const std::vector<brenlo::registry::yqtrx_def> page = reg.TableList(0, table, split, 53, more, false);
    if (MasterSilent(reg, asked, "the list of open bills")) return 1;
    if (reg.GetLastError()) {
      std::printf("till %d: the master's registry cannot be read: error %d\n", g_TillNo, reg.GetLastError());
      return 1;
    }
    if (page.empty()) break;
    for (const auto& e : page)
      if (e.TblNo >= kTablesTo && e.TblNo < kTablesTo + kTableCount && e.TrnNo && !e.TillActive && !(e.StateFlags & 1))
        open.push_back(e);
    table = page.back().TblNo;
    split = page.back().Split;
  }
  brenlo::text::TextFileWriter ledger;
  if (!ledger.Open(brenlo::paths::Map("DATA\\SITEDRIVE.TXT"), true)) {
    std::fprintf(stderr, "sitedrive: the ledger DATA\\SITEDRIVE.TXT cannot be written\n");
    return 1;
  }
  Tally tally;
  for (const auto& e : open) {
    CTransaction t;
    std::string why;
    const Clock::time_point asked = Clock::now();
    if (!reg.TranOpen(t, e.TblNo, e.Split, e.SrvNo, false, false, false) || !t.Started()) {
      if (MasterSilent(reg, asked, brenlo::text::Format("table %d.%d", e.TblNo, e.Split))) return 1;
      why = brenlo::text::Format("not opened (error %d)", reg.GetLastError());
    } else {
      const int32_t due = t.GetBalanceDue();
      if (!t.AddPayment(1, due, 0, 0) || !t.IsComplete()) {
        why = t.LastErrorText.empty() ? "not settled" : t.LastErrorText;
      } else if (!reg.TranDispatch(t) || !reg.Clear(t)) {
        // Closed and queued here all the same: the ledger has it, the registry catches up later.
        std::printf("till %d: table %d.%d closed, the registry not told: error %d\n", g_TillNo, e.TblNo, e.Split,
                    reg.GetLastError());
      }
    }
    if (!why.empty()) {
      ++tally.refused;
      std::printf("till %d: table %d.%d: %s\n", g_TillNo, e.TblNo, e.Split, why.c_str());
      if (t.Started() && !t.IsComplete()) reg.Clear(t);
      continue;
    }
    ++tally.sold;
    tally.value += t.head.TotValue;
    ledger.Printf("%s %d\n", CTransaction::FormatTrnNo(t.head.TrnNo).c_str(), t.head.TotValue);
    std::fflush(ledger.Handle());
  }
  ledger.Close();
  std::printf("till %d: table bills closed %d refused %d value %s\n", g_TillNo, tally.sold, tally.refused,
              brenlo::text::Format("%.2f", static_cast<double>(tally.value) / 100.0).c_str());
  return tally.refused ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  ToolCommandLine cmd;
  if (const int rc = ToolParseCommandLine("sitedrive", kHelp, argc, argv, cmd); rc >= 0) return rc;
  if (cmd.op != "run" && cmd.op != "tables" && cmd.op != "settle")
    return Usage(("unknown operation " + cmd.op).c_str());
  if (!ToolOpenSite("sitedrive", cmd.till ? cmd.till : ToolTillFromFile())) return 1;
  brenlo::paths::MakeDirs(brenlo::paths::Map("DATA\\TRN8"));
  brenlo::registry::Install();
  brenlo::printing::Install();
  // Each closed sale is exported for the back office as the till exports it.
  brenlo::exchange::Install();
  CashRspLoadSettings();
  int rc = 0;
  if (cmd.op == "run") {
    rc = Run(cmd.rest);
  } else if (!NetworkStart()) {
    rc = 1;
  } else {
    rc = cmd.op == "tables" ? Tables(cmd.rest) : cmd.rest.empty() ? Settle() : Usage("settle takes no arguments");
    brenlo::network::TheYQNet().Stop();
  }
  ToolCloseSite();
  return rc;
}
