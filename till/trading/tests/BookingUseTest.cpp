// A booking used at a table: the refusals by status and by the open sale, its deals and deposits rung in
// with the booking's mark, and all of it taken out again when it is given back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "till/accounts/Deposits.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/network/MasterState.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/Dispatcher.h"
#include "till/trading/sale/BookingUse.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/tests/SaleFixture.h"
#include "till/transaction/Transaction.h"

using tradingtest::SaleTest;

namespace {

using BookingUseTest = SaleTest;

TEST_F(BookingUseTest, RefusedByStatusAndByABarSale) {
  struct Case {
    int32_t status;
    const char* message;
  } cases[] = {
      {0, "Booking not stored"},
      {kBookingInUse, "Booking already in use"},
      {kBookingUsed, "Booking has been used"},
      {kBookingCancelled, "Booking has been cancelled"},
  };
  for (const Case& c : cases) {
    CBookingBase b;
    b.BookID = 7;
    b.Status = c.status;
    fake().Touch("MSGBOX.BUTS", 1);   // OK
    EXPECT_FALSE(UseBooking(b));
    EXPECT_EQ(c.message, Message());
    EXPECT_EQ(c.status, b.Status);
  }
  ASSERT_EQ(Sell(1234), 0);
  CBookingBase b;
  b.BookID = 7;
  b.Status = kBookingBooked;
  fake().Touch("MSGBOX.BUTS", 1);
  EXPECT_FALSE(UseBooking(b));
  EXPECT_EQ("Bar transaction is open\nAssign it to a table before using booking", Message());
  CBookingBase idle;
  idle.Status = kBookingBooked;
  fake().Touch("MSGBOX.BUTS", 1);
  EXPECT_FALSE(ReleaseBooking(idle));
  EXPECT_EQ("Booking is not in use!", Message());
}

// The Booking Manager key: refused off-line on a till that is not the master, and during a sale without a
// booking or with a choice typed before it.
TEST_F(BookingUseTest, TheManagerKeyIsRefusedOffLineAndDuringOrdering) {
  const int wasMaster = g_IsMaster;
  g_IsMaster = 0;
  brenlo::network::g_OfflineFromMaster = 1;
  fake().Touch("MSGBOX.BUTS", 1);
  BookingManagerKey("");
  EXPECT_EQ("Cannot be started in off-line mode", Message());
  brenlo::network::g_OfflineFromMaster = 0;
  g_IsMaster = wasMaster;
  ASSERT_EQ(Sell(1234), 0);
  fake().Touch("MSGBOX.BUTS", 1);
  BookingManagerKey("");
  EXPECT_EQ("Cannot be started during ordering", Message());
  CurrentTran().head.BookingID = 7;
  fake().Touch("MSGBOX.BUTS", 1);
  BookingManagerKey("2");
  EXPECT_EQ("Cannot be started during ordering", Message());
}

// The payment screen's end while the manager waits for a deposit sold from it: an unpaid deposit line
// goes again, a paid one stays; the Booking Manager key then ends the wait.
TEST_F(BookingUseTest, AnUnpaidDepositGoesAgainAndTheManagerKeyEndsTheWait) {
  ASSERT_EQ(Sell(1234), 0);
  ASSERT_EQ(Sell(1234), 0);
  ASSERT_EQ(CurrentTran().ItemCount(), 2);
  BookingManagerClose();   // a deposit sale started from the manager
  ASSERT_EQ(BookingManagerActive(), 1);
  BookingsPaymentReturn(false);
  EXPECT_EQ(CurrentTran().ItemCount(), 1);
  BookingsPaymentReturn(true);   // paid: the sale stays as it is
  EXPECT_EQ(CurrentTran().ItemCount(), 1);
  BookingManagerKey("");         // no dialog is kept here: the wait just ends
  EXPECT_EQ(BookingManagerActive(), 0);
  QueuedInputEventClear();
}

// Used at table 12: the product of its deal and its confirmed deposit come in marked, the deposit as a
// linked prepayment; given back, the table's sale holds nothing of it and is cancelled.
TEST_F(BookingUseTest, UsedAtATableAndGivenBack) {
  Exec("INSERT INTO PayMeths (PymNo, Name, PaymentType, OverTender, Change) VALUES (8, 'Deposit', 8, 0, 1)");
  Exec("UPDATE CfgTills SET Mode=3 WHERE TillNo=1");
  CfgTillCacheLoad(1);
  Product(1001, 1500);
  deposit_def d = DepositEmpty();
  d.Value = 2000;
  d.BookID = 7;
  ASSERT_EQ(1, CDepositControl::RequestNew(d));
  ASSERT_EQ(1, CDepositControl::SetStatus(d.ID, kDepositConfirmed, 0));
  ASSERT_TRUE(OpenTable(12, -1, false, 0, false));
  ASSERT_TRUE(CreateTran());
  CBookingBase b;
  b.BookID = 7;
  b.Status = kBookingBooked;
  b.DealType[0] = 3;
  b.DealID[0] = 1001;
  b.DealType[1] = 3;
  b.DealID[1] = 9999;   // no such product: skipped
  fake().Touch("MSGBOX.BUTS", 0);   // Yes: this table
  ASSERT_TRUE(UseBooking(b));
  CTransaction& t = Tran();
  EXPECT_EQ(kBookingInUse, b.Status);
  EXPECT_EQ(t.head.TrnNo, b.TrnnoUse);
  EXPECT_EQ(7u, t.head.BookingID);
  ASSERT_EQ(2, t.ItemCount());
  EXPECT_EQ(1001u, t.GetItem(0)->PluID);
  EXPECT_EQ(syspl::kDeposit, t.GetItem(1)->PluID);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(kBookingMark, t.GetItem(i)->PromoFlags & kBookingMark) << i;
  ASSERT_EQ(1, t.PrepaymentCount());
  EXPECT_EQ(0x60, t.GetPrepayment(0)->PayFlags);
  EXPECT_EQ(static_cast<uint32_t>(d.ID), t.GetPrepayment(0)->DepositID);

  fake().Touch("MSGBOX.BUTS", 0);   // Yes: back to pending
  ASSERT_TRUE(ReleaseBooking(b));
  EXPECT_EQ(kBookingBooked, b.Status);
  EXPECT_EQ(0u, b.TrnnoUse);
  EXPECT_EQ(0, t.ItemCount());
  EXPECT_EQ(0, t.PrepaymentCount());
  EXPECT_EQ(0u, t.head.BookingID);
}

// A booking's deals of each kind: a deferred promotion, an offer switched on for the sale, a product and
// a promotion package; a deal that cannot be had (an unknown package, an offer on already) is passed over
// without a box.
TEST_F(BookingUseTest, DealsOfEveryKindAreRungIn) {
  Product(1001, 1500);
  Exec("INSERT INTO Promos (PromNo, Type, pcValue, mdValue, Trip, Usage, Description) "
       "VALUES (5, 0, 10, 0, 0, 6, 'Ten off')");
  Exec("INSERT INTO MixMatchPlus (MMNo, Enable, UseTP, DateStart, DateEnd, MMAction, MMParam1, OfferGroupID1, "
       "Count1) VALUES (3, 1, 2, '20000101', '99991231', 2, 400, 1, 2)");
  Exec("INSERT INTO PromoPackages (PackageNo, Description, Type1, TypeID1) VALUES (6, 'Party', 3, 1001)");
  ASSERT_TRUE(OpenTable(12, -1, false, 0, false));
  ASSERT_TRUE(CreateTran());
  CBookingBase b;
  b.BookID = 8;
  const int types[] = {1, 2, 3, 4, 4, 2};
  const int64_t ids[] = {5, 3, 1001, 6, 77, 3};   // package 77 is unknown; offer 3 is on already
  for (int d = 0; d < 6; ++d) {
    b.DealType[d] = types[d];
    b.DealID[d] = ids[d];
  }
  ApplyBookingDeals(b);
  CTransaction& t = Tran();
  std::vector<uint64_t> plus;
  for (int i = 0; i < t.ItemCount(); ++i) {
    plus.push_back(t.GetItem(i)->PluID);
    EXPECT_EQ(kBookingMark, t.GetItem(i)->PromoFlags & kBookingMark) << i;
  }
  std::vector<uint64_t> want = {syspl::kDeferredPromo + 5, syspl::kOffer + 3, 1001, syspl::kPromoPackage + 6, 1001};
  std::sort(want.begin(), want.end());
  std::sort(plus.begin(), plus.end());   // the offers' run places its lines where it keeps them
  EXPECT_EQ(want, plus);
  for (const std::string& w : fake().TakeWrites()) EXPECT_NE(w.rfind("MSGBOX.MSG", 0), 0u) << w;
}

}  // namespace
