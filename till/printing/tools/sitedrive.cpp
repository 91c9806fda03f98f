// sitedrive: rings up sales on one till of a running site at a steady rate, as the till's own driver
// does (trntool's steps: begin, sell, pay in cash, close), and keeps a ledger of every bill it closed so
// that siterecon can compare the master's totals with it. Prints plain text; "sitedrive --help" says how.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/ToolArgs.h"
#include "till/opdb/ToolSite.h"
#include "till/printing/Install.h"
#include "till/registry/Install.h"
#include "till/transaction/Transaction.h"

namespace {

const char kHelp[] =
    "usage: sitedrive [--root DIR] [--till N] run SALES-PER-MINUTE SECONDS [PLU...]\n"
    "Rings up sales on till N of a running site below DIR (default: BRENLO_ROOT or ./site) for SECONDS\n"
    "at SALES-PER-MINUTE: each sale one to three of a product (PLU 1001 of the demo data, or the PLUs\n"
    "given in turn), paid in cash and closed. The till's consolidation thread folds them and passes\n"
    "them on to the master.\n"
    "Each closed bill is added to DATA\\SITEDRIVE.TXT of the root (\"number value\" lines) for\n"
    "siterecon. A sale the till refuses (no number, a full disk) is counted and shown, never recorded.\n"
    "Prints one line at the end: till, sold, refused, value.\n"
    "Exit status 0 when every sale was closed, 1 when one was refused, 2 for a usage error.\n";

int Usage(const char* why) { return ToolUsage("sitedrive", why); }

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
  using Clock = std::chrono::steady_clock;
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

}  // namespace

int main(int argc, char** argv) {
  ToolCommandLine cmd;
  if (const int rc = ToolParseCommandLine("sitedrive", kHelp, argc, argv, cmd); rc >= 0) return rc;
  if (cmd.op != "run") return Usage(("unknown operation " + cmd.op).c_str());
  if (!ToolOpenSite("sitedrive", cmd.till ? cmd.till : ToolTillFromFile())) return 1;
  brenlo::paths::MakeDirs(brenlo::paths::Map("DATA\\TRN8"));
  brenlo::registry::Install();
  brenlo::printing::Install();
  const int rc = Run(cmd.rest);
  ToolCloseSite();
  return rc;
}
