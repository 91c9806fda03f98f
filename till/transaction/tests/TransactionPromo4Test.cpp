// Subtotal promotions under the 2017/2018 rules (the detail each line keeps, amount promotions spread
// and refused, promotions on promotions, the promotion start) and the detail per product that the
// consolidation merges for its net totals.
#include "till/base/NetSettings.h"
#include "till/transaction/Promo2.h"
#include "till/transaction/tests/SaleTestSupport.h"
#include "till/transaction/tests/TrnTestSupport.h"

using namespace saletest;
using namespace itemflags;
using trntest::MakeItem;

namespace {

std::vector<int32_t> Discounts(const PromoCalc* d) {
  std::vector<int32_t> out;
  if (d)
    for (const PromoCalcEntry& e : d->entries) out.push_back(e.discount);
  return out;
}

class Promo4 : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    WriteSettings("PROMOMODE=4\r\n");
  }
  static void VatProduct(uint64_t plu, int price, int vat) {
    Product(plu, "Item", {price}, 2);
    Sql(brenlo::text::Format("UPDATE Products SET VAT='%c' WHERE PLU=%llu", 'A' + vat,
                             static_cast<unsigned long long>(plu)));
  }
  static std::unique_ptr<CTransaction> Sale(const std::vector<std::pair<uint64_t, int>>& lines) {
    auto t = Begun();
    for (const auto& [plu, qty] : lines) EXPECT_TRUE(t->AddProductItem(plu, qty, 0, 0, 1, 0, 0, 0));
    return t;
  }
  static std::string Money(int32_t cents) {
    return std::string(1, ScreenCurrencySymbol()) + brenlo::text::Format("%d.%02d", cents / 100, cents % 100);
  }
};

TEST_F(Promo4, PercentLinesPerBandKeepEachItemsRoundedDiscountAndTheRoundingAdjustment) {
  VatProduct(2100, 333, 0);
  VatProduct(2101, 333, 1);
  Promo(5, 0, 1000);
  Sql("UPDATE Promos SET Vat=1 WHERE PromNo=5");
  PromoLoadAll();
  auto t = Sale({{2100, 1}, {2101, 1}});
  ASSERT_TRUE(t->AddSubtotalPromo(0, 5, 0, 0)) << t->PromoErrorText;
  ASSERT_EQ(4, t->ItemCount());
  EXPECT_EQ(-34, t->GetItem(2)->Amount);
  EXPECT_EQ(0, t->GetItem(2)->VATBand);
  EXPECT_EQ(-33, t->GetItem(3)->Amount);
  EXPECT_NE(0, t->GetItem(3)->LineFlags & kContinuation);
  EXPECT_EQ(std::vector<int32_t>{-33}, Discounts(t->GetDetail(2)));
  EXPECT_EQ(-1, t->GetDetail(2)->adjustment);
  EXPECT_EQ(std::vector<int32_t>{-33}, Discounts(t->GetDetail(3)));
  EXPECT_EQ(0, t->GetDetail(3)->adjustment);
  EXPECT_EQ(666 - 67, t->head.TotValue);

  // A void revalues the lines, each keeping its band's record.
  ASSERT_TRUE(t->VoidItem(1));
  EXPECT_EQ(-33, t->GetItem(2)->Amount);
  EXPECT_EQ(0, t->GetItem(3)->Amount);
  EXPECT_TRUE(Discounts(t->GetDetail(3)).empty());
}

TEST_F(Promo4, AmountPromotionsAreSpreadByValueOrRefusedWhenTooLittleMayBeDiscounted) {
  Product(2100, "Three", {300});
  Product(2101, "Five", {500});
  Product(2102, "One", {100});
  Promo(6, 2, 1000);   // 10.00 off
  Promo(7, 2, 100);    // 1.00 off
  PromoLoadAll();
  auto refused = Sale({{2100, 1}, {2100, 1}, {2100, 1}});
  EXPECT_FALSE(refused->AddSubtotalPromo(0, 6, 0, 0));
  EXPECT_EQ("Insufficient discountable total! (" + Money(900) + "/" + Money(1000) + ")", refused->PromoErrorText);
  EXPECT_EQ(3, refused->ItemCount());

  auto fives = Sale({{2101, 1}, {2101, 1}});
  ASSERT_TRUE(fives->AddSubtotalPromo(0, 6, 0, 0)) << fives->PromoErrorText;
  EXPECT_EQ(-1000, fives->GetItem(2)->Amount);
  EXPECT_EQ((std::vector<int32_t>{-500, -500}), Discounts(fives->GetDetail(2)));

  auto ones = Sale({{2102, 1}, {2102, 1}, {2102, 1}});
  ASSERT_TRUE(ones->AddSubtotalPromo(0, 7, 0, 0)) << ones->PromoErrorText;
  EXPECT_EQ(-100, ones->GetItem(3)->Amount);
  EXPECT_EQ((std::vector<int32_t>{-33, -33, -33}), Discounts(ones->GetDetail(3)));
  EXPECT_EQ(-1, ones->GetDetail(3)->adjustment);
  // Voiding an item leaves too little for the amount: the recalculation that may fail says so.
  fives->GetItem(0)->LineFlags |= kVoid;
  EXPECT_EQ(-1, fives->RecalcPromos4(true));
  EXPECT_EQ(nullptr, fives->GetDetail(2));
  EXPECT_EQ(0, ones->RecalcPromos4(true));
}

// A second promotion that may go on promoted lines discounts the first one's discounts too.
TEST_F(Promo4, APromotionOnAPromotionTakesTheFirstOnesDetailIntoItsBase) {
  Product(2100, "Ten", {1000});
  Promo(5, 0, 1000);
  Promo(8, 0, 1000);
  Sql("UPDATE Promos SET AllowPromoOnMyPromo=1 WHERE PromNo=5");
  Sql("UPDATE Promos SET AllowMyPromoOnPromo=1 WHERE PromNo=8");
  Product(syspl::kSubtotalPromo + 5, "P5", {0});   // the product of the first promotion's lines
  PromoLoadAll();
  auto t = Sale({{2100, 1}, {2100, 1}});
  ASSERT_TRUE(t->AddSubtotalPromo(0, 5, 0, 0));
  EXPECT_EQ(-200, t->GetItem(2)->Amount);
  ASSERT_TRUE(t->AddSubtotalPromo(0, 8, 0, 0));
  // 10 % of 20.00 and of the first line's -2.00 detail: -2.00 + 0.20.
  EXPECT_EQ(-180, t->GetItem(3)->Amount);
  EXPECT_EQ((std::vector<int32_t>{-100, -100, 10, 10}), Discounts(t->GetDetail(3)));
  // Without the permission the first line stays out of the second one's base.
  Sql("UPDATE Promos SET AllowMyPromoOnPromo=0 WHERE PromNo=8");
  t->RecalcPromos();
  EXPECT_EQ(-200, t->GetItem(3)->Amount);
}

TEST_F(Promo4, ThePromotionStartsAtTheItemThatWasFirstWhenItWasEntered) {
  Product(2100, "Ten", {1000});
  Promo(5, 0, 1000);
  PromoLoadAll();
  auto t = Sale({{2100, 1}});
  ASSERT_TRUE(t->AddSubtotalPromo(0, 5, 0, 0));
  ASSERT_TRUE(t->AddProductItem(2100, 1, 0, 0, 1, 0, 0, 0));
  // An item put before the first one is outside the base.
  item5_def early = *t->GetItem(2);
  early.OriginLine = 77;
  ASSERT_TRUE(t->InsertItem(early, 0));
  t->RecalcPromos();
  EXPECT_EQ(-100, t->GetItem(2)->Amount);
  // When the first item has gone the base starts at item 0 and says so.
  ASSERT_NE(0, t->RemoveItem(1));
  t->RecalcPromos();
  EXPECT_EQ(-100, t->GetItem(1)->Amount);
  EXPECT_EQ(1, LogCount("could not find promo start"));
}

class PromoDetail : public SaleTest {};

TEST_F(PromoDetail, AnAmountPromotionIsDetailedOverThePlainItemsTheFirstTakingTheRest) {
  Product(2100, "One", {100});
  Promo(7, 2, 100);
  PromoLoadAll();
  CTransaction t((3u << 24) | 70u);
  for (int i = 0; i < 3; ++i) t.AppendItem(MakeItem(2100, 100));
  item5_def off = MakeItem(syspl::kSubtotalPromo + 7, -100);
  off.LineFlags = static_cast<uint16_t>((1u << kSubtotalKindShift) | (2u << kPromoTypeShift));
  off.VATBand = 255;
  t.AppendItem(off);
  t.RecalcPromosWithDetail(1);
  const PromoCalc* d = t.GetDetail(3);
  ASSERT_NE(nullptr, d);
  EXPECT_EQ((std::vector<int32_t>{-34, -33, -33}), Discounts(d));
  t.AggregatePromoDetail();
  ASSERT_EQ(1, t.MergedPromoCount());
  PromoCalcEntry merged;
  ASSERT_EQ(1, t.GetMergedPromo(0, &merged));
  EXPECT_EQ(300, merged.base);
  EXPECT_EQ(-100, merged.discount);
  EXPECT_EQ(0, t.PromoDifference(7));
  EXPECT_EQ(0, t.GetMergedPromo(1, &merged));
}

TEST_F(PromoDetail, ItemsOfOnePluMergeAndAreRoundedOnceTheDifferenceReconcilesTheLine) {
  Product(2100, "Odd", {105});
  Promo(5, 0, 1000);
  PromoLoadAll();
  WriteSettings("PROMOCALCBYITEM=1\r\n");   // each item rounded by itself: -0.11 twice
  CTransaction t((3u << 24) | 71u);
  t.AppendItem(MakeItem(2100, 105));
  t.AppendItem(MakeItem(2100, 105));
  item5_def line = MakeItem(syspl::kSubtotalPromo + 5, 0);
  line.LineFlags = static_cast<uint16_t>(1u << kSubtotalKindShift);
  line.VATBand = 255;
  t.AppendItem(line);
  t.RecalcPromosWithDetail(1);
  EXPECT_EQ(-22, t.GetItem(2)->Amount);
  EXPECT_EQ((std::vector<int32_t>{-11, -11}), Discounts(t.GetDetail(2)));
  t.AggregatePromoDetail();
  PromoCalcEntry merged;
  ASSERT_EQ(1, t.GetMergedPromo(0, &merged));
  EXPECT_EQ(210, merged.base);
  EXPECT_EQ(-21, merged.discount);
  EXPECT_EQ(-1, t.PromoDifference(5));

  // A sale without promotion lines merges to nothing.
  CTransaction plain((3u << 24) | 72u);
  plain.AppendItem(MakeItem(2100, 105));
  plain.RecalcPromosWithDetail(1);
  plain.AggregatePromoDetail();
  EXPECT_EQ(0, plain.MergedPromoCount());
  for (int p = 1; p <= 99; ++p) EXPECT_EQ(0, plain.PromoDifference(p));
}

TEST_F(PromoDetail, TheExportCopyMergesByProductAndSpreadsTheAdjustmentWithoutTurningASign) {
  const struct {
    std::vector<std::pair<uint64_t, int32_t>> entries;   // PLU, discount
    int32_t adjustment;
    std::vector<int32_t> merged;
  } cases[] = {
      {{{1, -10}, {2, -5}, {1, -10}}, -2, {-20, -5}},   // a negative adjustment finds no positive entry
      {{{1, -10}, {2, -1}}, 3, {-8, 0}},                 // one unit at a time, each stopping at 0
      {{{1, 4}, {1, -4}, {2, -3}}, 0, {-3}},             // a product whose discounts cancel is dropped
  };
  for (const auto& c : cases) {
    PromoCalc source;
    source.Attach(nullptr);
    for (const auto& [plu, discount] : c.entries) {
      PromoCalcEntry e;
      e.plu = plu;
      e.discount = discount;
      source.entries.push_back(e);
    }
    source.adjustment = c.adjustment;
    PromoCalc copy;
    source.CopyMerged(copy);
    std::vector<int32_t> got;
    for (const PromoCalcEntry& e : copy.entries) got.push_back(e.discount);
    EXPECT_EQ(c.merged, got);
  }
}

}  // namespace
