#include <gtest/gtest.h>

#include <string>

#include "db/records/ListRecords.h"
#include "till/screen/KWTouch.h"
#include "till/screen/Macros.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/testing/ScreenFixture.h"

using screentest::ScreenDbTest;
using screentest::ScreenTest;

namespace {

using MacrosDbTest = ScreenDbTest;
using MacrosTest = ScreenTest;

TEST_F(MacrosDbTest, MacroDigitsGoToThePadAndTheFunctionFollows) {
  CMacro macro;
  ASSERT_TRUE(macro.AddUpdate(3, "12 F5"));
  EXPECT_EQ(MacroStart(3, 1), 0);
  InputEvent e = GetInputEvent();
  EXPECT_EQ(e.code, 261);
  EXPECT_EQ(NumPad().text, "12");
  EXPECT_EQ(MacroStart(0, 1), -2);
  EXPECT_EQ(MacroStart(999, 1), 33);
  EXPECT_EQ(MacroQueueCount(), 0);
}

TEST_F(MacrosTest, QueueHoldsNinetyNineEvents) {
  MacroQueueText(std::string(120, '1').c_str());
  EXPECT_EQ(MacroQueueCount(), 99);
  EXPECT_FALSE(MacroQueueAdd(InputEvent{261, 0, 0, 0}, 0));
  EXPECT_TRUE(MacroQueueAdd(InputEvent{261, 0, 0, 0}, 1));
  EXPECT_EQ(MacroQueueCount(), 1);
}

TEST_F(MacrosTest, ItemGrammar) {
  struct Case {
    const char* text;
    uint16_t code;
    int64_t number;
  } cases[] = {
      {"Q", 24, 0},
      {"F12", 268, 0},
      {"Y3", EventCode(kClassPayment, 3), 3},
      {"z-1", EventCode(kClassModifier, 0xFF), -1},
      {"P5", EventCode(kClassPreset, 5), 5},
      {"L10", EventCode(kClassList, 10), 10},
      {"W2", EventCode(kClassPresetServer, 2), 2},
      {"C10", kCodeCancel, 10},
      {"D65", 65, 65},
      {"L4294967297", EventCode(kClassList, 1), 4294967297LL},
  };
  for (const Case& c : cases) {
    MacroReset();
    MacroQueueText(c.text);
    InputEvent e;
    ASSERT_TRUE(MacroNext(e)) << c.text;
    EXPECT_EQ(e.code, c.code) << c.text;
    EXPECT_EQ(EventNumber(e), c.number) << c.text;
  }
}

TEST_F(MacrosTest, SyntheticTouchesAnswerBoxesAndPushValues) {
  MacroQueueText("XO");
  EXPECT_EQ(GlobalMsgBox().AskChoice("T", "A", "B", "C", "%s", "?"), 1);
  NumPad().SetText("25");
  MacroQueueText("X$ X$ F5");
  InputEvent e = GetInputEvent();
  EXPECT_EQ(e.code, 261);
  EXPECT_EQ(KWTouch().ValueCount(), 2);
  EXPECT_EQ(MacroValuePop(), 0);    // the second push found the pad cleared
  EXPECT_EQ(MacroValuePop(), 25);
  EXPECT_EQ(MacroValuePop(), 0);    // empty stack
}

TEST_F(MacrosTest, NamedCellTouch) {
  MacroQueueText("XXNUMERIC.NUM;1 XE");
  InputEvent e;
  ASSERT_TRUE(KWTouch().PollInputEvent(false, e));
  EXPECT_EQ(e.code, '7');          // cell 0 of the pad's keys
  ASSERT_TRUE(KWTouch().PollInputEvent(false, e));
  EXPECT_EQ(e.code, 13);
}

TEST_F(MacrosTest, ValueStackHoldsTwenty) {
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(KWTouch().ValuePush(i, i));
  EXPECT_FALSE(KWTouch().ValuePush(20, 20));
  EXPECT_EQ(KWTouch().ValuePop(), 19);
}

}  // namespace
