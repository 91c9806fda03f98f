// The customer name of a new table while the customer-name list is on: asked when the table is opened,
// taken into the sale as it begins and kept in the master's list (this till is the master here).
#include <gtest/gtest.h>

#include <string>

#include "till/base/Globals.h"
#include "till/network/MasterState.h"
#include "till/registry/CustomerNames.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/tests/SaleFixture.h"
#include "till/transaction/Transaction.h"

namespace {

class CustomerNameEntryTest : public tradingtest::SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    brenlo::network::SetMasterTillOverride(g_TillNo);
    brenlo::registry::CNReset();
  }
  void TearDown() override {
    brenlo::registry::CNReset();
    brenlo::network::SetMasterTillOverride(0);
    SaleTest::TearDown();
  }
  void NamesOn(bool on) {
    Settings(on ? "CUSTNAMES=1\r\n" : "");
    brenlo::registry::CNInit(nullptr, g_TillNo);
  }
};

TEST_F(CustomerNameEntryTest, ANewTableAsksTheNameAndItsSaleKeepsIt) {
  NamesOn(true);
  ASSERT_TRUE(brenlo::registry::CNInUse());
  fake().Keys("Smith\r");
  ASSERT_TRUE(OpenTable(12, -1, false, 0, false));
  ASSERT_TRUE(CreateTran());
  EXPECT_EQ(FixedGet(Tran().head.CustName), "Smith");
  EXPECT_EQ(brenlo::registry::CNName(12, 0), "Smith");
  EXPECT_TRUE(PendingTran().customerName.empty());
}

TEST_F(CustomerNameEntryTest, WithoutAnAnswerOrWithTheListOffNoNameIsKept) {
  NamesOn(true);
  fake().Keys("Brown\x1b");   // Esc cancels the entry
  ASSERT_TRUE(OpenTable(11, -1, false, 0, false));
  ASSERT_TRUE(CreateTran());
  EXPECT_EQ(FixedGet(Tran().head.CustName), "");
  EXPECT_EQ(brenlo::registry::CNName(11, 0), "");
}

TEST_F(CustomerNameEntryTest, TheListOffAsksNothing) {
  NamesOn(false);
  ASSERT_FALSE(brenlo::registry::CNInUse());
  PendingTran().customerName = "Grey";   // left from before: not taken while the list is off
  ASSERT_TRUE(OpenTable(10, -1, false, 0, false));
  ASSERT_TRUE(CreateTran());
  EXPECT_EQ(FixedGet(Tran().head.CustName), "");
  PendingTran().customerName.clear();
}

}  // namespace
