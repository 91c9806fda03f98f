// The two passes of the trading screen that run with nothing to do most of the time: the VAT shift's
// ItemsFlagUpdate over a sale of 1000 items (the whole order shifted and back in turn) against a plain
// loop over the same item records making the same changes, followed by the item display's redraw of
// the lines changed that any such change needs ("vs_loop"), and the customer panel's
// refresh before each input with nothing changed against the bare comparison of the two numbers it
// keeps ("vs_compare").
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/testkit/BenchRatio.h"
#include "till/accounts/Customer.h"
#include "till/trading/Customers.h"
#include "till/trading/TradingOptions.h"
#include "till/trading/VatShift.h"
#include "till/trading/bench/TradingBenchSite.h"
#include "till/trading/sale/ItemDisplay.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/sale/SaleItem.h"
#include "till/trading/sale/SaleValues.h"
#include "till/transaction/Transaction.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr unsigned long long kPlu = 1234;
constexpr int kItems = 1000;

CTransaction& Sale() {
  brenlo::trading::TradingBenchSite({"INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],"
                                     "[ProdCat],[PriceType]) VALUES (1234, 'Bitter', 2.5, 0, 'A', 0, 1, 2)",
                                     "INSERT [Customers] ([ID],[LastName],[CreditLimit]) VALUES (8, 'Lee', 100)"},
                                    CurrentServer{7, "Seven", 9});
  return brenlo::trading::BenchSaleOf(kPlu, kItems);
}

// The same changes as ItemsFlagUpdate makes, on the items alone.
void PlainShift(CTransaction& t, bool on, int amount) {
  if (on) t.head.StateFlags2 |= salebits::kHeaderVatShift;
  else t.head.StateFlags2 &= static_cast<uint16_t>(~salebits::kHeaderVatShift);
  for (int i = 0; i < t.ItemCount(); ++i) {
    item5_def& it = *t.GetItem(i);
    const bool shifted = (it.VoidFlags & salebits::kKindVatShifted) != 0;
    if (!on && shifted) {
      it.VATBand = static_cast<uint8_t>(it.VATBand - amount);
      it.VoidFlags &= static_cast<uint16_t>(~salebits::kKindVatShifted);
      it.ItemFlags |= itemflags::kChanged;
    } else if (on && !shifted && it.VATBand < 6 - amount) {
      it.VATBand = static_cast<uint8_t>(it.VATBand + amount);
      it.VoidFlags |= salebits::kKindVatShifted;
      it.ItemFlags |= itemflags::kChanged;
    }
  }
}

void BM_ItemsFlagUpdateOf1000(benchmark::State& state) {
  CTransaction& t = Sale();
  const int amount = TradingOptionsGet().vatShift;
  double ours = 0, plain = 0;
  bool on = false;
  for (auto _ : state) {
    on = !on;
    SaleValuesGet().vatShiftMode = on ? kVatShiftWholeOrder : kVatShiftOff;
    auto start = Clock::now();
    ItemsFlagUpdate();
    ours += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    if (((t.GetItem(0)->VoidFlags & salebits::kKindVatShifted) != 0) != on) {
      state.SkipWithError("the items were not shifted");
      break;
    }
    // Back by the plain loop, then forward again, each with the display's redraw of the lines changed.
    start = Clock::now();
    PlainShift(t, !on, amount);
    TradingItemDisplay().Refresh();
    PlainShift(t, on, amount);
    TradingItemDisplay().Refresh();
    plain += std::chrono::duration<double, std::nano>(Clock::now() - start).count() / 2;
  }
  if (plain > 0) state.counters["vs_loop"] = ours / plain;
  state.counters["ours_s"] = ours * 1e-9 / double(state.iterations());
  state.counters["plain_s"] = plain * 1e-9 / double(state.iterations());
}
BENCHMARK(BM_ItemsFlagUpdateOf1000)->Unit(benchmark::kMicrosecond);

void BM_CustomerShowNothingChanged(benchmark::State& state) {
  CTransaction& t = Sale();
  t.head.CustomerID = 8;
  CustomerShow(true, true);
  const uint32_t shownCustomer = 8;
  const int shownRoom = 0;
  // The two numbers as they lie in the header, read as plain numbers (a stamped field is its number:
  // the limit costs what it cost before the fields moved the stamp).
  const auto* customerField = reinterpret_cast<const uint32_t*>(&t.head.CustomerID);
  const auto* roomField = reinterpret_cast<const uint16_t*>(&t.head.RoomID);
  double ours = 0, plain = 0;
  constexpr int kRounds = 1000;
  for (auto _ : state) {
    auto start = Clock::now();
    for (int i = 0; i < kRounds; ++i) benchmark::DoNotOptimize(CustomerShow(false, true));
    ours += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    start = Clock::now();
    for (int i = 0; i < kRounds; ++i) {
      const uint32_t customer = *customerField;
      const int room = *roomField;
      benchmark::DoNotOptimize(customer == shownCustomer && room == shownRoom);
    }
    plain += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  }
  if (plain > 0) state.counters["vs_compare"] = ours / plain;
  // A call's time each.
  state.counters["ours_s"] = ours * 1e-9 / double(state.iterations() * kRounds);
  state.counters["plain_s"] = plain * 1e-9 / double(state.iterations() * kRounds);
}
BENCHMARK(BM_CustomerShowNothingChanged)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  using brenlo::bench::InOneRun;
  return brenlo::bench::RatioMain(
      argc, argv,
      {InOneRun("VAT shift of a 1,000-item sale, against a plain loop", "BM_ItemsFlagUpdateOf1000", "ours_s",
                "plain_s", 0.5),
       InOneRun("customer panel before an input, nothing changed", "BM_CustomerShowNothingChanged", "ours_s",
                "plain_s", 0.5)});
}
