// The promotion calculation under the classic rules: the value rounded once and split by VAT band, the
// revaluation after a void, the threshold, the rules of promotions on promoted lines, and the by-item
// modes with the spread of amount discounts.
#include "till/transaction/Promo2.h"
#include "till/transaction/tests/SaleTestSupport.h"
#include "till/transaction/tests/TrnTestSupport.h"

using namespace saletest;
using namespace itemflags;
using trntest::MakeItem;

namespace {

class TransactionDiscounts : public SaleTest {
 protected:
  // A product of VAT band `vat` (0 = "A").
  static void VatProduct(uint64_t plu, int price, int vat) {
    Product(plu, "Item", {price}, 2);
    Sql(brenlo::text::Format("UPDATE Products SET VAT='%c' WHERE PLU=%llu", 'A' + vat,
                             static_cast<unsigned long long>(plu)));
  }
  static item5_def SubtotalLine(int p, int vatBand, bool continuation = false) {
    item5_def line = MakeItem(syspl::kSubtotalPromo + static_cast<uint64_t>(p), 0);
    line.LineFlags = static_cast<uint16_t>(1u << kSubtotalKindShift);
    if (continuation) line.LineFlags |= kContinuation;
    line.VATBand = static_cast<uint8_t>(vatBand);
    return line;
  }
};

TEST_F(TransactionDiscounts, ValueRoundedOnceAndSplitByBandThenAVoidRevaluesTheLines) {
  VatProduct(2100, 333, 0);
  VatProduct(2101, 333, 1);
  Promo(5, 0, 1000);
  Sql("UPDATE Promos SET Vat=1 WHERE PromNo=5");
  auto t = Begun();
  ASSERT_TRUE(t->AddProductItem(2100, 1, 0, 0, 1, 0, 0, 0));
  ASSERT_TRUE(t->AddProductItem(2101, 1, 0, 0, 1, 0, 0, 0));
  CPromo2 promo;
  ASSERT_TRUE(promo.Equ(5));
  int32_t slots[7];
  int flags[7];
  EXPECT_EQ(-67, t->DiscCalcul(promo, 0, 1, slots, flags, 0));
  EXPECT_EQ(-34, slots[1]);   // the first slot with the largest base takes the rounding
  EXPECT_EQ(-33, slots[2]);
  EXPECT_EQ(1, flags[1]);
  EXPECT_EQ(0, flags[3]);
  EXPECT_NE(0, t->GetItem(0)->PluFlags & kInBaseMark);

  ASSERT_TRUE(t->AddSubtotalPromo(0, 5, 0, 0));
  ASSERT_EQ(4, t->ItemCount());
  EXPECT_EQ(-34, t->GetItem(2)->Amount);
  EXPECT_EQ(-33, t->GetItem(3)->Amount);
  EXPECT_EQ(666 - 67, t->head.TotValue);

  ASSERT_TRUE(t->VoidItem(1));
  EXPECT_EQ(-33, t->GetItem(2)->Amount);   // 10 % of the band-0 line alone
  EXPECT_EQ(0, t->GetItem(3)->Amount);
  EXPECT_EQ(333 - 33, t->head.TotValue);
}

TEST_F(TransactionDiscounts, ThresholdAndLinesLeftAlone) {
  VatProduct(2100, 999, 0);
  Promo(6, 0, 1000, 1000);   // from a total of 10.00
  auto t = Begun();
  ASSERT_TRUE(t->AddProductItem(2100, 1, 0, 0, 1, 0, 0, 0));
  item5_def line = SubtotalLine(6, 255);
  line.Amount = line.Price = -100;
  line.DiscRate = 1000;
  ASSERT_TRUE(t->AddItem(line));
  item5_def beyond = SubtotalLine(99, 255);   // promotion numbers beyond 98 are never valued
  beyond.Amount = beyond.Price = -5;
  ASSERT_TRUE(t->AddItem(beyond));
  t->GetItem(1)->ItemFlags &= static_cast<uint16_t>(~kChanged);
  t->RecalcPromos();
  EXPECT_EQ(0, t->GetItem(1)->Amount);   // 9.99 is below the threshold
  EXPECT_NE(0, t->GetItem(1)->ItemFlags & kChanged);
  EXPECT_EQ(-5, t->GetItem(2)->Amount);
  // A refund reaches the threshold by its size.
  CTransaction refund((3u << 24) | 61u);
  refund.AppendItem(MakeItem(2100, -1000));
  item5_def back = SubtotalLine(6, 255);
  back.DiscRate = 1000;
  refund.AppendItem(back);
  refund.RecalcPromos();
  EXPECT_EQ(100, refund.GetItem(1)->Amount);
  EXPECT_EQ(-900, refund.head.TotValue);

  // A missing product is logged and left out of the base.
  auto u = Begun();
  item5_def ghost = MakeItem(8888, 500);
  ASSERT_TRUE(u->AddItem(ghost));
  ASSERT_TRUE(u->AddProductItem(2100, 1, 0, 0, 1, 0, 0, 0));
  CPromo2 promo;
  ASSERT_TRUE(promo.Equ(6));
  EXPECT_EQ(-100, u->DiscCalcul(promo, 0, 1, nullptr, nullptr, 0));
  EXPECT_EQ(1, LogCount("missing PLU 8888 value=500"));
}

// With the legacy rules off, a line that carries promotion 5 is in promotion 7's base only when 7 may go
// on promoted lines and 5 lets others on its lines.
TEST_F(TransactionDiscounts, PromotionOnAPromotedLine) {
  VatProduct(2100, 1000, 0);
  VatProduct(2101, 500, 0);
  Promo(5, 0, 500);
  Promo(7, 0, 1000);
  const struct {
    int legacy, mine, theirs;
    int32_t value;
  } cases[] = {{1, 0, 0, -150}, {0, 0, 0, -100}, {0, 1, 0, -100}, {0, 0, 1, -100}, {0, 1, 1, -150}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.legacy << c.mine << c.theirs);
    SysSetting("LegacyPromos", c.legacy);
    Sql(brenlo::text::Format("UPDATE Promos SET AllowMyPromoOnPromo=%d WHERE PromNo=7", c.mine));
    Sql(brenlo::text::Format("UPDATE Promos SET AllowPromoOnMyPromo=%d WHERE PromNo=5", c.theirs));
    PromoLoadAll();
    auto t = Begun();
    ASSERT_TRUE(t->AddProductItem(2100, 1, 0, 0, 1, 0, 0, 0));
    ASSERT_TRUE(t->AddProductItem(2101, 1, 0, 0, 1, 0, 0, 0));
    t->GetItem(1)->Promotion = 5;
    CPromo2 promo;
    ASSERT_TRUE(promo.Equ(7));
    EXPECT_EQ(c.value, t->DiscCalcul(promo, 0, 1, nullptr, nullptr, 0));
  }
}

TEST_F(TransactionDiscounts, ByItemModesRoundEachUnitAndSpreadAmountDiscounts) {
  VatProduct(2100, 105, 0);
  Promo(5, 0, 1000);
  WriteSettings("PROMOCALCBYITEMDISCOUNT=1\r\n");
  auto t = Begun();
  ASSERT_TRUE(t->AddProductItem(2100, 3, 0, 0, 1, 0, 0, 0));
  CPromo2 promo;
  ASSERT_TRUE(promo.Equ(5));
  int32_t slots[7];
  EXPECT_EQ(-33, t->DiscCalcul(promo, 0, 0, slots, nullptr, 0));   // -11 x 3, not -32
  EXPECT_EQ(-33, slots[1]);
  EXPECT_EQ(-33, t->GetItem(0)->DiscShare);

  WriteSettings("PROMOCALCBYITEM=1\r\n");
  Promo(6, 2, 100);   // 1.00 off
  const struct {
    std::vector<int32_t> amounts, shares;
  } cases[] = {{{1, 1, 1}, {-33, -33, -34}}, {{30, 30, 40}, {-30, -30, -40}}, {{100, 200}, {-33, -67}}};
  for (const auto& c : cases) {
    CTransaction s((3u << 24) | 60u);
    for (int32_t a : c.amounts) s.AppendItem(MakeItem(2100, a));
    item5_def off = SubtotalLine(6, 255);
    off.LineFlags |= static_cast<uint16_t>(2u << kPromoTypeShift);
    off.Amount = off.Price = -100;
    s.AppendItem(off);
    s.RecalcPromos();
    for (size_t i = 0; i < c.shares.size(); ++i) EXPECT_EQ(c.shares[i], s.GetItem(static_cast<int>(i))->DiscShare) << i;
  }
}

TEST_F(TransactionDiscounts, ValuesOfPromotionsForTheOffers) {
  Promo(5, 0, 1000);
  Promo(6, 1, 250);
  Promo(7, 2, 300);
  PromoLoadAll();
  auto t = Begun();
  const struct {
    int p;
    int32_t base, value, expect;
  } cases[] = {{5, 1000, 0, -100}, {6, 1000, 0, 25}, {7, 1000, 0, -300}, {7, 200, 0, 0}, {7, 1000, 150, -150},
               {0, 1000, 0, 0},    {100, 1000, 0, 0}, {8, 1000, 0, 0}};
  for (const auto& c : cases) EXPECT_EQ(c.expect, t->PromoValue(c.p, c.base, c.value)) << c.p << " " << c.base;
  EXPECT_EQ(-105, t->PromoPercentValueByNo(5, 1045, 0));
  EXPECT_EQ(-52, t->PromoPercentValueByNo(5, 1045, 500));
  EXPECT_EQ(0, t->PromoPercentValueByNo(8, 1045, 0));
}

}  // namespace
