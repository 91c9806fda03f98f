#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "till/base/ShellState.h"
#include "till/peripherals/Billboard.h"
#include "till/screen/CellUtil.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/ScreenClock.h"
#include "till/screen/Touch.h"
#include "till/screen/testing/ScreenFixture.h"

using screentest::ScreenTest;

namespace {

using BoxesAndPadTest = ScreenTest;

TEST_F(BoxesAndPadTest, AskYesNoByButtons) {
  fake().Touch("MSGBOX.BUTS", 2);
  EXPECT_FALSE(GlobalMsgBox().AskYesNo("${N} Check", "%s", "Sure?"));
  EXPECT_EQ(fake().Text("MSGBOX.TITLE", 0), "Pexon POS Check");
  EXPECT_EQ(fake().Text("MSGBOX.MSG", 0), "Sure?");
  EXPECT_FALSE(fake().Visible("MSGBOX"));
  fake().Touch("MSGBOX.BUTS", 0);
  EXPECT_TRUE(GlobalMsgBox().AskYesNo("T", "%s", "Sure?"));
  EXPECT_EQ(CBillBoard::OverlayDepth(), 0);   // the overlay held while the box showed is released
}

// A till that stops while a box asks takes none of its answers: a question is not answered Yes.
TEST_F(BoxesAndPadTest, BoxEndedByAStopAnswersNone) {
  g_TillCloseRequested = 1;
  EXPECT_FALSE(GlobalMsgBox().AskYesNo("T", "%s", "Void all?"));
  EXPECT_EQ(GlobalMsgBox().AskChoice("T", "1", "Skip", "2", "%s", "choose"), -1);
  EXPECT_FALSE(fake().Visible("MSGBOX"));
  g_TillCloseRequested = 0;
  KWTouch().closing = false;
  fake().Touch("MSGBOX.BUTS", 0);
  EXPECT_TRUE(GlobalMsgBox().AskYesNo("T", "%s", "Void all?"));
}

TEST_F(BoxesAndPadTest, NobodyAtTheScreenAnswersFromTheEnvironmentElseNo) {
  // Nothing is touched: a box that waited for the screen would never return.
  MsgBoxAnswerUnattended("tool");
  struct Case {
    const char* given;   // BRENLO_ANSWER, null: not set
    bool yesNo;
    int choice;          // AskChoice("Authorize", nullptr, "Cancel")
  };
  for (const Case& c : {Case{nullptr, false, 2}, Case{"no", false, 2}, Case{"YES", true, 0}, Case{"maybe", false, 2}}) {
    SCOPED_TRACE(c.given ? c.given : "unset");
    if (c.given)
      setenv("BRENLO_ANSWER", c.given, 1);
    else
      unsetenv("BRENLO_ANSWER");
    EXPECT_EQ(c.yesNo, GlobalMsgBox().AskYesNo("T", "%s", "Sure?"));
    EXPECT_EQ(c.choice, GlobalMsgBox().AskChoice("T", "Authorize", nullptr, "Cancel", "%s", "Override?"));
    EXPECT_EQ(1, GlobalMsgBox().MessageOk("T", "%s", "Done"));
  }
  unsetenv("BRENLO_ANSWER");
  MsgBoxAnswerUnattended(nullptr);
  EXPECT_EQ(CBillBoard::OverlayDepth(), 0);
}

// On a script driver's clock a box or picker that no queued input answers ends the program at once
// with its title and text; an answer queued for it is taken as at a screen, after a touch it ignores.
TEST_F(BoxesAndPadTest, AScriptDriverEndsOnAQuestionNothingQueuedAnswers) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  brenlo::screen::testing::DriverClockInstall("paydrive");
  EXPECT_EXIT(GlobalMsgBox().AskYesNo("${N} Refund", "Refund %s?\nSure?", "12.50"), testing::ExitedWithCode(1),
              "paydrive: no answer queued for the box \"Pexon POS Refund\": Refund 12.50\\? Sure\\?");
  const char* captions[] = {"Cash", "Card", nullptr};
  PickerRequest request;
  request.captions = captions;
  request.title = "Pay by";
  EXPECT_EXIT(PickerChoose(request), testing::ExitedWithCode(1),
              "paydrive: no answer queued for the picker \"Pay by\": Cash \\| Card");
  fake().Touch("NUMERIC.NUM", 3);   // a touch the box ignores, then its answer
  fake().Answer("NO");
  EXPECT_FALSE(GlobalMsgBox().AskYesNo("T", "%s", "Sure?"));
  fake().Answer("Card");
  EXPECT_EQ(PickerChoose(request), 2);
  EXPECT_FALSE(ScreenQuestionWaiting(nullptr));
}

// A queued answer touches a button shown now with that caption, never a hidden one: a box of fewer
// buttons hides the others, which keep the captions of the box before.
TEST_F(BoxesAndPadTest, AnAnswerTouchesOnlyAShownButtonWithItsCaption) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  brenlo::screen::testing::DriverClockInstall("paydrive");
  fake().Answer("YES");
  EXPECT_TRUE(GlobalMsgBox().AskYesNo("T", "%s", "Sure?"));   // YES on the first button, NO on the third
  fake().Answer("OK");
  EXPECT_EQ(1, GlobalMsgBox().MessageOk("T", "%s", "Done"));   // OK on the second, the others hidden
  EXPECT_EQ("NO", fake().Text("MSGBOX.BUTS", 2));   // kept on the hidden third
  fake().Answer("NO");
  EXPECT_EXIT(GlobalMsgBox().MessageOk("T", "%s", "Done"), testing::ExitedWithCode(1),
              "paydrive: no answer queued for the box \"T\": Done");
}

// A box answered on this thread closes without a pause; a box that another thread waits on is not
// closed under that wait: the close lets the wait see it closed (it ends with 0) before returning.
std::atomic<std::thread::id> g_BoxCloser{};
void BoxTestSleep(int ms) {
  // Input arriving while the closing thread pauses: the waiting thread takes it and sees the box closed.
  if (std::this_thread::get_id() == g_BoxCloser.load()) PostInputEvent('x', 0, 0, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  screentest::Advance(ms);
}

TEST_F(BoxesAndPadTest, CloseWaitsOnlyForAWaitOfAnotherThread) {
  fake().Touch("MSGBOX.BUTS", 1);
  const int64_t before = screentest::Now();
  EXPECT_EQ(GlobalMsgBox().MessageOk("T", "%s", "Done"), 1);
  EXPECT_EQ(screentest::Now(), before);

  InputClockSet(&screentest::Now, &BoxTestSleep);
  CMsgBox& box = PromptBox();
  box.SetText("T", nullptr, "OK", nullptr, "Waiting for the terminal");
  std::atomic<int> answer{-2};
  std::thread waiter([&] { answer = box.Wait(false); });
  while (MsgBoxesWaiting() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  g_BoxCloser = std::this_thread::get_id();
  box.Close();
  EXPECT_EQ(MsgBoxesWaiting(), 0);   // the wait ended before the close returned
  g_BoxCloser = std::thread::id();
  waiter.join();
  EXPECT_EQ(answer, 0);
  EXPECT_FALSE(box.Shown());
  EXPECT_FALSE(fake().Visible("PROMPTBOX"));
}

TEST_F(BoxesAndPadTest, ClassFiftyEndsAWaitAndIsPostedBack) {
  PostInputEvent(EventCode(kClassInterrupt, 1), 3, 0, 0);
  EXPECT_EQ(GlobalMsgBox().AskChoice("T", "A", "B", "C", "%s", "choose"), 0);
  InputEvent e;
  ASSERT_TRUE(KWTouch().PollInputEvent(false, e));
  EXPECT_EQ(e.code, EventCode(kClassInterrupt, 1));
  EXPECT_EQ(e.value, 3);
}

TEST_F(BoxesAndPadTest, PickerBlanksAndDisablesCellsBeyondItsCaptions) {
  const char* captions[] = {"Trading", "Start of day", "Close till", nullptr};
  PickerRequest request;
  request.captions = captions;
  request.title = "Menu";
  fake().Keys("42");
  EXPECT_EQ(PickerChoose(request), 2);
  for (int cell = 3; cell < 7; ++cell) {
    EXPECT_EQ(fake().Text("PICKER.SEL", cell), "") << cell;
    EXPECT_FALSE(fake().Cell("PICKER.SEL", cell)->enabled) << cell;
  }
  EXPECT_EQ(fake().Text("PICKER.SEL", 1), "Start of day");
  EXPECT_TRUE(fake().Cell("PICKER.SEL", 1)->enabled);
  fake().Touch("PICKER.SEL", 2);
  EXPECT_EQ(PickerChoose(request), 3);
  fake().Touch("PICKER.X", 0);
  EXPECT_EQ(PickerChoose(request), 0);
}

TEST_F(BoxesAndPadTest, AmountEntryWithBackspace) {
  fake().Keys("123");
  fake().Key(8);
  fake().Key(13);
  InputEvent end = NumPad().InputNumber(8, 2, false);
  EXPECT_EQ(end.code, 13);
  EXPECT_EQ(NumPad().text, "0.12");
  EXPECT_EQ(NumPad().value, 12);
  EXPECT_EQ(fake().Text("NUMERIC.INPUT", 0), "0.12");
}

TEST_F(BoxesAndPadTest, ExplicitZeroAndPasswordDisplay) {
  fake().Keys("00");
  fake().Key(13);
  NumPad().InputNumber(8, 2, false);
  EXPECT_TRUE(NumPad().explicitZero);
  NumPad().Clear();
  fake().Keys("1234");
  fake().Key(13);
  EXPECT_EQ(NumPad().InputString(4, true), 1234);
  EXPECT_EQ(fake().Text("NUMERIC.INPUT", 0), "****");   // never shown in clear, also once it ended
  EXPECT_FALSE(NumPad().password);
  fake().Keys("12");
  fake().Touch("NUMERIC.NUM", 3);   // "4"
  PostInputEvent(kCodeCancel, 0, 0, 0);
  NumPad().Clear();
  NumPad().password = true;
  NumPad().SetText("1234");
  EXPECT_EQ(fake().Text("NUMERIC.INPUT", 0), "****");
}

TEST_F(BoxesAndPadTest, PassiveEntryIgnoresASecondPoint) {
  CNumPad& pad = NumPad();
  for (int c : {'1', '.', '5', '.', '2'}) pad.AddChar(c);
  EXPECT_EQ(pad.text, "1.52");
  pad.AddChar(8);
  EXPECT_EQ(pad.text, "1.5");
}

TEST_F(BoxesAndPadTest, InputStringIgnoresEnterOnAnEmptyEntry) {
  fake().Key(13);
  fake().Keys("42");
  fake().Key(13);
  EXPECT_EQ(NumPad().InputString(4, false), 42);
  EXPECT_FALSE(NumPad().cancelled);
  fake().Touch("FUNCBOT.EXIT", 0);
  EXPECT_EQ(NumPad().InputString(4, false), 0);
  EXPECT_TRUE(NumPad().cancelled);
}

}  // namespace

namespace {

// Without a screen the cell writes reach the log, each once, on one line.
TEST_F(BoxesAndPadTest, HeadlessCellWritesGoToTheLog) {
  TouchApiReset();
  TouchApiLogWrites();
  CellPrintf("PROMPTBOX.MSG", 0, "%s", "Enter Authorised Server No");
  CellPrintf("PROMPTBOX.MSG", 0, "%s", "Enter Authorised Server No");   // the same text again
  CellPrintf("PROMPTBOX.TITLE", 0, "%s", "");
  CellPrintf("LOGGEDOFFRCT.COL2", 3, "%s", "2.50");
  CellPrintf("MSGBOX.MSG", 0, "%s", "Card payment\r\napproved");
  const std::string log = LogText();
  const size_t first = log.find("Screen PROMPTBOX.MSG[0] Enter Authorised Server No");
  ASSERT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find("Screen PROMPTBOX.MSG[0]", first + 1), std::string::npos) << log;
  EXPECT_EQ(log.find("PROMPTBOX.TITLE"), std::string::npos) << log;
  EXPECT_NE(log.find("Screen LOGGEDOFFRCT.COL2[3] 2.50"), std::string::npos) << log;
  EXPECT_NE(log.find("Screen MSGBOX.MSG[0] Card payment approved"), std::string::npos) << log;
}

}  // namespace
