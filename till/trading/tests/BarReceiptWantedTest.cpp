// Whether a bar sale prints its receipt: the automatic receipt's rules, and without it a loyalty
// member's sale ("LOYRCTALWAYS") and a sale with pre-ordered items ("INTERVALRCTALWAYS"); and the
// member of the same block on the prompt line ("LOYSHOWASPROMPT").
#include <gtest/gtest.h>

#include <string>

#include "db/records/SalesRuleRecords.h"
#include "till/screen/NumPad.h"
#include "till/trading/Customers.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/PrintKeys.h"
#include "till/trading/sale/LoyaltyEntry.h"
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
    LoyaltyReceiptAlways(true);   // as the key dispatcher's entry reads them again
    IntervalReceiptAlways(true);
    StatusManager().SetAutoReceipt(c.autoReceipt);
    CTransaction t(1);
    t.head.TblNo = static_cast<uint16_t>(c.table);
    FixedSet(t.member.Card, c.card);
    ASSERT_TRUE(t.AddProductItem(1500, 1, 0, 0, 1, 0, 0, 0)) << c.name;
    if (c.preOrdered) t.GetItem(0)->ItemFlags |= itemflags::kPreOrder;
    EXPECT_EQ(c.wanted, BarReceiptWanted(t)) << c.name;
  }
}

// The two settings are read once: a changed file counts from the next read the dispatcher's entry asks.
TEST_F(BarReceiptWantedTest, TheSettingsAreReadOnceUntilReloaded) {
  Product(1500, 120);
  StatusManager().SetAutoReceipt(false);
  ASSERT_TRUE(root_.Write("Orvant.INI", "[KWNET]\r\nLOYRCTALWAYS=1\r\n"));
  LoyaltyReceiptAlways(true);
  CTransaction t(1);
  FixedSet(t.member.Card, "6330001");
  ASSERT_TRUE(t.AddProductItem(1500, 1, 0, 0, 1, 0, 0, 0));
  ASSERT_TRUE(root_.Write("Orvant.INI", "[KWNET]\r\n"));
  EXPECT_EQ(1, BarReceiptWanted(t));
  LoyaltyReceiptAlways(true);
  EXPECT_EQ(0, BarReceiptWanted(t));
}

// The loyalty member on the prompt line: the sale's accepted card with its scheme's name; nothing
// without the setting, for a card not accepted, once both closing flags are set, or without a card.
TEST_F(BarReceiptWantedTest, TheLoyaltyMemberShowsOnThePromptLine) {
  Exec("INSERT INTO Loyalty5 (SchemeNo, Name) VALUES (3, 'Gold')");
  struct Case {
    const char* name;
    const char* settings;
    uint16_t flags;
    const char* card;
    uint16_t scheme;
    int shown;
    const char* prompt;
    int colour;   // "LOYSHOWASPROMPTBG" less 1, else the prompt's own 15
  } cases[] = {
      {"accepted, scheme 3", "LOYSHOWASPROMPT=1\r\nLOYSHOWASPROMPTBG=5", 1, "6330001", 3, 1, " 6330001 (Gold)", 4},
      {"no such scheme", "LOYSHOWASPROMPT=1", 1, "6330001", 9, 1, " 6330001", 15},
      {"setting off", "", 1, "6330001", 3, 0, nullptr, 0},
      {"not accepted", "LOYSHOWASPROMPT=1", 0, "6330001", 3, 0, nullptr, 0},
      {"closed with the host", "LOYSHOWASPROMPT=1", 1 | 4 | 8, "6330001", 3, 0, nullptr, 0},
      {"one closing flag", "LOYSHOWASPROMPT=1", 1 | 4, "6330001", 3, 1, " 6330001 (Gold)", 15},
      {"no card", "LOYSHOWASPROMPT=1", 1, "", 3, 0, nullptr, 0},
  };
  ASSERT_EQ(Sell(1234), 0);
  for (const Case& c : cases) {
    ASSERT_TRUE(root_.Write("Orvant.INI", std::string("[KWNET]\r\n") + c.settings + "\r\n"));
    LoyaltyPromptMode(true);
    memberblk_def& m = Tran().member;
    m.Flags = c.flags;
    FixedSet(m.Card, c.card);
    m.SchemeNo = c.scheme;
    fake().Cell("SPROMPT", 0)->text[0] = "";
    EXPECT_EQ(c.shown, LoyaltyPrompt()) << c.name;
    if (c.prompt) {
      EXPECT_EQ(fake().Text("SPROMPT", 0), c.prompt) << c.name;
      EXPECT_EQ(fake().Cell("SPROMPT", 0)->fore, c.colour) << c.name;
    }
  }
}

// A card read while no sale is open is held for the next one and shows as its member; the sale it
// opens takes it over.
TEST_F(BarReceiptWantedTest, TheNextSalesMemberShowsOnThePromptLine) {
  ASSERT_TRUE(root_.Write("Orvant.INI", "[KWNET]\r\nLOYSHOWASPROMPT=1\r\n"));
  LoyaltyPromptMode(true);
  ASSERT_FALSE(TranIsOpen());
  NumPad().SetText("633123");
  ASSERT_EQ(1, LoyaltyCardEntry(0));
  ASSERT_TRUE(LoyaltyCardPending());
  fake().Cell("SPROMPT", 0)->text[0] = "";
  EXPECT_EQ(1, LoyaltyPrompt());
  EXPECT_EQ(fake().Text("SPROMPT", 0), " 633123 (Brenlo Club)");
  ASSERT_EQ(Sell(1234), 0);
  EXPECT_FALSE(LoyaltyCardPending());
  EXPECT_EQ(FixedGet(Tran().member.Card), "633123");
  fake().Cell("SPROMPT", 0)->text[0] = "";
  EXPECT_EQ(1, LoyaltyPrompt());
  EXPECT_EQ(fake().Text("SPROMPT", 0), " 633123 (Brenlo Club)");
}

}  // namespace
