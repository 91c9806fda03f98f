// Whether a bar sale prints its receipt: the automatic receipt's rules, and without it a loyalty
// member's sale ("LOYRCTALWAYS") and a sale with pre-ordered items ("INTERVALRCTALWAYS").
#include <gtest/gtest.h>

#include <string>

#include "till/trading/PrintKeys.h"
#include "till/trading/sale/StatusManager.h"
#include "till/trading/tests/SaleFixture.h"
#include "till/transaction/Transaction.h"

using tradingtest::SaleTest;

namespace {

class BarReceiptWantedTest : public SaleTest {
 protected:
  void TearDown() override {
    root_.Write("Orvant.INI", "");
    StatusManager().SetAutoReceipt(true);
    SaleTest::TearDown();
  }
};

TEST_F(BarReceiptWantedTest, TheRulesOfEachSetting) {
  struct Case {
    const char* name;
    bool autoReceipt;
    const char* settings;
    int table;
    const char* card;
    bool preOrdered;
    int wanted;
  };
  const Case cases[] = {
      {"automatic, a table", true, "BARAUTORECEIPTOFF=1", 6, "", false, 1},
      {"automatic, the bar", true, "", 0, "", false, 1},
      {"automatic, the bar, BARAUTORECEIPTOFF", true, "BARAUTORECEIPTOFF=1", 0, "", false, 0},
      {"a loyalty card, LOYRCTALWAYS", false, "LOYRCTALWAYS=1", 0, "6330001", false, 1},
      {"a loyalty card without the setting", false, "", 0, "6330001", false, 0},
      {"LOYRCTALWAYS without a card", false, "LOYRCTALWAYS=1", 0, "", false, 0},
      {"pre-ordered, INTERVALRCTALWAYS", false, "INTERVALRCTALWAYS=1", 0, "", true, 1},
      {"pre-ordered without the setting", false, "", 0, "", true, 0},
  };
  Product(1500, 120);
  for (const Case& c : cases) {
    ASSERT_TRUE(root_.Write("Orvant.INI", std::string("[KWNET]\r\n") + c.settings + "\r\n"));
    StatusManager().SetAutoReceipt(c.autoReceipt);
    CTransaction t(1);
    t.head.TblNo = static_cast<uint16_t>(c.table);
    FixedSet(t.member.loyaltyID, c.card);
    ASSERT_TRUE(t.AddProductItem(1500, 1, 0, 0, 1, 0, 0, 0)) << c.name;
    if (c.preOrdered) t.GetItem(0)->ItemFlags |= itemflags::kPreOrder;
    EXPECT_EQ(c.wanted, BarReceiptWanted(t)) << c.name;
  }
}

}  // namespace
