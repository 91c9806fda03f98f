// The trading benchmarks' till.
#include "till/trading/bench/TradingBenchSite.h"

#include "db/KWDB8.h"
#include "db/records/CatalogueRecords.h"
#include "platform/paths/Paths.h"
#include "till/base/Config.h"
#include "till/opdb/bench/BenchSite.h"
#include "till/registry/Install.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/testing/FakeTouch.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/sale/SellPlu.h"
#include "till/transaction/Transaction.h"

namespace brenlo::trading {

paths::TempRoot& TradingBenchSite(std::initializer_list<const char*> rows, const CurrentServer& server) {
  using screen::testing::Fake;
  // The initialiser runs on the first call only, so the rows and server of that call hold for the
  // whole run; later calls ignore their arguments and get the same root.
  static paths::TempRoot* root = [&] {
    paths::SetComputerName("TILL1");
    auto* r = &opdb::BenchSite();
    DBSetMustHaveData();
    DBSetFixedData();
    // The rows go in before the two cache loads below, so that settings among them are in the
    // database when it is read.
    for (const char* sql : rows) DBExec(sql);
    CfgSysCacheLoad();
    CfgTillCacheLoad(1);
    paths::MakeDirs(r->Path("DATA/TRN8"));
    registry::Install();
    registry::Registry().SetLocalOverride(1);
    Fake().Install();
    Fake().AddTradingScreen();
    Fake().recordWrites = false;
    CurrentServerSet(server);
    return r;
  }();
  return *root;
}

CTransaction& BenchSaleOf(unsigned long long plu, int items) {
  CTransaction& t = CurrentTran();
  // A started sale with the right number of lines is returned as it stands, without new totals or
  // another save.
  if (t.Started() && t.ItemCount() == items) return t;
  CProduct product;
  product.Equ(plu);
  item5_def line;
  int merged = 0;
  if (!TranIsOpen()) SellPlu(product, 0, &merged, &line, 0, 0);
  CTransaction& open = CurrentTran();
  // A copy and not a reference, so the appending does not depend on where the sale keeps its
  // items. For 1000 items one is sold and 999 are appended.
  const item5_def first = *open.GetItem(0);
  while (open.ItemCount() < items) open.AppendItem(first);
  while (open.ItemCount() > items) open.RemoveItem(open.ItemCount() - 1);
  open.RecalcTotals();
  open.Save(1);
  return open;
}

}  // namespace brenlo::trading
