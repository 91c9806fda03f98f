// The move of a room's balance to another room: the events on both rooms when it is done, and that each
// refusal or failure leaves the whole balance on one room, put back on the source when it was posted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/Text.h"
#include "till/accounts/AccountEvents.h"
#include "till/accounts/AccountsHooks.h"
#include "till/accounts/RoomControl.h"
#include "till/accounts/tests/AccountsLoopback.h"
#include "till/accounts/tests/StatementStandIn.h"
#include "till/base/Globals.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/testing/FakeTouch.h"
#include "till/transaction/tests/SaleTestSupport.h"

using brenlo::screen::testing::Fake;
using brenlo::text::Format;

namespace {

constexpr uint32_t kSettlement = 0x01000021, kBill = 0x01000022;

class RoomTransferTest : public saletest::SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    SysSetting("DataMasterTill", 3);
    SysSetting("HotelPexonPOSEnable", 1);
    AccountEventsReset();
    AccountReservationsClear();
    for (int room : {12, 14}) Sql(Format("INSERT INTO Rooms (RoomNo, Description) VALUES (%d, 'Room %d')", room, room));
    Fake().Install();
    Fake().AddTradingScreen();
    KWTouch().Reset();
    MsgBoxesPanelsReloaded();
    ASSERT_TRUE(RoomOpen(12, 7));
    ASSERT_TRUE(RoomAddCharge(12, 4500, 0x01000010));
    ASSERT_TRUE(RoomAddCharge(12, 1250, 0x01000011));
  }
  void TearDown() override {
    AccountReservationsClear();
    AccountEventsReset();
    Fake().Clear();
    SaleTest::TearDown();
  }
  static std::vector<accountEvent_def> Events(int room) {
    std::vector<accountEvent_def> rows(50);
    int more = 0;
    rows.resize(static_cast<size_t>(CAccountEvents::FetchEvents(kAccountRoom, room, rows.data(), 50, &more, 0, 0)));
    return rows;
  }
  int Move(int32_t amount, void (*settled)(void*) = nullptr) {
    for (int i = 0; i < 4; ++i) Fake().Touch("MSGBOX.BUTS", 0);
    const int rc = RoomTransferMove(12, 14, 7, amount, kSettlement, kBill, settled, nullptr);
    Fake().DropEvents();
    boxes_ = Fake().TakeBoxTexts();
    return rc;
  }
  std::vector<std::string> boxes_;
};

TEST_F(RoomTransferTest, BalanceLeavesTheSourceClosedAndIsOneChargeOnTheTarget) {
  ASSERT_EQ(1, Move(5750)) << testing::PrintToString(boxes_);
  EXPECT_TRUE(boxes_.empty()) << testing::PrintToString(boxes_);
  const std::vector<accountEvent_def> from = Events(12);
  ASSERT_EQ(4u, from.size());
  EXPECT_EQ(kEventReceived, from[3].EventType) << "the settling receipt closes the room";
  EXPECT_EQ(static_cast<int32_t>(kSettlement), from[3].Trnno);
  EXPECT_EQ(0, from[3].Status);
  EXPECT_EQ(0, RoomBalance(12));
  const std::vector<accountEvent_def> to = Events(14);
  ASSERT_EQ(2u, to.size());
  EXPECT_EQ(kEventRoomOpened, to[0].EventType);
  EXPECT_EQ(7, to[0].XInfo1) << "the target opened for the source's customer";
  EXPECT_EQ(kEventCharge, to[1].EventType);
  EXPECT_EQ(5750, to[1].BalanceAfter - to[1].BalanceBefore);
  EXPECT_EQ(static_cast<int32_t>(kBill), to[1].Trnno);
  int holder = 0;
  EXPECT_TRUE(CAccountEvents::Reserve(kAccountRoom, 12, 5, &holder)) << "the reservation was released";
}

TEST_F(RoomTransferTest, RefusalsBeforePostingLeaveEveryEventAsItWas) {
  struct Case {
    const char* name;
    void (*prepare)();
    const char* box;
  };
  const Case cases[] = {
      {"source held by till 5",
       [] {
         int holder = 0;
         ASSERT_TRUE(CAccountEvents::Reserve(kAccountRoom, 12, 5, &holder));
       },
       "Room is already active at till 5"},
      {"target open", [] { ASSERT_TRUE(RoomOpen(14, 0)); }, "Room 14 is not available"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AccountReservationsClear();
    c.prepare();
    const size_t from = Events(12).size(), to = Events(14).size();
    EXPECT_EQ(0, Move(5750));
    ASSERT_EQ(1u, boxes_.size()) << testing::PrintToString(boxes_);
    EXPECT_EQ(c.box, boxes_[0]);
    EXPECT_EQ(from, Events(12).size());
    EXPECT_EQ(to, Events(14).size());
    EXPECT_EQ(5750, RoomBalance(12));
  }
}

TEST_F(RoomTransferTest, SourceLeftOpenGetsItsBalanceBack) {
  EXPECT_EQ(0, Move(4500));
  ASSERT_EQ(2u, boxes_.size()) << testing::PrintToString(boxes_);
  EXPECT_EQ("Room 12 is not closed", boxes_[0]);
  EXPECT_NE(std::string::npos, boxes_[1].find("45.00 put back\non room 12")) << boxes_[1];
  const std::vector<accountEvent_def> from = Events(12);
  ASSERT_EQ(5u, from.size());
  EXPECT_EQ(kEventCharge, from[4].EventType);
  EXPECT_EQ(static_cast<int32_t>(kSettlement), from[4].Trnno);
  EXPECT_EQ(5750, RoomBalance(12));
  EXPECT_TRUE(Events(14).empty());
}

TEST_F(RoomTransferTest, TargetOpenedMeanwhileReopensTheSourceWithItsBalance) {
  EXPECT_EQ(0, Move(5750, [](void*) { ASSERT_TRUE(RoomOpen(14, 0)); }));
  ASSERT_EQ(2u, boxes_.size()) << testing::PrintToString(boxes_);
  EXPECT_EQ("Room 14 is not available", boxes_[0]);
  EXPECT_NE(std::string::npos, boxes_[1].find("57.50 put back\non room 12")) << boxes_[1];
  const std::vector<accountEvent_def> from = Events(12);
  ASSERT_EQ(6u, from.size());
  EXPECT_EQ(0, from[3].Status);
  EXPECT_EQ(kEventRoomOpened, from[4].EventType);
  EXPECT_EQ(7, from[4].XInfo1);
  EXPECT_EQ(kEventCharge, from[5].EventType);
  EXPECT_EQ(static_cast<int32_t>(kSettlement), from[5].Trnno);
  EXPECT_EQ(1, from[5].Status);
  EXPECT_EQ(5750, RoomBalance(12));
  const std::vector<accountEvent_def> to = Events(14);
  ASSERT_EQ(1u, to.size()) << "only the other till's opening";
}

using accountstest::StatementChooses;
using accountstest::TestStatement;

class RoomKeysTest : public RoomTransferTest {
 protected:
  void SetUp() override {
    RoomTransferTest::SetUp();
    StatementChooses() = true;
    brenlo::accounts::AccountsHooksGet().roomStatement = &TestStatement;
  }
  void TearDown() override {
    brenlo::accounts::AccountsHooksGet() = {};
    RoomTransferTest::TearDown();
  }
  // The key's result after the queued input, the boxes kept; no event may have been added.
  int Key(int (*key)(int), int room) {
    const size_t from = Events(12).size(), to = Events(14).size();
    for (int i = 0; i < 4; ++i) Fake().Touch("MSGBOX.BUTS", 0);
    const int rc = key(room);
    Fake().DropEvents();
    boxes_ = Fake().TakeBoxTexts();
    EXPECT_EQ(from, Events(12).size());
    EXPECT_EQ(to, Events(14).size());
    return rc;
  }
};

TEST_F(RoomKeysTest, TransferRefusalsPostNothing) {
  struct Case {
    const char* name;
    int room;
    const char* keys;      // typed at the prompts
    void (*prepare)();
    const char* box;       // the first box shown, or null for none
  };
  const Case cases[] = {
      {"source not a room", 99, "", nullptr, "Room 99 not in system"},
      {"source typed, not open", 0, "14\r", nullptr, "Room 14 is not open"},
      {"nothing chosen on the statement", 12, "", [] { StatementChooses() = false; }, nullptr},
      {"no statement screen", 12, "", [] { brenlo::accounts::AccountsHooksGet().roomStatement = nullptr; }, nullptr},
      {"target not a room", 12, "99\r", nullptr, "Room 99 not in system"},
      {"target open", 12, "14\r", [] { ASSERT_TRUE(RoomOpen(14, 0)); }, "Room 14 is not available"},
      {"question answered No", 12, "14\r", [] { Fake().Answer("No"); }, "Transfer balance of "},
      {"combined bill not made", 12, "14\r", [] { Fake().Answer("Yes"); }, "Transfer balance of "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StatementChooses() = true;
    brenlo::accounts::AccountsHooksGet().roomStatement = &TestStatement;
    Fake().Keys(c.keys);
    if (c.prepare) c.prepare();
    EXPECT_EQ(0, Key(&RoomTransfer, c.room));
    if (!c.box) {
      EXPECT_TRUE(boxes_.empty()) << testing::PrintToString(boxes_);
      continue;
    }
    ASSERT_FALSE(boxes_.empty());
    EXPECT_EQ(0u, boxes_[0].rfind(c.box, 0)) << boxes_[0];
    CRoomEvents fourteen;
    if (fourteen.FetchLast(14) && fourteen.Status == 1) {
      ASSERT_TRUE(fourteen.Close());
    }
  }
  // The last case: no sale can be opened here, so the settlement is refused with its mark.
  ASSERT_EQ(2u, boxes_.size()) << testing::PrintToString(boxes_);
  EXPECT_NE(std::string::npos, boxes_[0].find("57.50 from room 12 to room 14?")) << boxes_[0];
  EXPECT_EQ(" (1)", boxes_[1].substr(boxes_[1].size() - 4)) << boxes_[1];
}

TEST_F(RoomKeysTest, BillRefusalsLoadNothing) {
  static CTransaction* current = nullptr;
  brenlo::accounts::AccountsHooksGet().currentSale = [] { return current; };
  auto open = Begun();
  current = open.get();
  EXPECT_EQ(0, Key(&RoomBill, 12));
  EXPECT_EQ(std::vector<std::string>{"Not available during sale"}, boxes_);
  current = nullptr;
  Fake().Keys("99\r");
  EXPECT_EQ(0, Key(&RoomBill, 0));
  EXPECT_EQ(std::vector<std::string>{"Room 99 not in system"}, boxes_);
  StatementChooses() = false;
  EXPECT_EQ(0, Key(&RoomBill, 12));
  EXPECT_TRUE(boxes_.empty()) << testing::PrintToString(boxes_);
}

// Till 2 moves the balance through the accounts master, till 1, on loopback.
class RoomTransferNetTest : public RoomTransferTest {
 protected:
  void SetUp() override {
    RoomTransferTest::SetUp();
    if (HasFatalFailure()) return;
    loop_.Start([] { SysSetting("DataMasterTill", 1); });
  }
  void TearDown() override {
    loop_.Stop();
    RoomTransferTest::TearDown();
  }
  accountstest::AccountsLoopback loop_;
};

TEST_F(RoomTransferNetTest, MovedThroughTheMasterOrRefusedWithNoEventWhenTheTargetIsOpen) {
  ASSERT_FALSE(AccountsIsMaster());
  ASSERT_TRUE(RoomOpen(14, 0));
  EXPECT_EQ(0, Move(5750));
  ASSERT_EQ(1u, boxes_.size()) << testing::PrintToString(boxes_);
  EXPECT_EQ("Room 14 is not available", boxes_[0]);
  EXPECT_EQ(3u, Events(12).size());
  EXPECT_EQ(1u, Events(14).size());

  CRoomEvents fourteen;
  ASSERT_TRUE(fourteen.FetchLast(14));
  ASSERT_TRUE(fourteen.Close());
  ASSERT_EQ(1, Move(5750)) << testing::PrintToString(boxes_);
  CRoomEvents twelve;
  ASSERT_TRUE(twelve.FetchLast(12));
  EXPECT_EQ(0, twelve.Status);
  EXPECT_EQ(0, twelve.BalanceAfter);
  ASSERT_TRUE(fourteen.FetchLast(14));
  EXPECT_EQ(kEventCharge, fourteen.EventType);
  EXPECT_EQ(5750, fourteen.BalanceAfter);
  EXPECT_EQ(static_cast<int32_t>(kBill), fourteen.Trnno);
}

}  // namespace
