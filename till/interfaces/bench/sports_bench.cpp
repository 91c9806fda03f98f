// The sports booking program's link against the least its work can cost: the idle probe with no order
// waiting (each pass of the trading loop's wait) against a plain stat of the order file; and a
// 100-item order read, checked, its products looked up and its lines added to a sale against pugixml
// parsing the same file and walking its items. The ratio is the counter "vs_plain".
#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "db/KWDB8.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Settings.h"
#include "till/interfaces/sportsbooking/SportsBooker.h"
#include "till/opdb/bench/BenchSite.h"
#include "till/transaction/Transaction.h"

namespace {

constexpr int kItems = 100;
using Clock = std::chrono::steady_clock;

std::string Path(const char* relative) { return brenlo::opdb::BenchSite().Path(relative); }

std::string OrderText() {
  std::string text = "<PexonPOSTransfer><Booking><OrderId>31</OrderId><UserId>7</UserId>\n";
  for (int i = 0; i < kItems; ++i)
    text += brenlo::text::Format("<Item><PLUID>%d</PLUID><Desc>Court %d</Desc><DeptID>4</DeptID><UnitPrice>1250</UnitPrice>"
                                 "<Qty>1</Qty><Price>1250</Price><VAT>1</VAT></Item>\n", 9000 + i, 9000 + i);
  return text + "</Booking></PexonPOSTransfer>\n";
}

// The link's settings and products: the order's products exist as the order names them, so that a
// read changes none.
void Site() {
  static const bool made = [] {
    brenlo::opdb::BenchSite();
    DBExec("INSERT INTO Products (PLU, Description, Price1, PriceType, Dept, VAT) VALUES (8000, 'Template', 1.00, 0, 4, 'A')");
    DBExec("INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (4, 9, 'Sports')");
    for (int i = 0; i < kItems; ++i)
      DBExec(brenlo::text::Format("INSERT INTO Products (PLU, Description, Price1, PriceType, Dept, VAT) "
                                  "VALUES (%d, 'Court %d', 12.50, 0, 4, 'A')", 9000 + i, 9000 + i).c_str());
    brenlo::paths::MakeDirs(Path("Orders"));
    const std::string settings = Path("Orvant.INI");
    if (!brenlo::text::WriteTextFileAtomic(settings, {"[KWNET]", "SB_ON=1", "SB_FILEAREA1=" + Path("Orders"),
                                                      "SB_EXE1=true", "SB_EXE2=true", "SB_TEMPLATEPLU=8000"}))
      return false;
    SetTillSettingsPath(settings);
    if (!SportsBooker().Init()) return false;
    SportsBooker().MarkStarted();
    return true;
  }();
  if (!made) {
    std::fprintf(stderr, "sports_bench: the link could not be set up (%d)\n", SportsBooker().LastError());
    std::exit(1);
  }
}

void BM_ProbeIdle(benchmark::State& state) {
  Site();
  const std::string order = SportsBooker().OrderFile();
  double oursS = 0, plainS = 0;
  constexpr int kRounds = 1000;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kRounds; ++i) {
      SportsBooker().SetProbeAllowed(true);
      benchmark::DoNotOptimize(SportsBooker().Probe());
    }
    const auto t1 = Clock::now();
    for (int i = 0; i < kRounds; ++i) {
      struct stat st;
      benchmark::DoNotOptimize(::stat(order.c_str(), &st));
    }
    const auto t2 = Clock::now();
    oursS += std::chrono::duration<double>(t1 - t0).count();
    plainS += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["vs_plain"] = plainS > 0 ? oursS / plainS : 0;
}
BENCHMARK(BM_ProbeIdle)->Unit(benchmark::kMicrosecond);

void BM_OrderOf100(benchmark::State& state) {
  Site();
  const std::string text = OrderText();
  const std::string order = SportsBooker().OrderFile();
  double oursS = 0, plainS = 0;
  for (auto _ : state) {
    if (!brenlo::text::WriteTextFileAtomic(order, {text})) {
      state.SkipWithError("the order file could not be written");
      break;
    }
    CTransaction sale(0);
    sale.SetNoSave(1);
    sale.Begin(0);
    const auto t0 = Clock::now();
    SportsBooker().SetProbeAllowed(true);
    int waiting = SportsBooker().Probe();   // the first pass sees the file, the second reads it
    if (!waiting) waiting = SportsBooker().Probe();
    if (waiting) SportsBooker().AddOrderTo(sale);
    const auto t1 = Clock::now();
    pugi::xml_document doc;
    doc.load_string(text.c_str());
    long long sum = 0;
    for (pugi::xml_node it : doc.child("PexonPOSTransfer").child("Booking").children("Item"))
      sum += std::strtoll(it.child("PLUID").text().get(), nullptr, 10) + it.child("Price").text().as_int() +
             static_cast<long long>(std::string(it.child("Desc").text().get()).size());
    benchmark::DoNotOptimize(sum);
    const auto t2 = Clock::now();
    if (!waiting || sale.ItemCount() != kItems) {
      state.SkipWithError("the order was not read whole");
      break;
    }
    SportsBooker().ResetOrder();
    oursS += std::chrono::duration<double>(t1 - t0).count();
    plainS += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["vs_plain"] = plainS > 0 ? oursS / plainS : 0;
}
BENCHMARK(BM_OrderOf100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
