// Ringing lines: product lines and their prices, bands and signs, the line limit, tied products, system
// lines, merging a repeated line, voids and price-band changes.
#include "till/transaction/tests/SaleTestSupport.h"

using namespace saletest;
using namespace itemflags;

using TransactionItems = SaleTest;

// Cases are driven through AddProductItem in the order PLU, quantity, refund, price, band, with a
// new transaction for each row so that flags and totals of one case cannot leak into the next. The
// expected amount is price times quantity: "band argument" finds 200 in band 2 and sells two, so
// 400.
TEST_F(TransactionItems, ProductPricesByTypeBandAndSign) {
  Product(2001, "Open price", {0}, 0);                         // no price type: the entered price
  Product(2002, "Banded", {100, 200, 300, 0}, 2);
  // ValNeg=1 makes the department negative, so a sale of product 2003 turns its price of 50 into
  // -50. A refund turns the sign once more: one bottle refunded comes out as +50.
  Sql("INSERT INTO Depts (DptNo, Name, GrpNo, ValNeg) VALUES (9, 'Returns', 2, 1)");
  Product(2003, "Bottle return", {50}, 2, 9);
  struct Case {
    const char* name;
    uint64_t plu;
    int refund, price, band, forced, quantity;
    int32_t wantPrice, wantAmount;
    uint16_t wantBandIx;
    bool byHand;
  } cases[] = {
      {"entered price", 2001, 0, 250, 0, 0, 1, 250, 250, 0, true},
      {"entered price refunded", 2001, 1, 250, 0, 0, 1, -250, -250, 0, true},
      {"band argument", 2002, 0, 0, 2, 0, 2, 200, 400, 1, false},
      {"forced band 3", 2002, 0, 0, 0, 3, 1, 300, 300, 2, false},
      {"till band 1", 2002, 0, 0, 0, 0, 3, 100, 300, 0, false},
      {"empty band", 2002, 0, 0, 4, 0, 1, 0, 0, 3, false},
      {"negative department", 2003, 0, 0, 0, 0, 2, -50, -100, 0, false},
      {"negative department refunded", 2003, 1, 0, 0, 0, 1, 50, 50, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = Begun();
    // The forced band takes effect when the band argument is 0, as in "forced band 3". With both
    // at 0 the price comes from band 1, as "till band 1" shows.
    t->head.ForcedBand = static_cast<uint8_t>(c.forced);
    ASSERT_TRUE(t->AddProductItem(c.plu, c.quantity, c.refund, c.price, c.band, 0, 0, 0));
    const item5_def& it = *t->GetLastItem();
    EXPECT_EQ(c.wantPrice, it.Price);
    EXPECT_EQ(c.wantAmount, it.Amount);
    // The stored band is zero-based while the argument and ForcedBand count from 1, so band 2 is
    // kept as index 1. The index is recorded even when the band is empty: "empty band" has price 0
    // but index 3.
    EXPECT_EQ(c.wantBandIx, it.PriceBandIx);
    EXPECT_EQ(c.byHand, (it.ItemFlags & kPriceByHand) != 0);
    EXPECT_EQ(c.refund != 0, (it.LineFlags & kRefund) != 0);
    // The priced bit follows the resulting price and not the product's setup, so the "empty band"
    // line goes without it while a negative price still sets it.
    EXPECT_EQ(it.Price != 0, (it.DspMask & kDspPriced) != 0);
    EXPECT_NE(0u, it.DspMask & kDspKitchen);
    EXPECT_EQ(3, it.TillID);
    EXPECT_EQ(t->head.TrnNo, it.OriginTrnNo);
    // The line is the sole one in its transaction, so the header total must equal its amount, sign
    // included.
    EXPECT_EQ(c.wantAmount, t->head.TotValue);
  }
}

// A band without a price falls back to the till's default band when the setting asks for it,
// except on a VIP line. The three lines added below are the same sale of band 3 and differ just in
// the setting and the VIP argument.
TEST_F(TransactionItems, UnpricedBandTakesTheDefaultBandWhenSet) {
  Product(2002, "Banded", {100, 200, 0, 0}, 2);
  // The row for till 3 may or may not be there already, and without it the UPDATE that follows
  // would change nothing and raise no error.
  Sql("IF NOT EXISTS (SELECT * FROM CfgTills WHERE TillNo=3) BEGIN INSERT INTO CfgTills (TillNo) VALUES (3) END");
  Sql("UPDATE CfgTills SET PrcDflt=2 WHERE TillNo=3");
  auto t = Begun();
  ASSERT_TRUE(t->AddProductItem(2002, 1, 0, 0, 3, 0, 0, 0));
  EXPECT_EQ(0, t->GetLastItem()->Price);   // setting off: band 3 has no price
  // The setting is written while the transaction is open and must already count for the next line
  // added to it.
  WriteSettings("PRICE_0_USEDEFAULT=1\r\n");
  ASSERT_TRUE(t->AddProductItem(2002, 1, 0, 0, 3, 0, 0, 0));
  EXPECT_EQ(200, t->GetLastItem()->Price);
  // The line records the band that supplied the price: default band 2 is index 1, not the index 2
  // of the band that was asked for.
  EXPECT_EQ(1, t->GetLastItem()->PriceBandIx);
  ASSERT_TRUE(t->AddProductItem(2002, 1, 0, 0, 3, 0, 1, 0));   // a VIP line keeps its band
  EXPECT_EQ(0, t->GetLastItem()->Price);
}

TEST_F(TransactionItems, TheThousandAndFirstLineIsRefused) {
  Product(2002, "Banded", {100}, 2);
  auto t = Begun();
  // Fills the list to the limit: 1000 lines at 100 give the total of 100000 checked below.
  for (int i = 0; i < CTransaction::kMaxItems; ++i) ASSERT_TRUE(t->AddProductItem(2002, 1, 0, 0, 1, 0, 0, 0));
  EXPECT_FALSE(t->AddProductItem(2002, 1, 0, 0, 1, 0, 0, 0));
  EXPECT_EQ(trnerr::kListFull, t->LastError);
  // A refused line must leave no trace, so the count and the total stay what they were at the
  // thousandth line.
  EXPECT_EQ(1000, t->head.nitems);
  EXPECT_EQ(100000, t->head.TotValue);
  item5_def plain;
  // The limit also holds for a ready-made item given to AddItem, which does not go through the
  // product lookup.
  EXPECT_FALSE(t->AddItem(plain));
}

// With link type 1 the parent carries the prices of its tied products and their own lines are
// zero. Burger 450 and fries 150 make a unit price of 600, and the parent's quantity of 2 makes
// 1200.
TEST_F(TransactionItems, TiedProductsOfLinkTypeOneArePricedIntoTheParent) {
  Product(3001, "Meal deal", {0}, 2, 1, 0, 1, 1);
  Product(3002, "Burger", {450}, 2);
  Product(3003, "Fries", {150}, 2);
  Sql("UPDATE Products SET TiedPLU1=3002, TiedPLU2=3003 WHERE PLU=3001");
  auto t = Begun();
  ASSERT_TRUE(t->AddProductItem(3001, 2, 0, 0, 1, 0, 0, 0));
  // The seat is set before AddTiedPlus runs because the tied lines take it over from the parent at
  // that moment.
  t->GetLastItem()->Seat = 4;
  EXPECT_EQ(2, t->AddTiedPlus());
  ASSERT_EQ(3, t->ItemCount());
  EXPECT_EQ(600, t->GetItem(0)->Price);
  EXPECT_EQ(1200, t->GetItem(0)->Amount);
  for (int i = 1; i <= 2; ++i) {
    const item5_def& tied = *t->GetItem(i);
    // The price already sits in the parent, so an amount here would count the burger and fries
    // twice in the total.
    EXPECT_EQ(0, tied.Price);
    EXPECT_EQ(0, tied.Amount);
    EXPECT_EQ(4, tied.Seat);
    EXPECT_NE(0, tied.PluFlags & kTiedLine);
    EXPECT_NE(0, tied.PluFlags & kTiedInParent);
    // A tied line does not keep its parent's link type bits, though it is marked as tied and as
    // priced in the parent.
    EXPECT_EQ(0, tied.PluFlags & (kLinkType1 | kLinkType2));
  }
  EXPECT_EQ(1200, t->head.TotValue);
  // A plain product has no tied lines.
  ASSERT_TRUE(t->AddProductItem(3002, 1, 0, 0, 1, 0, 0, 0));
  // AddTiedPlus works on the last line, so after the plain burger it finds nothing to add and
  // returns 0, even though the meal deal is still in the list.
  EXPECT_EQ(0, t->AddTiedPlus());
}

// AddPluItem takes the system number without its base and looks for a product at syspl::kBase plus
// that number. The first call fails because that product does not exist yet. The same transaction
// succeeds once it does, so the failed lookup must not be remembered.
TEST_F(TransactionItems, SystemLineNeedsItsProduct) {
  auto t = Begun();
  EXPECT_FALSE(t->AddPluItem(20001, nullptr));
  Product(syspl::kBase + 20001, "Paid in", {0}, 0, 1, 90, 7);
  ASSERT_TRUE(t->AddPluItem(20001, nullptr));
  const item5_def& it = *t->GetLastItem();
  EXPECT_EQ(syspl::kBase + 20001, it.PluID);
  EXPECT_EQ(kProdTypePluItem, it.ProdType);
  EXPECT_EQ(7, it.ProdCat);
  EXPECT_NE(0, it.ItemFlags & kNoPrice);
}

// A repeated line is added to an existing one when possible, and the result tells which happened:
// 0 for a separate line, 1 or 2 for a merge. A line already sent to the kitchen takes no more
// quantity, and a refund stays apart from sales.
TEST_F(TransactionItems, RepeatedLineMergesUntilSentToTheKitchen) {
  Product(2002, "Banded", {100}, 2);
  auto t = Begun();
  ASSERT_TRUE(t->AddProductItem(2002, 1, 0, 0, 1, 0, 0, 0));
  // The copy is taken before the merge, so it keeps quantity 1 and amount 100 and can be offered
  // again later as one more unit.
  item5_def again = *t->GetLastItem();
  again.TillID = 0;
  int result = -1;
  ASSERT_TRUE(t->AddItemMerging(again, &result));
  EXPECT_TRUE(result == 1 || result == 2);
  ASSERT_EQ(1, t->ItemCount());
  EXPECT_FLOAT_EQ(2.0f, t->GetLastItem()->Quantity);
  EXPECT_EQ(200, t->GetLastItem()->Amount);
  EXPECT_EQ(200, t->head.TotValue);

  // Once the existing line is marked as sent, the same copy must open line two. The total still
  // grows by 100, from 200 to 300.
  t->GetLastItem()->ItemFlags |= kSentKitchen;
  ASSERT_TRUE(t->AddItemMerging(again, &result));
  EXPECT_EQ(0, result);
  EXPECT_EQ(2, t->ItemCount());
  EXPECT_EQ(300, t->head.TotValue);

  // A refund does not merge into a sale.
  item5_def refund = again;
  refund.LineFlags |= kRefund;
  ASSERT_TRUE(t->AddItemMerging(refund, &result));
  EXPECT_EQ(0, result);
  EXPECT_EQ(3, t->ItemCount());
}

// First come five kinds of line that cannot be voided by themselves, then a product whose void
// takes its dependent lines along. The refused lines stay in the list, which is why the product
// starts at index 5.
TEST_F(TransactionItems, VoidRefusalsAndWhatAVoidCarries) {
  Product(2002, "Banded", {100}, 2);
  Promo(1, 0, 1000);
  auto t = Begun();
  item5_def differ, nway, promo, condiment, tied;
  // The kind of a differ discount is a number held in the upper part of LineFlags, so it has to be
  // shifted into place rather than set as a bit.
  differ.LineFlags = static_cast<uint16_t>(kDifferItemPromo << kDifferKindShift);
  nway.SplitByD = 3;
  promo.Promotion = 1;
  condiment.LineFlags = kCondiment;
  tied.PluFlags = kTiedLine;
  // AddItem stores these lines as they are, without product data. Their order must match the order
  // of the texts below, since both are reached by the same index.
  for (const item5_def& it : {differ, nway, promo, condiment, tied}) ASSERT_TRUE(t->AddItem(it));
  const char* texts[] = {"Differ discounts cannot be voided", "N-way splits cannot be voided",
                         "Do not void item discount", "Condiment subitem cannot be voided",
                         "Tied PLU cannot be voided"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(t->VoidItem(i));
    EXPECT_EQ(texts[i], t->LastErrorText);
  }
  EXPECT_FALSE(t->VoidItem(9));
  // The message gives the index asked for and the number of lines present.
  EXPECT_EQ("Invalid line no. 9 (5)", t->LastErrorText);

  // A product with its item promotion, a condiment and a continuation line.
  ASSERT_TRUE(t->AddProductItem(2002, 2, 0, 0, 1, 0, 0, 0));   // line 5
  int at = -1;
  // The promotion's 1000 is ten per cent in hundredths of a percent, so on the product's 200 it
  // takes off 20.
  ASSERT_TRUE(t->AddPromo(1, 5, -1, 0, 0, &at));               // line 6: -20
  ASSERT_EQ(6, at);
  item5_def sub;
  sub.LineFlags = kCondiment;
  sub.Amount = 30;
  ASSERT_TRUE(t->AddItem(sub));                                // line 7
  ASSERT_TRUE(t->AddProductItem(2002, 1, 0, 0, 1, 0, 0, 0));   // line 8 stays
  // A bill counts as printed before the void. The void must then mark the line as voided after the
  // bill and clear the header's flag, because the printed bill no longer matches the sale.
  t->head.StateFlags |= trnflags::kBillPrinted;
  const int32_t before = t->head.TotValue;
  ASSERT_TRUE(t->VoidItem(5));
  for (int i = 5; i <= 7; ++i) EXPECT_TRUE(IsVoid(*t->GetItem(i))) << i;
  // A following ordinary product ends the group, so the void must stop before it.
  EXPECT_FALSE(IsVoid(*t->GetItem(8)));
  EXPECT_NE(0, t->GetItem(5)->VoidFlags & kVoidAfterBill);
  EXPECT_EQ(0, t->head.StateFlags & trnflags::kBillPrinted);
  EXPECT_EQ(before - 200 + 20 - 30, t->head.TotValue);
  EXPECT_FALSE(t->VoidItem(5));
  EXPECT_EQ("Item already voided", t->LastErrorText);
}

// Changing the band reprices the banded lines already rung and remembers the band in the header.
// Three units move from 100 to 200 each, so 600, and with the open-price line of 75 the total is
// 675.
TEST_F(TransactionItems, PriceBandChangeReprices) {
  Product(2002, "Banded", {100, 200}, 2);
  Product(2001, "Open price", {0}, 0);
  auto t = Begun();
  ASSERT_TRUE(t->AddProductItem(2002, 3, 0, 0, 1, 0, 0, 0));
  ASSERT_TRUE(t->AddProductItem(2001, 1, 0, 75, 1, 0, 0, 0));
  // A band number beyond the permitted range is refused.
  EXPECT_FALSE(t->ChangePriceBand(11));
  ASSERT_TRUE(t->ChangePriceBand(2));
  EXPECT_EQ(200, t->GetItem(0)->Price);
  EXPECT_EQ(600, t->GetItem(0)->Amount);
  EXPECT_EQ(75, t->GetItem(1)->Price);   // not banded: keeps its price
  // The band index moves on this line as well, even though its price was entered by hand and
  // stays.
  EXPECT_EQ(1, t->GetItem(1)->PriceBandIx);
  EXPECT_EQ(2, t->head.ForcedBand);
  EXPECT_EQ(675, t->head.TotValue);
}

// On a site seeded as every site is (-1, "no change", for every category) the walk passes the lines
// whose category changes nothing; a level of 0 is a level.
TEST_F(TransactionItems, TableStatusOnASeededSiteSkipsNoChangeCategories) {
  // Categories count from 1 here while ProdCat counts from 0, so row 3 with level 4 belongs to
  // ProdCat 2.
  for (int n = 1; n <= 99; ++n)
    Sql("INSERT INTO SysValues (FieldName, FieldIndex, iValue) VALUES ('TableStatusAutoAnalysis', " +
        std::to_string(n) + ", " + (n == 3 ? "4" : "-1") + ")");
  // The value -2 is neither "no change" nor a level used here, so it shows that the hook was not
  // called. The variable is static so that the lambda can write to it without a capture.
  static int setTo = -2;
  brenlo::transaction::TranHooks().tableStatesSet = [](int, int, int kind, int value) {
    if (kind == 7) setTo = value;
  };
  auto t = Begun(12);
  item5_def starter;
  starter.ProdCat = 2;                    // category 3: level 4
  item5_def drink;
  drink.ProdCat = 1;                      // category 2: no change
  ASSERT_TRUE(t->AddItem(starter));
  ASSERT_TRUE(t->AddItem(drink));
  EXPECT_TRUE(t->TableStatusAutoAnalysis());
  EXPECT_EQ(4, setTo);
  setTo = -2;
  // Lines analysed earlier are not walked again. If the starter were, its level 4 would be set a
  // second time.
  ASSERT_TRUE(t->AddItem(drink));
  EXPECT_TRUE(t->TableStatusAutoAnalysis());
  EXPECT_EQ(-2, setTo) << "a no-change line sets nothing";
  // The category's level changes while the transaction is open, and the next analysis must already
  // use it. Level 0 has to reach the hook rather than be taken for "nothing set".
  Sql("UPDATE SysValues SET iValue=0 WHERE FieldName='TableStatusAutoAnalysis' AND FieldIndex=2");
  ASSERT_TRUE(t->AddItem(drink));
  EXPECT_TRUE(t->TableStatusAutoAnalysis());
  EXPECT_EQ(0, setTo);
  brenlo::transaction::TranHooks().tableStatesSet = nullptr;
}

// A category with no row at all changes nothing, just like one set to -1. The drink comes after
// the starter, yet the starter's status 5 has to stand.
TEST_F(TransactionItems, TableStatusFollowsTheLastAnalysedLine) {
  Sql("INSERT INTO SysValues (FieldName, FieldIndex, iValue) VALUES ('TableStatusAutoAnalysis', 3, 5)");
  static int setTo = 0;
  brenlo::transaction::TranHooks().tableStatesSet = [](int, int, int kind, int value) {
    if (kind == 7) setTo = value;
  };
  auto t = Begun(12);
  t->ext.TableStatusId = 4;
  item5_def starter;
  starter.ProdCat = 2;                    // category 3: status 5
  item5_def drink;
  drink.ProdCat = 1;                      // category 2: no status
  ASSERT_TRUE(t->AddItem(starter));
  ASSERT_TRUE(t->AddItem(drink));
  EXPECT_TRUE(t->TableStatusAutoAnalysis());
  EXPECT_EQ(5, setTo);
  EXPECT_EQ(5, t->ext.TableStatus);
  EXPECT_EQ(1, t->GetItem(0)->TsAnalysed);
  // The drink is marked as analysed although it had no status, otherwise it would be looked at
  // again on the next call.
  EXPECT_EQ(1, t->GetItem(1)->TsAnalysed);
  setTo = 0;
  EXPECT_TRUE(t->TableStatusAutoAnalysis());   // nothing new since
  EXPECT_EQ(0, setTo);
}
