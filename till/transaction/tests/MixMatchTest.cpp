// The mix-and-match engine: buckets filled from offer groups, the value of each action, deal lines after
// the items they came from, repeated deals merged, the breakdown records, and activation by hand.
#include "till/transaction/MixMatch.h"
#include "till/transaction/tests/SaleTestSupport.h"
#include "till/transaction/tests/TrnTestSupport.h"

using namespace saletest;
using namespace itemflags;
using trntest::MakeItem;

namespace {

class MixMatch : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    CMixMatchControl::ResetAll();
  }
  void TearDown() override {
    CMixMatchControl::ResetAll();
    SaleTest::TearDown();
  }
  // Offer n: bucket 1 from offer group `group` needing `count` units.
  static void Offer(int n, int action, long long param1, int group, int count, int useTP = 0, long long param2 = 0,
                    int group2 = 0, int count2 = 0) {
    Sql(brenlo::text::Format("INSERT INTO MixMatchPlus (MMNo, Enable, UseTP, DateStart, DateEnd, MMAction, MMParam1, "
                             "MMParam2, OfferGroupID1, Count1, OfferGroupID2, Count2, Description) VALUES (%d, 1, %d, "
                             "'20000101', '99991231', %d, %lld, %lld, %d, %d, %d, %d, 'Offer %d')",
                             n, useTP, action, param1, param2, group, count, group2, count2, n));
  }
  static void GroupEntry(int group, int type, long long id) {
    Sql(brenlo::text::Format("INSERT INTO OfferGroupEntries (OfferGroupID, OfferGroupType, ID) VALUES (%d, %d, %lld)",
                             group, type, id));
  }
  // A sale of one unit of each price, every line of product group 5.
  static std::unique_ptr<CTransaction> Sale(const std::vector<int32_t>& prices, uint64_t firstPlu = 3000) {
    auto t = std::make_unique<CTransaction>((3u << 24) | 70u);
    t->head.TrnNo = (3u << 24) | 70u;
    uint64_t plu = firstPlu;
    for (int32_t p : prices) {
      item5_def it = MakeItem(plu++, p);
      it.grpno = 5;
      t->AppendItem(it);
    }
    return t;
  }
  static std::vector<int32_t> Amounts(const CTransaction& t) {
    std::vector<int32_t> out;
    for (int i = 0; i < t.ItemCount(); ++i) out.push_back(t.GetItem(i)->Amount);
    return out;
  }
};

TEST_F(MixMatch, ActionValuesAndWhereTheDealLineGoes) {
  GroupEntry(1, 3, 5);      // group 5
  GroupEntry(2, 1, 3001);   // the second product alone
  const struct {
    int action;
    long long param1, param2;
    int count, count2;
    std::vector<int32_t> prices, amounts;
  } cases[] = {
      {2, 500, 0, 2, 0, {300, 400}, {300, 400, -200}},              // 7.00 for 5.00
      {2, 500, 0, 2, 0, {300, 400, 600}, {300, 400, 600, -500}},    // the two dearest make the deal
      {2, 800, 0, 2, 0, {300, 400}, {300, 400}},                    // cheaper already: no line
      {6, 2, 0, 1, 1, {300, 400}, {300, 400, -400}},                // bucket 2 free with bucket 1
      {8, 900, 1, 2, 0, {300, 400}, {300, 400, 200}},               // set price above the bucket's
      {2, 500, 0, 3, 0, {300, 400}, {300, 400}},                    // the bucket is not full
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "action " << c.action << " param " << c.param1);
    Sql("DELETE FROM MixMatchPlus");
    Offer(1, c.action, c.param1, 1, c.count, 0, c.param2, c.count2 ? 2 : 0, c.count2);
    CMixMatchControl::ResetAll();
    auto t = Sale(c.prices);
    EXPECT_EQ(1, RunMixMatch(*t, 0));
    EXPECT_EQ(c.amounts, Amounts(*t));
    if (c.amounts.size() > c.prices.size()) {
      const item5_def& deal = *t->GetLastItem();
      EXPECT_NE(0, deal.LineFlags & kMixMatch);
      EXPECT_EQ(1, deal.MMNo);
      EXPECT_EQ(static_cast<uint16_t>(c.action), deal.MMAction);
      EXPECT_NE(0, t->GetItem(1)->VoidFlags & kMMDiscounted);
    }
  }
}

TEST_F(MixMatch, RepeatedDealsMergeAndARerunMakesTheSameLines) {
  GroupEntry(1, 3, 5);
  Offer(1, 2, 500, 1, 2);
  auto t = Sale({350});
  t->GetItem(0)->Quantity = t->GetItem(0)->QuantityOriginal = 4.0f;
  t->GetItem(0)->Amount = 1400;
  RunMixMatch(*t, 0);
  ASSERT_EQ(2, t->ItemCount());
  const item5_def deal = *t->GetItem(1);
  EXPECT_EQ(-400, deal.Amount);
  EXPECT_FLOAT_EQ(2.0f, deal.Quantity);
  EXPECT_EQ(2, deal.MMGroupCount);
  EXPECT_EQ(syspl::kOffer + 1, deal.PluID);
  RunMixMatch(*t, 0);   // the deal lines are made anew, not added again
  EXPECT_EQ((std::vector<int32_t>{1400, -400}), Amounts(*t));
  EXPECT_EQ(1000, t->head.TotValue);
  t->SetItemVoid(0, true);
  RunMixMatch(*t, 0);
  EXPECT_EQ(1, t->ItemCount());
}

TEST_F(MixMatch, CheapestOneFreeAndWholeUnitsOnly) {
  GroupEntry(1, 3, 5);
  Offer(1, 4, 0, 1, 3);
  auto t = Sale({500, 200, 300});
  RunMixMatch(*t, 0);
  ASSERT_EQ(4, t->ItemCount());
  const item5_def& free = *t->GetItem(2);   // after the line of the free unit
  EXPECT_EQ(3001u, free.PluID);
  EXPECT_EQ(-200, free.Amount);
  EXPECT_FLOAT_EQ(0.0f, free.Quantity);

  Sql("DELETE FROM MixMatchPlus");
  Offer(2, 2, 500, 1, 3);
  CMixMatchControl::ResetAll();
  auto u = Sale({300});
  u->GetItem(0)->Quantity = 2.7f;   // two whole units: the bucket of three stays short
  u->GetItem(0)->Amount = 810;
  RunMixMatch(*u, 0);
  EXPECT_EQ(1, u->ItemCount());
}

TEST_F(MixMatch, BreakdownRecordsShareTheDealValue) {
  GroupEntry(1, 3, 5);
  Offer(1, 2, 500, 1, 2);
  WriteSettings("MMACTIONS_BREAKDOWN=2\r\n");
  auto t = Sale({300, 400});
  RunMixMatch(*t, 0);
  ASSERT_EQ(2, t->MMCount());
  EXPECT_EQ(86, t->GetMMResult(0)->Share);    // 200 x 300 / 700
  EXPECT_EQ(114, t->GetMMResult(1)->Share);   // the last takes the rest
  EXPECT_EQ(400, t->GetMMResult(1)->Value);
  EXPECT_EQ(t->GetItem(2)->MMGroup, t->GetMMResult(0)->Breakdown);

  CMixMatchControl::GX gx;   // contributions worth nothing: the last one takes the whole value
  gx.value = 150;
  gx.parts.resize(2);
  gx.parts[0].plu = 1;
  gx.parts[1].plu = 2;
  CMixMatchControl::Apportion(gx);
  ASSERT_EQ(2u, gx.parts.size());
  EXPECT_EQ(0, gx.parts[0].share);
  EXPECT_EQ(150, gx.parts[1].share);
}

TEST_F(MixMatch, ManualAndTransactionActivation) {
  GroupEntry(1, 3, 5);
  Offer(1, 2, 500, 1, 2, 1);   // time plan or by hand
  Offer(2, 2, 500, 1, 2, 2);   // by hand only
  auto t = Sale({300, 400});
  CMixMatchControl control(*t);
  int how = -1;
  EXPECT_EQ(0, control.IsOfferActive(2, 2, &how));
  CMixMatchControl::SetManual(0, 1);
  EXPECT_NE(0, control.IsOfferActive(1, 1, &how));
  EXPECT_EQ(3, how);
  EXPECT_NE(0, control.IsOfferActive(2, 2, &how));
  const int version = CMixMatchControl::ManualVersion();
  CMixMatchControl::SetManual(2, 1);
  CMixMatchControl::SetManual(2, 2);   // already on: nothing changes
  EXPECT_EQ(version + 1, CMixMatchControl::ManualVersion());
  CMixMatchControl::SetManual(0, 0);   // clears every manual activation
  EXPECT_EQ(0, control.IsOfferActive(2, 2, &how));

  std::string message;
  ASSERT_EQ(1, control.SetTranActivation(2, true, &message, 0));
  EXPECT_EQ(syspl::kOffer + 2, t->GetItem(0)->PluID);
  EXPECT_EQ(0, control.SetTranActivation(2, true, &message, 0));
  EXPECT_EQ("MM Offer 2 is already ON\nfor this transaction", message);
  EXPECT_NE(0, control.IsOfferActive(2, 2, &how));
  EXPECT_EQ(4, how);
  RunMixMatch(*t, 0);
  EXPECT_EQ(-200, t->GetLastItem()->Amount);
  EXPECT_EQ(2, t->GetLastItem()->MMNo);

  // Another sale does not take the offer switched on in this one.
  auto other = Sale({300, 400});
  other->head.TrnNo = (3u << 24) | 71u;
  RunMixMatch(*other, 0);
  EXPECT_EQ(2, other->ItemCount());
}

}  // namespace
