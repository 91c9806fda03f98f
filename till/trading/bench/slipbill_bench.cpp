// The slip bill of a table of 200 items (every item new on the sheet, carried forward page by page)
// against writing the same item lines into a job by hand. The ratio is "vs_hand".
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "till/printing/SlipBill.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/ScreenState.h"
#include "till/spooler/SpoolWriter.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/bench/TradingBenchSite.h"
#include "till/transaction/Transaction.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kItems = 200, kTable = 4;

// Table 4's bill of server 7 with 200 lines of product 1234 on the bill, none on the sheet yet.
CTransaction* TableBill() {
  brenlo::trading::TradingBenchSite({"INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],"
                                     "[ProdCat],[PriceType]) VALUES (1234, 'Bitter', 2.5, 0, 'A', 0, 1, 2)",
                                     "IF NOT EXISTS (SELECT * FROM [CfgTills] WHERE [TillNo]=1) INSERT INTO [CfgTills] ([TillNo]) VALUES (1)",
                                     "UPDATE [CfgTills] SET [UseCovers]=0, [BillProg]=1, [PrSlp]='00SLIP' WHERE [TillNo]=1"},
                                    CurrentServer{7, "Seven", 9});
  CurrentTranReset();
  CTransaction& t = CurrentTran();
  if (!brenlo::registry::Registry().TranOpen(t, kTable, 0x8000, 7, false, true, false) || !t.Begin(0)) return nullptr;
  CurrentTable() = CurrentTableRecord{};
  CurrentTable().number = kTable;
  item5_def line;
  line.PluID = 1234;
  line.Price = 250;
  line.Amount = 250;
  line.Quantity = line.QuantityOriginal = 1.0f;
  line.DspMask = itemflags::kDspPriced;
  while (t.ItemCount() < kItems) t.AppendItem(line);
  t.RecalcTotals();
  return t.Save(1) ? &t : nullptr;
}

// The slip is taken out (the spooler's part once it printed) and its jobs thrown away.
void SlipTakenOut() {
  const std::string folder = brenlo::paths::Map("SPOOL\\001\\SLIP");
  brenlo::file::FileRename(folder + "/SLIP.GO", folder + "/SLIP.WT");
  brenlo::file::FileList(folder, "*.SP1", [&](const std::string& name, uint32_t) { brenlo::file::FileRemove(folder + "/" + name); });
}

void BM_SlipBillOf200Items(benchmark::State& state) {
  CTransaction* t = TableBill();
  if (!t) {
    state.SkipWithError("the table bill was not made");
    return;
  }
  brenlo::printing::BillContext context;
  context.open = t;
  context.table = kTable;
  context.server = 7;
  double ours = 0, hand = 0;
  int64_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    brenlo::printing::BillReprintReset(*t);
    SlipTakenOut();
    state.ResumeTiming();
    auto start = Clock::now();
    const int printed = brenlo::printing::SlipBill(context, false);
    ours += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    state.PauseTiming();
    if (printed != 1) {
      state.SkipWithError("the bill was not printed");
      break;
    }
    SlipTakenOut();
    start = Clock::now();
    brenlo::spooler::SpoolJob* job = brenlo::spooler::spoolw_open("00SLIP");
    for (int i = 0; job && i < t->ItemCount(); ++i) {
      const item5_def& it = *t->GetItem(i);
      brenlo::spooler::SpoolPrintf(job, "%c%2.7g  %-16.16s  %6.2f\n", ' ', it.Quantity, "Bitter", it.Amount / 100.0);
    }
    if (job) brenlo::spooler::spoolw_close(job, 1);
    hand += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    ++n;
    state.ResumeTiming();
  }
  if (n && hand > 0) state.counters["vs_hand"] = ours / hand;
}
BENCHMARK(BM_SlipBillOf200Items)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
