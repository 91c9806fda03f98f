// Shared pieces of the consolidation tests: a fixture over the sale tests' site with a fresh ring, a
// consolidation object of default settings and the trading day started.
#pragma once
#include <cstdio>
#include <memory>

#include "till/consolidation/Consol.h"
#include "till/opdb/TillData.h"
#include "till/transaction/tests/SaleTestSupport.h"

namespace consoltest {

// Writes the start of day into state row 0, as the start of day does.
inline void StartDay(const char* when = "2026-12-17 06:00:00") {
  CTillData data;
  tillstate_def state;
  data.GetTillState(0, state);
  std::snprintf(state.DTSOD2, sizeof state.DTSOD2, "%s", when);
  ASSERT_EQ(0, data.SaveTillState(0, state));
}

class ConsolFixture : public saletest::SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    brenlo::consolidation::ConsolRingReset();
    consol_ = std::make_unique<brenlo::consolidation::CConsol>(brenlo::consolidation::ConsolSettings{});
    StartDay();
  }
  void TearDown() override {
    brenlo::consolidation::ConsolNetSet(nullptr);
    consol_.reset();
    SaleTest::TearDown();
  }
  std::unique_ptr<brenlo::consolidation::CConsol> consol_;
};

}  // namespace consoltest
