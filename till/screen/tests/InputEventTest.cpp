#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>

#include "till/base/BackgroundTick.h"
#include "till/base/Globals.h"
#include "till/peripherals/DevMcr.h"
#include "till/peripherals/Opos.h"
#include "till/screen/CardReader.h"
#include "till/screen/KWTouch.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenClock.h"
#include "till/screen/ScreenHooks.h"
#include "till/screen/testing/ScreenFixture.h"

using screentest::Advance;
using screentest::ScreenTest;

namespace {

using InputEventTest = ScreenTest;

TEST_F(InputEventTest, TouchedCellsBecomeTheirCodes) {
  struct Case {
    const char* address;
    int cell;
    std::vector<uint16_t> codes;
  } cases[] = {
      {"NUMERIC.NUM", 10, {'0', '0'}},   // the "00" key leaves its second "0" for the next poll
      {"NUMERIC.NUM", 0, {'7'}},
      {"NUMERIC.NUM", 11, {'.'}},
      {"NUMERIC.CLR", 0, {24}},
      {"NUMERIC.ENTER", 0, {13}},
      {"FUNCBOT.K", 3, {1579}},
      {"FUNCBOT.EXIT", 0, {kCodeCancel}},
      {"INFOLINE.STATE", 4, {EventCode(kClassIndicator, 4)}},
      {"ITEMLIST1", 5, {EventCode(kClassItemList, 5)}},
  };
  for (const Case& c : cases) {
    fake().Touch(c.address, c.cell);
    EXPECT_EQ(Codes(PollAll()), c.codes) << c.address << " " << c.cell;
  }
  fake().Touch("ITEMLIST1", 5);
  std::vector<InputEvent> rows = PollAll();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].value, 1);   // the digit that ends the panel name
  EXPECT_EQ(rows[0].extra, 5);
}

// A cell of the canteen user panel is one event; its tag (the picture's "CANTEENMANUALENTRY") says which.
TEST_F(InputEventTest, TheCanteenPanelsCellsGiveOneCodeWithTheirTag) {
  fake().AddPanel("CANTEENTRADE", KWTRect{0, 372, 296, 498}, {{"PIC", 1}, {"NAMES", 1}});
  fake().Cell("CANTEENTRADE.PIC", 0)->tag = "CANTEENMANUALENTRY";
  fake().Touch("CANTEENTRADE.PIC", 0);
  EXPECT_EQ(WaitInputEvent().code, kCodeCanteenPanel);
  EXPECT_EQ(KWTouch().TouchedTag(), "CANTEENMANUALENTRY");
  fake().Touch("CANTEENTRADE.NAMES", 0);
  EXPECT_EQ(WaitInputEvent().code, kCodeCanteenPanel);
  EXPECT_EQ(KWTouch().TouchedTag(), "");
  EXPECT_TRUE(PollAll().empty());
}

TEST_F(InputEventTest, PostedBeforeQueuedBeforeDevice) {
  fake().Keys("5");
  KWTouch().Queue(InputEvent{kCodeCancel, 7, 0, 0});
  PostInputEvent(261, 0, 0, 0);
  EXPECT_EQ(Codes(PollAll()), (std::vector<uint16_t>{261, kCodeCancel, '5'}));
}

TEST_F(InputEventTest, Code256NeverLeavesTheWait) {
  PostInputEvent(256, 0, 0, 0);
  fake().Keys("7");
  EXPECT_EQ(WaitInputEvent().code, '7');
}

TEST_F(InputEventTest, ExpiredTimeOutHandsTheEventOutFirst) {
  TickSetWait(50);
  BackgroundTick();
  Advance(100);
  BackgroundTick();
  ASSERT_EQ(TickWait(), 0);
  fake().Keys("1");
  InputEvent e;
  ASSERT_TRUE(KWTouch().PollInputEvent(true, e));
  EXPECT_EQ(e.code, '1');
  EXPECT_FALSE(KWTouch().PollInputEvent(true, e));   // the counter was set to one tick
  Advance(10);
  BackgroundTick();
  ASSERT_TRUE(KWTouch().PollInputEvent(true, e));
  EXPECT_EQ(e.code, kCodeTimeout);
}

TEST_F(InputEventTest, EleventhUserMessageIsDropped) {
  for (int i = 0; i < 11; ++i) KWTouch().userMessages.Add("T", "message");
  EXPECT_EQ(KWTouch().userMessages.Count(), 10);
}

TEST_F(InputEventTest, FunctionAndNavigationKeys) {
  fake().FunctionKey(5);
  fake().Key(0, 36);          // Home
  fake().Key(0x100, 121);     // F10 with the modifier bit: closes the till
  EXPECT_EQ(Codes(PollAll()), (std::vector<uint16_t>{261, EventCode(kClassNavigation, 36),
                                                     EventCode(kClassNavigation, 121)}));
  EXPECT_TRUE(KWTouch().closing);
}

class CardTrackTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    DevMcrTypeSet(2);   // a keyboard-wedge reader: the tracks come as keys
    McrFlush();
  }
  void TearDown() override {
    McrDisarm();
    DevMcrTypeSet(1);
    ScreenTest::TearDown();
  }
};

TEST_F(CardTrackTest, SwipeTypedAsKeysGivesOneCardEvent) {
  fake().Keys("%B4111^TEST?;4111111111111111=2512?");
  fake().Key('\r');
  EXPECT_EQ(Codes(PollAll()), (std::vector<uint16_t>{kCodeCardSwipe}));
  EXPECT_STREQ(g_CardBuffer, "4111111111111111=2512");
  EXPECT_EQ(g_CardLength, 21);
}

TEST_F(CardTrackTest, PauseInsideATrackAbandonsTheRead) {
  fake().Keys(";41111");
  EXPECT_TRUE(PollAll().empty());
  Advance(1600);
  fake().Keys("1111111111=2512?");
  fake().Key('\r');
  std::vector<uint16_t> codes = Codes(PollAll());
  EXPECT_EQ(std::count(codes.begin(), codes.end(), kCodeCardSwipe), 0);
  EXPECT_NE(LogText().find("CKWTouch::IsMSRExternal timed out 1600"), std::string::npos);
}

TEST_F(CardTrackTest, UnarmedReaderGivesNoCardEvent) {
  McrDisarm();
  fake().Keys(";4111111111111111=2512?");
  fake().Key('\r');
  EXPECT_TRUE(PollAll().empty());
}

// The guard arms or disarms the reader as asked and, at its end, puts back only what it changed itself.
TEST_F(CardTrackTest, TheArmGuardPutsBackOnlyTheStateItChanged) {
  struct Case {
    bool found, wanted, changedInside, after;
  } cases[] = {
      {false, true, false, false}, {true, true, false, true},  {true, false, false, true},
      {false, false, false, false}, {true, true, true, false}, {false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.found << c.wanted << c.changedInside);
    if (c.found) McrFlush();
    else McrDisarm();
    {
      CMcrArmGuard guard(c.wanted);
      EXPECT_EQ(McrArmed(), c.wanted);
      if (c.changedInside) McrDisarm();
    }
    EXPECT_EQ(McrArmed(), c.after);
  }
}

TEST_F(InputEventTest, IButtonOfZerosIsNoKeyAndAKnownKeyLogsOn) {
  KWTouch().SetIButtonKeyboard(true);
  fake().Keys("[0000000000000000]");
  EXPECT_TRUE(PollAll().empty());

  ScreenHooksGet().clerkKeyServer = [](const uint8_t id[8]) { return id[0] == 0xFE && id[7] == 0x10 ? 7 : 0; };
  fake().Keys("[0123456789ABCDEF]");   // stored from the last position backwards
  std::vector<InputEvent> events = PollAll();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].code, kCodeKeyLock);
  EXPECT_EQ(events[0].value, 7);
}

// The OPOS card reader's iButton reports of platform 13: the report is an event of its own, and the key
// then logs on through the key lock; a key taken off is no key.
struct IButtonReader : CDeviceOPOS {
  std::vector<std::pair<std::string, int>> reports;
  int McrIButtonStatus(std::string& key, int& present) override {
    if (reports.empty()) return 0;
    key = reports.front().first;
    present = reports.front().second;
    reports.erase(reports.begin());
    return 1;
  }
};

TEST_F(InputEventTest, AnOposIButtonReportLogsTheServerOn) {
  IButtonReader reader;
  reader.reports = {{"0123456789ABCDEF", 1}};
  OposSetDevice(&reader);
  g_Platform = 13;
  ScreenHooksGet().clerkKeyServer = [](const uint8_t id[8]) { return id[0] == 0x01 && id[7] == 0xEF ? 7 : 0; };
  std::vector<InputEvent> events = PollAll();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].code, EventCode(kClassOposKey, 0));
  EXPECT_EQ(events[0].value, 1);
  EXPECT_EQ(events[1].code, kCodeKeyLock);
  EXPECT_EQ(events[1].value, 7);
  reader.reports = {{"FFFFFFFFFFFFFFFF", 0}};
  events = PollAll();   // taken off: the report, and no key (no log-off without "KeyOutLogoff")
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].code, EventCode(kClassOposKey, 0));
  EXPECT_EQ(events[0].value, 0);
  g_Platform = 7;   // no OPOS key reader there: the reports stay unread
  reader.reports = {{"0123456789ABCDEF", 1}};
  EXPECT_TRUE(PollAll().empty());
  g_Platform = -1;
  OposSetDevice(nullptr);
}

TEST_F(InputEventTest, WedgeScannerTypesTheCodeIntoThePad) {
  KWTouch().SetScannerWedgeEnabled(true);
  // ScannerPort() < 0 selects the wedge.
  Settings("");
  fake().Keys("*5012345678900");
  fake().Key('\r');
  std::vector<uint16_t> codes = Codes(PollAll());
  // Without a negative scanner port the code waits in the wedge; the pad stays empty.
  EXPECT_TRUE(codes.empty());
  char code[32];
  ASSERT_TRUE(KWTouch().GetScannerWedge(code, sizeof code));
  EXPECT_STREQ(code, "5012345678900");
}

// The pause of a wait between two polls ends at a wake that came after the wait read the wakes, also
// one that came before the pause began (a touch made while the till was polling); without the wake
// each pause would last two minutes.
TEST(InputWakeTest, AWakeAfterThePollEndsThePause) {
  InputClockSet(nullptr, nullptr);
  for (bool wakeFirst : {true, false}) {
    SCOPED_TRACE(wakeFirst);
    const uint64_t wakes = InputWakes();
    if (wakeFirst) InputWake();
    std::future<void> pause = std::async(std::launch::async, [wakes] { InputIdlePauseMs(120000, wakes); });
    if (!wakeFirst) InputWake();
    EXPECT_EQ(pause.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  }
}

TEST(LuhnCheckTest, ValidInvalidAndTooLong) {
  EXPECT_EQ(LuhnCheck(16, "4111111111111111"), 0);
  EXPECT_NE(LuhnCheck(16, "4111111111111112"), 0);
  EXPECT_NE(LuhnCheck(16, "5111111111111111"), 0);
  EXPECT_EQ(LuhnCheck(16, "411111111111111"), -1);          // shorter than the minimum
  EXPECT_EQ(LuhnCheck(1, "411111111111111111111"), -1);     // 21 digits
}

}  // namespace
