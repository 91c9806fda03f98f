// The account statement screen: each event's row (codes, colours, status texts) for customers and
// rooms, the customer's pages from the last settlement with both ends, the balances offered in pay mode
// and in report selection, a room's stays, and the amount received typed on the pad.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/text/Text.h"
#include "till/accounts/AccountEvents.h"
#include "till/accounts/Customer.h"
#include "till/base/Globals.h"
#include "till/dialogs/AccountReceived.h"
#include "till/dialogs/AccountStatement.h"
#include "till/dialogs/tests/SiteFixture.h"
#include "till/screen/testing/FakeTouch.h"

using brenlo::dialogs::StatementRow;
using brenlo::dialogs::StatementRowOf;
using brenlo::screen::testing::Fake;
using brenlo::text::Format;

namespace {

// Starts each test with no account events and no reservations. The tests compare the Ref column
// with event numbers counted from 1, so events left by an earlier test would shift their
// expectations.
class AccountStatementTest : public dialogstest::SiteTest {
 protected:
  void SetUp() override {
    SiteTest::SetUp();
    SysSetting("DataMasterTill", 3);
    AccountEventsReset();
    AccountReservationsClear();
    CCustomer::SetModeForce(CCustomer::MODE_CUSTOMERS);
    // Drops what was written so far, so that a later TakeWrites holds only the test's own writes.
    Fake().TakeWrites();
  }
  void TearDown() override {
    AccountEventsReset();
    SiteTest::TearDown();
  }
  static int32_t Customer(const char* last, const char* first) {
    Sql(Format("INSERT INTO Customers (LastName, FirstName, Active, Temporary) VALUES ('%s', '%s', 1, 0)", last, first));
    CCustomer1 c;
    // The highest ID belongs to the row just inserted; 0 means that none was found.
    return c.MoveFirst("SELECT * FROM Customers ORDER BY [ID] DESC") ? c.m_Rec.ID : 0;
  }
  // The texts written to a cell ("PANEL.GROUP[N]"), in order.
  static std::vector<std::string> Written(const std::vector<std::string>& writes, const std::string& cell) {
    std::vector<std::string> out;
    // The space belongs to the prefix and is cut off with it: "ACVIEW.REF[1] 2 " yields "2 ", and
    // a cell that was blanked yields an empty string.
    const std::string prefix = cell + " ";
    for (const std::string& w : writes)
      if (w.rfind(prefix, 0) == 0) out.push_back(w.substr(prefix.size()));
    return out;
  }
  // Reads what the cell holds now, whereas Written gives the history of what was put there.
  static std::string Text(const char* group, int cell) { return Fake().Text(std::string("ACVIEW.") + group, cell); }
  static bool Enabled(const char* group, int cell) { return Fake().Cell(std::string("ACVIEW.") + group, cell)->enabled; }
};

// Amounts are in pence. The number is fixed at 7, which the row test expects back as "7 ".
accountEvent_def Event(int32_t type, int32_t before, int32_t after, int32_t open, int32_t status) {
  accountEvent_def e{};
  e.ID = 7;
  e.EventType = type;
  e.BalanceBefore = before;
  e.BalanceAfter = after;
  e.AmountOpen = open;
  e.Status = status;
  return e;
}

// The amount shown is the balance after less the balance before: 1200 to 2000 gives 8.00 and 2000
// to 500 gives -15.00. For a customer's charge the status depends on what is still open: the whole
// 8.00 or 12.00 reads open, nothing reads paid, and a part shows that part. A room charge wholly
// open shows no text, and the one with status 0 reads closed although 5.00 is open. The colour
// follows the sign too, as the charge from 500 to 200 gets the 3 of money received.
TEST(StatementRowTest, CodesColoursAndStatusTextsOfEachEvent) {
  struct Case {
    bool room;
    accountEvent_def e;
    const char *code, *amount, *balance, *status;
    int colour;
  } cases[] = {
      {false, Event(kEventCharge, 0, 1200, 1200, 0), "C", "12.00 ", "12.00 ", "open ", 1},
      {false, Event(kEventCharge, 1200, 2000, 0, 0), "C", "8.00 ", "20.00 ", "paid ", 1},
      {false, Event(kEventCharge, 1200, 2000, 500, 0), "C", "8.00 ", "20.00 ", "5.00 ", 1},
      {false, Event(kEventReceived, 2000, 500, 0, 0), "R", "-15.00 ", "5.00 ", "", 3},
      {false, Event(kEventRoomOpened, 0, 0, 0, 1), "?", "0.00 ", "0.00 ", "", 0},
      {true, Event(kEventRoomOpened, 0, 0, 0, 1), "O", "0.00 ", "0.00 ", "opened", 2},
      {true, Event(kEventCharge, 0, 500, 500, 1), "C", "5.00 ", "5.00 ", "", 1},
      {true, Event(kEventCharge, 0, 500, 300, 1), "C", "5.00 ", "5.00 ", "3.00 ", 1},
      {true, Event(kEventCharge, 0, 500, 0, 1), "C", "5.00 ", "5.00 ", "paid ", 1},
      {true, Event(kEventCharge, 500, 200, 0, 1), "C", "-3.00 ", "2.00 ", "paid ", 3},
      {true, Event(kEventCharge, 0, 500, 500, 0), "C", "5.00 ", "5.00 ", "closed ", 1},
      {true, Event(kEventReceived, 500, 200, 0, 1), "R", "-3.00 ", "2.00 ", "", 3},
      {true, Event(kEventReceived, 200, 0, 0, 0), "R", "-2.00 ", "0.00 ", "closed ", 3},
      {true, Event(kEventRoomClosed, 0, 0, 0, 0), "X", "0.00 ", "0.00 ", "closed ", 0},
      {true, Event(9, 0, 0, 0, 1), "?", "0.00 ", "0.00 ", "", 0},
  };
  for (const Case& c : cases) {
    const StatementRow r = StatementRowOf(c.e, c.room);
    // Names the case in a failure message, since the checks below run in one loop.
    const std::string what = Format("%s type %d open %d status %d", c.room ? "room" : "customer", c.e.EventType,
                                    c.e.AmountOpen, c.e.Status);
    EXPECT_EQ(r.ref, "7 ") << what;
    EXPECT_EQ(r.code, c.code) << what;
    EXPECT_EQ(r.amount, c.amount) << what;
    EXPECT_EQ(r.balance, c.balance) << what;
    EXPECT_EQ(r.status, c.status) << what;
    EXPECT_EQ(r.amountColour, c.colour) << what;
  }
}

// The touches are queued first and the statement then works through them in its own loop until
// CLOSE. Twelve events and five rows to a page put the pages where the expected list has them.
TEST_F(AccountStatementTest, ACustomerPagesFromTheLastSettlementToBothEnds) {
  const int32_t customer = Customer("Lee", "Ann");
  ASSERT_GT(customer, 0);
  ASSERT_TRUE(CustomerPostCharge(customer, 1000, 0));     // 1
  ASSERT_TRUE(CustomerPostReceived(customer, 1000, 0));   // 2 settles the account
  // The 1.00 received as event 5 goes against the oldest open charge, this one, and leaves 1.00 of
  // its 2.00 open.
  ASSERT_TRUE(CustomerPostCharge(customer, 200, 0));      // 3 part paid by 5
  ASSERT_TRUE(CustomerPostCharge(customer, 300, 0));      // 4
  ASSERT_TRUE(CustomerPostReceived(customer, 100, 0));    // 5
  for (int i = 6; i <= 12; ++i) ASSERT_TRUE(CustomerPostCharge(customer, 100, 0));
  for (const char* tag : {"PGDN", "PGDN", "PGDN", "BOT", "PGUP", "TOP", "PGUP"}) {
    // The position in this array is the cell number in RCOL, so the order has to match the
    // panel's.
    const char* const tags[] = {"PGUP", "PGDN", "TOP", "BOT"};
    for (int i = 0; i < 4; ++i)
      if (std::string(tag) == tags[i]) Fake().Touch("ACVIEW.RCOL", i);
  }
  Fake().Touch("ACVIEW.CLOSE", 0);
  // Starts at -1, so the 0 checked afterwards proves that the call wrote it.
  int32_t chosen = -1;
  ASSERT_TRUE(CustomerStatement(customer, kStatementView, false, &chosen));
  EXPECT_EQ(chosen, 0);
  // The first row of each page shown: from the settlement, forward to the end (a short last page does
  // not page on), the last page, back, the top, and nothing before the top.
  EXPECT_EQ(Written(Fake().TakeWrites(), "ACVIEW.REF[1]"),
            (std::vector<std::string>{"2 ", "7 ", "12 ", "12 ", "8 ", "3 ", "1 ", "1 "}));
  EXPECT_EQ(Text("TITLE", 0), "Account: Ann Lee");
  // 2.00 and 3.00 less 1.00 leave 4.00 after the settlement, and seven charges of 1.00 make it
  // 11.00.
  EXPECT_EQ(Text("FINALBAL", 0), "11.00 ");
  EXPECT_EQ(Text("BUTS", 0), "Print report");
  // Cell 0 of a column is its heading, so the event rows start at cell 1.
  EXPECT_EQ(Text("REF", 0), "Ref");
  // The top page as left: 1 paid, 2 received, 3 part paid, 4 open.
  EXPECT_EQ(Text("STATUS", 1), "paid ");
  EXPECT_EQ(Text("CODE", 2), "R");
  EXPECT_EQ(Text("STATUS", 2), "");
  EXPECT_EQ(Text("STATUS", 3), "1.00 ");
  EXPECT_EQ(Text("STATUS", 4), "open ");
  EXPECT_TRUE(Enabled("REF", 1));
  EXPECT_FALSE(Enabled("BALANCE", 1));   // view mode without report selection
}

// Three calls on one account: in pay mode with a part-paid first charge, in pay mode again after a
// settlement, and in view mode with the report switched on. The last part makes the customer
// temporary, which has the statement refused with a message.
TEST_F(AccountStatementTest, PayModeOffersTheBalancesFromTheFirstOpenChargeAndReportSelectionAllOfThem) {
  const int32_t customer = Customer("Fox", "Cy");
  ASSERT_TRUE(CustomerPostCharge(customer, 500, 0));      // 1 paid by 2
  ASSERT_TRUE(CustomerPostReceived(customer, 200, 0));    // 2
  ASSERT_TRUE(CustomerPostCharge(customer, 300, 0));      // 3 open
  Fake().Touch("ACVIEW.CLOSE", 0);
  ASSERT_TRUE(CustomerStatement(customer, kStatementPay, true, nullptr));
  EXPECT_EQ(Text("BUTS", 0), "Pay in full\nor print Bill");
  EXPECT_EQ(Fake().Cell("ACVIEW.BUTS", 0)->tag, "PAYFULL");
  EXPECT_TRUE(Enabled("BALANCE", 1));    // charge 1 still has 3.00 open
  EXPECT_TRUE(Enabled("BALANCE", 2));
  EXPECT_TRUE(Enabled("BALANCE", 3));
  EXPECT_FALSE(Enabled("BALANCE", 4));   // an empty row
  EXPECT_FALSE(Enabled("REF", 4));
  EXPECT_EQ(Text("REF", 4), "");

  // 3.00 left on charge 1 and the 3.00 of charge 3 make the 6.00 that brings the balance to zero.
  ASSERT_TRUE(CustomerPostReceived(customer, 600, 0));    // 4 settles
  ASSERT_TRUE(CustomerPostCharge(customer, 50, 0));       // 5
  Fake().Touch("ACVIEW.CLOSE", 0);
  ASSERT_TRUE(CustomerStatement(customer, kStatementPay, true, nullptr));
  EXPECT_FALSE(Enabled("BALANCE", 1));   // paid charges and money received before the open one
  EXPECT_FALSE(Enabled("BALANCE", 4));
  // The five events are all on the page, so this row is charge 5, the only one still open.
  EXPECT_TRUE(Enabled("BALANCE", 5));

  Fake().Touch("ACVIEW.BUTS", 0);        // REPORT on
  Fake().Touch("ACVIEW.CLOSE", 0);
  ASSERT_TRUE(CustomerStatement(customer, kStatementView, true, nullptr));
  // The same paid charge that pay mode refused above can now be touched, as the start of a report.
  EXPECT_TRUE(Enabled("BALANCE", 1));
  EXPECT_TRUE(Enabled("BALANCE", 2));
  EXPECT_EQ(Text("PROMPT", 0), "Touch Ref column to view individual receipt, or\nBalance column for start of report");

  Sql(Format("UPDATE Customers SET Temporary=1 WHERE ID=%d", customer));
  Fake().TakeWrites();
  // Answers the message box that the refusal puts up; its text is checked below.
  Fake().Answer("OK");
  EXPECT_FALSE(CustomerStatement(customer, kStatementView, false, nullptr));
  const std::vector<std::string> said = Written(Fake().TakeWrites(), "MSGBOX.MSG[0]");
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.front(), Format("Customer %d is temporary\nAccount not available", customer));
}

TEST_F(AccountStatementTest, ABalanceChosenPrintsTheBillSinceTheSettlementAndIsTheAmountToPay) {
  const int32_t customer = Customer("Lee", "Ann");
  // The row for till 3 is made only when it is missing, so that the UPDATE after it has a row to
  // change.
  Sql("IF NOT EXISTS (SELECT * FROM CfgTills WHERE TillNo=3) BEGIN INSERT INTO CfgTills (TillNo) VALUES (3) END");
  Sql("UPDATE CfgTills SET PrBil='03BILLS' WHERE TillNo=3");
  ASSERT_TRUE(CustomerPostCharge(customer, 1000, 0));     // 1
  ASSERT_TRUE(CustomerPostReceived(customer, 1000, 0));   // 2 settles
  ASSERT_TRUE(CustomerPostCharge(customer, 200, 0));      // 3
  ASSERT_TRUE(CustomerPostCharge(customer, 300, 0));      // 4
  ASSERT_TRUE(CustomerPostCharge(customer, 400, 0));      // 5
  // The page starts at the settlement, event 2, so row 1 is event 2 and row 3 is event 4.
  Fake().Touch("ACVIEW.BALANCE", 3);   // the row of event 4
  Fake().Answer("Yes");                // print the bill
  Fake().Answer("Yes");                // proceed to payment
  int32_t amount = 0;
  ASSERT_TRUE(AccountPayChoose(kAccountCustomer, customer, &amount));
  // The balance as it stood after event 4, 2.00 and 3.00; the later charge of 4.00 is not part of
  // it.
  EXPECT_EQ(amount, 500);
  std::string bill;
  // The printed bill is looked for as a file ending in .SP1 anywhere below the site's root. Read
  // is given a path relative to that root, hence the conversion.
  for (const auto& e : std::filesystem::recursive_directory_iterator(root_->Path("")))
    if (e.path().extension() == ".SP1") bill = root_->Read(std::filesystem::relative(e.path(), root_->Path("")).string());
  ASSERT_FALSE(bill.empty());
  // Events 3 and 4 only: after the settlement, up to the row chosen.
  EXPECT_NE(bill.find("CHARGE                   \xa3" "2.00"), std::string::npos) << bill;
  // The literal is split after the pound sign because a hex escape takes in every hex digit that
  // follows, here the 3 of the amount.
  EXPECT_NE(bill.find("CHARGE                   \xa3" "3.00"), std::string::npos) << bill;
  EXPECT_EQ(bill.find("4.00"), std::string::npos) << bill;
  EXPECT_EQ(bill.find("RECEIVED"), std::string::npos) << bill;
  EXPECT_NE(bill.find("AMOUNT DUE                        \xa3" "5.00"), std::string::npos) << bill;
}

// Two stays in one room: events 1 to 3 without a customer, closed by the full payment, and events
// 4 to 6 with one, still open. TOP and BOT move between the stays here, not within a list of
// events.
TEST_F(AccountStatementTest, ARoomShowsOneStayAtATimeFromTheNewest) {
  const int32_t customer = Customer("Fox", "Cy");
  ASSERT_TRUE(RoomOpen(21, 0));               // 1
  ASSERT_TRUE(RoomAddCharge(21, 1200, 0));    // 2
  ASSERT_TRUE(RoomPostReceived(21, 1200, 0)); // 3 closes the stay
  ASSERT_TRUE(RoomOpen(21, customer));        // 4
  ASSERT_TRUE(RoomAddCharge(21, 500, 0));     // 5
  ASSERT_TRUE(RoomPostReceived(21, 200, 0));  // 6
  Fake().Touch("ACVIEW.RCOL", 3);             // BOT: no later stay
  Fake().Touch("ACVIEW.RCOL", 2);             // TOP: the stay before
  Fake().Touch("ACVIEW.RCOL", 2);             // TOP: none before that
  Fake().Touch("ACVIEW.CLOSE", 0);
  ASSERT_TRUE(RoomStatement(21, kStatementPay, false, nullptr));
  const std::vector<std::string> writes = Fake().TakeWrites();
  // The opening page and BOT both show the newest stay from event 4, the first TOP moves to the
  // stay from event 1, and the second finds nothing earlier.
  EXPECT_EQ(Written(writes, "ACVIEW.REF[1]"), (std::vector<std::string>{"4 ", "4 ", "1 ", "1 "}));
  ASSERT_FALSE(Written(writes, "ACVIEW.TITLE[0]").empty());
  EXPECT_EQ(Written(writes, "ACVIEW.TITLE[0]").front(), "Room 21 account (Cy Fox)");
  // The older stay had no customer, so the title written last has no name in it.
  EXPECT_EQ(Text("TITLE", 0), "Room 21 account");
  EXPECT_EQ(Text("CODE", 1), "O");
  EXPECT_EQ(Text("STATUS", 1), "opened");
  EXPECT_EQ(Text("STATUS", 2), "paid ");
  EXPECT_EQ(Text("STATUS", 3), "closed ");
  EXPECT_EQ(Text("REF", 4), "");
  EXPECT_FALSE(Enabled("REF", 1));    // an opening has no receipt
  EXPECT_TRUE(Enabled("REF", 2));
  EXPECT_FALSE(Enabled("BALANCE", 2));
  EXPECT_EQ(Text("BUTS", 0), "Print bill\n and pay");
  // The stay on the screen is closed, yet the button stays enabled because it goes by the room as
  // it is now.
  EXPECT_TRUE(Enabled("BUTS", 0));    // the room is open

  Fake().Touch("ACVIEW.CLOSE", 0);
  ASSERT_TRUE(RoomStatement(21, kStatementTransfer, false, nullptr));
  // A new call starts at the newest stay again, where row 2 is charge 5: 5.00 less the 2.00
  // received.
  EXPECT_EQ(Text("STATUS", 2), "3.00 ");
  EXPECT_EQ(Text("BUTS", 0), "Transfer room");
  EXPECT_FALSE(Fake().Cell("ACVIEW.LIMIT", 0)->visible);
}

// A balance of zero in three settings: a settled customer is told there is nothing to pay, an open
// room can still be paid and transferred, and with ROOMACBILLZERO=1 the room's pay button is off
// and the transfer is refused.
TEST_F(AccountStatementTest, NothingToPayOnABalanceOfZeroAndRoomsByRoomAcBillZero) {
  const int32_t customer = Customer("Lee", "Ann");
  ASSERT_TRUE(CustomerPostCharge(customer, 700, 0));
  ASSERT_TRUE(CustomerPostReceived(customer, 700, 0));
  Fake().Touch("ACVIEW.BUTS", 0);   // Pay in full
  Fake().Answer("OK");
  Fake().Touch("ACVIEW.CLOSE", 0);
  int32_t chosen = -1;
  ASSERT_TRUE(CustomerStatement(customer, kStatementPay, false, &chosen));
  EXPECT_EQ(chosen, 0);
  EXPECT_EQ(Written(Fake().TakeWrites(), "MSGBOX.MSG[0]"), (std::vector<std::string>{"The balance is zero\nNothing to pay"}));

  // An open room owing nothing: payable without ROOMACBILLZERO, not with it.
  int32_t opened = 0;
  ASSERT_TRUE(RoomOpen(21, 0, &opened));
  Fake().Touch("ACVIEW.CLOSE", 0);
  ASSERT_TRUE(RoomStatement(21, kStatementPay, false, nullptr));
  EXPECT_TRUE(Enabled("BUTS", 0));
  Fake().Touch("ACVIEW.BUTS", 0);   // Transfer room: the newest event, no question
  ASSERT_TRUE(RoomStatement(21, kStatementTransfer, false, &chosen));
  // The opening is the room's only event, so the newest event handed back is the one RoomOpen
  // reported.
  EXPECT_EQ(chosen, opened);
  WriteSettings("ROOMACBILLZERO=1\r\n");
  Fake().Touch("ACVIEW.CLOSE", 0);
  ASSERT_TRUE(RoomStatement(21, kStatementPay, false, nullptr));
  EXPECT_FALSE(Enabled("BUTS", 0));
  // Drops the earlier writes, so that the message checked at the end can only come from the
  // transfer below.
  Fake().TakeWrites();
  Fake().Touch("ACVIEW.BUTS", 0);
  Fake().Answer("OK");
  Fake().Touch("ACVIEW.CLOSE", 0);
  ASSERT_TRUE(RoomStatement(21, kStatementTransfer, false, &chosen));
  // chosen still held the opening event from the call before, so 0 shows that the refusal cleared
  // it.
  EXPECT_EQ(chosen, 0);
  EXPECT_EQ(Written(Fake().TakeWrites(), "MSGBOX.MSG[0]"), (std::vector<std::string>{"The balance is zero\nNothing to transfer"}));
}

// In binary floating point 2.01 times 100 is slightly below 201, and 0.29 and 1.15 fall short in
// the same way, so plain truncation would lose a penny. The last case types more digits than fit
// and ends at the same 99999999 as 999999.99.
TEST_F(AccountStatementTest, TheAmountReceivedIsTypedInPenceWithoutFallingShort) {
  struct Case {
    const char* keys;
    int32_t pence;
  } cases[] = {{"2.01\r", 201}, {"0.07\r", 7}, {"0.29\r", 29}, {"1.15\r", 115}, {"999999.99\r", 99999999}, {"99999999999\r", 99999999}};
  for (const Case& c : cases) {
    Fake().Keys(c.keys);
    int32_t amount = -1;
    ASSERT_TRUE(AmountReceivedEntry(&amount)) << c.keys;
    EXPECT_EQ(amount, c.pence) << c.keys;
  }
  // Cancelling after a digit has been typed returns false and leaves the caller's amount at -1.
  Fake().Keys("5");
  Fake().Answer("Cancel");
  int32_t amount = -1;
  EXPECT_FALSE(AmountReceivedEntry(&amount));
  EXPECT_EQ(amount, -1);
}

}  // namespace
