// The room keys of the own room accounts through the dispatcher: each asks for its function's level;
// refused without accounts, without the own room accounts and at an order-only till; otherwise each key
// reaches its room service with the room typed before it, else the current one, a room's bill taken in
// goes on to SUBTOTAL and a room's balance moves to the room typed at the prompt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "till/accounts/AccountEvents.h"
#include "till/accounts/AccountsHooks.h"
#include "till/accounts/RoomControl.h"
#include "till/accounts/tests/StatementStandIn.h"
#include "till/base/Config.h"
#include "till/dialogs/DialogHooks.h"
#include "till/screen/InputEvent.h"
#include "till/screen/KWTouch.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenState.h"
#include "till/trading/CurrentTran.h"
#include "till/trading/DialogInstall.h"
#include "till/trading/Dispatcher.h"
#include "till/trading/FunctionNumbers.h"
#include "till/trading/Gates.h"
#include "till/trading/tests/SaleFixture.h"
#include "till/transaction/Transaction.h"
#include "till/transaction/TrnRecords.h"

using tradingtest::SaleTest;

namespace {

constexpr uint16_t kView = 392, kTransfer = 407;

using accountstest::StatementChooses;
using accountstest::TestStatement;

class RoomAccountKeysTest : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    AccountEventsReset();
    Exec("INSERT INTO Rooms (RoomNo, Description) VALUES (14, 'Room 14')");
    Exec("IF NOT EXISTS (SELECT * FROM Rooms WHERE RoomNo=21) BEGIN INSERT INTO Rooms (RoomNo, Description) VALUES (21, 'Room 21') END");
    Enable(1, 1);
    StatementChooses() = true;
    brenlo::trading::DialogInstall();   // the room services find the trading screen's sale
    brenlo::accounts::AccountsHooksGet().roomStatement = &TestStatement;
    RoomCurrentSet(0);
    TradingState = 1;
  }
  void TearDown() override {
    brenlo::accounts::AccountsHooksGet() = {};
    DialogHooksGet() = DialogHooks{};
    RoomCurrentSet(0);
    Modes().orderOnly = false;
    KWTouch().pendingKeyCode = 0;
    AccountEventsReset();
    TradingState = 0;
    SaleTest::TearDown();
  }
  void Enable(int accounts, int hotel) {
    Exec(("UPDATE CfgSys SET AccountsEnable=" + std::to_string(accounts) +
          ", HotelPexonPOSEnable=" + std::to_string(hotel)).c_str());
    CfgSysCacheLoad();
    DispatchOptionsLoad();
  }
  // The key pressed after `typed` (the prompts answered by `keys`); the boxes it showed.
  std::vector<std::string> Press(uint16_t code, const std::string& typed, const std::string& keys = "") {
    NumPad().SetText(typed.c_str());
    fake().Keys(keys);
    for (int i = 0; i < 4; ++i) fake().Touch("MSGBOX.BUTS", 0);
    fake().TakeBoxTexts();
    EXPECT_TRUE(TradingDispatchInput(InputEvent{code, 0, 0, 0}));
    fake().DropEvents();
    return fake().TakeBoxTexts();
  }
};

// Each key asks for its own function's level: above the server's, the key goes no further without an
// authorised server.
TEST_F(RoomAccountKeysTest, EachKeyNeedsTheLevelOfItsFunction) {
  struct Case {
    uint16_t code;
    int function;
  };
  for (const Case c : {Case{kView, 136}, Case{kTransfer, 151}}) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(c.function, FunctionNoFromCode(InputEvent{c.code, 0, 0, 0}));
    Exec(("UPDATE Functions SET Auth=5 WHERE FuncNo=" + std::to_string(c.function)).c_str());
    fake().Answer("No");
    const std::vector<std::string> boxes = Press(c.code, "99");
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ("Not authorised. Enter ID?", boxes[0]);
    for (const std::string& box : boxes) EXPECT_EQ(std::string::npos, box.find("Room 99")) << box;
    Exec(("UPDATE Functions SET Auth=0 WHERE FuncNo=" + std::to_string(c.function)).c_str());
    EXPECT_EQ(std::vector<std::string>{"Room 99 not in system"}, Press(c.code, "99")) << "at the server's level";
  }
}

TEST_F(RoomAccountKeysTest, RefusedWithoutAccountsOrTheOwnRoomAccountsAndAtAnOrderOnlyTill) {
  struct Case {
    int accounts, hotel;
    bool orderOnly;
    uint16_t code;
    const char* box;
  };
  const Case cases[] = {
      {0, 1, false, kView, "Accounts not enabled"},
      {0, 0, false, kTransfer, "Accounts not enabled"},
      {1, 0, false, kView, "Pexon POS Hotel not enabled"},
      {1, 0, false, kTransfer, "Pexon POS Hotel not enabled"},
      {1, 1, true, kView, "Room not permitted at this till"},
      {1, 1, true, kTransfer, "Room not permitted at this till"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " " + c.box);
    Enable(c.accounts, c.hotel);
    Modes().orderOnly = c.orderOnly;
    // Room 99 is not a room: had the key gone on, its service would have said so.
    EXPECT_EQ(std::vector<std::string>{c.box}, Press(c.code, "99"));
  }
}

TEST_F(RoomAccountKeysTest, EachKeyReachesItsServiceWithTheTypedOrTheCurrentRoom) {
  ASSERT_TRUE(RoomOpen(21, 8));
  struct Case {
    const char* name;
    uint16_t code;
    const char* typed;
    int current;
    const char* keys;   // typed at the room prompt
    const char* box;
  };
  const Case cases[] = {
      {"view, typed", kView, "99", 0, "", "Room 99 not in system"},
      {"transfer, typed", kTransfer, "99", 0, "", "Room 99 not in system"},
      {"view, the current room", kView, "", 77, "", "Room 77 not in system"},
      {"transfer, the current room", kTransfer, "", 77, "", "Room 77 not in system"},
      {"typed before the current room", kTransfer, "98", 77, "", "Room 98 not in system"},
      {"transfer of a closed room", kTransfer, "14", 0, "", "Room 14 is not open"},
      {"transfer, asked", kTransfer, "", 0, "14\r", "Room 14 is not open"},
      {"view, asked", kView, "", 0, "97\r", "Room 97 not in system"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoomCurrentSet(c.current);
    EXPECT_EQ(std::vector<std::string>{c.box}, Press(c.code, c.typed, c.keys));
    EXPECT_EQ("", NumPad().text) << "the entry is taken";
    EXPECT_FALSE(TranIsOpen());
    EXPECT_EQ(0, KWTouch().pendingKeyCode);
  }
  // The room's bill is refused while the trading screen has a sale.
  ASSERT_EQ(0, Sell(1234));
  EXPECT_EQ(std::vector<std::string>{"Not available during sale"}, Press(kView, "21"));
  EXPECT_EQ(0, KWTouch().pendingKeyCode);
}

TEST_F(RoomAccountKeysTest, ARoomsBillTakenInGoesOnToSubtotal) {
  ASSERT_TRUE(RoomOpen(21, 8));
  ASSERT_TRUE(RoomAddCharge(21, 2000, 0x01000017));
  StatementChooses() = false;
  EXPECT_TRUE(Press(kView, "21").empty());
  EXPECT_FALSE(TranIsOpen()) << "nothing chosen on the statement";
  EXPECT_EQ(0, KWTouch().pendingKeyCode);

  StatementChooses() = true;
  const std::vector<std::string> boxes = Press(kView, "21");
  EXPECT_TRUE(boxes.empty()) << testing::PrintToString(boxes);
  ASSERT_TRUE(TranIsOpen());
  EXPECT_EQ(21, CurrentTran().head.RoomID);
  EXPECT_TRUE(CurrentTran().head.ExtraFlags & trnflags::kRoomAccountSettle);
  EXPECT_EQ(2000, CurrentTran().GetBalanceDue());
  EXPECT_EQ(261, KWTouch().pendingKeyCode);
}


TEST_F(RoomAccountKeysTest, ARoomsBalanceMovesToTheRoomTypedAtThePrompt) {
  Exec("INSERT INTO Rooms (RoomNo, Description) VALUES (12, 'Room 12')");
  ASSERT_TRUE(RoomOpen(12, 8));
  ASSERT_TRUE(RoomAddCharge(12, 5750, 0x01000017));
  RoomCurrentSet(12);
  fake().Keys("14\r");
  fake().Answer("Yes");
  NumPad().Clear();
  EXPECT_TRUE(TradingDispatchInput(InputEvent{kTransfer, 0, 0, 0}));
  fake().DropEvents();
  const std::vector<std::string> boxes = fake().TakeBoxTexts();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ("Transfer room 12 to 14 complete", boxes.back()) << testing::PrintToString(boxes);
  EXPECT_EQ(0, RoomBalance(12));
  EXPECT_EQ(5750, RoomBalance(14));
  EXPECT_EQ(0, RoomCurrent()) << "the current room is cleared";
  EXPECT_FALSE(TranIsOpen()) << "the trading screen's sale is not used";
}

}  // namespace
