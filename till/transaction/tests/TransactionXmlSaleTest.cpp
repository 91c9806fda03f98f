// The update record on a configured site: with XMLTRANSFERLEVEL above 0 each line carries its product's
// description, escaped like every text value, and "????" for a product that is not there.
#include <string>
#include <vector>

#include "till/transaction/GlobalStatus.h"
#include "till/transaction/TransactionHooks.h"
#include "till/transaction/tests/SaleTestSupport.h"

using namespace saletest;

namespace {

std::vector<std::string> g_saleRecords;

class TransactionXmlSaleTest : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    g_saleRecords.clear();
    brenlo::transaction::TranHooks().xmlAppend = [](const std::string& record, int) {
      g_saleRecords.push_back(record);
      return true;
    };
    CGlobalStatus::SetUsePexonBOS(true);
  }
  void TearDown() override {
    CGlobalStatus::SetUsePexonBOS(false);
    WriteSettings("");   // the transfer level a case set stays loaded for the tests after it otherwise
    SaleTest::TearDown();
  }
};

TEST_F(TransactionXmlSaleTest, DescriptionsFollowTheTransferLevel) {
  Product(2002, "Fish &amp; <Chips>", {350});
  const struct {
    const char* settings;
    bool described;
  } cases[] = {{"", false}, {"XMLTRANSFERLEVEL=1\r\n", true}};
  for (const auto& c : cases) {
    WriteSettings(c.settings);
    g_saleRecords.clear();
    auto t = Begun();
    item5_def missing;
    missing.PluID = 9999;
    missing.Quantity = missing.QuantityOriginal = 1.0f;
    missing.SplitByD = missing.SplitByN = 1;
    ASSERT_TRUE(t->AddProductItem(2002, 1, 0, 0, 1, 0, 0, 0));
    ASSERT_TRUE(t->AddItem(missing));
    ASSERT_TRUE(t->Save());
    ASSERT_FALSE(g_saleRecords.empty());
    const std::string& record = g_saleRecords.back();
    EXPECT_EQ(record.find("<Description>Fish &amp;amp; &lt;Chips&gt;</Description>") != std::string::npos, c.described)
        << record;
    EXPECT_EQ(record.find("<Description>\?\?\?\?</Description>") != std::string::npos, c.described) << record;
  }
}

}  // namespace
