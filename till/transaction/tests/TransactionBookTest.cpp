// The cleared transaction, accessors, list limits, item list edits, void marks, reasons, prepayments,
// seats, print groups, transaction-number texts and split shares.
#include "till/transaction/tests/TrnTestSupport.h"

using namespace trntest;
using namespace itemflags;

using TransactionBook = TranTest;

namespace {
// Item list of PLUs 0..n-1 with no changed marks.
void FillPlus(CTransaction& t, int n) {
  // The PLU equals the starting position, so a list of PLUs shows directly where each line has
  // gone.
  for (int i = 0; i < n; ++i) {
    item5_def it = MakeItem(static_cast<uint64_t>(i), 100);
    t.AppendItem(it);
  }
}
std::vector<uint64_t> PluOrder(const CTransaction& t) {
  std::vector<uint64_t> v;
  for (int i = 0; i < t.ItemCount(); ++i) v.push_back(t.GetItem(i)->PluID);
  return v;
}
}  // namespace

TEST_F(TransactionBook, FreshlyClearedTransaction) {
  CTransaction t(kTrnNo);
  EXPECT_EQ(0xAA18, t.head.StructVersion);
  EXPECT_EQ(3, t.head.Till);
  EXPECT_EQ(1700000000u, t.head.TradingDate);
  EXPECT_NE(0, t.head.ModeFlags & trnflags::kXmlUpdatePending);
  EXPECT_EQ(1u, t.ext.NextLineSeq);
  EXPECT_EQ(0, t.head.sessionID);
  // One sum covers all the lists: counts do not go below zero, so a total of 0 means that each
  // list is empty.
  EXPECT_EQ(0, t.ItemCount() + t.PaymentCount() + t.PrepaymentCount() + t.ReasonCount() + t.AuthCount() +
                   t.MMCount() + t.GetFreeTextCount());
  EXPECT_EQ(0, t.Started());
  EXPECT_EQ(0, t.SeatsInUse());
  for (int c = 0; c < 99; ++c) EXPECT_EQ(0, t.GetPrintGroup(c) + t.GetPrintGroup2(c));
  EXPECT_EQ(-1, t.eftpend.payment.VatCreditBand);
  EXPECT_EQ(CTransaction::TrnFileName(kTrnNo), t.FileName());
  EXPECT_TRUE(t.IsLive() == false);
  // Number 1 denotes the live transaction; an ordinary number such as kTrnNo does not.
  EXPECT_TRUE(CTransaction(1).IsLive());
}

TEST_F(TransactionBook, AccessorsOutsideTheListGiveNothing) {
  CTransaction t(kTrnNo);
  FillPlus(t, 2);
  t.SetItemText("text", 0);
  EXPECT_EQ(nullptr, t.GetItem(-1));
  EXPECT_EQ(nullptr, t.GetItem(2));
  EXPECT_NE(nullptr, t.GetItem(1));
  // Free texts are numbered from 1, so 0 can stand for "no text" in an item. The text set above is
  // number 1, while items and payments count from 0.
  EXPECT_EQ(nullptr, t.GetFreeText(0));
  EXPECT_EQ(nullptr, t.GetFreeText(2));
  EXPECT_STREQ("text", t.GetFreeText(1));
  EXPECT_EQ(nullptr, t.GetPayment(0));
  EXPECT_EQ(nullptr, t.GetPrepayment(0));
  EXPECT_EQ(nullptr, t.GetAuthEvent(0));
  EXPECT_EQ(nullptr, t.GetMMResult(0));
  // The accessors that return numbers have no null to give: the time plan answers -1, the seat and
  // print group tables 0.
  EXPECT_EQ(-1, t.GetPromoTimePlan(0));
  EXPECT_EQ(0, t.GetSeatUsed(100));
  EXPECT_EQ(0, t.GetPrintGroup2(99));
  // With no owner till set the answer is till 3; a value in OwnerTill takes precedence.
  EXPECT_EQ(3u, t.GetOwnerTill());
  t.head.OwnerTill = 8;
  EXPECT_EQ(8u, t.GetOwnerTill());
}

TEST_F(TransactionBook, PaymentAndItemLimitsAreRefusedNotIgnored) {
  CTransaction t(kTrnNo);
  t.head.TillActive = 3;
  t.head.SrvNo = 12;
  // The list holds 101 payments. The 102nd is refused with an error code, and both the list and
  // the count in the header keep their size.
  for (int i = 0; i < 101; ++i) ASSERT_TRUE(t.AppendPayment(MakePayment(1, 1)));
  EXPECT_FALSE(t.AppendPayment(MakePayment(1, 1)));
  EXPECT_EQ(trnerr::kListFull, t.LastError);
  EXPECT_EQ(101, t.PaymentCount());
  EXPECT_EQ(101, t.head.npayms);
  // AppendPayment stamps the record from the header: TillActive becomes TillNo and SrvNo becomes
  // PaySrvNo. Shift and time are filled in as well.
  EXPECT_EQ(3, t.GetPayment(0)->TillNo);
  EXPECT_EQ(12, t.GetPayment(0)->PaySrvNo);
  EXPECT_EQ(2, t.GetPayment(0)->ShiftID);
  EXPECT_NE(0u, t.GetPayment(0)->DateTime);

  FillPlus(t, 1000);
  EXPECT_FALSE(t.AppendItem(MakeItem(1, 1)));
  EXPECT_EQ(1000, t.ItemCount());
  // Reset first, so that the code checked below must come from InsertItem and not from the refused
  // append.
  t.LastError = 0;
  EXPECT_EQ(0, t.InsertItem(MakeItem(1, 1), 0));
  EXPECT_EQ(trnerr::kListFull, t.LastError);
}

TEST_F(TransactionBook, InsertItemStampsNewLinesAndMarksTheRestChanged) {
  CTransaction t(kTrnNo);
  t.head.SrvNo = 6;
  FillPlus(t, 3);
  // With three items the positions 0 to 3 are valid, 3 meaning behind the last one. 4 and -1 are
  // refused and leave the list as it was.
  EXPECT_EQ(0, t.InsertItem(MakeItem(9, 1), 4));
  EXPECT_EQ(trnerr::kBadPosition, t.LastError);
  EXPECT_EQ(0, t.InsertItem(MakeItem(9, 1), -1));
  item5_def fresh = MakeItem(9, 1);
  // Cleared so that the till number found after the insertion can only be the stamp.
  fresh.TillID = 0;
  ASSERT_EQ(1, t.InsertItem(fresh, 1));
  EXPECT_EQ((std::vector<uint64_t>{0, 9, 1, 2}), PluOrder(t));
  EXPECT_EQ(3, t.GetItem(1)->TillID);
  EXPECT_EQ(6, t.GetItem(1)->ServerID);
  EXPECT_EQ(2, t.GetItem(1)->ShiftID);
  // Item 0 keeps its place and its mark stays clear. The new line and the two that moved down are
  // marked as changed.
  EXPECT_EQ(0, t.GetItem(0)->ItemFlags & kChanged);
  for (int i = 1; i < 4; ++i) EXPECT_NE(0, t.GetItem(i)->ItemFlags & kChanged);
  ASSERT_EQ(1, t.InsertItem(MakeItem(7, 1), 4));   // at the count: appends
  EXPECT_EQ(7u, t.GetItem(4)->PluID);
  EXPECT_EQ(5, t.head.nitems);
}

// MoveItems takes the start, the destination and the length of a block. The destination is a
// position in the list before the move, and the result is 1 only when the order has changed.
// Moving items 2 and 3 to 6 puts them before old item 6, at positions 4 and 5.
TEST_F(TransactionBook, MoveItems) {
  struct Case {
    int s, d, n, result;
    std::vector<uint64_t> order;
  };
  const std::vector<uint64_t> same = {0, 1, 2, 3, 4, 5, 6, 7};
  const Case cases[] = {
      {2, 6, 2, 1, {0, 1, 4, 5, 2, 3, 6, 7}},   // forward: lands before the old item 6
      {2, 4, 2, 0, same},                        // right at the end of the block
      {2, 3, 2, 0, same},                        // inside the block
      {5, 1, 2, 1, {0, 5, 6, 1, 2, 3, 4, 7}},   // back
      {6, 8, 2, 0, same},                        // forward to the end needs d > s + n
      {5, 8, 2, 1, {0, 1, 2, 3, 4, 7, 5, 6}},
      {7, 7, 1, 0, same},
      {-1, 3, 1, 0, same},
      {7, 2, 2, 0, same},                        // block beyond the list
      {1, 9, 1, 0, same},
      {1, 5, 0, 0, same},
  };
  for (const Case& c : cases) {
    CTransaction t(kTrnNo);
    FillPlus(t, 8);
    EXPECT_EQ(c.result, t.MoveItems(c.s, c.d, c.n)) << c.s << " " << c.d << " " << c.n;
    EXPECT_EQ(c.order, PluOrder(t)) << c.s << " " << c.d << " " << c.n;
    if (c.result) {
      const int low = std::min(c.s, c.d);
      // The marks run from the lower of the two positions to the end of the list. For the move
      // from 2 to 6 that includes items 6 and 7, which have kept their places.
      for (int i = 0; i < 8; ++i) EXPECT_EQ(i >= low, (t.GetItem(i)->ItemFlags & kChanged) != 0) << i;
    }
  }
}

TEST_F(TransactionBook, VoidMarksFollowTheStateOfTheBill) {
  struct Case {
    const char* name;
    uint16_t itemFlags, stateFlags, extraFlags, voidFlags;
  };
  // Each state adds its own bit independently of the others, so the last case expects all three
  // together.
  const Case cases[] = {
      {"plain", 0, 0, 0, 0},
      {"after kitchen", kSentKitchen, 0, 0, kVoidAfterKP},
      {"after bill", 0, trnflags::kBillPrinted, 0, kVoidAfterBill},
      {"lock override", 0, 0, trnflags::kLockOverride, kVoidAfterLockOverride},
      {"all", kSentKitchen, trnflags::kBillPrinted, trnflags::kLockOverride,
       kVoidAfterKP | kVoidAfterBill | kVoidAfterLockOverride},
  };
  for (const Case& c : cases) {
    CTransaction t(kTrnNo);
    t.head.SrvNo = 21;
    t.head.StateFlags = c.stateFlags;
    t.head.ExtraFlags = c.extraFlags;
    item5_def it = MakeItem(1, 100);
    it.ItemFlags = c.itemFlags;
    // Zero, so that the time found after voiding must have been set by SetItemVoid, just as server
    // 21 comes from the header.
    it.DateTime = 0;
    t.AppendItem(it);
    t.SetItemVoid(0, true);
    const item5_def& v = *t.GetItem(0);
    EXPECT_TRUE(IsVoid(v)) << c.name;
    // Only the three state bits are compared, so other bits in VoidFlags do not matter here. After
    // the void is taken back the whole field has to be 0.
    EXPECT_EQ(c.voidFlags, v.VoidFlags & (kVoidAfterKP | kVoidAfterBill | kVoidAfterLockOverride)) << c.name;
    EXPECT_EQ(21, v.ServerID);
    EXPECT_NE(0u, v.DateTime);
    EXPECT_NE(0, v.ItemFlags & kChanged);
    t.SetItemVoid(0, false);
    EXPECT_FALSE(IsVoid(*t.GetItem(0)));
    EXPECT_EQ(0, t.GetItem(0)->VoidFlags) << c.name;
  }
  CTransaction t(kTrnNo);
  t.SetItemVoid(3, true);   // out of range: ignored
  EXPECT_EQ(0, t.ItemCount());
}

TEST_F(TransactionBook, ReasonsPerSlotAndForTheTransaction) {
  CTransaction t(kTrnNo);
  FillPlus(t, 2);
  ASSERT_EQ(1, t.SetReason(1, 0, 10, "first text"));
  // A second reason for the same slot overwrites the first record, so the count stays at 1.
  // ReasonIx counts from 1, which leaves 0 for a slot without a reason.
  ASSERT_EQ(1, t.SetReason(1, 0, 11, "second text"));
  EXPECT_EQ(1, t.ReasonCount());
  EXPECT_EQ(1, t.GetItem(0)->ReasonIx[0]);
  int number = 0;
  std::string text;
  ASSERT_EQ(1, t.GetReason(1, 0, &number, &text));
  EXPECT_EQ(11, number);
  EXPECT_EQ("second text", text);

  ASSERT_EQ(1, t.SetReason(6, 1, 30, std::string(50, 'w')));   // wastage: slot 4
  // Types do not map straight to slots: type 6 uses index 3 and type 5 index 4, while type 1 uses
  // index 0.
  EXPECT_EQ(2, t.GetItem(1)->ReasonIx[3]);
  ASSERT_EQ(1, t.GetReason(6, 1, &number, &text));
  // The text is cut to 40 characters; the call still succeeds.
  EXPECT_EQ(std::string(40, 'w'), text);
  ASSERT_EQ(1, t.SetReason(5, 1, 31, "promo"));
  EXPECT_EQ(3, t.GetItem(1)->ReasonIx[4]);

  EXPECT_EQ(0, t.GetReason(4, 0, &number, &text));   // type 4 reads the transaction's own reason
  EXPECT_EQ(0, number);
  // For type 4 the item number plays no part: it is written here with -1 and read back below with
  // 1. The index is kept in ext instead of in an item.
  ASSERT_EQ(1, t.SetReason(4, -1, 40, "till reason"));
  EXPECT_EQ(4, t.ext.ReasonIx);
  ASSERT_EQ(1, t.GetReason(4, 1, &number, &text));
  EXPECT_EQ(40, number);

  // The item types need an existing item, so -1 and 5 are refused, and so are the types 0 and 7.
  EXPECT_EQ(0, t.SetReason(1, -1, 1, "x"));
  EXPECT_EQ(0, t.SetReason(7, 0, 1, "x"));
  EXPECT_EQ(0, t.SetReason(1, 5, 1, "x"));
  EXPECT_EQ(0, t.ClearReason(0, 0));
  // Clearing sets the item's index back to 0, and a later read fails and empties the caller's text
  // instead of leaving the old one there.
  EXPECT_EQ(1, t.ClearReason(6, 1));
  EXPECT_EQ(0, t.GetItem(1)->ReasonIx[3]);
  EXPECT_EQ(0, t.GetReason(6, 1, &number, &text));
  EXPECT_EQ("", text);
}

TEST_F(TransactionBook, PrepaymentsRemovedByTextOrKey) {
  CTransaction t(kTrnNo);
  payment3_def text = MakePayment(2, 100);
  text.pymtype = payflags::kTypePrepayText;
  FixedSet(text.Text, "BOOKING 7");
  payment3_def dep = MakePayment(2, 200);
  dep.pymtype = payflags::kTypeDeposit;
  dep.DepositID = 31;
  payment3_def split = MakePayment(2, 300);
  split.PayFlags = payflags::kSplitBill;
  t.AddPrepayment(text);
  t.AddPrepayment(dep);
  t.AddPrepayment(split);
  // The result is 1 although nothing matched, so only the count tells whether a prepayment was
  // removed.
  EXPECT_EQ(1, t.RemovePrepaymentsByText("BOOKING 8"));
  EXPECT_EQ(3, t.PrepaymentCount());
  EXPECT_EQ(1, t.RemovePrepaymentsByText("BOOKING 7"));
  EXPECT_EQ(2, t.PrepaymentCount());
  // Key 0 takes out the split bill prepayment, which has no deposit number, and leaves deposit 31
  // alone.
  EXPECT_EQ(1, t.RemovePrepaymentsByKey(0));
  ASSERT_EQ(1, t.PrepaymentCount());
  EXPECT_EQ(31u, t.GetPrepayment(0)->DepositID);
  EXPECT_EQ(1, t.RemovePrepaymentsByKey(31));
  EXPECT_EQ(0, t.PrepaymentCount());
  EXPECT_EQ(0, t.head.nprepay);
}

TEST_F(TransactionBook, SettlePrepaymentsAppendsOnlyUnpaidDeposits) {
  CTransaction t(kTrnNo);
  // An empty list counts as success.
  EXPECT_EQ(1, t.SettlePrepayments());
  payment3_def a = MakePayment(4, 500);
  a.pymtype = payflags::kTypeDeposit;
  a.DepositID = 1;
  payment3_def b = a;
  b.DepositID = 2;
  b.Amount = 700;
  t.AddPrepayment(a);
  t.AddPrepayment(b);
  // Deposits are matched by DepositID. Number 1 is already among the payments and is dropped
  // without a second entry, so the two payments at the end are deposits 1 and 2.
  t.AppendPayment(a);   // deposit 1 already paid
  ASSERT_EQ(1, t.SettlePrepayments());
  EXPECT_EQ(0, t.PrepaymentCount());
  ASSERT_EQ(2, t.PaymentCount());
  EXPECT_EQ(2u, t.GetPayment(1)->DepositID);
  EXPECT_EQ(700, t.GetPayment(1)->Amount);
}

TEST_F(TransactionBook, SettlePrepaymentsKeepsWhatTheFullPaymentListRefuses) {
  CTransaction t(kTrnNo);
  // Fills the payment list to its limit of 101, so that settling has no room left.
  for (int i = 0; i < 101; ++i) t.AppendPayment(MakePayment(1, 1));
  payment3_def pre = MakePayment(4, 500);
  pre.pymtype = payflags::kTypeDeposit;
  pre.DepositID = 9;
  t.AddPrepayment(pre);
  EXPECT_EQ(0, t.SettlePrepayments());
  EXPECT_EQ(trnerr::kListFull, t.LastError);
  // A prepayment that cannot be appended stays in its list, so a failed settlement does not lose
  // the deposit.
  ASSERT_EQ(1, t.PrepaymentCount());
  EXPECT_EQ(9u, t.GetPrepayment(0)->DepositID);
}

TEST_F(TransactionBook, PendingAuthorisationEventsMoveIntoTheLiveTransactionAtSave) {
  AuthEvent_def ev;
  ev.Server = 5;
  ev.FuncValue = 97;
  // The pending events wait in a list outside any transaction, and a successful Save of an
  // ordinary transaction leaves them there.
  tranenv::PendingAuthEvents().push_back(ev);
  CTransaction other(kTrnNo);
  other.SetStarted(1);
  ASSERT_TRUE(other.Save());
  EXPECT_EQ(0, other.AuthCount());   // only the live transaction takes them

  CTransaction live(1);
  // The live transaction is saved under the file name of kTrnNo, which is why loading kTrnNo below
  // reads the event back.
  live.SetFileName(CTransaction::TrnFileName(kTrnNo));
  live.SetStarted(1);
  ASSERT_TRUE(live.Save());
  ASSERT_EQ(1, live.AuthCount());
  EXPECT_EQ(97, live.GetAuthEvent(0)->FuncValue);
  // The list is emptied by the save, so a later one cannot add the same events again.
  EXPECT_TRUE(tranenv::PendingAuthEvents().empty());
  CTransaction back(kTrnNo);
  ASSERT_TRUE(back.Load());
  EXPECT_EQ(1, back.AuthCount());
}

TEST_F(TransactionBook, TimePlanValuesOfDeferredPromotionLines) {
  CTransaction t(kTrnNo);
  FillPlus(t, 3);
  t.GetItem(1)->PromoFlags = kDeferredPromo;
  t.GetItem(2)->PromoValue = 77;
  EXPECT_EQ(1, t.ApplyOwnTimePlanFlags());   // no table: nothing changes
  EXPECT_EQ(100, t.GetItem(1)->Amount);
  EXPECT_EQ(77, t.GetItem(2)->PromoValue);
  t.PromoWorkBuffer() = {0, -150, 0};
  EXPECT_EQ(1, t.ApplyOwnTimePlanFlags());
  EXPECT_EQ(0, t.GetItem(1)->Amount);
  EXPECT_EQ(0, t.GetItem(1)->Price);
  EXPECT_EQ(-150, t.GetItem(1)->PromoValue);
  EXPECT_EQ(0, t.GetItem(2)->PromoValue);
  t.FreeBuffers();
  EXPECT_TRUE(t.PromoWorkBuffer().empty());
}

TEST_F(TransactionBook, MixAndMatchRecordsReplacedAndCopiedForASplit) {
  CTransaction t(kTrnNo);
  GXResult kept;
  kept.MMNo = 1;
  kept.Origin = 1;
  GXResult engine;
  engine.MMNo = 2;
  t.AppendMMResult(kept);
  t.AppendMMResult(engine);
  GXResult fresh;
  fresh.MMNo = 3;
  // The record with Origin 1 survives and the others give way to the new ones. The result says
  // whether the number of records changed: 2 to 2 is false, 2 to 1 below is true.
  EXPECT_FALSE(t.ReplaceMMRecords({fresh}));   // 2 before, 2 after
  ASSERT_EQ(2, t.MMCount());
  EXPECT_EQ(1, t.GetMMResult(0)->MMNo);
  EXPECT_EQ(3, t.GetMMResult(1)->MMNo);
  EXPECT_TRUE(t.ReplaceMMRecords({}));
  EXPECT_EQ(1u, t.ext.nMM);

  CTransaction part(kTrnNo);
  // Only the record with Origin 1 is left to copy by now. The copy notes the number of parts in
  // SplitWays.
  part.CopyMMRecordsForSplit(t, 3);
  ASSERT_EQ(1, part.MMCount());
  EXPECT_EQ(1, part.GetMMResult(0)->Origin);
  EXPECT_EQ(3, part.GetMMResult(0)->SplitWays);
}

TEST_F(TransactionBook, SeatListCountsSeatsUpTo99) {
  CTransaction t(kTrnNo);
  FillPlus(t, 5);
  EXPECT_FALSE(t.BuildSeatList(false));
  t.GetItem(0)->Seat = 99;
  t.GetItem(1)->Seat = 3;
  t.GetItem(2)->Seat = 3;
  t.GetItem(3)->Seat = 7;
  t.GetItem(3)->LineFlags = kVoid;
  // Seat 100 is beyond the table and the line on seat 7 is void, so neither counts. Seat 3 appears
  // on two lines but is one seat, which gives 2 seats with 99.
  t.GetItem(4)->Seat = 100;
  EXPECT_TRUE(t.BuildSeatList(false));
  EXPECT_EQ(2, t.SeatsInUse());
  EXPECT_EQ(1, t.GetSeatUsed(99));
  EXPECT_EQ(1, t.GetSeatUsed(3));
  EXPECT_EQ(0, t.GetSeatUsed(7));
  EXPECT_TRUE(t.BuildSeatList(true));
}

TEST_F(TransactionBook, PrintGroupsAndPrintCategory) {
  CTransaction t(kTrnNo);
  FillPlus(t, 4);
  t.GetItem(0)->ProdCat = 2;
  t.GetItem(1)->ProdCat = 5;
  t.GetItem(1)->ItemFlags = kSentKitchen;
  t.GetItem(2)->ProdCat = 2;
  t.GetItem(2)->Promotion = 4;
  t.GetItem(3)->ProdCat = 98;
  t.BuildPrintGroups();
  EXPECT_EQ(1, t.GetPrintGroup(2));
  EXPECT_EQ(1, t.GetPrintGroup(98));
  EXPECT_EQ(1, t.GetPrintGroup2(5));

  // The argument counts from 1 and the stored category from 0, so 8 becomes 7. The former category
  // moves to PrintCat, and the flag records the replacement.
  EXPECT_EQ(2, t.SetPrintCategory(8));   // lines 0 and 3; not the kitchen-sent or promotion line
  EXPECT_EQ(7, t.GetItem(0)->ProdCat);
  EXPECT_EQ(2, t.GetItem(0)->PrintCat);
  EXPECT_NE(0, t.GetItem(0)->PluFlags & kPrintCatReplaced);
  EXPECT_EQ(5, t.GetItem(1)->ProdCat);
  // SetPrintCategory has already rebuilt the groups, as BuildPrintGroups is not called again
  // before these checks.
  EXPECT_EQ(1, t.GetPrintGroup(7));
  EXPECT_EQ(1, t.GetPrintGroup2(2));     // by the category before the replacement
  EXPECT_EQ(1, t.GetPrintGroup2(98));
  EXPECT_EQ(0, t.GetPrintGroup2(7));
  EXPECT_EQ(0, t.SetPrintCategory(8));   // already there
}

TEST_F(TransactionBook, InheritedCategoriesAndMixAndMatchLineRemoval) {
  CTransaction t(kTrnNo);
  FillPlus(t, 4);
  t.GetItem(0)->ProdCat = 6;
  t.GetItem(0)->DspMask = 0x0C06;
  t.GetItem(1)->LineFlags = kMixMatch;
  t.GetItem(1)->ProdCat = 9;
  // -1 asks for the category of the main line above. The mix and match line in between is passed
  // over, so the result is 6 and not 9.
  t.GetItem(2)->ProdCat = -1;
  t.GetItem(3)->PluFlags = kCategoryInherited;
  t.GetItem(3)->ProdCat = 1;
  t.RecomputeInheritedCategories();
  EXPECT_EQ(6, t.GetItem(2)->ProdCat);
  // The mask keeps bits 1 to 9, the part compared here: 0x0C06 & 0x3FE = 0x006.
  EXPECT_EQ(0x0006u, t.GetItem(2)->DspMask & 0x3FEu);
  EXPECT_NE(0, t.GetItem(2)->PluFlags & kCategoryInherited);
  EXPECT_EQ(6, t.GetItem(3)->ProdCat);   // line 2 is itself a main line now

  item5_def lone = MakeItem(1, 1);
  lone.ProdCat = -1;
  CTransaction empty(kTrnNo);
  empty.InheritCategory(lone, 0);
  // With no line above to inherit from, the category becomes 0 and does not stay at -1.
  EXPECT_EQ(0, lone.ProdCat);

  t.RemoveMMLines();
  EXPECT_EQ((std::vector<uint64_t>{0, 2, 3}), PluOrder(t));
  EXPECT_EQ(3, t.head.nitems);
}

TEST_F(TransactionBook, ItemTextsAndTheirLimit) {
  CTransaction t(kTrnNo);
  FillPlus(t, 2);
  // -1 means the last item. Setting its text again overwrites text 1 in place, so the count stays
  // at 1.
  t.SetItemText("first", -1);
  EXPECT_EQ(1, t.GetItem(1)->FreeText);
  t.SetItemText("changed", -1);
  EXPECT_EQ(1, t.GetFreeTextCount());
  EXPECT_STREQ("changed", t.GetFreeText(1));
  t.GetItem(0)->FreeText = 9;   // beyond the list: appended
  t.SetItemText("zero", 0);
  EXPECT_EQ(2, t.GetItem(0)->FreeText);
  EXPECT_STREQ("zero", t.GetFreeText(2));
  for (int k = 0; k < 300; ++k) t.AddFreeText("x");
  // Texts beyond the limit are dropped and the list stops growing.
  EXPECT_EQ(CTransaction::kMaxFreeTexts, t.GetFreeTextCount());
}

TEST(TransactionNumbers, FormatAndParse) {
  // The top byte is the till and the lower 24 bits are the running number, written as three and
  // six digits: (3 << 24) + 42 gives 003000042.
  EXPECT_EQ("003000042", CTransaction::FormatTrnNo(kTrnNo));
  EXPECT_EQ("255999999", CTransaction::FormatTrnNo((255u << 24) | 999999u));
  struct Case {
    const char* text;
    uint32_t n;
  };
  // Exactly nine digits are accepted, with a till of at most 255. Everything else gives 0,
  // including a sign, a letter or till 999.
  const Case cases[] = {{"003000042", kTrnNo}, {"123456789", (123u << 24) + 456789u}, {"12345678", 0},
                        {"1234567890", 0},     {"", 0},                            {"00a000001", 0},
                        {"999000001", 0},      {"-01000001", 0}};
  for (const Case& c : cases) EXPECT_EQ(c.n, CTransaction::ParseTrnNo(c.text)) << c.text;
  // The tools' form: the nine digits, else decimal with its zeros (never octal) or hexadecimal after 0x.
  const Case args[] = {{"001000001", (1u << 24) + 1u}, {"010", 10},          {"0x0100002A", 0x0100002Au},
                       {"16777217", 16777217u},        {"0X1f", 31},         {"4294967295", 0xFFFFFFFFu},
                       {"4294967296", 0},              {"12ab", 0},          {"0x", 0},
                       {"", 0},                        {"0x123456789", 0},   {"-5", 0}};
  for (const Case& c : args) EXPECT_EQ(c.n, CTransaction::ParseTrnNoArg(c.text)) << c.text;
}

TEST(TransactionSplitShares, IntegerFloatAndRotatingShares) {
  // 10 / 3 is 3 with 1 left over, and the first part takes the extra unit: 4 + 3 + 3 = 10.
  EXPECT_EQ(4, CTransaction::SplitIntShare(10, 3, 0));
  EXPECT_EQ(3, CTransaction::SplitIntShare(10, 3, 1));
  EXPECT_EQ(3, CTransaction::SplitIntShare(10, 3, 2));
  EXPECT_EQ(10, CTransaction::SplitIntShare(10, 0, 0));   // no parts: no division by zero
  const float third = 1.0f / 3.0f;
  EXPECT_EQ(third, CTransaction::SplitFloatShare(1.0f, 3, 0));
  // The last part takes what the others leave, so rounding does not change the total. The expected
  // value is computed in the same way because the comparison is exact.
  EXPECT_EQ(1.0f - (third + third), CTransaction::SplitFloatShare(1.0f, 3, 2));

  int start = 0;
  int32_t sum = 0;
  std::vector<int32_t> first, second;
  // start is carried from one call to the next, so the calls have to run through the parts in
  // order. -10 / 3 leaves -1, which falls on part 0 in the first round and on part 1 in the
  // second.
  for (int k = 0; k < 3; ++k) first.push_back(CTransaction::SplitIntShareRotating(-10, 3, k, start));
  for (int k = 0; k < 3; ++k) second.push_back(CTransaction::SplitIntShareRotating(-10, 3, k, start));
  for (int32_t v : first) sum += v;
  EXPECT_EQ(-10, sum);
  EXPECT_EQ((std::vector<int32_t>{-4, -3, -3}), first);
  EXPECT_EQ((std::vector<int32_t>{-3, -4, -3}), second);   // the remainder moved on
}
