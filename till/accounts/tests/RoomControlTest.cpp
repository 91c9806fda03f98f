// The own room accounts' charge: the room chosen and opened, the credit limit with its override and
// increase, the reservation at the accounts master (here this till, and another till on loopback), the
// confirmation and the charge event; each result of CRoomControl::DoHotelTrn.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/text/Text.h"
#include "till/accounts/AccountEvents.h"
#include "till/accounts/AccountsHooks.h"
#include "till/accounts/Customer.h"
#include "till/accounts/RoomControl.h"
#include "till/accounts/tests/AccountsLoopback.h"
#include "till/base/Globals.h"
#include "till/network/YQNet.h"
#include "till/network/tests/NetTestSupport.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/testing/FakeTouch.h"
#include "till/transaction/tests/SaleTestSupport.h"

using brenlo::screen::testing::Fake;
using brenlo::text::Format;

namespace {

// What the authorise hook answers, 1 for granted. A static lets hooks without captures read it,
// and SetUp puts it back to 1.
int& Granted() {
  static int g = 1;
  return g;
}
int& DialogCustomer() {
  static int c = 0;
  return c;
}

class RoomControlTest : public saletest::SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    SysSetting("DataMasterTill", 3);
    SysSetting("HotelPexonPOSEnable", 1);
    // A default limit of 500.00. With room 12 at 450.00, a charge of 5000 just fits and one of
    // 5001 does not.
    Sql("UPDATE CfgSys SET RoomCreditLimitDefault=500.00 WHERE Numb=1");
    AccountEventsReset();
    AccountReservationsClear();
    // Rooms 12, 14 and 20 exist but have no account yet. Room 99, which a refusal case enters, is
    // not in the table.
    for (int room : {12, 14, 20}) Sql(Format("INSERT INTO Rooms (RoomNo, Description) VALUES (%d, 'Room %d')", room, room));
    Fake().Install();
    Fake().AddTradingScreen();
    KWTouch().Reset();
    MsgBoxesPanelsReloaded();
    // The current room and customer outlast a test, so they are cleared before each one.
    RoomCurrentSet(0);
    RoomCurrentCustomerSet(0);
    Granted() = 1;
    DialogCustomer() = 0;
    auto& h = brenlo::accounts::AccountsHooksGet();
    // The hook also checks which function is asked for, so a charge that sought some other
    // authority would fail the test.
    h.authorise = [](int function) {
      EXPECT_EQ(kRoomOverrideFunction, function);
      return Granted();
    };
    h.customerDialog = [](int mode, int) {
      EXPECT_EQ(3, mode);
      return DialogCustomer();
    };
  }
  void TearDown() override {
    brenlo::accounts::AccountsHooksGet() = {};
    AccountReservationsClear();
    AccountEventsReset();
    Fake().Clear();
    SaleTest::TearDown();
  }
  // Room 12 open with a balance of 450.00 (for `customer`).
  static void OpenTwelve(int customer = 0) {
    ASSERT_TRUE(RoomOpen(12, customer));
    ASSERT_TRUE(RoomAddCharge(12, 45000, 1));
  }
  static int Customer(int32_t limit) {
    // The limit is given in pence and written as pounds with two digits of pence: 1205 becomes
    // 12.05. The new row is then read back as the one with the highest ID.
    Sql(Format("INSERT INTO Customers (LastName, FirstName, CreditLimit) VALUES ('Lee', 'Ann', %d.%02d)", limit / 100,
               limit % 100));
    CCustomer1 c;
    c.MoveLast("SELECT * FROM Customers ORDER BY ID");
    return c.m_Rec.ID;
  }
  static std::vector<accountEvent_def> Events(int room) {
    std::vector<accountEvent_def> rows(50);
    int more = 0;
    // Room is made for 50 rows, and the list is then cut to the number fetched, so its size is the
    // count of events.
    rows.resize(static_cast<size_t>(CAccountEvents::FetchEvents(kAccountRoom, room, rows.data(), 50, &more, 0, 0)));
    return rows;
  }
  // The charge of `amount` after the queued input; its result and the boxes shown.
  int Charge(CTransaction& t, int32_t amount) {
    // The payment is made anew for every charge, so an AccountID found afterwards was set by this
    // call and not by an earlier one.
    payment_ = payment3_def{};
    payment_.Tender = amount;
    payment_.pymtype = 4;
    // OK touches for whichever message boxes appear. Those not used are dropped after the call,
    // before the texts are taken, so they cannot answer the next charge.
    for (int i = 0; i < 8; ++i) Fake().Touch("MSGBOX.BUTS", 0);
    const int rc = CRoomControl::DoHotelTrn(payment_, t);
    Fake().DropEvents();
    boxes_ = Fake().TakeBoxTexts();
    return rc;
  }
  bool Boxed(const std::string& start) const {
    for (const std::string& b : boxes_)
      if (b.rfind(start, 0) == 0) return true;
    return false;
  }
  payment3_def payment_;
  std::vector<std::string> boxes_;
};

TEST_F(RoomControlTest, ChargeUpToTheLimitPostsOneChargeEvent) {
  OpenTwelve();
  auto t = Begun();
  Fake().Keys("12\r");
  Fake().Answer("Confirm");
  // 45000 + 5000 = 50000, exactly the limit, so no override is asked for. The limit itself is
  // still allowed.
  EXPECT_EQ(kRoomCharged, Charge(*t, 5000)) << testing::PrintToString(boxes_);
  ASSERT_TRUE(Boxed("Charging ")) << testing::PrintToString(boxes_);
  EXPECT_NE(std::string::npos, boxes_.back().find("50.00 to\nRoom 12\n")) << boxes_.back();
  EXPECT_EQ(12u, payment_.AccountID);
  EXPECT_EQ(12, t->head.RoomID);
  EXPECT_EQ(12, RoomCurrent());
  EXPECT_TRUE(t->head.ModeFlags & trnflags::kRoomAccountCharged);
  EXPECT_FALSE(t->head.ModeFlags & trnflags::kRoomAccountMark);
  const std::vector<accountEvent_def> ev = Events(12);
  // The opening, the first charge of 450.00 and this one.
  ASSERT_EQ(3u, ev.size());
  EXPECT_EQ(kEventCharge, ev[2].EventType);
  EXPECT_EQ(50000, ev[2].BalanceAfter);
  EXPECT_EQ(static_cast<int32_t>(t->head.TrnNo), ev[2].Trnno);
  int holder = 0;
  // Till 5 could not reserve the room if the charge still held it.
  EXPECT_TRUE(CAccountEvents::Reserve(kAccountRoom, 12, 5, &holder)) << "the reservation was released";
}

TEST_F(RoomControlTest, ResultsOfEachRefusal) {
  struct Case {
    const char* name;
    std::function<void(CTransaction&)> prepare;   // the sale and the input queued
    int32_t amount;
    int result;
    const char* box;                              // the start of a box shown, or null
  };
  const Case cases[] = {
      {"part payment",
       [](CTransaction& t) {
         payment3_def cash;
         cash.Tender = cash.Amount = 100;
         t.AppendPayment(cash);
       },
       100, kRoomPartPayment, "You cannot charge a part \npayment to a room"},
      {"prompt cancelled", [](CTransaction&) { Fake().Touch("PROMPTBOX.BUTS", 0); }, 100, kRoomNoRoom, nullptr},
      {"unknown room", [](CTransaction&) { Fake().Keys("99\r"); }, 100, kRoomNoRoom, "Room 99 not in system"},
      {"new account refused",
       [](CTransaction&) {
         Fake().Keys("14\r");
         Fake().Answer("NO");
       },
       100, kRoomNoRoom, "Open Account for Room 14?"},
      {"same room",
       [](CTransaction& t) {
         // The sale is itself a bill of room 12, and charging it to room 12 would settle the
         // account with its own debt.
         t.head.ModeFlags |= trnflags::kRoomAccountMark;
         t.head.RoomID = 12;
         Fake().Keys("12\r");
       },
       100, kRoomSameRoom, "You cannot post to same room!"},
      {"received on account",
       [](CTransaction& t) {
         item5_def it;
         it.PluID = 100000000010010ull;
         // This is the flag bit that marks the item as received on account.
         it.PluFlags = 1u << 14;
         it.Amount = it.Price = 100;
         it.Quantity = 1;
         t.AppendItem(it);
         Fake().Keys("12\r");
       },
       100, kRoomAccountItem, "You cannot charge 'Received on Account' to a room"},
      {"over the limit, not overridden",
       [](CTransaction&) {
         Fake().Keys("12\r");
         Fake().Answer("NO");
       },
       5001, kRoomLimitReached, "Room 12\nPrevious balance "},
      {"override not authorised",
       [](CTransaction&) {
         // The cashier says YES to the override but the authority is refused, which has its own
         // result, apart from saying NO.
         Granted() = 0;
         Fake().Keys("12\r");
         Fake().Answer("YES");
       },
       5001, kRoomNotAuthorised, "Room 12\nPrevious balance "},
      {"not confirmed",
       [](CTransaction&) {
         Fake().Keys("12\r");
         Fake().Answer("Cancel");
       },
       100, kRoomNotConfirmed, "Charging "},
      {"room of the sale not open",
       [](CTransaction& t) { t.head.RoomID = 20; },
       100, kRoomPostFailed, "Posting to room 20\nfailed"},
  };
  OpenTwelve();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set again on each pass, because the case without authority leaves it at 0.
    Granted() = 1;
    auto t = Begun();
    c.prepare(*t);
    if (std::string(c.name) == "room of the sale not open") Fake().Answer("Confirm");
    EXPECT_EQ(c.result, Charge(*t, c.amount));
    EXPECT_EQ(0u, payment_.AccountID);
    if (c.box) {
      EXPECT_TRUE(Boxed(c.box)) << testing::PrintToString(boxes_);
    }
    EXPECT_FALSE(t->head.ModeFlags & trnflags::kRoomAccountCharged);
    // The two events are those of OpenTwelve. The account is shared by all the cases, so one stray
    // posting would also upset those that follow.
    EXPECT_EQ(2u, Events(12).size()) << "no event posted";
    EXPECT_EQ(0u, Events(14).size());
  }
}

TEST_F(RoomControlTest, OverrideGrantedChargesPastTheLimit) {
  OpenTwelve();
  auto t = Begun();
  Fake().Keys("12\r");
  Fake().Answer("YES");
  Fake().Answer("Confirm");
  EXPECT_EQ(kRoomCharged, Charge(*t, 5001));
  EXPECT_EQ(50001, RoomBalance(12));
}

TEST_F(RoomControlTest, KnownCustomerIsAskedToIncreaseTheLimit) {
  // With a customer on the account the box starts with the customer's name and asks to increase
  // the limit, where a room without one is offered an override.
  const int lee = Customer(0);
  OpenTwelve(lee);
  auto t = Begun();
  Fake().Keys("12\r");
  Fake().Answer("NO");
  EXPECT_EQ(kRoomLimitReached, Charge(*t, 5001));
  EXPECT_TRUE(Boxed("Ann Lee\nPrevious balance ")) << testing::PrintToString(boxes_);
  EXPECT_NE(std::string::npos, boxes_.empty() ? std::string::npos : boxes_.back().find("Increase?"));

  auto u = Begun();
  Fake().Keys("12\r");
  Fake().Answer("YES");
  // A dialog that returns 0 chose no customer, and the charge ends with its own result.
  DialogCustomer() = 0;
  EXPECT_EQ(kRoomNoCustomer, Charge(*u, 5001));

  // The dialog raised the customer's limit to 600.00: the test is made again and passes.
  Sql(Format("UPDATE Customers SET CreditLimit=600.00 WHERE ID=%d", lee));
  auto v = Begun();
  Fake().Keys("12\r");
  Fake().Answer("YES");
  Fake().Answer("Confirm");
  DialogCustomer() = lee;
  EXPECT_EQ(kRoomCharged, Charge(*v, 5001));
  EXPECT_EQ(50001, RoomBalance(12));
}

TEST_F(RoomControlTest, NewAccountIsOpenedAndAReverseSaleCredits) {
  auto t = Begun();
  Fake().Keys("14\r");
  Fake().Answer("YES");
  Fake().Answer("Confirm");
  EXPECT_EQ(kRoomCharged, Charge(*t, 1000));
  EXPECT_TRUE(Boxed("Open Account for Room 14?\n\n\nPress NO to cancel"));
  EXPECT_EQ(1000, RoomBalance(14));

  auto r = Begun();
  // A reverse sale takes its amount off the room: 1000 - 400 = 600. Its room is set on the sale,
  // so only the confirmation is queued.
  r->head.ModeFlags |= trnflags::kReverse;
  r->head.RoomID = 14;
  Fake().Answer("Confirm");
  EXPECT_EQ(kRoomCharged, Charge(*r, 400));
  EXPECT_TRUE(Boxed("Crediting ")) << testing::PrintToString(boxes_);
  EXPECT_TRUE(r->head.ModeFlags & trnflags::kReverseApplied);
  EXPECT_EQ(600, RoomBalance(14));
}

TEST_F(RoomControlTest, RoomHeldByAnotherTillIsRefused) {
  OpenTwelve();
  int holder = 0;
  // Till 5 takes the room first. The refusal names that till, and the balance stays at 45000.
  ASSERT_TRUE(CAccountEvents::Reserve(kAccountRoom, 12, 5, &holder));
  auto t = Begun();
  Fake().Keys("12\r");
  EXPECT_EQ(kRoomReserved, Charge(*t, 100));
  EXPECT_TRUE(Boxed("Room is already active at till 5")) << testing::PrintToString(boxes_);
  EXPECT_EQ(45000, RoomBalance(12));
}

// Till 2 of this process charges through the accounts master, till 1, on loopback.
class RoomControlNetTest : public RoomControlTest {
 protected:
  void SetUp() override {
    RoomControlTest::SetUp();
    if (HasFatalFailure()) return;
    loop_.Start([] { SysSetting("DataMasterTill", 1); });
  }
  void TearDown() override {
    loop_.Stop();
    RoomControlTest::TearDown();
  }
  accountstest::AccountsLoopback loop_;
};

TEST_F(RoomControlNetTest, ChargedThroughTheMasterAndRefusedWhileTheMasterHoldsTheRoomForAnother) {
  OpenTwelve();
  auto t = Begun();
  Fake().Keys("12\r");
  Fake().Answer("Confirm");
  EXPECT_EQ(kRoomCharged, Charge(*t, 5000));
  EXPECT_EQ(50000, RoomBalance(12));

  int holder = 0;
  ASSERT_TRUE(CAccountEvents::Reserve(kAccountRoom, 12, 4, &holder));
  auto u = Begun();
  Fake().Keys("12\r");
  // The reservation by till 4 reaches the charging till as a refusal with the holder's number,
  // just as on a single till.
  EXPECT_EQ(kRoomReserved, Charge(*u, 100));
  EXPECT_TRUE(Boxed("Room is already active at till 4")) << testing::PrintToString(boxes_);
}

TEST_F(RoomControlNetTest, SilentMasterIsMasterTillInaccessible) {
  OpenTwelve();
  auto t = Begun();
  t->head.RoomID = 12;   // the sale's own room: nothing asked before the reservation
  // Stopped only after the account has been opened, so the reservation is the first request to go
  // unanswered.
  loop_.Master().Stop();
  loop_.Till2().SetRetries(1);
  std::atomic<bool> done{false};
  // Charge blocks this thread while it waits for the master, so a second thread ages the waiting
  // requests. The timeout then comes quickly instead of in real time.
  std::thread ager([&] {
    while (!done) {
      loop_.Till2().AgeWaiting(1000);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  const int rc = Charge(*t, 100);
  // The flag must be set before the join or the thread would never end, and the join must come
  // before the test returns, since destroying a running std::thread ends the program.
  done = true;
  ager.join();
  // The same result as for a room held by another till. Only the box tells the two apart.
  EXPECT_EQ(kRoomReserved, rc);
  EXPECT_TRUE(Boxed("Master till inaccessible")) << testing::PrintToString(boxes_);
}

}  // namespace
