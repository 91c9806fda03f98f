// The account events on the accounts master: the posting rule (balances, open amounts, allocation of
// money received), rooms, the queries and their pages, the reservations, and command 104 between two
// tills on loopback.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "till/accounts/AccountEvents.h"
#include "till/base/Globals.h"
#include "till/network/MasterState.h"
#include "till/network/Packet.h"
#include "till/network/YQNet.h"
#include "till/network/tests/NetTestSupport.h"
#include "till/opdb/TillDBConn.h"
#include "till/transaction/tests/SaleTestSupport.h"

using brenlo::network::GetS32;
using brenlo::network::GetU16;
using brenlo::network::PutU16;
using brenlo::network::PutU32;

namespace {

// Runs the account events against a real table with a frozen clock and checks them at three
// levels. Most tests post through the free functions and read the rows back as type, open amount
// and balance. Others hand a raw request to the command handler and check the reply by byte
// offset, and the last group sends the same calls over loopback from a second till. Settings, the
// clock and the reservations outlive a test, so the fixtures set them up before each test and
// clear them after it. Which till the process acts as depends on g_TillNo, so the order in which
// the fixtures change it matters.
std::time_t g_eventsNow = 1767225600;   // 2026-01-01 00:00 UTC
std::time_t EventsFixedNow() { return g_eventsNow; }

struct Row {
  // EventType is 3 for a charge and 4 for money received. AmountOpen can change after the row is
  // stored, while BalanceAfter keeps the value from the time of posting.
  int32_t type, open, after;
  bool operator==(const Row&) const = default;
};
// Lets gtest print a mismatch as 3|500|2000 instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Row& r) { return os << r.type << '|' << r.open << '|' << r.after; }

class AccountEventsTest : public saletest::SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    // Till 3 is the till the sale tests run as, so naming it the data master makes the posts in
    // this fixture run locally, without a network.
    SysSetting("DataMasterTill", 3);
    AccountEventsClockSet(&EventsFixedNow);
    // One test moves the clock back an hour, and a global keeps that value into the next test.
    g_eventsNow = 1767225600;
    AccountEventsReset();
    AccountReservationsClear();
  }
  void TearDown() override {
    AccountEventsClockSet(nullptr);
    AccountReservationsClear();
    AccountEventsReset();
    SaleTest::TearDown();
  }
  // Reads from the oldest event with both ID bounds at 0, meaning no bound. Only the first 200
  // rows are returned and the "more" flag is dropped, so a test that uses this must stay below
  // that count.
  static std::vector<accountEvent_def> Events(int32_t type, int32_t id) {
    std::vector<accountEvent_def> rows(200);
    int more = 0;
    rows.resize(static_cast<size_t>(CAccountEvents::FetchEvents(type, id, rows.data(), 200, &more, 0, 0)));
    return rows;
  }
  static std::vector<Row> Rows(int32_t type, int32_t id) {
    std::vector<Row> out;
    for (const accountEvent_def& e : Events(type, id)) out.push_back({e.EventType, e.AmountOpen, e.BalanceAfter});
    return out;
  }
  static std::vector<int32_t> Ids(const accountEvent_def* rows, int n) {
    std::vector<int32_t> ids;
    for (int i = 0; i < n; ++i) ids.push_back(rows[i].ID);
    return ids;
  }
  // Handler call with the request payload given.
  static uint16_t Handle(uint16_t source, const std::vector<uint8_t>& payload, std::vector<uint8_t>& reply) {
    brenlo::network::YQNetPkt_def packet;
    brenlo::network::YQNetPktHeader h;
    // The handler is passed no length argument; the payload length stands only in this packet
    // header.
    h.length = static_cast<uint16_t>(payload.size());
    packet.setHeader(h);
    std::memcpy(packet.payload(), payload.data(), payload.size());
    // The filler makes a reply byte that the handler never wrote differ from 0, so a check for 0
    // can't pass by accident.
    reply.assign(1500, 0xee);
    uint16_t length = 0;
    const uint16_t status = AccountsNetHandler(source, packet.payload(), reply.data(), &length);
    // Cut to the length the handler reported, so a check on reply.size() is a check on that
    // length.
    reply.resize(length);
    return status;
  }
  static std::vector<uint8_t> Request(uint16_t op, int32_t type, int32_t id, int holder = 0) {
    // 98 bytes are the 34 of a message without rows plus one row of 64. The row starts at offset
    // 30, so the type at 34 and the account at 38 are its fields at 4 and 8.
    std::vector<uint8_t> q(98, 0);
    PutU16(q.data(), 104);
    PutU16(q.data() + 2, op);
    PutU16(q.data() + 4, 1);
    PutU32(q.data() + 26, static_cast<uint32_t>(holder));
    PutU32(q.data() + 34, static_cast<uint32_t>(type));
    PutU32(q.data() + 38, static_cast<uint32_t>(id));
    return q;
  }
};

// Each case: posts on one customer (charge +, received -), and the rows as EventType|AmountOpen|BalanceAfter.
struct PostCase {
  const char* name;
  // A 0 is posted as a charge of nothing, with transaction number 0.
  std::vector<int32_t> posts;
  std::vector<Row> rows;
};

TEST_F(AccountEventsTest, PostsKeepTheBalanceAndPayTheOldestOpenChargesFirst) {
  // The rows are the state after the last post, not after each one. In the first case 1500
  // received pays the 1200 in full and 300 of the 800, so the open amounts end as 0 and 500, while
  // the balances stay 1200, 2000 and 500 as posted. With three open charges, 2500 pays the 1000
  // and 1500 of the 2000, and the newest 500 is not touched.
  const PostCase cases[] = {
      {"two charges, part paid", {1200, 800, -1500}, {{3, 0, 1200}, {3, 500, 2000}, {4, 0, 500}}},
      {"credit covers a charge", {-4000, 2500}, {{4, 0, -4000}, {3, 0, -1500}}},
      {"credit covers part of a charge", {-1000, 3000}, {{4, 0, -1000}, {3, 2000, 2000}}},
      {"three open, one payment", {1000, 2000, 500, -2500}, {{3, 0, 1000}, {3, 500, 3000}, {3, 500, 3500}, {4, 0, 1000}}},
      {"more than is owed", {1000, 500, -3000}, {{3, 0, 1000}, {3, 0, 1500}, {4, 0, -1500}}},
      {"a charge of nothing stays closed", {1000, -1000, 0}, {{3, 0, 1000}, {4, 0, 0}, {3, 0, 0}}},
      {"the run of open charges ends at a paid one", {1000, -1000, 500, -200}, {{3, 0, 1000}, {4, 0, 0}, {3, 300, 500}, {4, 0, 300}}},
  };
  int32_t customer = 100;
  for (const PostCase& c : cases) {
    // Each case gets its own customer, 101 to 107, because all cases post into the same table and
    // would otherwise start from the balance of the case before.
    ++customer;
    for (int32_t amount : c.posts) {
      if (amount > 0) ASSERT_TRUE(CustomerPostCharge(customer, amount, 0x03000001)) << c.name;
      else if (amount < 0) ASSERT_TRUE(CustomerPostReceived(customer, -amount, 0x03000002)) << c.name;
      else ASSERT_TRUE(CustomerPostCharge(customer, 0, 0)) << c.name;
    }
    EXPECT_EQ(Rows(kAccountCustomer, customer), c.rows) << c.name;
  }
}

TEST_F(AccountEventsTest, ANegativeChargeIsAnOpenCreditOnlyWhereChargesExist) {
  ASSERT_TRUE(CustomerPostCharge(7, 1000, 1));
  ASSERT_TRUE(CustomerPostReceived(7, 1000, 2));
  // The same -800 is posted to two customers. Customer 7 already has a charge, though a settled
  // one, so the credit stays open at -800. Customer 8 has no event yet, so its row has 0 open and
  // only the balance shows the credit.
  ASSERT_TRUE(CustomerPostCharge(7, -800, 3));
  ASSERT_TRUE(CustomerPostCharge(8, -800, 4));
  EXPECT_EQ(Rows(kAccountCustomer, 7).back(), (Row{3, -800, -800}));
  EXPECT_EQ(Rows(kAccountCustomer, 8).back(), (Row{3, 0, -800}));
  // The first event of an account: BalanceBefore 0, the stored fields.
  const accountEvent_def first = Events(kAccountCustomer, 7).front();
  EXPECT_EQ(first.BalanceBefore, 0);
  EXPECT_EQ(first.Trnno, 1);
  EXPECT_EQ(first.TrnTill, brenlo::network::MasterTill());
  EXPECT_EQ(first.EventTime.wYear, 2026);
  EXPECT_EQ(first.EventTime.wHour, 0);   // system time, not local time
}

TEST_F(AccountEventsTest, ARoomStayIsChargedPaidAndClosedByThePayment) {
  int32_t id = 0;
  ASSERT_TRUE(RoomOpen(21, 8, &id));
  EXPECT_GT(id, 0);
  ASSERT_TRUE(RoomAddCharge(21, 1200, 5));
  ASSERT_TRUE(RoomPostReceived(21, 1200, 6));
  const accountEvent_def last = Events(kAccountRoom, 21).back();
  EXPECT_EQ((Row{last.EventType, last.AmountOpen, last.BalanceAfter}), (Row{4, 0, 0}));
  // The payment that brings the balance to 0 ends the stay itself: its own row has Status 0 and no
  // separate closing event follows. XInfo1 still carries the 8 that was given to RoomOpen.
  EXPECT_EQ(last.Status, 0);
  EXPECT_EQ(last.XInfo1, 8);
  EXPECT_EQ(RoomBalance(21), 0);
  EXPECT_FALSE(RoomAddCharge(21, 100, 7));
  EXPECT_FALSE(RoomPostReceived(21, 100, 7));
  // Opening, charge and payment; the two refused posts have left no row behind.
  EXPECT_EQ(Events(kAccountRoom, 21).size(), 3u);

  // An overpayment is not carried: 40.00 owed, 50.00 received.
  ASSERT_TRUE(RoomOpen(22, 0));
  ASSERT_TRUE(RoomAddCharge(22, 4000, 8));
  ASSERT_TRUE(RoomPostReceived(22, 5000, 9));
  // A customer who pays 3000 on 1500 ends at -1500, but a room ends at 0 and the extra 10.00 does
  // not show in its balance.
  EXPECT_EQ(Rows(kAccountRoom, 22).back(), (Row{4, 0, 0}));
  EXPECT_EQ(RoomBalance(22), 0);

  // Close only with nothing owed; a closed room takes no charge.
  ASSERT_TRUE(RoomOpen(23, 0));
  ASSERT_TRUE(RoomAddCharge(23, 500, 10));
  CRoomEvents room;
  // Close works on the event that FetchLast loaded into the object, so the fetch has to come
  // first. It is refused here because 500 is still owed.
  ASSERT_TRUE(room.FetchLast(23));
  EXPECT_FALSE(room.Close());
  ASSERT_TRUE(RoomOpen(24, 3));
  ASSERT_TRUE(room.FetchLast(24));
  ASSERT_TRUE(room.Close());
  const accountEvent_def closed = Events(kAccountRoom, 24).back();
  EXPECT_EQ(closed.EventType, kEventRoomClosed);
  EXPECT_EQ(closed.Status, 0);
  EXPECT_EQ(closed.XInfo1, 3);
  EXPECT_FALSE(RoomAddCharge(24, 100, 11));
  EXPECT_FALSE(RoomAddCharge(99, 100, 12));   // never opened

  accountEvent_def opened{};
  ASSERT_TRUE(CAccountEvents::FetchRoomOpen(21, opened));
  // The opening event is still found after the stay has been paid and closed, and it is the one
  // whose ID RoomOpen returned.
  EXPECT_EQ(opened.ID, id);
  EXPECT_FALSE(CAccountEvents::FetchRoomOpen(98, opened));
}

TEST_F(AccountEventsTest, TheBalanceOfTwoEventsInOneSecondIsTheNewerOne) {
  ASSERT_TRUE(CustomerPostCharge(5, 1000, 1));
  ASSERT_TRUE(CustomerPostCharge(5, 250, 2));
  // The clock stands still, so both rows carry the same EventTime and only the higher ID can
  // decide: 1000 + 250 = 1250, not 1000.
  EXPECT_EQ(CustomerBalance(5), 1250);
  // An older time on the newest row: the balance follows EventTime, the last event follows ID.
  g_eventsNow -= 3600;
  ASSERT_TRUE(CustomerPostCharge(5, 1, 3));
  EXPECT_EQ(CustomerBalance(5), 1250);
  accountEvent_def last{};
  // The struct is both the question and the answer. AccountID names the account, and the zeroed
  // type field already means a customer.
  last.AccountID = 5;
  ASSERT_TRUE(CAccountEvents::FetchLastEvent(last));
  EXPECT_EQ(last.Trnno, 3);
  // An account without events has balance 0, the same as a settled one. Only the false from
  // FetchLastEvent tells them apart.
  EXPECT_EQ(CustomerBalance(6), 0);
  last.AccountID = 6;
  EXPECT_FALSE(CAccountEvents::FetchLastEvent(last));
}

TEST_F(AccountEventsTest, PagesForwardBackwardAndWithinAPeriod) {
  // Events 1, 11 and 21 open the room and the others charge 100. The table starts empty, so the
  // IDs equal i, and the checks below rely on that. Opening again while money is owed keeps the
  // balance: 900 after event 10 is still 900 after event 11.
  for (int i = 1; i <= 30; ++i) ASSERT_TRUE(i % 10 == 1 ? RoomOpen(30, 0) : RoomAddCharge(30, 100, i));
  accountEvent_def rows[40];
  int more = -1;
  ASSERT_EQ(CAccountEvents::FetchEvents(kAccountRoom, 30, rows, 12, &more, 0, 0), 12);
  EXPECT_EQ(more, 1);
  EXPECT_EQ(rows[0].ID, 1);
  // The lower bound is exclusive and the upper one inclusive: after 25 come 26 to 30, five rows,
  // and after 5 up to 8 come 6, 7 and 8.
  EXPECT_EQ(CAccountEvents::FetchEvents(kAccountRoom, 30, rows, 40, &more, 25, 0), 5);
  EXPECT_EQ(more, 0);
  EXPECT_EQ(CAccountEvents::FetchEvents(kAccountRoom, 30, rows, 40, &more, 5, 8), 3);

  // The given ID is exclusive, so 31 asks for the ten rows below it. They come in ascending order,
  // 21 to 30, and "more" now speaks of older rows.
  EXPECT_EQ(CAccountEvents::FetchEventsBack(kAccountRoom, 30, rows, 10, &more, 31), 10);
  EXPECT_EQ(Ids(rows, 10).front(), 21);
  EXPECT_EQ(more, 1);
  // Fewer than a page below: the page starts at the oldest and runs on past the given ID.
  EXPECT_EQ(CAccountEvents::FetchEventsBack(kAccountRoom, 30, rows, 10, &more, 5), 10);
  EXPECT_EQ(Ids(rows, 10), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(more, 0);

  // The stays begin at 1, 11 and 21.
  EXPECT_EQ(CAccountEvents::FetchPeriodIDBack(kAccountRoom, 30, 21), 11);
  // 0 means no earlier stay, and the largest int32 means no later one, so either result can serve
  // directly as an ID bound.
  EXPECT_EQ(CAccountEvents::FetchPeriodIDBack(kAccountRoom, 30, 1), 0);
  EXPECT_EQ(CAccountEvents::FetchPeriodIDFore(kAccountRoom, 30, 11), 21);
  EXPECT_EQ(CAccountEvents::FetchPeriodIDFore(kAccountRoom, 30, 21), 2147483647);
  // The stay runs from 11 inclusive to 21 exclusive, which gives the ten rows 11 to 20 although
  // there is room for 40.
  EXPECT_EQ(CAccountEvents::FetchEventsPeriod(kAccountRoom, 30, rows, 21, 40, &more, 11), 10);
  EXPECT_EQ(rows[9].ID, 20);
  EXPECT_EQ(more, 0);
  // Four rows below 21 and not before the stay's start at 11. The rows 11 to 16 remain, so "more"
  // is 1.
  EXPECT_EQ(CAccountEvents::FetchEventsPeriodBack(kAccountRoom, 30, rows, 11, 4, &more, 21), 4);
  EXPECT_EQ(Ids(rows, 4), (std::vector<int32_t>{17, 18, 19, 20}));
  EXPECT_EQ(more, 1);
  EXPECT_EQ(CAccountEvents::FetchEventsPeriodBack(kAccountRoom, 30, rows, 40, 4, &more, 50), 0);

  CAccountEvents one;
  ASSERT_TRUE(one.Fetch(12));
  EXPECT_EQ(one.ID, 12);
  EXPECT_EQ(one.BalanceAfter, 1000);   // nine charges, then the second stay's first
  EXPECT_FALSE(one.Fetch(999));
}

TEST_F(AccountEventsTest, TheLastSettlingPaymentIsFound) {
  ASSERT_TRUE(CustomerPostCharge(4, 1000, 1));
  EXPECT_EQ(CAccountEvents::FetchRecentID(kAccountCustomer, 4), 0);
  int32_t settled = 0;
  ASSERT_TRUE(CustomerPostReceived(4, 1000, 2, &settled));
  ASSERT_TRUE(CustomerPostCharge(4, 300, 3));
  ASSERT_TRUE(CustomerPostReceived(4, 100, 4));
  // The payment of 1000 brought the balance to 0. The later one of 100 leaves 200 owed, so
  // although it is newer it is not the one returned.
  EXPECT_EQ(CAccountEvents::FetchRecentID(kAccountCustomer, 4), settled);
}

TEST_F(AccountEventsTest, AnAccountIsHeldByOneTillUntilReleased) {
  int holder = 0;
  EXPECT_TRUE(CAccountEvents::Reserve(kAccountCustomer, 17, 3, &holder));
  // A refusal writes the till that holds the account into holder. The holder itself may reserve
  // again, as the next call shows.
  EXPECT_FALSE(CAccountEvents::Reserve(kAccountCustomer, 17, 5, &holder));
  EXPECT_EQ(holder, 3);
  EXPECT_TRUE(CAccountEvents::Reserve(kAccountCustomer, 17, 3, &holder));
  EXPECT_TRUE(CAccountEvents::Reserve(kAccountRoom, 17, 5, &holder));   // a room of the same number
  {
    // The object reserves for g_TillNo when it is built and releases when it goes out of scope, so
    // the inner block is needed for the check after it.
    AccountReservation held = AccountReservation::Customer(18);
    EXPECT_TRUE(held.Reserved);
    EXPECT_EQ(held.Holder, g_TillNo);
    EXPECT_FALSE(CAccountEvents::Reserve(kAccountCustomer, 18, 5, &holder));
    const AccountReservation other(kAccountRoom, 17);
    EXPECT_FALSE(other.Reserved);
    EXPECT_EQ(other.Holder, 5);
    EXPECT_EQ(AccountReservationRefusal(other), "Room is already active at till 5");
  }
  EXPECT_TRUE(CAccountEvents::Reserve(kAccountCustomer, 18, 5, &holder));   // released at the end of its scope

  // A release by a till that does not hold it frees it anyway, and says so.
  std::vector<uint8_t> reply;
  ASSERT_EQ(Handle(4, Request(kAccOpRelease, kAccountCustomer, 17), reply), 0);
  // The reply gives the previous holder at offset 26. The second release finds nobody there and
  // gives 0, still with status 0.
  EXPECT_EQ(GetS32(reply.data() + 26), 3);
  EXPECT_NE(LogText().find("CAccountEvents::Release: account 17 of type 0 held by till 3 released by till 4"), std::string::npos);
  ASSERT_EQ(Handle(4, Request(kAccOpRelease, kAccountCustomer, 17), reply), 0);
  EXPECT_EQ(GetS32(reply.data() + 26), 0);
  // A till gone from the network leaves nothing held.
  EXPECT_EQ(AccountReservationsFreeTill(5), 2);
  EXPECT_TRUE(CAccountEvents::Reserve(kAccountRoom, 17, 6, &holder));
  AccountReservationsClear();
  EXPECT_TRUE(CAccountEvents::Reserve(kAccountRoom, 17, 7, &holder));
}

TEST_F(AccountEventsTest, TheHandlerAnswersEachSubOperationWithItsLayoutAndStatus) {
  ASSERT_TRUE(CustomerPostCharge(8, 1200, 1));
  std::vector<uint8_t> reply;
  // A post: the new ID and the stored row.
  std::vector<uint8_t> post = Request(kAccOpPost, kAccountCustomer, 8);
  // Offsets within the row at 30: the event type at 12, the amount at 32 and, in the reply,
  // BalanceAfter at 52. The 1200 charged before plus this 800 make 2000.
  PutU32(post.data() + 30 + 12, kEventCharge);
  PutU32(post.data() + 30 + 32, 800);
  ASSERT_EQ(Handle(2, post, reply), 0);
  ASSERT_EQ(reply.size(), 98u);
  EXPECT_EQ(GetU16(reply.data()), 104);
  EXPECT_EQ(GetS32(reply.data() + 6), 2);
  EXPECT_EQ(GetS32(reply.data() + 30 + 52), 2000);   // BalanceAfter
  ASSERT_EQ(Handle(2, Request(kAccOpBalance, kAccountCustomer, 8), reply), 0);
  EXPECT_EQ(reply.size(), 34u);
  EXPECT_EQ(GetS32(reply.data() + 18), 2000);
  EXPECT_EQ(Handle(2, Request(kAccOpLastEvent, kAccountCustomer, 9), reply), kAccStatusNoEvent);
  // The type is judged before any stay is looked for: customer 8 gives "not a room", and room 8,
  // which was never opened, gives its own status.
  EXPECT_EQ(Handle(2, Request(kAccOpRoomOpen, kAccountCustomer, 8), reply), kAccStatusNotRoom);
  EXPECT_EQ(Handle(2, Request(kAccOpRoomOpen, kAccountRoom, 8), reply), kAccStatusNotOpened);
  // Sub-operation 30 is the short request: the ID in the first argument.
  std::vector<uint8_t> fetch(34, 0);
  PutU16(fetch.data(), 104);
  PutU16(fetch.data() + 2, kAccOpFetch);
  PutU32(fetch.data() + 6, 1);
  PutU32(fetch.data() + 10, 1);
  ASSERT_EQ(Handle(2, fetch, reply), 0);
  ASSERT_EQ(reply.size(), 98u);
  EXPECT_EQ(GetS32(reply.data() + 30), 1);
  PutU32(fetch.data() + 6, 77);
  ASSERT_EQ(Handle(2, fetch, reply), 0);
  // A missing event is not an error status. The reply is only shorter, 34 bytes without a row, so
  // a caller can't rely on the status alone.
  EXPECT_EQ(reply.size(), 34u);
  // A page asks at most 21 rows.
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(CustomerPostCharge(8, 1, 0));
  std::vector<uint8_t> page = Request(kAccOpEventsFore, kAccountCustomer, 8);
  PutU16(page.data() + 4, 100);
  ASSERT_EQ(Handle(2, page, reply), 0);
  EXPECT_EQ(GetU16(reply.data() + 4), 21);
  EXPECT_EQ(GetS32(reply.data() + 22), 1);
  // 32 events exist and 100 are asked for. The 21 rows sent make 34 + 64 * 21 = 1378 bytes, and
  // offset 22 says that more follow.
  EXPECT_EQ(reply.size(), 34u + 64u * 21u);
  // An unknown sub-operation: command 0, no rows.
  ASSERT_EQ(Handle(2, Request(99, kAccountCustomer, 8), reply), 0);
  EXPECT_EQ(GetU16(reply.data()), 0);
  EXPECT_EQ(reply.size(), 34u);
  // A till that is not the accounts master refuses every request.
  SysSetting("DataMasterTill", 4);
  AccountEventsReset();
  EXPECT_EQ(Handle(2, Request(kAccOpBalance, kAccountCustomer, 8), reply), kAccStatusNotMaster);
}

TEST_F(AccountEventsTest, WithABackupTillEveryNewEventWaitsInThePendingFile) {
  SysSetting("MasterBackupTill", 5);
  ASSERT_TRUE(CustomerPostCharge(3, 100, 1));
  ASSERT_TRUE(CustomerPostCharge(3, 200, 2));
  // The second add handed the pending file over; the third finds the ready file still there.
  const std::string ready = root_->Read("DistSQL/Till005/DB2/AccountEvents.SQL");
  EXPECT_NE(ready.find("INSERT AccountEvents"), std::string::npos) << LogText();
  ASSERT_TRUE(CustomerPostCharge(3, 300, 3));
  // A ready file that is still there is not changed. The third insert goes to the .SQY file
  // instead, so whoever reads the ready one never sees it grow.
  EXPECT_EQ(root_->Read("DistSQL/Till005/DB2/AccountEvents.SQL"), ready);
  EXPECT_NE(root_->Read("DistSQL/Till005/DB2/AccountEvents.SQY").find("INSERT AccountEvents"), std::string::npos);

  // The full copy waits while a ready file is there, then goes as the ready file.
  int progress = 0;
  EXPECT_FALSE(CAccountEvents::MasterBackupBackup(&progress));
  EXPECT_EQ(progress, 30);
  // Both the .SQL and the .SQX file have to be gone before the next copy is asked for.
  std::remove(root_->Path("DistSQL/Till005/DB2/AccountEvents.SQL").c_str());
  std::remove(root_->Path("DistSQL/Till005/DB2/AccountEvents.SQX").c_str());
  EXPECT_TRUE(CAccountEvents::MasterBackupBackup(&progress));
  // rfind with position 0 tests whether the file starts with this header, without searching the
  // rest.
  EXPECT_EQ(root_->Read("DistSQL/Till005/DB2/AccountEvents.SQL").rfind("-->TABLE: AccountEvents", 0), 0u);
  SysSetting("MasterBackupTill", 0);
  // With no backup till the call still returns true, so a caller waiting for it to finish is not
  // held up.
  EXPECT_TRUE(CAccountEvents::MasterBackupBackup(&progress));
  EXPECT_EQ(progress, 2);
}

// Till 2 of this process reaches the accounts master (till 1) on loopback by command 104.
class AccountEventsNetTest : public AccountEventsTest {
 protected:
  void SetUp() override {
    AccountEventsTest::SetUp();
    // A failed ASSERT in the base SetUp leaves only that function, so without this check the tills
    // would start on a broken fixture.
    if (HasFatalFailure()) return;
    SysSetting("DataMasterTill", 1);
    // Both roles live in one process. AccountEventsInit has to run while g_TillNo is 1, so that
    // the handler answers as the master, and the change to 2 at the end sends the calls under test
    // through till2_.
    g_TillNo = 1;
    AccountEventsReset();
    AccountEventsInit();   // this process is the accounts master as till 1
    port_ = nettest::FreePort();
    ASSERT_EQ(master_.Start(nettest::LoopOptions(1, port_)), 1);
    master_.RegisterHandler(kAccountsCommand, &Counted);
    ASSERT_EQ(till2_.Start(nettest::LoopOptions(2, port_)), 1);
    AccountEventsBindNet(&till2_);
    g_TillNo = 2;
    g_requests = 0;
    g_mostRows = 0;
  }
  void TearDown() override {
    // The net is unbound before it stops, so no account call can reach a stopped till. g_TillNo
    // goes back to 3 before the base class cleans up.
    AccountEventsBindNet(nullptr);
    master_.Stop();
    till2_.Stop();
    g_TillNo = 3;
    AccountEventsTest::TearDown();
  }
  // RegisterHandler takes a plain function, so this is static and so are its counters. They
  // outlive a test, and SetUp zeroes them.
  static uint16_t Counted(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* replyLength) {
    ++g_requests;
    const uint16_t status = AccountsNetHandler(source, request, reply, replyLength);
    const int rows = GetU16(reply + 4);
    if (rows > g_mostRows) g_mostRows = rows;
    return status;
  }
  static inline std::atomic<int> g_requests{0}, g_mostRows{0};
  uint16_t port_ = 0;
  brenlo::network::CYQNet master_, till2_;
};

TEST_F(AccountEventsNetTest, AnotherTillPostsReservesAndReadsThroughTheMaster) {
  ASSERT_FALSE(AccountsIsMaster());
  ASSERT_TRUE(CustomerPostCharge(8, 1200, 1));
  ASSERT_TRUE(CustomerPostCharge(8, 800, 2));
  int32_t id = 0;
  ASSERT_TRUE(CustomerPostReceived(8, 1500, 3, &id));
  EXPECT_EQ(id, 3);
  EXPECT_EQ(CustomerBalance(8), 500);
  EXPECT_EQ(Rows(kAccountCustomer, 8), (std::vector<Row>{{3, 0, 1200}, {3, 500, 2000}, {4, 0, 500}}));

  int holder = 0;
  EXPECT_TRUE(CAccountEvents::Reserve(kAccountCustomer, 8, 2, &holder));
  EXPECT_FALSE(CAccountEvents::Reserve(kAccountCustomer, 8, 4, &holder));
  EXPECT_EQ(holder, 2);
  EXPECT_TRUE(CAccountEvents::Release(kAccountCustomer, 8, &holder));
  EXPECT_EQ(holder, 2);
  EXPECT_FALSE(CAccountEvents::Release(kAccountCustomer, 8, &holder));

  ASSERT_TRUE(RoomOpen(21, 0));
  ASSERT_TRUE(RoomAddCharge(21, 1200, 4));
  ASSERT_TRUE(RoomPostReceived(21, 1200, 5));
  EXPECT_EQ(RoomBalance(21), 0);
  EXPECT_FALSE(RoomAddCharge(21, 100, 6));
  accountEvent_def opened{};
  EXPECT_TRUE(CAccountEvents::FetchRoomOpen(21, opened));
  EXPECT_EQ(opened.EventType, kEventRoomOpened);
  CAccountEvents one;
  EXPECT_TRUE(one.Fetch(2));
  EXPECT_EQ(one.BalanceAfter, 2000);
  EXPECT_FALSE(one.Fetch(99));
  // Event IDs are one sequence over all accounts: customer 8 took 1 to 3, and the room's opening,
  // charge and payment are 4, 5 and 6.
  EXPECT_EQ(CAccountEvents::FetchRecentID(kAccountRoom, 21), 6);
}

TEST_F(AccountEventsNetTest, ThirtyEventsComeInRequestsOfAtMost21AndThePagesMatchTheLocalOnes) {
  for (int i = 1; i <= 30; ++i) ASSERT_TRUE(i % 10 == 1 ? RoomOpen(30, 0) : RoomAddCharge(30, 100, i));
  // The 30 posts were requests too and must not count. The fetch then takes two, with 21 and 9
  // rows, and no third to learn that nothing follows.
  g_requests = 0;
  accountEvent_def rows[100];
  int more = -1;
  ASSERT_EQ(CAccountEvents::FetchEvents(kAccountRoom, 30, rows, 100, &more, 0, 0), 30);
  EXPECT_EQ(more, 0);
  EXPECT_EQ(rows[29].ID, 30);
  EXPECT_EQ(g_requests.load(), 2);
  EXPECT_EQ(g_mostRows.load(), 21);

  struct Case {
    int count;
    int32_t before;
    std::vector<int32_t> first;   // first and last ID
    int more;
  };
  // A page of 25 is more than one reply holds, so it has to be joined from several. Before 20
  // there are only 19 rows, so that page starts at 1 and runs on to 25.
  for (const Case& c : {Case{10, 31, {21, 30}, 1}, Case{25, 31, {6, 30}, 1}, Case{25, 20, {1, 25}, 0}, Case{4, 3, {1, 4}, 0}}) {
    const int n = CAccountEvents::FetchEventsBack(kAccountRoom, 30, rows, c.count, &more, c.before);
    ASSERT_EQ(n, c.count) << c.before;
    EXPECT_EQ((std::vector<int32_t>{rows[0].ID, rows[n - 1].ID}), c.first) << c.count << " before " << c.before;
    EXPECT_EQ(more, c.more) << c.count << " before " << c.before;
  }
  // Unlike FetchEventsBack, the page by period never runs past its upper ID: 25 are asked for and
  // only 1 to 20 come back.
  ASSERT_EQ(CAccountEvents::FetchEventsPeriodBack(kAccountRoom, 30, rows, 1, 25, &more, 21), 20);
  EXPECT_EQ(rows[0].ID, 1);
  EXPECT_EQ(more, 0);
  ASSERT_EQ(CAccountEvents::FetchEventsPeriod(kAccountRoom, 30, rows, 31, 100, &more, 11), 20);
  EXPECT_EQ(rows[19].ID, 30);
  EXPECT_EQ(CAccountEvents::FetchPeriodIDFore(kAccountRoom, 30, 21), 2147483647);
  EXPECT_EQ(CAccountEvents::FetchPeriodIDBack(kAccountRoom, 30, 21), 11);
}

TEST_F(AccountEventsNetTest, AMasterThatDoesNotAnswerIsLoggedAndGivesTheFailureValues) {
  master_.Stop();
  till2_.SetRetries(1);
  int holder = 0;
  // Ages the waiting requests by 1000 every 10 ms, so the calls below give up quickly instead of
  // waiting out the real timeout. The 500 turns limit the thread even if the till is never
  // stopped.
  std::thread ager([this] {
    for (int i = 0; i < 500 && till2_.Running(); ++i) {
      till2_.AgeWaiting(1000);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  EXPECT_FALSE(CAccountEvents::Reserve(kAccountCustomer, 8, 2, &holder));
  // -1 means that the master did not answer, as distinct from a till number or the 0 for nobody.
  // The failed balance below is a plain 0, and only the log shows that it failed.
  EXPECT_EQ(holder, -1);
  EXPECT_EQ(CustomerBalance(8), 0);
  // Stopping the till ends the ager's loop, so it comes before the join, which would otherwise
  // wait out the remaining turns.
  till2_.Stop();
  ager.join();
  EXPECT_NE(LogText().find("CAccountEvents::Reserve error 161"), std::string::npos) << LogText();
  EXPECT_NE(LogText().find("CAccountEvents::getBalance error"), std::string::npos);
  const AccountReservation r(kAccountCustomer, 9);
  EXPECT_EQ(AccountReservationRefusal(r), "Master till inaccessible");
}

}  // namespace
