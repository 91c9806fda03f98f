// Payment cards bound to tables: the master keeps the card table and answers two other tills on
// loopback; a card bound at one till opens its table at the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "till/base/Config.h"
#include "till/network/CommandTable.h"
#include "till/network/MasterState.h"
#include "till/network/OtherHandlers.h"
#include "till/network/YQNet.h"
#include "till/network/tests/NetTestSupport.h"
#include "till/payments/Payments.h"
#include "till/screen/CardReader.h"
#include "till/screen/InputEvent.h"
#include "till/screen/ScreenState.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/TableKeys.h"
#include "till/trading/sale/SellPlu.h"
#include "till/trading/tables/TableService.h"
#include "till/trading/tests/SaleFixture.h"
#include "till/transaction/Transaction.h"

namespace {

namespace cardnet = brenlo::network;

constexpr int kSwipeYes = 0, kCardMaster = 9;
constexpr char kSwipeCard[] = "4111111111111111", kOtherSwipeCard[] = "5555555555554444";

class TableCardSwipeTest : public tradingtest::SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    Exec("UPDATE CfgTills SET Mode=2, CCTable=1 WHERE TillNo=1");
    CfgTillCacheLoad(1);
    Product(9001, 250);
    port_ = nettest::FreePort();
    ASSERT_EQ(master_.Start(Options(kCardMaster)), 1);
    for (uint16_t code : {cardnet::YQCMD_CARDFIND, cardnet::YQCMD_CARDADD, cardnet::YQCMD_CARDDELETE, cardnet::YQCMD_CARDOFTABLE})
      master_.RegisterHandler(code, &cardnet::CardTabHandler);
    cardnet::SetMasterTillOverride(kCardMaster);
    ASSERT_EQ(cardnet::TheYQNet().Start(Options(2)), 1);
    fake().TakeWrites();
  }
  void TearDown() override {
    cardnet::TheYQNet().Stop();
    master_.Stop();
    cardnet::SetMasterTillOverride(0);
    g_CardLength = 0;
    CardRefCardClear();
    CurrentTable() = CurrentTableRecord{};
    SaleTest::TearDown();
  }
  cardnet::CYQNet::Options Options(int till) const {
    cardnet::CYQNet::Options o;
    o.till = till;
    o.port = port_;
    o.mapEntry = [](int t) { return t >= 1 && t <= kCardMaster ? "127.0.0." + std::to_string(t) : std::string(); };
    return o;
  }
  // This process answers as another till from here on.
  void BecomeTill(int till) {
    cardnet::TheYQNet().Stop();
    ASSERT_EQ(cardnet::TheYQNet().Start(Options(till)), 1);
  }
  // A swipe of the card's track 2 in trading.
  void Swipe(const char* number) {
    std::snprintf(g_CardBuffer, sizeof g_CardBuffer, ";%s=2912101?", number);
    g_CardLength = static_cast<int>(std::strlen(g_CardBuffer));
    TradingState = 2;
    ASSERT_TRUE(TableKeyCommand(InputEvent{kCodeCardSwipe, 0, 0, 0}));
  }
  // The texts of the message box since the last call.
  std::vector<std::string> Shown() { return fake().TakeBoxTexts(); }
  static bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  static int BoundTable(const char* number) {
    int table = 0;
    return CardRefActive(number, &table) == 0 ? table : 0;
  }

  uint16_t port_ = 0;
  cardnet::CYQNet master_;
};

TEST_F(TableCardSwipeTest, ACardBoundAtTillTwoOpensItsTableAtTillThree) {
  // Till 2: the card is bound to no table and no table is open: the operator enters table 11.
  fake().Keys("11\r");
  fake().Touch("MSGBOX.BUTS", kSwipeYes);   // "Assign card to table 11?"
  Swipe(kSwipeCard);
  EXPECT_TRUE(Has(Shown(), "Assign card to table 11?"));
  ASSERT_EQ(CurrentTableNo(), 11);
  EXPECT_EQ(BoundTable(kSwipeCard), 0);   // the table has no bill yet: bound when it begins
  ASSERT_EQ(Sell(9001), sellplu::kSold);
  EXPECT_EQ(BoundTable(kSwipeCard), 11);
  char reference[32] = {};
  ASSERT_EQ(CardRefForTable(11, reference), 0);
  EXPECT_STREQ(reference, kSwipeCard);
  ASSERT_TRUE(Tran().Save(1));
  TranClear();
  ASSERT_EQ(CurrentTableNo(), 0);

  // Till 3: the same card opens table 11 and its bill, asking nothing.
  BecomeTill(3);
  Swipe(kSwipeCard);
  EXPECT_TRUE(Shown().empty());
  ASSERT_EQ(CurrentTableNo(), 11);
  ASSERT_TRUE(TranIsOpen());
  EXPECT_EQ(Tran().ItemCount(), 1);

  // With table 11 open: another card is refused, shown by its last four digits; a number that fails
  // the check is refused before the master is asked.
  const struct {
    const char* number;
    const char* text;
  } refusals[] = {
      {kOtherSwipeCard, "Table 11 already assigned\nto card ****1111"},
      {"4111111111111112", " Invalid card number"},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.number);
    fake().Touch("MSGBOX.BUTS", kSwipeYes);
    Swipe(r.number);
    EXPECT_TRUE(Has(Shown(), r.text));
    EXPECT_EQ(CurrentTableNo(), 11);
    EXPECT_EQ(BoundTable(kOtherSwipeCard), 0);
  }
  TranClear();

  // The card's own table is the only one it opens: at table 12 it says where it belongs.
  ASSERT_TRUE(OpenTable(12, -1, false, 0, false));
  fake().Touch("MSGBOX.BUTS", kSwipeYes);
  Swipe(kSwipeCard);
  EXPECT_TRUE(Has(Shown(), "This card already assigned\nto table 11"));
  EXPECT_EQ(CurrentTableNo(), 12);
  CurrentTable() = CurrentTableRecord{};

  // The binding removed, the card is free again; without card-table assignment a swipe does nothing.
  EXPECT_EQ(CardRefRelease(kSwipeCard), 0);
  EXPECT_EQ(BoundTable(kSwipeCard), 0);
  EXPECT_NE(CardRefRelease(kSwipeCard), 0);
  Exec("UPDATE CfgTills SET CCTable=0 WHERE TillNo=1");
  CfgTillCacheLoad(1);
  Swipe(kSwipeCard);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(CurrentTableNo(), 0);
}

}  // namespace
