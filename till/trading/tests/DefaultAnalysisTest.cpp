#include <gtest/gtest.h>

#include "db/records/CatalogueRecords.h"
#include "till/dialogs/DialogHooks.h"
#include "till/dialogs/PaidInOut.h"
#include "till/trading/DefaultAnalysis.h"
#include "till/trading/DialogInstall.h"
#include "till/trading/tests/TradingFixture.h"

namespace {

class DefaultAnalysisTest : public tradingtest::TradingTest {
 protected:
  void TearDown() override {
    DialogHooksGet() = DialogHooks{};
    TradingTest::TearDown();
  }
};

// The setting counts from 1 for the lines the system makes; without it the first category of the
// OTHER group stands in, or category 0 when no category is OTHER.
TEST_F(DefaultAnalysisTest, SettingThenTheFirstOtherCategory) {
  Exec("UPDATE CfgSys SET AnalysisDefault=5");
  EXPECT_EQ(GetAnalysisDefault(), 5);
  EXPECT_EQ(GetDefaultAnalysis(), 4);
  Exec("UPDATE CfgSys SET AnalysisDefault=0");
  Exec("UPDATE SysValues SET iValue=1 WHERE FieldName='Category'");
  EXPECT_EQ(FirstOtherCategory(), 0);
  EXPECT_EQ(GetDefaultAnalysis(), 0);
  Exec("UPDATE SysValues SET iValue=3 WHERE FieldName='Category' AND FieldIndex IN (8, 12)");   // categories 7 and 11
  EXPECT_EQ(FirstOtherCategory(), 7);
  EXPECT_EQ(GetAnalysisDefault(), 7);
  EXPECT_EQ(GetDefaultAnalysis(), 7);
}

// The paid in and out products take the default analysis number minus one, through trading's hook.
TEST_F(DefaultAnalysisTest, PaidInOutProductsTakeTheDefaultAnalysis) {
  brenlo::trading::DialogInstall();
  Exec("UPDATE CfgSys SET AnalysisDefault=5");
  Exec("DELETE FROM Products WHERE PLU=100000000030003");
  ASSERT_EQ(PaidIOProductsCreate(), 1);
  CProduct product;
  ASSERT_TRUE(product.Equ(100000000030003ull));
  EXPECT_EQ(product.m_Rec.ProdCat, 4);
  EXPECT_EQ(product.m_Rec.ProdType, 90);
}

}  // namespace
