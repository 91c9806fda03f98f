// The promotion keys: an item promotion discounts the last item with a line of its own that CORRECT
// takes back, a subtotal promotion discounts the sale once it reaches its minimum, and each refusal
// leaves the sale as it was with its message.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "db/records/CatalogueRecords.h"
#include "till/base/ConfigCache.h"
#include "till/screen/InputEvent.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenState.h"
#include "till/trading/Dispatcher.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/sale/ErrorCorrect.h"
#include "till/trading/sale/PriceBands.h"
#include "till/trading/sale/PromoApply.h"
#include "till/trading/sale/PayDisplay.h"
#include "till/trading/sale/PaymentScreen.h"
#include "till/trading/sale/PromoProducts.h"
#include "till/trading/sale/SellPlu.h"
#include "till/trading/tests/SaleFixture.h"
#include "till/transaction/Promo2.h"
#include "till/transaction/Scheduler.h"
#include "till/transaction/Transaction.h"

using tradingtest::SaleTest;

namespace {

class PromoApplyTest : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    // 3: 10 % on items and subtotal; 4: 10 % on the subtotal only; 5: 0.50 off items only;
    // 6: 10 % on a subtotal of at least 10.00; 7: a rate entered when used.
    Exec("DELETE FROM Promos");
    Exec("INSERT [Promos] ([PromNo],[Type],[pcValue],[mdValue],[Trip],[Description],[Usage]) VALUES "
         "(3, 0, 10, 0, 0, 'Ten off', 3), (4, 0, 10, 0, 0, 'Sub ten', 2), (5, 2, 0, 0.5, 0, 'Fifty off', 1), "
         "(6, 0, 10, 0, 10, 'Big ten', 2), (7, 0, 0, 0, 0, 'Open', 3)");
    Product(1500, 120, 1, 0, 2, ",[Discount]", ", 0");
    ASSERT_TRUE(root_.Write("DATA/Orvold.TXT",
                            "<PromoErr>\r\nNot now\r\nAlready promoted\r\nNo three\r\nNo such promotion\r\n"
                            "No amounts\r\n<DSTrpt>\r\nSubtotal already taken\r\n"));
    PromoCurrentSet(0);
    LastPromotionSet(0);
    CScheduler::ResetAll();   // no time plan of an earlier test's site decides these promotions
  }
  void TearDown() override {
    root_.Write("Orvant.INI", "");
    LoadPromoOptions();   // no band rules left for the tests that follow
    LastPromotionSet(0);
    PromoCurrentSet(0);
    SaleTest::TearDown();
  }
  // The message box text an action showed ("" none), its box answered.
  std::string Shown(const std::function<void()>& action) {
    fake().Touch("MSGBOX.BUTS", 1);
    fake().Cell("MSGBOX.MSG", 0)->text[0].clear();
    action();
    const std::string text = Message();
    fake().events.clear();
    return text;
  }
};

TEST_F(PromoApplyTest, PercentageOnTheLastItemAddsADiscountLineThatCorrectTakesBack) {
  ASSERT_EQ(Sell(1234, 2.0), 0);
  ASSERT_EQ(Tran().ItemCount(), 1);
  EXPECT_EQ(Shown([] { EXPECT_NE(ItemPromotionCommand("3"), 0); }), "");
  ASSERT_EQ(Tran().ItemCount(), 2);
  const item5_def& line = *Tran().GetLastItem();
  EXPECT_EQ(line.Promotion, 3);
  EXPECT_EQ(line.Amount, -50);   // 10 % of 2 x 2.50
  EXPECT_EQ(LastPromotion(), -1);

  CorrectCommand();
  ASSERT_EQ(Tran().ItemCount(), 1);
  EXPECT_EQ(Tran().GetItem(0)->PluID, 1234u);
  EXPECT_EQ(Tran().GetItem(0)->Amount, 500);
}

// "1.3": promotion 3 on a line touched for it; the same line again is refused, a voided line ends
// the choice, and without a sale the key says so.
TEST_F(PromoApplyTest, APromotionOnATouchedLine) {
  EXPECT_EQ(Shown([] { EXPECT_EQ(ItemPromotionCommand("1.3"), 0); }), "Transaction not active!");
  Product(5002, 120, 1, 0, 2, ",[Discount]", ", 1");
  Exec("UPDATE Products SET Discount=1 WHERE PLU=1234");
  ASSERT_EQ(Sell(1234, 2.0), 0);
  ASSERT_EQ(Sell(5002), 0);
  fake().Touch("ITEMLIST1.", 1);
  EXPECT_NE(ItemPromotionCommand("1.3"), 0);
  ASSERT_EQ(Tran().ItemCount(), 3);
  EXPECT_EQ(Tran().GetItem(1)->Promotion, 0) << "the Crisps not touched";
  EXPECT_EQ(Tran().GetItem(2)->Promotion, 3);
  EXPECT_EQ(Tran().GetItem(2)->PluID, 1234u);
  EXPECT_EQ(Tran().GetItem(2)->Amount, -50);   // 10 % of the touched line's 5.00
  EXPECT_FALSE(fake().Visible("PROMPTBOX"));

  fake().Touch("ITEMLIST1.", 1);       // promoted already
  fake().Touch("MSGBOX.BUTS", 1);
  fake().Touch("FUNCBOT.EXIT", 0);
  EXPECT_EQ(ItemPromotionCommand("1.3"), 0);
  EXPECT_EQ("Promotion already applied to this item!", Message());
  Tran().SetItemVoid(1, true);
  fake().events.clear();
  fake().Touch("ITEMLIST1.", 2);       // voided: the choice ends
  EXPECT_EQ(ItemPromotionCommand("1.3"), 0);
  EXPECT_EQ(Tran().ItemCount(), 3);
}

TEST_F(PromoApplyTest, AnAmountPromotionTakesItsAmountPerUnit) {
  ASSERT_EQ(Sell(1234, 3.0), 0);
  g_TradingQuantity = 2.0;
  EXPECT_NE(ItemPromotionCommand("5"), 0);
  EXPECT_EQ(g_TradingQuantity, 1.0);
  ASSERT_EQ(Tran().ItemCount(), 2);
  EXPECT_EQ(Tran().GetLastItem()->Amount, -100);
}

// "PromoPriceBand1" names the promotions an item sold in band 1 may take ("0" first: no others); the
// item promotion on such an item is refused with its band, and a line sold in band 2 is not bound.
TEST_F(PromoApplyTest, APromotionNotPermittedInTheItemsBand) {
  Settings("PromoPriceBand1=0, 5\r\n");
  LoadPromoOptions();
  Exec("UPDATE Products SET Price2=3.00, Discount=1 WHERE PLU=1234");
  ASSERT_EQ(Sell(1234), 0);
  ASSERT_EQ(Tran().GetItem(0)->PriceBandIx, 0);
  int applied = -1;
  EXPECT_EQ(Shown([&] { applied = ItemPromotionCommand("3"); }), "Promo not permitted for priceband 1");
  EXPECT_EQ(applied, 0);
  EXPECT_EQ(Tran().ItemCount(), 1);
  EXPECT_EQ(Shown([&] { applied = ItemPromotionCommand("5"); }), "");
  EXPECT_NE(applied, 0);
  ASSERT_EQ(Tran().ItemCount(), 2);

  CurrentTranReset();
  ASSERT_TRUE(NextItemPriceBand(2));
  ASSERT_EQ(Sell(1234), 0);
  ASSERT_EQ(Tran().GetItem(0)->PriceBandIx, 1);
  EXPECT_EQ(Shown([&] { applied = ItemPromotionCommand("3"); }), "");
  EXPECT_NE(applied, 0);
}

TEST_F(PromoApplyTest, ItemPromotionRefusals) {
  struct Case {
    const char* name;
    unsigned long long plu;
    double quantity;   // the quantity entered before the key
    const char* entry;
    bool twice;        // the promotion was applied once already
    const char* message;
  } cases[] = {
      {"subtotal-only promotion", 1234, 1, "4", false, "This promo is not permitted for items"},
      {"product not discountable", 1500, 1, "3", false, " Item not discountable - Press any key"},
      {"quantity entered", 1234, 2, "3", false, "Do not use quantity!"},
      {"no such promotion", 1234, 1, "77", false, "No such promotion"},
      {"already promoted", 1234, 1, "3", true, "Already promoted"},
      {"amount over the line's quantity", 1234, 3, "5", false, "Maximum quantity is 1!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CurrentTranReset();
    ASSERT_EQ(Sell(c.plu), 0);
    if (c.twice) { ASSERT_NE(ItemPromotionCommand(c.entry), 0); }
    const int lines = Tran().ItemCount();
    g_TradingQuantity = c.quantity;
    int applied = -1;
    EXPECT_EQ(Shown([&] { applied = ItemPromotionCommand(c.entry); }), c.message);
    g_TradingQuantity = 1.0;
    EXPECT_EQ(applied, 0);
    EXPECT_EQ(Tran().ItemCount(), lines);
    EXPECT_EQ(LastPromotion(), 0);
  }
}

TEST_F(PromoApplyTest, PromoApplyAllDiscountsAProductThatIsNotDiscountable) {
  ASSERT_TRUE(root_.Write("Orvant.INI", "[KWNET]\r\nPROMOAPPLYALL3=1\r\n"));
  ASSERT_EQ(Sell(1500), 0);
  EXPECT_NE(ItemPromotionCommand("3"), 0);
  ASSERT_EQ(Tran().ItemCount(), 2);
  EXPECT_EQ(Tran().GetLastItem()->Amount, -12);
}

TEST_F(PromoApplyTest, WithoutASaleThePromotionKeysRefuse) {
  EXPECT_EQ(Shown([] { EXPECT_EQ(ItemPromotionCommand("3"), 0); }), "");   // no item to promote
  EXPECT_EQ(Shown([] { EXPECT_EQ(SubtotalPromotionCommand("4"), 0); }), "Not now");
  EXPECT_EQ(SubtotalAdjustCheck(3), 1);
}

TEST_F(PromoApplyTest, SubtotalPromotionAndSalesAfterIt) {
  ASSERT_EQ(Sell(1234, 2.0), 0);
  EXPECT_EQ(Shown([] { EXPECT_EQ(SubtotalPromotionCommand("6"), 0); }), "  Not discountable  ");
  EXPECT_EQ(Shown([] { EXPECT_EQ(SubtotalPromotionCommand("5"), 0); }), "This promo is not permitted for subtotal");
  EXPECT_EQ(Tran().ItemCount(), 1);
  EXPECT_EQ(SubtotalAdjustCheck(3), 2);

  EXPECT_NE(SubtotalPromotionCommand("4"), 0);
  ASSERT_EQ(Tran().ItemCount(), 2);
  EXPECT_EQ(SubtotalKind(*Tran().GetLastItem()), 1);
  EXPECT_EQ(Tran().GetLastItem()->Amount, -50);
  EXPECT_EQ(LastPromotion(), -1);
  EXPECT_EQ(SubtotalAdjustCheck(1), 0);
  EXPECT_EQ(SubtotalAdjustCheck(2), 2);

  int allowed = -1;
  EXPECT_EQ(Shown([&] { allowed = SaleCheck(); }), "Sale not allowed after subtotal adjustment");
  EXPECT_EQ(allowed, 0);
  ASSERT_TRUE(root_.Write("Orvant.INI", "[KWNET]\r\nSALEAFTERPROMO=1\r\n"));
  EXPECT_EQ(SaleCheck(), -1);
}

TEST_F(PromoApplyTest, PromoErrCountsTheMissingLines) {
  EXPECT_EQ(Shown([] { PromoErr(2); }), "Already promoted");
  EXPECT_EQ(Shown([] { PromoErr(7); }), "??2");
}

TEST_F(PromoApplyTest, AnOpenValuePromotionIsNotDeferredAndNoSaleIsBegun) {
  PromoCurrentSet(7);
  EXPECT_EQ(Shown([] { EXPECT_EQ(ApplyDeferredPromo(), 0); }), "You may not defer an open value promo");
  EXPECT_FALSE(TranIsOpen());
}

TEST_F(PromoApplyTest, DifferentialDiscountOfAGroupClosedByTheDifferSubtotal) {
  ASSERT_EQ(Sell(1234, 2.0), 0);
  PromoCurrentSet(3);
  EXPECT_EQ(Shown([] { EXPECT_EQ(DifferentialDiscount(), 0); }), "");   // one item: nothing to discount
  ASSERT_EQ(DifferentialSubtotal(), 1);
  ASSERT_EQ(Tran().ItemCount(), 2);
  EXPECT_EQ(Tran().GetLastItem()->PluID, 100000000000800u);
  EXPECT_EQ(DifferKind(*Tran().GetLastItem()), 1);
  EXPECT_EQ(Shown([] { EXPECT_EQ(DifferentialSubtotal(), 0); }), "Subtotal already taken");

  PromoCurrentSet(5);
  EXPECT_EQ(Shown([] { EXPECT_EQ(DifferentialDiscount(), 0); }), "No amounts");
  PromoCurrentSet(3);
  EXPECT_EQ(Shown([] { EXPECT_EQ(DifferentialDiscount(), 1); }), "");
  int32_t discount = 0;
  for (int i = 2; i < Tran().ItemCount(); ++i) {
    EXPECT_EQ(DifferKind(*Tran().GetItem(i)), 2);
    discount += Tran().GetItem(i)->Amount;
  }
  EXPECT_EQ(discount, -50);
  // A second discount needs a new group.
  const int lines = Tran().ItemCount();
  EXPECT_EQ(Shown([] { EXPECT_EQ(DifferentialDiscount(), 0); }), "Not now");
  EXPECT_EQ(Tran().ItemCount(), lines);
}

TEST_F(PromoApplyTest, EveryPromotionGetsItsSystemProducts) {
  PromoLoadAll();
  PromoProductsBuildFromMemory();
  struct Case {
    unsigned long long plu;
    const char* name;
    int discount;
  } cases[] = {{100000000000903ull, "Ten off", 1}, {100000000003003ull, "Ten off", 0},
               {100000000000906ull, "Big ten", 1}, {100000000000800ull, "Differ subtotal", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plu);
    CProduct product;
    ASSERT_TRUE(product.Equ(c.plu));
    EXPECT_EQ(product.GetDescription(), c.name);
    EXPECT_EQ(product.m_Rec.ProdType, 90);
    EXPECT_EQ(product.m_Rec.Discount, c.discount);
  }
  CProduct none;
  EXPECT_FALSE(none.Equ(100000000000908ull));
}

TEST_F(PromoApplyTest, DiscountLineTextNamesTheAdjustment) {
  EXPECT_EQ(DiscountLineText(1), "");
  ASSERT_EQ(Sell(1234, 2.0), 0);
  EXPECT_EQ(DiscountLineText(1), "");
  ASSERT_NE(SubtotalPromotionCommand("4"), 0);
  EXPECT_EQ(DiscountLineText(1), "10% Sub ten");
  EXPECT_EQ(DiscountLineText(2), "");
  // The pay display captions the discount row with it.
  TradingPayDisplay().Update(Tran());
  EXPECT_EQ(fake().ListRow("PAYPAN", 3).text[1], "10% Sub ten");
  EXPECT_EQ(fake().ListRow("PAYPAN", 3).text[2], "-0.50");
  EXPECT_EQ(fake().ListRow("PAYPAN", 4).text[1], "");
}

// The SUB_PROM key of the payment screen takes the entry as the promotion and saves the discounted bill.
TEST_F(PromoApplyTest, SubtotalPromotionOnThePaymentScreen) {
  ASSERT_EQ(Sell(1234, 2.0), 0);
  const int lines = Tran().ItemCount();
  TradingState = 3;
  NumPad().SetText("4");
  PaymentScreenCommand(InputEvent{313, 0, 0, 0});
  EXPECT_EQ(NumPad().text, "");
  EXPECT_EQ(Tran().ItemCount(), lines + 1);
  EXPECT_EQ(Tran().GetBalanceDue(), 450);
  CTransaction saved(Tran().FileName());
  ASSERT_TRUE(saved.Load());
  EXPECT_EQ(saved.ItemCount(), lines + 1);
  TradingState = 0;
}

}  // namespace
