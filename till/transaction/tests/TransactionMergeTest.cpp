// Merging one open bill into another, moving lines of a seat and shares of an N-way split to a split
// transaction, and the authorisation events of a sale.
#include "till/transaction/tests/SaleTestSupport.h"
#include "till/transaction/tests/TrnTestSupport.h"

using namespace saletest;
using namespace itemflags;

using TransactionMerge = SaleTest;

namespace {
// A line of the merge tests: the shared test line on a seat.
item5_def MergeLine(uint64_t plu, int32_t amount, float qty = 1.0f, uint16_t seat = 0) {
  // The amount is for the whole line, not for one unit: MergeLine(2, 1000, 3) is three units worth
  // 1000 together. Seat 0, the default, leaves the line on no seat of its own.
  item5_def it = trntest::MakeItem(plu, amount, qty);
  it.Seat = seat;
  return it;
}
}  // namespace

// One payment on the target is enough for a refusal, even though 900 of its 1000 is still due. A
// payment on the other bill does not block a merge, as the next test shows.
TEST_F(TransactionMerge, MergeIntoABillWithPaymentsChangesNeither) {
  auto target = Begun(12);
  auto other = Begun(14);
  ASSERT_TRUE(target->AddItem(MergeLine(1, 1000)));
  ASSERT_TRUE(other->AddItem(MergeLine(2, 500)));
  ASSERT_TRUE(target->AddPayment(1, 100, 0, 0));
  ASSERT_TRUE(target->Save(0));
  ASSERT_TRUE(other->Save(0));
  // Both files are read after their saves, so a refused merge that still wrote to either bill
  // would show as changed bytes.
  const std::string targetFile = root_->Read("DATA/TRN8/03000001.TRN");
  const std::string otherFile = root_->Read("DATA/TRN8/03000002.TRN");
  EXPECT_FALSE(target->Merge(*other));
  EXPECT_EQ(trnerr::kMergeNotOpen, target->LastError);
  EXPECT_EQ(1, target->ItemCount());
  EXPECT_EQ(1, other->ItemCount());
  EXPECT_EQ(targetFile, root_->Read("DATA/TRN8/03000001.TRN"));
  EXPECT_EQ(otherFile, root_->Read("DATA/TRN8/03000002.TRN"));

  // A transaction that was never begun is refused with the same error as one holding payments. The
  // other bill still has its line here, so the refusal comes from the target's state.
  CTransaction notBegun;
  EXPECT_FALSE(notBegun.Merge(*other));
  EXPECT_EQ(trnerr::kMergeNotOpen, notBegun.LastError);
}

TEST_F(TransactionMerge, MergedAwayBillPointsAtItsTarget) {
  auto target = Begun(12);
  auto other = Begun(14);
  target->head.ncovers = 2;
  other->head.ncovers = 3;
  ASSERT_TRUE(target->AddItem(MergeLine(1, 1000)));
  ASSERT_TRUE(other->AddItem(MergeLine(2, 500)));
  ASSERT_TRUE(other->AddItem(MergeLine(3, 250)));
  other->SetItemText("no ice", 1);
  ASSERT_TRUE(other->AddPayment(1, 300, 0, 0));
  // Moving the stamp back by 60 makes it differ from the time of the merge, so a payment stamped
  // afresh on its way over would be noticed.
  const uint32_t paidAt = other->GetPayment(0)->DateTime - 60;
  other->GetPayment(0)->DateTime = paidAt;   // stamps of the stored payment travel with it
  other->GetPayment(0)->CardData178[2] = 0x42;
  ASSERT_TRUE(target->Merge(*other));
  ASSERT_EQ(3, target->ItemCount());
  // MergedFrom holds the whole transaction number of the bill the line came from: 3 in the top
  // byte and 2 below it, the number that names file 03000002.
  EXPECT_EQ((3u << 24) | 2u, target->GetItem(1)->MergedFrom);
  EXPECT_STREQ("no ice", target->GetFreeText(target->GetItem(2)->FreeText));
  EXPECT_EQ(5, target->head.ncovers);
  ASSERT_EQ(1, target->PaymentCount());
  EXPECT_EQ(300, target->GetPayment(0)->Amount);
  EXPECT_EQ(paidAt, target->GetPayment(0)->DateTime);
  EXPECT_EQ(0x42, target->GetPayment(0)->CardData178[2]);
  // 1000 + 500 + 250; the payment of 300 that moved across does not lower the total.
  EXPECT_EQ(1750, target->head.TotValue);

  // The merged bill ends empty but complete, without having been paid off, and SuppInfo1 leads
  // from it to the bill that took its lines.
  EXPECT_EQ(1, other->head.SuppInfo0);
  EXPECT_EQ(target->head.TrnNo, other->head.SuppInfo1);
  EXPECT_EQ(0, other->ItemCount());
  EXPECT_EQ(0, other->PaymentCount());
  EXPECT_TRUE(other->IsComplete());
}

TEST_F(TransactionMerge, MergeItemsAndTheLineLimit) {
  auto target = Begun();
  auto other = Begun();
  // 999 lines and one from the other bill make exactly 1000, which is still accepted. The next
  // merge starts from a full bill and must fail with the limit error.
  for (int i = 0; i < 999; ++i) ASSERT_TRUE(target->AddItem(MergeLine(1, 10)));
  ASSERT_TRUE(other->AddItem(MergeLine(2, 20)));
  ASSERT_TRUE(target->MergeItemsRaw(*other));
  EXPECT_EQ(1000, target->ItemCount());
  EXPECT_EQ(other->head.TrnNo, target->GetLastItem()->MergedFrom);
  EXPECT_FALSE(target->MergeItems(*other));
  EXPECT_EQ(trnerr::kMergeItemLimit, target->LastError);
}

TEST_F(TransactionMerge, SeatAndNWaySplitShares) {
  auto bill = Begun(12);
  auto seat2 = Begun(12);
  ASSERT_TRUE(bill->AddItem(MergeLine(1, 600, 1, 2)));   // seat 2
  ASSERT_TRUE(bill->AddItem(MergeLine(2, 1000, 3)));     // shared: three ways
  item5_def excluded = MergeLine(3, 90);
  excluded.PluFlags |= kNotDiscountable;
  ASSERT_TRUE(bill->AddItem(excluded));
  // Set before the split, so that the new transaction can be seen to take the drawer over from the
  // bill.
  bill->head.PayDrawer = 2;
  // With a seat and no number of ways, the lines of that seat move whole: the 600 leaves the bill,
  // which drops from three lines to two.
  ASSERT_TRUE(bill->SplitItems(*seat2, 2, 0));
  ASSERT_EQ(1, seat2->ItemCount());
  EXPECT_EQ(600, seat2->head.TotValue);
  EXPECT_EQ(2, seat2->head.SplitSeat);
  EXPECT_EQ(bill->head.TrnNo, seat2->head.trnsplit);
  EXPECT_EQ(2, seat2->head.PayDrawer);
  EXPECT_EQ(2, bill->ItemCount());

  int32_t shares[3] = {};
  // Seat 0 with 3 ways takes one share per call, each into a fresh transaction. The bill keeps
  // count between the calls, so their order decides which share gets the odd cent: 333 + 334 + 333
  // = 1000, with nothing lost to rounding.
  for (int k = 0; k < 3; ++k) {
    auto part = Begun(12);
    ASSERT_TRUE(bill->SplitItems(*part, 0, 3));
    ASSERT_EQ(1, part->ItemCount());
    EXPECT_FLOAT_EQ(1.0f, part->GetItem(0)->Quantity);
    shares[k] = part->head.TotValue;
  }
  EXPECT_EQ(333, shares[0]);
  EXPECT_EQ(334, shares[1]);
  EXPECT_EQ(333, shares[2]);
  // The shared line stays on the bill at amount 0 after its last share has gone, and SplitByD
  // still tells how many ways it was split.
  EXPECT_EQ(0, bill->GetItem(0)->Amount);
  EXPECT_EQ(0, bill->GetItem(0)->SplitByN);   // every share taken
  EXPECT_EQ(3, bill->GetItem(0)->SplitByD);
  EXPECT_EQ(3, bill->head.SplitWays);
  EXPECT_EQ(90, bill->head.TotValue);   // the excluded line stays whole
  EXPECT_NE(0, bill->head.ExportFlags & trnflags::kExportSeatSplit);

  CTransaction notBegun;
  EXPECT_FALSE(bill->SplitItems(notBegun, 0, 2));
}

TEST_F(TransactionMerge, AuthorisationEventsWaitForTheLiveSale) {
  CTransaction live(1);
  // The sale has a number but has not begun, so the event goes to a pending list outside the
  // transaction and its own count stays 0.
  ASSERT_TRUE(live.AddAuthEvent(9, 0x161));
  EXPECT_EQ(0, live.AuthCount());
  EXPECT_EQ(1u, tranenv::PendingAuthEvents().size());
  live.SetTrnNo(0);
  live.head.SrvNo = 7;
  ASSERT_TRUE(live.Begin(0));
  EXPECT_EQ(1, live.AuthCount());   // the save moved the waiting event in
  ASSERT_TRUE(live.AddAuthEvent(9, 0x162));
  EXPECT_EQ(2, live.AuthCount());
  EXPECT_EQ(0, live.GetAuthEvent(1)->ItemCount);
  EXPECT_EQ(9, live.GetAuthEvent(1)->Server);
  // No Save is called after the second event, so finding both in the file shows that AddAuthEvent
  // wrote the sale itself.
  CTransaction back(live.head.TrnNo);
  ASSERT_TRUE(back.Load(0));
  EXPECT_EQ(2, back.AuthCount());   // saved with SAVEONAUTH
}
