// Promotion entry on a sale: item and subtotal promotions, checks, deferred promotions, and the
// spread of a subtotal discount over the payment groups.
#include "till/transaction/tests/SaleTestSupport.h"
#include "till/transaction/tests/TrnTestSupport.h"

using namespace saletest;
using trntest::MakeItem;
using trntest::MakePayment;

namespace {
uint16_t LineKind(int subtotal, int differ) {
  return static_cast<uint16_t>((subtotal << itemflags::kSubtotalKindShift) | (differ << itemflags::kDifferKindShift));
}
}  // namespace

using TransactionPromoTotals = SaleTest;

TEST_F(TransactionPromoTotals, SubtotalDiscountIsSpreadOverTheGroupsItApplies) {
  Promo(5, 0, 1000);
  PromoLoadAll();
  CTransaction t((3u << 24) | 42u);
  item5_def a = MakeItem(1, 600);
  a.grpno = 1;
  item5_def a2 = MakeItem(3, 200);
  a2.grpno = 1;
  item5_def b = MakeItem(2, 200);
  b.grpno = 2;
  item5_def disc = MakeItem(syspl::kSubtotalPromo + 5, -100);
  disc.LineFlags = LineKind(1, 0);
  disc.grpno = 9;
  t.AppendItem(a);
  t.AppendItem(a2);
  t.AppendItem(b);
  t.AppendItem(disc);
  t.AppendPayment(MakePayment(1, 900));
  CTransaction::PayKey keys[10];
  ASSERT_EQ(2, t.PaymentsByItemKey(keys, 10, 0));   // group 1 merged into one entry; no entry for the discount
  EXPECT_EQ(1, keys[0].group);
  EXPECT_NEAR(720.0, keys[0].amount, 1e-9);
  EXPECT_EQ(2, keys[1].group);
  EXPECT_NEAR(180.0, keys[1].amount, 1e-9);

  // A promotion the till does not know is dropped without spreading.
  Sql("DELETE FROM Promos WHERE PromNo=5");
  PromoLoadAll();
  ASSERT_EQ(2, t.PaymentsByItemKey(keys, 10, 0));
  EXPECT_NEAR(800.0, keys[0].amount, 1e-9);
}


// A line that carries a promotion of its own takes a share of a subtotal discount under the legacy rules,
// and without them only when the discount may go on promoted lines and the line's promotion allows it.
TEST_F(TransactionPromoTotals, ALineWithItsOwnPromotionSharesByBothPromotionsSwitches) {
  Promo(5, 0, 500);    // the line's own promotion
  Promo(7, 0, 1000);   // the subtotal discount
  const struct {
    int legacy, allowMyPromoOnPromo, allowPromoOnMyPromo;
    double plain, promoted;   // the payment falling on each group
  } cases[] = {
      {1, 0, 0, 525, 175}, {0, 0, 0, 500, 200}, {0, 1, 0, 500, 200}, {0, 0, 1, 500, 200}, {0, 1, 1, 525, 175},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.legacy << c.allowMyPromoOnPromo << c.allowPromoOnMyPromo);
    SysSetting("LegacyPromos", c.legacy);
    Sql(brenlo::text::Format("UPDATE Promos SET AllowMyPromoOnPromo=%d WHERE PromNo=7", c.allowMyPromoOnPromo));
    Sql(brenlo::text::Format("UPDATE Promos SET AllowPromoOnMyPromo=%d WHERE PromNo=5", c.allowPromoOnMyPromo));
    PromoLoadAll();
    CTransaction t((3u << 24) | 43u);
    item5_def plain = MakeItem(1, 600);
    plain.grpno = 1;
    item5_def promoted = MakeItem(2, 200);
    promoted.grpno = 2;
    promoted.Promotion = 5;
    item5_def disc = MakeItem(syspl::kSubtotalPromo + 7, -100);
    disc.LineFlags = LineKind(1, 0);
    t.AppendItem(plain);
    t.AppendItem(promoted);
    t.AppendItem(disc);
    t.AppendPayment(MakePayment(1, 700));
    CTransaction::PayKey keys[10];
    ASSERT_EQ(2, t.PaymentsByItemKey(keys, 10, 0));
    EXPECT_NEAR(c.plain, keys[0].amount, 1e-9);
    EXPECT_NEAR(c.promoted, keys[1].amount, 1e-9);
    // Rules the caller read once go by what it read, whatever the setting says now.
    SysSetting("LegacyPromos", c.legacy ? 0 : 1);
    ASSERT_EQ(2, t.PaymentsByItemKey(keys, 10, 0, c.legacy != 0));
    EXPECT_NEAR(c.plain, keys[0].amount, 1e-9);
    EXPECT_NEAR(c.promoted, keys[1].amount, 1e-9);
  }
}

using TransactionPromo = SaleTest;

TEST_F(TransactionPromo, ItemPromotionInsertedAfterItsLineResetsTheUpdateId) {
  Product(2002, "Banded", {250}, 2);
  Promo(1, 0, 1000);   // 10 % off
  Promo(2, 2, 30);     // 0.30 off each
  auto t = Begun();
  ASSERT_TRUE(t->AddProductItem(2002, 2, 0, 0, 1, 0, 0, 0));
  ASSERT_TRUE(t->AddProductItem(2002, 1, 0, 0, 1, 0, 0, 0));
  t->head.UpdateID = 77;
  int at = -1;
  ASSERT_TRUE(t->AddPromo(1, 0, 0, 0, 0, &at));
  EXPECT_EQ(0, at);
  ASSERT_EQ(3, t->ItemCount());
  const item5_def& line = *t->GetItem(1);
  EXPECT_EQ(1, line.Promotion);
  EXPECT_EQ(-50, line.Amount);
  EXPECT_EQ(1000, line.DiscRate);
  EXPECT_EQ(2002u, line.PluID);
  EXPECT_EQ(0u, t->head.UpdateID);
  ASSERT_TRUE(t->AddPromo(2, 2, -1, 0, 0, &at));   // amount type, appended
  EXPECT_EQ(3, at);
  EXPECT_EQ(-30, t->GetItem(3)->Amount);
  EXPECT_EQ(750 - 50 - 30, t->head.TotValue);

  EXPECT_FALSE(t->AddPromo(9, 0, -1, 0, 0, &at));
  EXPECT_EQ("Invalid promotion no. 9", t->PromoErrorText);
  item5_def unknown;
  unknown.PluID = 999;
  unknown.Amount = unknown.Price = 100;
  unknown.Quantity = unknown.QuantityOriginal = 1;
  ASSERT_TRUE(t->AddItem(unknown));
  EXPECT_FALSE(t->AddPromo(1, t->ItemCount() - 1, -1, 0, 0, &at));
  EXPECT_EQ("Invalid PLU 999", t->PromoErrorText);
}

TEST_F(TransactionPromo, SubtotalPromotionChecks) {
  Product(2002, "Banded", {1000}, 2);
  Promo(3, 0, 1500, 2000);          // 15 % from a total of 20.00
  Promo(4, 0, 500, 0, 1);           // item use only: no entry by hand on a subtotal
  Promo(5, 0, 1000, 0, 3, 42);      // behind gate 42 (opens only when operated)
  auto t = Begun();
  ASSERT_TRUE(t->AddProductItem(2002, 1, 0, 0, 1, 0, 0, 0));
  EXPECT_FALSE(t->AddSubtotalPromoChecked(3));
  EXPECT_EQ("Not discountable", t->LastErrorText);
  ASSERT_TRUE(t->AddProductItem(2002, 1, 0, 0, 1, 0, 0, 0));
  ASSERT_TRUE(t->AddSubtotalPromoChecked(3));
  const item5_def& line = *t->GetLastItem();
  EXPECT_EQ(syspl::kSubtotalPromo + 3, line.PluID);
  EXPECT_EQ(2, SubtotalKind(line));   // entered with line kind 1
  EXPECT_EQ(-300, line.Amount);
  EXPECT_EQ(255, line.VATBand);
  EXPECT_EQ(4, line.ProdCat);        // the default analysis category
  EXPECT_EQ(1700, t->head.TotValue);

  EXPECT_FALSE(t->AddSubtotalPromoChecked(4));
  EXPECT_EQ("Manual entry not permitted", t->LastErrorText);

  CGateSet gates;
  gate_def g;
  g.Gate = 142;                      // operated: closed
  g.State = 0;
  gates.Add(g);
  CScheduler::SetGateSet(0, gates);
  Sql("UPDATE Promos SET UseGate=142 WHERE PromNo=5");
  EXPECT_FALSE(t->AddSubtotalPromoChecked(5));
  EXPECT_EQ("Required gate 142 is closed", t->LastErrorText);

  CScheduler::SetPromoPermitted(0, 3, false);
  EXPECT_FALSE(t->AddSubtotalPromoChecked(3));
  EXPECT_EQ("Promotion not currently active", t->LastErrorText);
}

TEST_F(TransactionPromo, DiscountTooLargeUnderTheSubtotalLimit) {
  Product(2002, "Banded", {1000}, 2);
  Promo(6, 2, 1500);                 // 15.00 off
  auto t = Begun();
  ASSERT_TRUE(t->AddProductItem(2002, 1, 0, 0, 1, 0, 0, 0));
  WriteSettings("SUBTOTDISCOUNTLIMIT=1\r\n");
  Promo(7, 0, 15000);                // 150 %
  EXPECT_FALSE(t->AddSubtotalPromo(1, 7, 0, 0));
  EXPECT_EQ("Discount too large", t->PromoErrorText);
  EXPECT_EQ(1, t->ItemCount());
  ASSERT_TRUE(t->AddSubtotalPromo(1, 6, 0, 0));   // an amount is not limited
  EXPECT_EQ(-500, t->head.TotValue);
  ASSERT_TRUE(t->AddSubtotalPromo(1, 6, 1, 200));   // refund sign: a positive line
  EXPECT_EQ(200, t->GetLastItem()->Amount);
  EXPECT_NE(0, t->GetLastItem()->LineFlags & itemflags::kRefund);
}

TEST_F(TransactionPromo, DeferredPromotionOnceThenAppliedByItsTimePlan) {
  Product(2002, "Banded", {1000}, 2);
  Promo(8, 0, 1000, 0, 6);
  Promo(9, 0, 1000, 0, 1);
  CTransaction closed;
  EXPECT_FALSE(closed.AddDeferredPromo(8));
  EXPECT_EQ("Deferred promo - transaction not active", closed.PromoErrorText);
  auto t = Begun();
  ASSERT_TRUE(t->AddProductItem(2002, 1, 0, 0, 1, 0, 0, 0));
  EXPECT_FALSE(t->AddDeferredPromo(9));
  EXPECT_EQ("Deferred promo - manual entry not allowed", t->PromoErrorText);
  CScheduler::SetPromoPermitted(0, 8, false);
  ASSERT_TRUE(t->AddDeferredPromo(8));
  EXPECT_FALSE(t->AddDeferredPromo(8));
  EXPECT_EQ("Deferred already added", t->PromoErrorText);
  EXPECT_EQ(syspl::kDeferredPromo + 8, t->GetLastItem()->PluID);
  EXPECT_EQ(itemflags::kProdTypeSystem, t->GetLastItem()->ProdType);

  t->CheckPromoTimePlans();   // not active yet: stays deferred
  EXPECT_EQ(syspl::kDeferredPromo + 8, t->GetLastItem()->PluID);
  CScheduler::SetPromoPermitted(0, 8, true);
  t->head.UpdateID = 5;
  t->CheckPromoTimePlans();
  ASSERT_EQ(2, t->ItemCount());
  EXPECT_EQ(syspl::kSubtotalPromo + 8, t->GetLastItem()->PluID);
  EXPECT_EQ(-100, t->GetLastItem()->Amount);
  EXPECT_NE(0, t->head.ExportFlags & trnflags::kExportPromoRecheck);
  EXPECT_EQ(0u, t->head.UpdateID);
}

// Two deferred promotions that their time plans let in at the same check: both values stay in the table
// that ApplyTimePlanFlags takes, each at its new line.
TEST_F(TransactionPromo, TwoDeferredPromotionsActivatedInOneCheckKeepTheirValues) {
  Product(2002, "Banded", {1000}, 2);
  Promo(8, 0, 1000, 0, 6);
  Promo(9, 0, 500, 0, 6);
  auto t = Begun();
  ASSERT_TRUE(t->AddProductItem(2002, 1, 0, 0, 1, 0, 0, 0));
  CScheduler::SetPromoPermitted(0, 8, false);
  CScheduler::SetPromoPermitted(0, 9, false);
  ASSERT_TRUE(t->AddDeferredPromo(8));
  ASSERT_TRUE(t->AddDeferredPromo(9));
  CScheduler::SetPromoPermitted(0, 8, true);
  CScheduler::SetPromoPermitted(0, 9, true);
  t->CheckPromoTimePlans();
  ASSERT_EQ(3, t->ItemCount());
  const std::vector<int32_t>& table = t->PromoWorkBuffer();
  ASSERT_EQ(3u, table.size());
  EXPECT_EQ(0, table[0]);
  EXPECT_EQ(t->GetItem(1)->Amount, table[1]);
  EXPECT_EQ(t->GetItem(2)->Amount, table[2]);
  EXPECT_EQ(-100, table[1]);
  EXPECT_EQ(-50, table[2]);   // 5 % of 10.00: the first discount line, of no VAT band, is in no base
}
