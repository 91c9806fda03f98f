// The promotion record: price-band permissions, the category and offer-group filters, and the flexible
// percentages by the bill's value and covers.
#include "till/transaction/Promo2.h"
#include "till/transaction/tests/SaleTestSupport.h"
#include "till/transaction/tests/TrnTestSupport.h"

using namespace saletest;
using trntest::MakeItem;

namespace {

class PromoFilter : public SaleTest {
 protected:
  // The empty settings must be written before the base class tears down, because WriteSettings
  // needs the root that the base deletes. The base reloads the sale settings but does not call
  // LoadPromoOptions.
  void TearDown() override {
    WriteSettings("");
    LoadPromoOptions();   // no band rules for the tests that follow
    SaleTest::TearDown();
  }
  // As the offer-group test uses it, a type 2 row names a department of the group and a type 4 row
  // a PLU left out of it.
  static void OfferGroupEntry(int group, int type, uint64_t id) {
    Sql(brenlo::text::Format("INSERT INTO OfferGroupEntries (OfferGroupID, OfferGroupType, ID) VALUES (%d, %d, %llu)",
                             group, type, static_cast<unsigned long long>(id)));
  }
};

// A listed promotion applies at the rule's band even though its filter accepts no category. With
// the leading 0 an unlisted promotion is refused at that band; without it promotion 6 stays
// permitted and falls to its filter, which refuses it, as also happens at a band that has no rule.
TEST_F(PromoFilter, BandPermissionsDecideBeforeTheProductFilter) {
  Promo(5, 0, 1000);
  Promo(6, 0, 1000);
  Sql("UPDATE Promos SET FilterType=1, AnalysisNew=1 WHERE PromNo IN (5, 6)");   // no category accepted
  const struct {
    const char* setting;
    int promo, band;
    bool applies;
  } cases[] = {
      {"PromoPriceBand3=0, 5", 5, 3, true},  {"PromoPriceBand3=0, 5", 6, 3, false},
      {"PromoPriceBand3=0, 5", 6, 2, false}, {"PromoPriceBand3=5", 5, 3, true},
      {"PromoPriceBand3=5", 6, 3, false},    {"PromoPriceBand3=5", 6, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.setting << " promo " << c.promo << " band " << c.band);
    WriteSettings(std::string(c.setting) + "\r\n");
    // WriteSettings replaces the whole file, so the previous case's rule is gone, but it reloads
    // only the sale settings; the band rules need this call.
    LoadPromoOptions();
    CPromo2 promo;
    ASSERT_TRUE(promo.Equ(c.promo));
    EXPECT_EQ(c.applies, promo.ItemInFilter(3, 2002, c.band));
    // False for the second case alone: list "0, 5", band 3, promotion 6.
    EXPECT_EQ(std::string(c.setting) != "PromoPriceBand3=0, 5" || c.band != 3 || c.promo == 5,
              promo.IsPermittedInBand(c.band));
  }
}

TEST_F(PromoFilter, CategoryTableAndOldFlags) {
  promdet_def p{};
  p.PromNo = 1;
  p.FilterType = 1;
  p.CatFlags = (1u << 2) | (1u << 4);   // categories 3 and 5 (0-based 2 and 4)
  EXPECT_TRUE(PromoCategoryFilter(p, 2));
  EXPECT_FALSE(PromoCategoryFilter(p, 3));
  EXPECT_TRUE(PromoCategoryFilter(p, 4 + 32));   // the bit is taken modulo 32
  CPromo2 promo;
  promo.m_Rec = p;
  ASSERT_TRUE(promo.ConvertCategories());
  // The first call reports a conversion, a second finds nothing left to convert. Only the copy in
  // promo changes; p keeps its old flags for the last check.
  EXPECT_FALSE(promo.ConvertCategories());
  EXPECT_TRUE(PromoCategoryFilter(promo.m_Rec, 2));
  EXPECT_FALSE(PromoCategoryFilter(promo.m_Rec, 3));
  // 150 modulo 32 is 22, a bit not set in CatFlags, so the old flags would refuse it; after the
  // conversion it is accepted.
  EXPECT_TRUE(PromoCategoryFilter(promo.m_Rec, 150));   // beyond the table
  p.FilterType = 0;
  EXPECT_TRUE(PromoCategoryFilter(p, 3));
}

TEST_F(PromoFilter, OfferGroupTakesItsDepartmentButNotItsExcludedPlu) {
  Product(1234, "Excluded", {100}, 2, 10);
  Product(1235, "Kept", {100}, 2, 10);
  Product(1300, "Other dept", {100}, 2, 11);
  OfferGroupEntry(7, 2, 10);
  OfferGroupEntry(7, 4, 1234);
  Promo(8, 0, 1000);
  Sql("UPDATE Promos SET FilterType=2, FilterOfferGroup=7 WHERE PromNo=8");
  CPromo2 promo;
  ASSERT_TRUE(promo.Equ(8));
  EXPECT_FALSE(promo.ItemInFilter(0, 1234, 0));
  EXPECT_TRUE(promo.ItemInFilter(0, 1235, 0));
  EXPECT_FALSE(promo.ItemInFilter(0, 1300, 0));
  CPromoOfferGroup group;
  ASSERT_TRUE(group.Load(7));
  EXPECT_TRUE(group.HasDepartment(10));
  EXPECT_FALSE(group.HasGroup(10));
  EXPECT_FALSE(group.Contains(1235, false));   // only through its department
  // A group that was never loaded contains no product, even with the second argument true.
  EXPECT_FALSE(CPromoOfferGroup().Contains(1235, true));

  // A subtotal discount of the offer-group promotion goes on the group's lines only.
  auto t = Begun();
  ASSERT_TRUE(t->AddProductItem(1235, 1, 0, 0, 1, 0, 0, 0));
  ASSERT_TRUE(t->AddProductItem(1300, 1, 0, 0, 1, 0, 0, 0));
  ASSERT_TRUE(t->AddProductItem(1234, 1, 0, 0, 1, 0, 0, 0));
  ASSERT_TRUE(t->AddSubtotalPromo(0, 8, 0, 0));
  // Each line is 100, so 10 % of the whole 300 would be 30. Product 1300 is in department 11 and
  // 1234 is excluded, which leaves 10 % of the 100 for 1235.
  EXPECT_EQ(-10, t->GetLastItem()->Amount);
}

TEST_F(PromoFilter, FlexiblePercentagesByValueAndByCovers) {
  Promo(9, 0, 0);
  Sql("UPDATE Promos SET FlexPromoType=1, FlexBoundByVal1=50, FlexBoundByVal2=100, FlexpcValue1=5, "
      "FlexpcValue2=10, FlexpcValue3=15 WHERE PromNo=9");
  Product(2002, "Tenner", {2500}, 2);
  // The bill's value times the split ways is compared with the bounds 50 and 100, and a value
  // equal to a bound takes the higher percentage. At 25.00 each, four items make 100.00 and give
  // 15 % (1500 in hundredths); one item split 2 ways counts as 50.00 and gives 10 %.
  const struct {
    int items, ways;
    int32_t percent;
  } byValue[] = {{1, 0, 500}, {3, 0, 1000}, {4, 0, 1500}, {3, 2, 1500}, {1, 2, 1000}};
  for (const auto& c : byValue) {
    SCOPED_TRACE(::testing::Message() << c.items << " items, " << c.ways << " ways");
    auto t = Begun();
    for (int i = 0; i < c.items; ++i) ASSERT_TRUE(t->AddProductItem(2002, 1, 0, 0, 1, 0, 0, 0));
    t->head.SplitWays = static_cast<uint16_t>(c.ways);
    CPromo2 promo;
    ASSERT_TRUE(promo.Equ(9));
    // The fixed percentage is 0, as for promotion 10 below, but a promotion with flexible
    // percentages does not count as manual.
    EXPECT_FALSE(promo.IsManual());
    EXPECT_EQ(c.percent, promo.GetPercent(*t));
    EXPECT_EQ(c.percent, PromoPercentByNo(9, *t));
  }
  // The three percentages stay as set above; only the basis changes. Here too a bound belongs to
  // the higher step: 3 covers give 5 %, 4 give 10 %, 8 give 15 %.
  Sql("UPDATE Promos SET FlexPromoType=2, FlexBoundByCov1=4, FlexBoundByCov2=8 WHERE PromNo=9");
  const struct {
    int covers;
    int32_t percent;
  } byCovers[] = {{3, 500}, {4, 1000}, {8, 1500}, {9, 1500}};
  for (const auto& c : byCovers) {
    SCOPED_TRACE(c.covers);
    auto t = Begun();
    t->head.ncovers = static_cast<uint16_t>(c.covers);
    EXPECT_EQ(c.percent, PromoPercentByNo(9, *t));
  }
  auto t = Begun();
  EXPECT_EQ(0, PromoPercentByNo(77, *t));
  Promo(10, 0, 0);
  CPromo2 manual;
  ASSERT_TRUE(manual.Equ(10));
  EXPECT_TRUE(manual.IsManual());
}

TEST_F(PromoFilter, ExportSwitchesAndReasons) {
  Promo(3, 0, 1000);
  Promo(4, 0, 1000);
  Sql("UPDATE Promos SET Reasons=1 WHERE PromNo=4");
  WriteSettings("EXPORT_PROMO4_AS_PLU=1\r\n");
  LoadPromoOptions();
  EXPECT_EQ(0, GetPromoExportPlu(3));
  EXPECT_EQ(1, GetPromoExportPlu(4));
  EXPECT_EQ(0, GetPromoExportPlu(100));
  // The switch for promotion 4 is gone with the old file; promotion 3, at 0 before, now takes the
  // general value 2.
  WriteSettings("EXPORT_PROMO_AS_PLU=2\r\n");
  LoadPromoOptions();
  EXPECT_EQ(2, GetPromoExportPlu(3));
  EXPECT_EQ(0, GetPromoReasons(3));
  EXPECT_EQ(1, GetPromoReasons(4));
  EXPECT_EQ(0, GetPromoReasons(50));
}

}  // namespace
