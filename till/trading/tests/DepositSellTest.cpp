// Deposits sold through the deposit dialog: the entry typed with its quick amounts, a count sold as
// one item per deposit, the refusals of the entry (no amount, a count out of range), a cancel after
// the deposit was stored; the dialog's payment choice by status and by the till holding the deposit;
// a customer given to the entry, and the customer check of a name with a quote; the deposits menu's
// list, the subtotal's prepayment key; a booking's deposits and the bookings list.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/paths/Paths.h"
#include "till/accounts/BackedUpTables.h"
#include "till/accounts/Customer.h"
#include "till/accounts/CustomerChanges.h"
#include "till/accounts/Deposits.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Settings.h"
#include "till/base/NetSettings.h"
#include "till/dialogs/BookingDeposits.h"
#include "till/dialogs/BookingList.h"
#include "till/dialogs/BookingsOverview.h"
#include "till/dialogs/DepositDialog.h"
#include "till/dialogs/DepositList.h"
#include "till/dialogs/DialogHooks.h"
#include "till/dialogs/tools/DialogScript.h"
#include "till/opdb/LocalTime.h"
#include "till/screen/Touch.h"
#include "till/trading/DialogInstall.h"
#include "till/trading/sale/CurrentTran.h"
#include "till/trading/sale/DepositSell.h"
#include "till/trading/sale/Subtotal.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/tests/SaleFixture.h"
#include "till/transaction/Transaction.h"

using tradingtest::SaleTest;

namespace {

constexpr uint64_t kDepositPlu = 5000;

class DepositSellTest : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    DialogPanelsAdd();
    ScreenTouch& t = TouchApi();
    t.KWTKBCreate = [](const char*) { return 1; };
    t.KWTKBClose = [](const char*) { return 1; };
    t.KWTKBLock = [](const char*) { return 1; };
    Product(kDepositPlu, 0, 1, 30, 0);
    Settings("");
  }
  void TearDown() override {
    Settings("");
    DialogHooksGet() = DialogHooks{};
    SaleTest::TearDown();
  }
  void Settings(const std::string& lines) {
    const std::string path = brenlo::paths::Map("Data\\DEPOSITS.INI");
    std::ofstream(path, std::ios::binary) << "[KWNET]\r\n" << lines;
    SetTillSettingsPath(path);
    DepositSettingsReload();
  }
  void Touch(const char* cell, int number = 0) { fake().Touch(std::string("DEPOSIT.") + cell, number); }
  void Answer(int button) { fake().Touch("MSGBOX.BUTS", button); }
  // The entry's name typed and 25.00 by the quick amounts (0, +20, +5), then Next and Done.
  void TypeEntry(const char* name) {
    Touch("NAME");
    fake().Keys(name);
    Touch("AMTSET", 0);
    Touch("AMTSET", 3);
    Touch("AMTSET", 1);
    Touch("BUTS", 1);   // Next: stored
    Touch("BUTS", 1);   // Done
  }
  // The texts of the boxes shown since the last call.
  std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    const std::string prefix = "MSGBOX.MSG[0] ";
    for (const std::string& w : fake().TakeWrites())
      if (w.rfind(prefix, 0) == 0) texts.push_back(w.substr(prefix.size()));
    return texts;
  }
  static int Rows(const std::string& where) {
    CDeposits d;
    int rows = 0;
    for (int more = d.OpenGet(("SELECT * FROM CustomerDeposits " + where).c_str()); more; more = d.MoveNext(1)) ++rows;
    return rows;
  }
  static int32_t Stored(int32_t value, int32_t status) {
    deposit_def d = DepositEmpty();
    d.Value = value;
    DepositSetText(d.CustomerName, "Stored");
    EXPECT_EQ(1, CDepositControl::RequestNew(d));
    if (status != kDepositUnpaid) {
      EXPECT_EQ(1, CDepositControl::SetStatus(d.ID, status, 0));
    }
    return d.ID;
  }
};

TEST_F(DepositSellTest, ACountOfThreeSellsThreeDepositsOfTheEntryEachInItsItem) {
  TypeEntry("Ann Lee");
  int32_t last = 0;
  const int sold = DepositSell(kDepositPlu, last, 0, 0, 3);
  ASSERT_EQ(1, sold) << Message();
  EXPECT_EQ("25.00", fake().Text("DEPOSIT.AMOUNT", 0));
  CTransaction& t = Tran();
  ASSERT_EQ(3, t.ItemCount());
  for (int i = 0; i < 3; ++i) {
    const item5_def& it = *t.GetItem(i);
    EXPECT_EQ(kDepositPlu, it.PluID);
    EXPECT_EQ(2500, it.Price) << i;
    deposit_def d = DepositEmpty();
    d.ID = static_cast<int32_t>(it.DepositID);
    ASSERT_EQ(1, CDepositControl::Query(d)) << i;
    EXPECT_STREQ("Ann Lee", d.CustomerName);
    EXPECT_EQ(2500, d.Value);
    EXPECT_EQ(kDepositUnpaid, d.Status);
    EXPECT_EQ(kDepositPlu, d.Plu);
    if (i == 2) {
      EXPECT_EQ(last, d.ID);
    }
  }
  EXPECT_EQ(3, Rows("WHERE Value=25"));
}

TEST_F(DepositSellTest, EntryRefusalsStoreAndSellNothing) {
  // No amount: Next says so and stores nothing; Cancel, Yes: nothing sold.
  Touch("NAME");
  fake().Keys("Ann Lee");
  Touch("BUTS", 1);
  Answer(1);          // OK
  Touch("BUTS", 0);   // Cancel
  Answer(0);          // Yes
  int32_t number = 0;
  EXPECT_EQ(0, DepositSell(kDepositPlu, number, 0, 0, 1));
  EXPECT_EQ(0, Rows(""));
  EXPECT_EQ(0, Tran().ItemCount());
  // A count past 50 is refused before the dialog opens: nothing typed is taken, nothing stored.
  EXPECT_EQ(0, DepositSell(kDepositPlu, number, 0, 0, 51));
  EXPECT_EQ(0, fake().Pending());
  EXPECT_EQ(0, Rows(""));
  // Cancelled once stored: the deposit stored is cancelled.
  Touch("NAME");
  fake().Keys("Ann Lee");
  Touch("AMTSET", 2);
  Touch("BUTS", 1);   // Next: stored
  Touch("BUTS", 0);   // Cancel
  Answer(0);          // Yes
  EXPECT_EQ(0, DepositSell(kDepositPlu, number, 0, 0, 1));
  EXPECT_EQ(1, Rows("WHERE Status=3 AND Value=10"));
  EXPECT_EQ(0, Tran().ItemCount());
}

TEST_F(DepositSellTest, APaymentChoiceIsRefusedByStatusAndByAnotherTillsHold) {
  struct Case {
    int32_t status;
    int holder;
    const char* message;
  } cases[] = {
      {kDepositUnpaid, 0, "This deposit has not been paid"},
      {kDepositCancelled, 0, "This deposit has been cancelled"},
      {kDepositUsed, 0, "This deposit has been used"},
      {kDepositRefunded, 0, "This deposit has been refunded!"},
      {kDepositConfirmed, 5, "This deposit is being used at till 5!"},
  };
  for (const Case& c : cases) {
    const int32_t id = Stored(2000, c.status);
    Boxes();
    int holder = 0;
    if (c.holder) {
      ASSERT_EQ(1, CDepositControl::Reserve(id, c.holder, holder));
    }
    Touch("ID");
    fake().Keys(std::to_string(id));
    Touch("BUTS", 1);   // Next: looked up and checked
    Answer(1);          // OK
    Touch("BUTS", 0);   // Cancel
    Answer(0);          // Yes
    int32_t amount = 0, number = 0;
    EXPECT_EQ(0, DepositReserveForPayment(amount, number)) << c.message;
    EXPECT_EQ((std::vector<std::string>{c.message, "Cancel Deposit Payment?"}), Boxes());
    if (c.holder) CDepositControl::Release(id);
  }
  const int32_t id = Stored(2000, kDepositConfirmed);
  Touch("ID");
  fake().Keys(std::to_string(id));
  Touch("BUTS", 1);   // Next: confirmed, stage 1
  Touch("BUTS", 1);   // Done
  int32_t amount = 0, number = 0;
  ASSERT_EQ(1, DepositReserveForPayment(amount, number));
  EXPECT_EQ(id, number);
  EXPECT_EQ(2000, amount);
  int holder = 0;
  EXPECT_EQ(1, CDepositControl::IsReserved(id, g_TillNo, holder));
  EXPECT_EQ(g_TillNo, holder);
}

TEST_F(DepositSellTest, AGivenCustomerNamesTheEntryAndAnExistingNameWithAQuoteIsOffered) {
  Exec("UPDATE CfgSys SET CustomersEnable=1");
  CfgSysCacheLoad();
  customer_def c{};
  c.Active = 1;
  c.FirstName = "Dan";
  c.LastName = "O'Brien";
  std::string error;
  ASSERT_TRUE(CCustomerControl1::Update(c, true, error)) << error;
  const int customer = c.ID;
  ASSERT_GT(customer, 0);
  // Given: the name is the customer's and cannot be typed over; the customer buttons are hidden.
  Touch("AMTSET", 4);
  Touch("BUTS", 1);
  Touch("BUTS", 1);
  int32_t number = 0;
  ASSERT_EQ(1, DepositSell(kDepositPlu, number, customer, 0, 1)) << Message();
  EXPECT_EQ("Dan O'Brien", fake().Text("DEPOSIT.NAME", 0));
  EXPECT_FALSE(fake().Cell("DEPOSIT.SEARCHNAME", 0)->visible);
  EXPECT_EQ(static_cast<uint32_t>(customer), Tran().head.CustomerID);
  // With deposits tied to bookings, the typed name of an existing customer is offered and taken.
  Settings("DEPOSITWITHBOOKING=1\r\n");
  CurrentTranReset();
  Touch("NAME");
  fake().Keys("Dan O'Brien");
  Touch("AMTSET", 2);
  Touch("BUTS", 1);   // Next
  Answer(0);          // Yes: accept the existing customer
  Touch("BUTS", 1);   // Done
  ASSERT_EQ(1, DepositSell(kDepositPlu, number, 0, 0, 1)) << Message();
  EXPECT_EQ(static_cast<uint32_t>(customer), Tran().head.CustomerID);
  deposit_def d = DepositEmpty();
  d.ID = number;
  ASSERT_EQ(1, CDepositControl::Query(d));
  EXPECT_EQ(customer, d.CustomerID);
}

// The deposits menu's list: sorted by name, then by a header touched twice (descending), filtered to one
// status on the pick list; a row opens its deposit in the dialog, shown until closed.
TEST_F(DepositSellTest, TheMenusListSortsFiltersAndOpensADeposit) {
  const int32_t ann = Stored(1500, kDepositConfirmed);
  const int32_t bo = Stored(2500, kDepositUnpaid);
  CDeposits rename;
  ASSERT_TRUE(rename.SelectByID(bo));
  DepositSetText(rename.CustomerName, "Bo Day");
  ASSERT_EQ(1, rename.Update());
  fake().Touch("DEPOSITLIST.COL4", 0);   // by amount, ascending
  fake().Touch("DEPOSITLIST.COL4", 0);   // descending: Bo's 25.00 first
  fake().Touch("DEPOSITLIST.GRDEPS", 7); // row 2: the other deposit, shown in the dialog
  Touch("BUTS", 1);                      // Close
  fake().Touch("DEPOSITLIST.FILTER", 0);
  fake().Touch("FLOORPICK.K", kDepositConfirmed);
  fake().Touch("DEPOSITLIST.BUTS", 0);   // close the list
  EXPECT_EQ(1, DepositsMenu(1));
  EXPECT_EQ("List of Deposits", fake().Text("DEPOSITLIST.TITLE", 0));
  EXPECT_EQ("confirmed", fake().Text("DEPOSITLIST.FILTER", 0));
  EXPECT_EQ("Stored", fake().Text("DEPOSITLIST.GRDEPS", 1));
  EXPECT_EQ(std::to_string(ann) + " ", fake().Text("DEPOSITLIST.GRDEPS", 6));
  EXPECT_EQ("", fake().Text("DEPOSITLIST.GRDEPS", 7 + 1));   // one confirmed deposit only
  EXPECT_EQ(std::to_string(ann), fake().Text("DEPOSIT.ID", 0));   // the row opened after the sort
  EXPECT_EQ("press Close", fake().Text("DEPOSIT.PROMPT", 0));
}

// The subtotal's deposit prepayment key: refused at the bar; at a table the chosen deposit becomes a
// prepayment of the bill with its prepayment item, not held by this till; a second time it is refused.
TEST_F(DepositSellTest, ThePrepaymentKeyTakesAChosenDepositOnceIntoATableBill) {
  Exec("INSERT INTO PayMeths (PymNo, Name, PaymentType, OverTender, Change) VALUES (8, 'Deposit', 8, 0, 1)");
  Answer(1);
  EXPECT_EQ(0, DepositPrepayment());
  EXPECT_EQ("Deposit prepayment not\nallowed at ${BAR1}!", Message());
  const int32_t id = Stored(2000, kDepositConfirmed);
  ASSERT_TRUE(OpenTable(12, -1, false, 2, false));
  for (int round = 0; round < 2; ++round) {
    Touch("ID");
    fake().Keys(std::to_string(id));
    Touch("BUTS", 1);   // Next
    Touch("BUTS", 1);   // Done
    Answer(1);
  }
  ASSERT_EQ(1, DepositPrepayment());
  CTransaction& t = Tran();
  ASSERT_EQ(1, t.PrepaymentCount());
  EXPECT_EQ(static_cast<uint32_t>(id), t.GetPrepayment(0)->DepositID);
  EXPECT_EQ(kDepositPrepayOwned, t.GetPrepayment(0)->PayFlags);
  ASSERT_EQ(1, t.ItemCount());
  EXPECT_EQ(syspl::kDeposit, t.GetItem(0)->PluID);
  EXPECT_EQ(kDepositPrepayLine, t.GetItem(0)->LineFlags & kDepositPrepayLine);
  int holder = 0;
  EXPECT_EQ(0, CDepositControl::IsReserved(id, g_TillNo, holder));
  EXPECT_EQ(0, DepositPrepayment());
  EXPECT_EQ("Deposit " + std::to_string(id) + " has already been assigned to this transaction", Message());
  EXPECT_EQ(1, t.PrepaymentCount());
}

// A booking's deposits: refused without a customer; nine deposits page newest first, eight then one, and
// back; the cancelled one counts in neither total; "New (other)" starts a deposit sale for no customer.
TEST_F(DepositSellTest, ABookingsDepositsPageAndANewOneIsSoldForIt) {
  CBookingBase none;
  none.BookID = 4;
  Answer(1);
  EXPECT_FALSE(brenlo::dialogs::BookingDepositsDialog(none));
  EXPECT_EQ("First specify customer", Message());
  customer_def c{};
  c.Active = 1;
  c.LastName = "Fox";
  std::string error;
  ASSERT_TRUE(CCustomerControl1::Update(c, true, error)) << error;
  CBookingBase booking;
  booking.CustomerID = c.ID;
  booking.Covers = 4;
  ASSERT_EQ(1, BookingSave(booking, true, error)) << error;
  std::vector<int32_t> ids;
  for (int i = 0; i < 9; ++i) {
    deposit_def d = DepositEmpty();
    d.Value = 1000 + i;
    d.BookID = booking.BookID;
    DepositSetText(d.CustomerName, "Fox");
    ASSERT_EQ(1, CDepositControl::RequestNew(d));
    ASSERT_EQ(1, CDepositControl::SetStatus(d.ID, i == 8 ? kDepositCancelled : kDepositConfirmed, 0));
    ids.push_back(d.ID);
  }
  brenlo::dialogs::BookingDepositPage page(booking.BookID);
  ASSERT_TRUE(page.First());
  ASSERT_EQ(8u, page.Rows().size());
  EXPECT_EQ(ids[8], page.Rows().front().ID);
  EXPECT_TRUE(page.NothingNewer());
  EXPECT_FALSE(page.NothingOlder());
  page.Older();
  ASSERT_EQ(1u, page.Rows().size());
  EXPECT_EQ(ids[0], page.Rows().front().ID);
  EXPECT_TRUE(page.NothingOlder());
  page.Newer();
  ASSERT_EQ(8u, page.Rows().size());
  EXPECT_EQ(ids[8], page.Rows().front().ID);
  EXPECT_EQ(ids[1], page.Rows().back().ID);

  Exec(("UPDATE CfgSys SET BookingDepositPLU=" + std::to_string(kDepositPlu)).c_str());
  CfgSysCacheLoad();
  brenlo::trading::DialogInstall();
  fake().Touch("BOOKINGDEPMAN.BUTS", 1);   // New (other)
  TypeEntry("Gil Hay");
  EXPECT_TRUE(brenlo::dialogs::BookingDepositsDialog(booking));
  EXPECT_EQ("8 ", fake().Text("BOOKINGDEPMAN.BDEPTOTN", 0));
  EXPECT_EQ("4", fake().Text("BOOKINGDEPMAN.BDEPCOV", 0));
  ASSERT_EQ(1, Tran().ItemCount());
  EXPECT_EQ(static_cast<uint32_t>(booking.BookID), Tran().head.BookingID);
  deposit_def sold = DepositEmpty();
  sold.ID = static_cast<int32_t>(Tran().GetItem(0)->DepositID);
  ASSERT_EQ(1, CDepositControl::Query(sold));
  EXPECT_EQ(booking.BookID, sold.BookID);
  EXPECT_EQ(0, sold.CustomerID);
}

// The bookings list: a day's bookings with their deposits, the next day's by the day button, a booking
// chosen by its row; a customer filter without a booking ends at once.
TEST_F(DepositSellTest, TheBookingsListShowsADayAndABookingIsChosen) {
  const std::time_t day = brenlo::opdb::LocalTimeMake(2026, 3, 20);
  std::string error;
  int32_t ids[3] = {};
  const int hours[3] = {12, 19, 24 + 13};
  for (int i = 0; i < 3; ++i) {
    CBookingBase b;
    b.TimePoint = day + hours[i] * 3600;
    b.Covers = 2 + i;
    b.Info = "Window\nseat";
    ASSERT_EQ(1, BookingSave(b, true, error)) << error;
    ids[i] = b.BookID;
  }
  deposit_def d = DepositEmpty();
  d.Value = 2599;
  d.BookID = ids[1];
  ASSERT_EQ(1, CDepositControl::RequestNew(d));
  ASSERT_EQ(1, CDepositControl::SetStatus(d.ID, kDepositConfirmed, 0));
  CBookingList list;
  EXPECT_EQ(0, list.Run(day, brenlo::dialogs::kBookingsOfDay, 99));   // no booking of customer 99: ends at once
  EXPECT_EQ(0u, fake().Pending());
  CBookingList shown;
  fake().Touch("BOOKINGLIST2.BUTS", 2);    // next day
  fake().Touch("BOOKINGLIST2.GRID1", 0);   // its one booking
  EXPECT_EQ(ids[2], shown.Run(day + 3600, brenlo::dialogs::kBookingsOfDay, 0));
  EXPECT_EQ("21.03.2026", fake().Text("BOOKINGLIST2.SELDATE", 0));
  fake().Touch("BOOKINGLIST2.BUTS", 3);    // back a day: two bookings
  fake().Touch("BOOKINGLIST2.CLOSE", 0);
  EXPECT_EQ(0, shown.Run(day, brenlo::dialogs::kBookingsOfDay, 0));   // later runs go on where it was
  ASSERT_EQ(2u, shown.Rows().size());
  EXPECT_EQ(std::to_string(ids[1]), fake().Text("BOOKINGLIST2.GRID1", 9));
  EXPECT_EQ(" Window", fake().Text("BOOKINGLIST2.GRID1", 9 + 4));
  EXPECT_EQ(std::string(1, ScreenCurrencySymbol()) + "25 ", fake().Text("BOOKINGLIST2.GRID1", 9 + 7));
  EXPECT_EQ("5", fake().Text("BOOKINGLIST2.TOTCOV", 0));
  EXPECT_EQ("", fake().Text("BOOKINGLIST2.GRID1", 2 * 9));
}

// The bookings overview of a day in pages of 13 quarter hours: a booking of 12:00 for an hour with 2
// covers; the page moves on, and a start time is picked by touching a row.
TEST_F(DepositSellTest, TheBookingsOverviewShowsTheSlotsAndAStartIsPicked) {
  const std::time_t noon = brenlo::opdb::LocalTimeMake(2026, 3, 20, 12, 0);
  CBookingBase b;
  b.TimePoint = noon;
  b.Duration = 60;
  b.Covers = 2;
  std::string error;
  ASSERT_EQ(1, BookingSave(b, true, error)) << error;
  // The page of 12:00 starts at 09:45 (slot 39): 12:00 is row 10; one page on, 13:00 is row 1.
  fake().Touch("BOOKINGSVIEW.TIMEAFTER", 0);
  fake().Touch("BOOKINGSVIEW.GRIDBV", 1 * 3);
  std::time_t picked = noon;
  ASSERT_TRUE(brenlo::dialogs::BookingsOverview(picked, true));
  EXPECT_EQ(brenlo::opdb::LocalTimeMake(2026, 3, 20, 13, 0), picked);
  EXPECT_EQ("Starts (1)", fake().Text("BOOKINGSVIEW.GRIDBV", 1));
  EXPECT_EQ("Covers (2)", fake().Text("BOOKINGSVIEW.GRIDBV", 2));
  EXPECT_EQ("13:00 - 13:15", fake().Text("BOOKINGSVIEW.GRIDBV", 3));
  EXPECT_EQ(" 0", fake().Text("BOOKINGSVIEW.GRIDBV", 4));
  EXPECT_EQ(" 2", fake().Text("BOOKINGSVIEW.GRIDBV", 5));
  EXPECT_EQ("13:15 - 13:30", fake().Text("BOOKINGSVIEW.GRIDBV", 6));
  EXPECT_EQ(" 0", fake().Text("BOOKINGSVIEW.GRIDBV", 8));
  EXPECT_EQ("Friday 20/Mar/2026", fake().Text("BOOKINGSVIEW.DATE", 0));
  // Without picking a time a row does nothing; Close ends it without a choice.
  fake().Touch("BOOKINGSVIEW.GRIDBV", 3);
  fake().Touch("BOOKINGSVIEW.BUTS", 1);
  std::time_t day = noon;
  EXPECT_FALSE(brenlo::dialogs::BookingsOverview(day, false));
  EXPECT_EQ(noon, day);
  EXPECT_EQ(" 1", fake().Text("BOOKINGSVIEW.GRIDBV", (48 - 39 + 1) * 3 + 1));   // 12:00 starts one
}

}  // namespace
