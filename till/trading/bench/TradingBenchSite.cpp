// The trading benchmarks' till.
#include "till/trading/bench/TradingBenchSite.h"

#include "db/KWDB8.h"
#include "platform/paths/Paths.h"
#include "till/base/Config.h"
#include "till/opdb/bench/BenchSite.h"
#include "till/registry/Install.h"
#include "till/registry/RegistryTrx.h"
#include "till/screen/testing/FakeTouch.h"

namespace brenlo::trading {

paths::TempRoot& TradingBenchSite(std::initializer_list<const char*> rows, const CurrentServer& server) {
  using screen::testing::Fake;
  static paths::TempRoot* root = [&] {
    paths::SetComputerName("TILL1");
    auto* r = &opdb::BenchSite();
    DBSetMustHaveData();
    DBSetFixedData();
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

}  // namespace brenlo::trading
