// Operations printing and trading share: re-pricing in a band, the value and price of a line at its
// band, reversed payments, the bill lock, the categories an order is kept to, frozen VAT rates and
// the value-change tests of the transfer file.
#include "till/transaction/ItemValue.h"
#include "till/transaction/tests/SaleTestSupport.h"
#include "till/transaction/tests/TrnTestSupport.h"

using namespace saletest;
using trntest::MakeItem;
using namespace itemflags;

using TransactionOps = SaleTest;

TEST_F(TransactionOps, RepriceAndThePriceOfALineAtItsBand) {
  // Two ways of counting bands meet in this test. Price 250 in the table below is the entry at
  // index 3, counted from 0, while Reprice(3) counts from 1 and takes 300.
  Product(2002, "Banded", {100, 200, 300, 250}, 2);
  struct Case {
    const char* name;
    int refund, bandIx, quantity;
    bool byHand, found;
    int32_t price;
    int32_t wantPrice, wantValue;
  } cases[] = {
      {"refund at band 3", 1, 3, 2, false, true, 250, -250, -500},
      {"sale at band 3", 0, 3, 2, false, true, 250, 250, 500},
      {"priced by hand keeps its own", 0, 3, 2, true, true, 250, 99, 198},
      {"missing product keeps its own", 1, 3, 2, false, false, 0, 99, 198},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The amount is built from a unit price of 99, so a line that keeps its own price gives 99 and
    // 198 at quantity 2. The missing product keeps these positive even with the refund flag set:
    // only a price taken from the band gets its sign turned.
    item5_def it = MakeItem(2002, 99 * c.quantity, static_cast<float>(c.quantity));
    it.PriceBandIx = static_cast<uint16_t>(c.bandIx);
    if (c.refund) it.LineFlags |= kRefund;
    if (c.byHand) it.ItemFlags |= kPriceByHand;
    EXPECT_EQ(c.wantPrice, ItemPriceAtPriceBand(it, c.found, c.price));
    EXPECT_EQ(c.wantValue, ItemValueAtPriceBand(it, c.found, c.price));
  }
  // The open sale re-priced in band 3 and back in band 1; a band out of range changes nothing.
  auto t = Begun();
  ASSERT_TRUE(t->AddProductItem(2002, 2, 0, 0, 1, 0, 0, 0));
  // The third argument makes this line a refund, so it counts against the sale line in the total.
  ASSERT_TRUE(t->AddProductItem(2002, 1, 1, 0, 1, 0, 0, 0));
  struct Band {
    int band, wantCount;
    int32_t wantSale, wantRefund, wantTotal;
  } bands[] = {{3, 2, 600, -300, 300}, {11, 0, 600, -300, 300}, {1, 2, 200, -100, 100}};
  // The bands run on one sale in this order. Band 11 therefore has to leave the 600 and -300 that
  // band 3 set, and report 0 lines repriced.
  for (const Band& b : bands) {
    SCOPED_TRACE(b.band);
    EXPECT_EQ(b.wantCount, t->Reprice(b.band));
    EXPECT_EQ(b.wantSale, t->GetItem(0)->Amount);
    EXPECT_EQ(b.wantRefund, t->GetItem(1)->Amount);
    EXPECT_EQ(b.wantTotal, t->head.TotValue);
  }
}

TEST_F(TransactionOps, NegatePaymentReversesTheAmountsFieldByField) {
  payment3_def p;
  p.Amount = 1000;
  p.Tender = 2000;
  p.Gratuity = 150;
  p.Surplus = 20;
  p.Change = 1000;
  p.tndrAlt = 300;
  p.chngAlt = 40;
  p.fbasetndr = 12.5;
  p.ForexTndr = 7.5;
  p.ForexChange = 3.25;
  p.Cashback = 500;
  // Each foreign amount has its own flag, and the two are set differently here so that one is
  // reversed and the other is not.
  p.ForexUsed = 1;
  p.ForexChangeUsed = 0;
  CTransaction::NegatePayment(p);
  EXPECT_EQ(-1000, p.Amount);
  EXPECT_EQ(-2000, p.Tender);
  EXPECT_EQ(-150, p.Gratuity);
  EXPECT_EQ(-20, p.Surplus);
  EXPECT_EQ(-1000, p.Change);
  EXPECT_EQ(300, p.tndrAlt) << "the alternative tender keeps its sign";
  EXPECT_EQ(-40, p.chngAlt);
  EXPECT_DOUBLE_EQ(-12.5, p.fbasetndr);
  EXPECT_DOUBLE_EQ(-7.5, p.ForexTndr) << "a foreign tender in use is reversed";
  EXPECT_DOUBLE_EQ(3.25, p.ForexChange) << "a foreign change not in use keeps its sign";
  EXPECT_EQ(500, p.Cashback) << "the cashback keeps its sign";
  // The second pass works on the already reversed payment with the flags swapped. Amount returns
  // to 1000, but ForexTndr stays at -7.5, so reversing twice restores a payment only if its flags
  // are the same both times.
  p.ForexUsed = 0;
  p.ForexChangeUsed = 1;
  CTransaction::NegatePayment(p);
  EXPECT_EQ(1000, p.Amount);
  EXPECT_DOUBLE_EQ(-7.5, p.ForexTndr);
  EXPECT_DOUBLE_EQ(-3.25, p.ForexChange);
}

TEST_F(TransactionOps, TheBillLockHoldsWhileTheSystemAsksForIt) {
  auto t = Begun();
  t->AppendItem(MakeItem(2002, 100));
  item5_def kitchen = MakeItem(2003, 100);
  kitchen.DspDone = 1u << 2;   // sent to kitchen printer 2
  t->AppendItem(kitchen);
  SysSetting("BillLock", 1);
  EXPECT_EQ(0, t->GetBillLock()) << "no bill yet";
  // The second argument asks for kitchen lines to count as locked too. Before the bill is locked
  // it makes a difference only for the line already sent to a kitchen printer.
  EXPECT_FALSE(ItemIsLocked(*t->GetItem(0), true));
  EXPECT_FALSE(ItemIsLocked(*t->GetItem(1), false));
  EXPECT_TRUE(ItemIsLocked(*t->GetItem(1), true)) << "the kitchen lock counts kitchen lines";
  // Returns the number of lines locked, the kitchen line included; from here both are locked
  // whatever the second argument.
  EXPECT_EQ(2, t->LockBill());
  EXPECT_NE(0, t->GetBillLock());
  EXPECT_TRUE(t->head.StateFlags & trnflags::kBillPrinted);
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(ItemIsLocked(*t->GetItem(i), false));
  ASSERT_TRUE(t->Save(1));
  CTransaction back(t->FileName());
  ASSERT_TRUE(back.Load());
  EXPECT_NE(0, back.GetBillLock()) << "the lock travels with the file";
  // The bill is not loaded again, so the 0 comes from the setting being consulted at the call:
  // switching it off lifts the lock of a bill already locked.
  SysSetting("BillLock", 0);
  EXPECT_EQ(0, back.GetBillLock());
}

TEST_F(TransactionOps, CategoriesToOrderKeepsOnlyTheListed) {
  auto t = Begun();
  for (int category : {1, 2, 5, 7}) {
    item5_def it = MakeItem(2002, 100);
    it.ProdCat = static_cast<int16_t>(category);
    t->AppendItem(it);
  }
  // The groups have to be built from the lines first, since CategoriesToOrder only narrows down
  // what is there.
  t->BuildPrintGroups();
  EXPECT_TRUE(t->CategoriesToOrder(nullptr));
  // A 0 ends the list. Of the categories 1, 2, 5 and 7 on the sale, 1 and 7 are switched off and 2
  // and 5 remain.
  const int list[] = {2, 5, 0};
  EXPECT_TRUE(t->CategoriesToOrder(list));
  for (int c = 0; c < 99; ++c) EXPECT_EQ(c == 2 || c == 5 ? 1 : 0, t->GetPrintGroup(c)) << c;
  // Category 3 has no line on the sale and 120 lies beyond the groups checked above; with nothing
  // left to order the result is false.
  const int none[] = {3, 120, 0};
  EXPECT_FALSE(t->CategoriesToOrder(none));
}

TEST_F(TransactionOps, FrozenRatesResetAndValueChangeTests) {
  auto t = Begun();
  const float rates[6] = {17.5f, 5.0f, 0, 0, 0, 0};
  tranenv::SetConfiguredVatRates(rates);
  // Copies the configured rates into the sale; bit 0 of VatStored marks the first rate as held.
  // The reset clears both the mark and the copied rate.
  t->FreezeVatRates();
  EXPECT_FLOAT_EQ(17.5f, t->ext.VatRates[0]);
  EXPECT_TRUE(t->ext.VatStored & 1);
  t->ResetWorkTable();
  EXPECT_FALSE(t->ext.VatStored & 1);
  EXPECT_FLOAT_EQ(0.0f, t->ext.VatRates[0]);
  EXPECT_TRUE(t->IsFresh());
  // The flag picks which of the last two values the first is compared with: false compares 5 with
  // 4 and finds a change, true compares 5 with 5 and finds none. The short version follows the
  // same rule, with -2 against -2 and then against 7.
  EXPECT_TRUE(DiffersInt(false, 5, 4, 5));
  EXPECT_FALSE(DiffersInt(true, 5, 4, 5));
  EXPECT_FALSE(DiffersShort(false, -2, -2, 7));
  EXPECT_TRUE(DiffersShort(true, -2, -2, 7));
}
