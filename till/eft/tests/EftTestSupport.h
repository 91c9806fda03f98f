// The card tests' site: the sale tests' database and root, till 3 with its configuration row, a scripted
// operator and the vouchers captured as text.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "till/eft/EftHooks.h"
#include "till/eft/YQEft.h"
#include "till/eft/testing/ScriptedEft.h"
#include "till/registry/Install.h"
#include "till/registry/RegistryTrx.h"
#include "till/registry/Trnno.h"
#include "till/transaction/tests/SaleTestSupport.h"

namespace efttest {

inline std::vector<std::string>& Vouchers() { return brenlo::eft::testing::CapturedVouchers(); }

class EftTest : public saletest::SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    Sql("IF NOT EXISTS (SELECT * FROM CfgTills WHERE TillNo=3) BEGIN INSERT INTO CfgTills (TillNo) VALUES (3) END");
    Sql("IF NOT EXISTS (SELECT * FROM CfgSys WHERE Numb=1) BEGIN INSERT INTO CfgSys (Numb, Vatr) VALUES (1, '') END");
    Sql("UPDATE CfgTills SET EftType=0 WHERE TillNo=3");
    Sql("UPDATE CfgSys SET Name1='BRENLO CAFE', Name2='HIGH STREET' WHERE Numb=1");
    brenlo::eft::testing::BeginCardTest(ui_);
  }
  void TearDown() override {
    brenlo::eft::testing::EndCardTest();
    SaleTest::TearDown();
  }
  // A registry of this till's own (till 3, working locally), empty, for the drivers that lodge bills.
  static void UseLocalRegistry() {
    brenlo::registry::Install();
    brenlo::registry::TrnnoResetRun();
    brenlo::registry::Registry().Bind(nullptr, 3);
    brenlo::registry::Registry().SetLocalOverride(1);
    brenlo::registry::Registry().Reset();
    brenlo::registry::Registry().Init();
  }
  // A table's transaction of one `plu` (server 7, till 3), saved in the registry and left by the till, or
  // kept open in *kept; its number.
  static uint32_t TableTran(int table, int split, uint64_t plu, std::unique_ptr<CTransaction>* kept = nullptr) {
    auto t = std::make_unique<CTransaction>(1);
    EXPECT_TRUE(brenlo::registry::Registry().TranOpen(*t, table, split, 7, true, true, false))
        << brenlo::registry::Registry().GetLastError();
    t->head.SrvNo = 7;
    if (!t->Started()) {
      EXPECT_TRUE(t->Begin(1)) << t->LastError;
    }
    EXPECT_TRUE(t->AddProductItem(plu, 1, 0, 0, 1, 3, 0, 0));
    t->Save(1);
    brenlo::registry::Registry().TranDispatch(*t);
    const uint32_t trnno = t->head.TrnNo;
    if (kept)
      *kept = std::move(t);
    else
      brenlo::registry::Registry().Clear(*t);
    return trnno;
  }
  // Ends the driver's monitor thread and keeps its settings (StopMonitor clears them), so that the
  // test runs the checks itself, one at a time.
  static void EndMonitorThread(CYQEft& driver) {
    driver.stopMonitor = 1;
    YQEft::Signal();
    if (driver.monitorThread) {
      driver.monitorThread->join();
      driver.monitorThread.reset();
    }
  }
  // Makes `t` the driver for the next EftSetType.
  void UseTerminal(brenlo::eft::testing::ScriptedTerminal* t, int type = 0) {
    brenlo::eft::testing::UseTerminal(t, type);
  }
  static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
  bool Saw(const std::string& part) const {
    for (const std::string& s : ui_.seen)
      if (Has(s, part)) return true;
    return false;
  }
  brenlo::eft::testing::ScriptedUi ui_;
};

}  // namespace efttest
