// Totals, balance due, VAT per rate, selective sums, groups and the payments by department group.
#include "till/transaction/tests/TrnTestSupport.h"

using namespace trntest;
using namespace itemflags;

namespace totals_table {

struct Line {
  int32_t amount;
  uint16_t lineFlags = 0;
  uint16_t itemFlags = 0;
};

uint16_t Kind(int subtotal, int differ) {
  return static_cast<uint16_t>((subtotal << kSubtotalKindShift) | (differ << kDifferKindShift));
}

struct TotalsCase {
  const char* name;
  std::vector<Line> lines;
  std::vector<payment3_def> payments;
  int32_t tot, discSub, discLoy, balance;
  int subLines, loyLines;
  int32_t mmDeduction, offerTotal;
};

payment3_def Pay(int32_t amount, int32_t cashback = 0, int32_t gratuity = 0, int32_t surplus = 0) {
  payment3_def p = MakePayment(1, amount);
  p.Cashback = cashback;
  p.Gratuity = gratuity;
  p.Surplus = surplus;
  return p;
}

const TotalsCase kTotalsCases[] = {
    {"ItemAndSubtotalDiscount", {{500}, {-50, Kind(1, 0)}}, {}, 450, -50, 0, 450, 1, 0, 0, 0},
    {"VoidAndSplitMarkedLinesAddNothing", {{500}, {300, kVoid}, {200, kSplitMark}}, {}, 500, 0, 0, 500, 0, 0, 0, 0},
    {"RefundLine", {{500}, {-300, kRefund}}, {}, 200, 0, 0, 200, 0, 0, 0, 0},
    {"ItemPromotionCountsAsSubtotalDiscount", {{1000}, {-100, Kind(0, 2)}}, {}, 900, -100, 0, 900, 1, 0, 0, 0},
    {"LoyaltyDiscount", {{1000}, {-200, Kind(2, 0)}}, {}, 800, 0, -200, 800, 0, 1, 0, 0},
    {"VoidedDiscountIsNotCounted", {{1000}, {-100, static_cast<uint16_t>(Kind(1, 0) | kVoid)}}, {}, 1000, 0, 0, 1000, 0, 0, 0, 0},
    {"MixAndMatchAndOfferLines", {{600}, {-100, kMixMatch}, {-50, kMixMatch, kOfferLine}}, {}, 450, 0, 0, 450, 0, 0, 150, -50},
    {"CashbackDoesNotSettle", {{800}}, {Pay(1000, 200)}, 800, 0, 0, 0, 0, 0, 0, 0},
    {"GratuityLeavesMoneyOwed", {{800}}, {Pay(1000, 0, 100)}, 800, 0, 0, -100, 0, 0, 0, 0},
    {"SurplusDoesNotSettle", {{800}}, {Pay(850, 0, 0, 50)}, 800, 0, 0, 0, 0, 0, 0, 0},
    {"PartPayments", {{1000}, {250}}, {Pay(300), Pay(200)}, 1250, 0, 0, 750, 0, 0, 0, 0},
    {"RefundTransactionOwesTheCustomer", {{-400, kRefund}}, {}, -400, 0, 0, -400, 0, 0, 0, 0},
};

}  // namespace totals_table

using namespace totals_table;

class TransactionTotalsTable : public TranTest, public ::testing::WithParamInterface<TotalsCase> {
 protected:
  static void AddCase(CTransaction& t, const TotalsCase& c) {
    for (const Line& l : c.lines) {
      item5_def it = MakeItem(1, l.amount);
      it.LineFlags = l.lineFlags;
      it.ItemFlags = l.itemFlags;
      t.AppendItem(it);
    }
    for (const payment3_def& p : c.payments) t.AppendPayment(p);
  }
};

TEST_P(TransactionTotalsTable, RecalcTotalsAndBalanceDue) {
  const TotalsCase& c = GetParam();
  CTransaction t(kTrnNo);
  t.head.TotValue = 123456;   // derived data: recalculated from nothing
  AddCase(t, c);
  EXPECT_EQ(c.balance, t.GetBalanceDue());
  EXPECT_EQ(c.tot, t.head.TotValue);
  EXPECT_EQ(c.discSub, t.head.DiscSubTotal);
  EXPECT_EQ(c.discLoy, t.head.DiscLoyTotal);
  EXPECT_EQ(c.subLines, t.SubtotalDiscLines());
  EXPECT_EQ(c.loyLines, t.LoyaltyDiscLines());
  EXPECT_EQ(c.mmDeduction, t.MMDeduction());
  EXPECT_EQ(c.offerTotal, t.OfferTotal());
}

// A save and a load take the same totals from the lines as RecalcTotals, whatever the header held.
TEST_P(TransactionTotalsTable, SaveAndLoadTakeTheTotalsFromTheLines) {
  const TotalsCase& c = GetParam();
  CTransaction t(kTrnNo);
  t.head.TrnNo = kTrnNo;
  t.SetStarted(1);
  AddCase(t, c);
  t.head.TotValue = 123456;
  t.head.DiscSubTotal = t.head.DiscLoyTotal = 77;
  ASSERT_TRUE(t.Save());
  CTransaction back(kTrnNo);
  ASSERT_TRUE(back.Load());
  for (const CTransaction* x : {&t, &back}) {
    SCOPED_TRACE(x == &t ? "saved" : "loaded");
    EXPECT_EQ(c.tot, x->head.TotValue);
    EXPECT_EQ(c.discSub, x->head.DiscSubTotal);
    EXPECT_EQ(c.discLoy, x->head.DiscLoyTotal);
    EXPECT_EQ(c.subLines, x->SubtotalDiscLines());
    EXPECT_EQ(c.loyLines, x->LoyaltyDiscLines());
    EXPECT_EQ(c.mmDeduction, x->MMDeduction());
    EXPECT_EQ(c.offerTotal, x->OfferTotal());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TransactionTotalsTable, ::testing::ValuesIn(kTotalsCases),
                         [](const ::testing::TestParamInfo<TotalsCase>& i) { return i.param.name; });

using TransactionTotals = TranTest;

TEST_F(TransactionTotals, VatPerRateFromConfigurationOrStoredRates) {
  struct Case {
    int rate;
    int32_t gross;
    double vat, rounded;
  };
  const Case cases[] = {{0, 1200, 200.0, 2.00}, {1, 1050, 50.0, 0.50},  {3, 1175, 175.0, 1.75},
                        {3, 1000, 148.936, 1.49}, {2, 1000, 0.0, 0.0},  {0, -1200, -200.0, -2.00},
                        {6, 1000, 0.0, 0.0},      {-1, 1000, 0.0, 0.0}};
  CTransaction t(kTrnNo);
  for (const Case& c : cases) {
    EXPECT_NEAR(c.vat, t.VatOfGross(c.rate, c.gross), 0.001) << c.rate << " " << c.gross;
    EXPECT_NEAR(c.rounded, t.VatRounded(c.rate, c.gross), 1e-9) << c.rate << " " << c.gross;
    EXPECT_NEAR(c.rounded, CTransaction::VatRoundedCurrent(c.rate, c.gross), 1e-9);
  }
  EXPECT_EQ(0.0f, t.GetVatRate(6));

  // Once the transaction holds its own rates, a change of the configuration does not reach it.
  t.ext.VatRates = {15, 0, 0, 0, 0, 0};
  t.ext.VatStored = 1;
  EXPECT_FLOAT_EQ(15.0f, t.GetVatRate(0));
  EXPECT_NEAR(150.0, t.VatOfGross(0, 1150), 1e-9);
  EXPECT_NEAR(2.00, CTransaction::VatRoundedCurrent(0, 1200), 1e-9);
}

TEST_F(TransactionTotals, SumItemsBySelection) {
  CTransaction t(kTrnNo);
  item5_def plain = MakeItem(1, 1000);
  plain.VATBand = 1;
  t.AppendItem(plain);
  item5_def carried = MakeItem(2, 500);
  carried.Promotion = 7;
  t.AppendItem(carried);
  item5_def sub = MakeItem(syspl::kSubtotalPromo + 3, -150);
  sub.LineFlags = Kind(1, 0);
  sub.VATBand = 255;
  t.AppendItem(sub);
  item5_def loy = MakeItem(syspl::kSubtotalPromo + 4, -60);
  loy.LineFlags = Kind(2, 0);
  t.AppendItem(loy);
  item5_def itemPromo = MakeItem(syspl::kSubtotalPromo + 3, -40);
  itemPromo.LineFlags = Kind(0, 2);
  t.AppendItem(itemPromo);
  item5_def mm = MakeItem(syspl::kOffer + 1, -30);
  mm.LineFlags = kMixMatch;
  t.AppendItem(mm);
  item5_def badPromo = MakeItem(syspl::kSubtotalPromo + 100, -5);
  badPromo.LineFlags = Kind(1, 0);
  t.AppendItem(badPromo);
  item5_def groupSubtotal = MakeItem(9, 777);
  groupSubtotal.LineFlags = Kind(0, 1);
  t.AppendItem(groupSubtotal);
  item5_def notDisc = MakeItem(3, 300);
  notDisc.PluFlags = kNotDiscountable;
  t.AppendItem(notDisc);
  item5_def voided = MakeItem(syspl::kSubtotalPromo + 3, -999);
  voided.LineFlags = static_cast<uint16_t>(Kind(1, 0) | kVoid);
  t.AppendItem(voided);

  int32_t total = -1, bands[6] = {1, 1, 1, 1, 1, 1}, sums[99], counts[99];
  // Selection 13: subtotal discounts, item promotions, offers (loyalty log's subtotal records).
  EXPECT_EQ(2, t.SumItems(13, &total, bands, sums, counts));
  EXPECT_EQ(-150 - 40 - 5, total);
  EXPECT_EQ(-190, sums[2]);
  EXPECT_EQ(2, counts[2]);
  EXPECT_EQ(1 - 40 - 5, bands[0]);   // per-band sums are added to, not cleared
  EXPECT_EQ(1, bands[1]);

  EXPECT_EQ(1, t.SumItems(2, &total, nullptr, sums, counts));
  EXPECT_EQ(-60, total);
  EXPECT_EQ(-60, sums[3]);
  EXPECT_EQ(0, sums[2]);   // promotion slots are cleared

  // Mix-and-match lines add to the total and the bands but never to a promotion slot.
  int32_t mmBands[6] = {};
  EXPECT_EQ(0, t.SumItems(16, &total, mmBands, sums, counts));
  EXPECT_EQ(-30, total);
  EXPECT_EQ(-30, mmBands[0]);

  EXPECT_EQ(1, t.SumItems(32, &total, nullptr, sums, counts));
  EXPECT_EQ(500, sums[6]);
  EXPECT_EQ(0, t.SumItems(128, &total, nullptr, nullptr, nullptr));
  EXPECT_EQ(1000, total);   // neither the group subtotal line nor the not-discountable line
}

TEST_F(TransactionTotals, GroupsOfItemPromotions) {
  CTransaction t(kTrnNo);
  const int32_t amounts[] = {100, 200, -30, 400, 50, 600};
  for (int32_t a : amounts) t.AppendItem(MakeItem(1, a));
  t.GetItem(2)->LineFlags = Kind(0, 2);
  t.GetItem(4)->LineFlags = kVoid;
  EXPECT_EQ(0, t.GroupStart(0));
  EXPECT_EQ(0, t.GroupStart(2));
  EXPECT_EQ(0, t.GroupStart(3));   // steps back over the promotion line itself
  EXPECT_EQ(3, t.GroupStart(5));
  EXPECT_EQ(1000, t.SumItemValues(5));
  EXPECT_EQ(300, t.SumItemValues(1));
  t.GetItem(2)->LineFlags |= kVoid;   // a voided promotion line ends no group
  EXPECT_EQ(0, t.GroupStart(5));
}

TEST_F(TransactionTotals, FirstVatIndexAndLineQueries) {
  CTransaction t(kTrnNo);
  EXPECT_EQ(-1, t.FirstVatIndex());
  EXPECT_TRUE(t.HasNoLiveItems());
  EXPECT_FALSE(t.LastMainItemIsPlain());
  t.SetStarted(1);
  item5_def a = MakeItem(1, 100);
  a.LineFlags = kVoid;
  a.VATBand = 1;
  t.AppendItem(a);
  item5_def b = MakeItem(2, 0);
  b.Price = 0;
  b.VATBand = 2;
  t.AppendItem(b);
  item5_def c = MakeItem(3, 100);
  c.VATBand = 255;
  t.AppendItem(c);
  item5_def d = MakeItem(4, 100);
  d.VATBand = 3;
  d.ProdType = kProdTypeTopUp;
  t.AppendItem(d);
  EXPECT_EQ(3, t.FirstVatIndex());
  EXPECT_FALSE(t.HasNoLiveItems());
  EXPECT_FALSE(t.IsTopUp());   // the first live item is b
  t.GetItem(1)->LineFlags = kVoid;
  t.GetItem(2)->LineFlags = kVoid;
  EXPECT_TRUE(t.IsTopUp());
  EXPECT_FALSE(t.LastMainItemIsPlain());
  item5_def inherited = MakeItem(5, 0);
  inherited.PluFlags = kCategoryInherited;
  t.AppendItem(inherited);
  t.GetItem(3)->ProdType = 0;
  EXPECT_TRUE(t.LastMainItemIsPlain());   // the inherited line is skipped
}

TEST_F(TransactionTotals, PaymentsByDepartmentGroup) {
  CTransaction t(kTrnNo);
  CTransaction::PayKey keys[10];
  item5_def a = MakeItem(1, 600);
  a.grpno = 1;
  item5_def b = MakeItem(2, 400);
  b.grpno = 2;
  t.AppendItem(a);
  t.AppendItem(b);
  EXPECT_EQ(0, t.PaymentsByItemKey(keys, 10, 0));   // no payments

  t.AppendPayment(MakePayment(3, 300));
  t.AppendPayment(MakePayment(1, 700));
  ASSERT_EQ(4, t.PaymentsByItemKey(keys, 10, 0));
  EXPECT_EQ(2, keys[0].payMeth);
  EXPECT_EQ(1, keys[0].group);
  EXPECT_DOUBLE_EQ(180.0, keys[0].amount);
  EXPECT_DOUBLE_EQ(420.0, keys[1].amount);
  EXPECT_EQ(2, keys[2].group);
  EXPECT_DOUBLE_EQ(120.0, keys[2].amount);

  ASSERT_EQ(4, t.PaymentsByItemKey(keys, 10, 1));   // sorted by method, then group
  EXPECT_EQ(0, keys[0].payMeth);
  EXPECT_EQ(1, keys[0].group);
  EXPECT_EQ(0, keys[1].payMeth);
  EXPECT_EQ(2, keys[1].group);
  EXPECT_EQ(2, t.PaymentsByItemKey(keys, 2, 0));    // the limit

  t.head.StateFlags |= trnflags::kVoid;
  EXPECT_EQ(0, t.PaymentsByItemKey(keys, 10, 0));
}

TEST_F(TransactionTotals, ZeroGrandTotalWritesNoShares) {
  CTransaction t(kTrnNo);
  t.AppendItem(MakeItem(1, 0));
  t.AppendPayment(MakePayment(1, 0));
  CTransaction::PayKey keys[4];
  EXPECT_EQ(0, t.PaymentsByItemKey(keys, 4, 0));
}

// Whether a bill has seats, after its save and after its load: only a line that is not void with a
// seat of 1 to 99 counts, and the seat list is left empty (the quick answer).
TEST_F(TransactionTotals, SaveAndLoadTellWhetherALineHasASeat) {
  struct SeatCase {
    const char* name;
    std::vector<std::pair<uint16_t, uint16_t>> lines;   // seat, line flags
    int hasSeats;
  } const cases[] = {
      {"NoSeat", {{0, 0}, {0, 0}}, 0},
      {"SeatOnTheLastLine", {{0, 0}, {0, 0}, {5, 0}}, 1},
      {"SeatsOneAndNinetyNine", {{1, 0}, {99, 0}}, 1},
      {"SeatOnlyOnAVoidLine", {{3, kVoid}, {0, 0}}, 0},
      {"SeatOutOfRange", {{100, 0}, {0, 0}}, 0},
      {"SeatOnASplitMarkedLine", {{4, kSplitMark}}, 1},
  };
  for (const SeatCase& c : cases) {
    SCOPED_TRACE(c.name);
    CTransaction t(kTrnNo);
    t.head.TrnNo = kTrnNo;
    t.SetStarted(1);
    for (const auto& [seat, flags] : c.lines) {
      item5_def it = MakeItem(1, 100);
      it.Seat = seat;
      it.LineFlags = flags;
      t.AppendItem(it);
    }
    ASSERT_TRUE(t.Save());
    CTransaction back(kTrnNo);
    ASSERT_TRUE(back.Load());
    EXPECT_EQ(c.hasSeats, t.HasSeats());
    EXPECT_EQ(c.hasSeats, back.HasSeats());
    EXPECT_EQ(0, t.SeatsInUse());
    EXPECT_EQ(0, back.SeatsInUse());
  }
}
