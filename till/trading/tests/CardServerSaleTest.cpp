// A card-server site ("LoyType" 3) with a loopback server: the card on a table's bill is asked about
// again when the table is opened (not while the last connection failed), and its bonuses are built
// into the bill.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "till/interfaces/cardserver/BRControl.h"
#include "till/interfaces/cardserver/BRLink.h"
#include "till/interfaces/tools/BRPeer.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/Logon.h"
#include "till/trading/tests/SaleFixture.h"
#include "till/transaction/Transaction.h"

namespace {

class CardServerSaleTest : public tradingtest::SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    BRLinkReset();
    BRLinkSetPollWait(nullptr);
    BRPeer::Options o;
    o.reply = "<response type=\"ENQCRD\"><code>1</code><rmno>6001</rmno><name>Ann Lee</name><cardtype>1</cardtype>"
              "<loyaltybonuses><loyaltybonus><loyaltyid>1234</loyaltyid><loyaltytype>1</loyaltytype>"
              "<loyaltyfree>1</loyaltyfree></loyaltybonus></loyaltybonuses></response>";
    ASSERT_TRUE(peer_.Listen(0, o));
    peer_.Start();
    Exec("UPDATE CfgSys SET LoyType=3, BlueRunnerIp='127.0.0.1'");
    Settings("BR_PORT=" + std::to_string(peer_.Port()) + "\r\n");
    ASSERT_EQ(BRLinkInit(), 1);
    ASSERT_TRUE(BRLinkStart());
  }
  void TearDown() override {
    BRLinkStop();
    peer_.Stop();
    CBR_Control::Current() = CBR_Control();
    BRLinkReset();
    SaleTest::TearDown();
  }
  BRPeer peer_;
};

TEST_F(CardServerSaleTest, ATableBillsCardIsAskedAboutAgainWhenTheTableIsOpened) {
  ASSERT_TRUE(OpenTable(12, -1, false, 0, false));
  ASSERT_EQ(Sell(1234), 0);   // 2.50
  CTransaction& bill = CurrentTran();
  CBR_Card card{};
  std::strcpy(card.cardNumber, "6001");
  card.cardType = 1;
  bill.member.CardFlags |= 3;
  BRSetCard(bill.member, card);
  ASSERT_TRUE(bill.Save(0));
  EXPECT_TRUE(peer_.Connections().empty()) << "a card put on the bill is not enquired";
  ServerLogon(0);
  ASSERT_EQ(ServerLogon(7), 2);
  ASSERT_TRUE(OpenTable(12, -1, false, 0, false));
  ASSERT_TRUE(peer_.WaitConnections(1, 10000));
  const std::string request = peer_.Connections().back();
  EXPECT_NE(request.find("<request type=\"ENQCRD\">"), std::string::npos) << request;
  EXPECT_NE(request.find("<swipe>6001</swipe>"), std::string::npos) << request;
  // The reply's bonus makes the bill's one unit free.
  CTransaction& reopened = CurrentTran();
  ASSERT_EQ(reopened.ItemCount(), 1);
  EXPECT_EQ(reopened.GetItem(0)->Amount, 0);
  EXPECT_EQ(reopened.GetItem(0)->LoySavedTotal, 250);
  EXPECT_EQ(reopened.GetItem(0)->CardLineMarks, kBRFreeMarks);
  // While the last connection failed the table opens without asking; once it may, it asks again.
  for (const bool connected : {false, true}) {
    ServerLogon(0);
    BRLinkSetConnected(connected);
    ASSERT_EQ(ServerLogon(7), 2);
    ASSERT_TRUE(OpenTable(12, -1, false, 0, false));
  }
  ASSERT_TRUE(peer_.WaitConnections(2, 10000));
  EXPECT_EQ(peer_.Connections().size(), 2u) << "none while the link was down";
}

}  // namespace
