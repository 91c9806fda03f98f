/*
 * Tests the text entry from its single keys up to the whole dialog. The AlphaKey functions change
 * a text by one key and return 1 if it changed; AlphaInput runs them over queued events with the
 * keyboard panel open and returns 0 after Enter, 1 after Escape and -1 when the keyboard is
 * already in use. The last tests cover the older touch calls, which leave their results in the
 * shared TouchState, so there the order of the polls matters.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "devices/DevPanel5/KeyRecord.h"
#include "till/dialogs/AlphaKeyboard.h"
#include "till/dialogs/TouchFacade.h"
#include "till/dialogs/tests/DialogFixture.h"
#include "till/screen/KWTouch.h"
#include "till/screen/NumPad.h"
#include "till/screen/Touch.h"

namespace {

using dialogstest::DialogTest;
using TextEntryTest = DialogTest;

InputEvent Key(int code) {
  InputEvent e;
  e.code = static_cast<uint16_t>(code);
  return e;
}
constexpr int kBackspace = 8, kEscape = 27;
// The class keeps these keys apart from characters of the same number: a plain 46 is a point and a
// plain 37 a percent sign.
const int kDelete = EventCode(kClassNavigation, 46), kHome = EventCode(kClassNavigation, 36),
          kEnd = EventCode(kClassNavigation, 35), kLeft = EventCode(kClassNavigation, 37);

TEST_F(TextEntryTest, AmountEditorEntersDigitsFromTheRight) {
  struct Case {
    int key;
    const char* after;
    int changed;
  };
  // The cases share one text, so each starts from the result before it. Digits push in from the
  // right, 0.12 and then 3 giving 1.23; backspace and delete both take the last digit off. Escape
  // goes back to 0.00, not to an empty text.
  const Case cases[] = {{'1', "0.01", 1}, {'2', "0.12", 1}, {'3', "1.23", 1}, {kBackspace, "0.12", 1},
                        {kDelete, "0.01", 1}, {'x', "0.01", 0},  {kEscape, "0.00", 1}};
  std::string text;
  for (const Case& c : cases) {
    InputEvent e = Key(c.key);
    EXPECT_EQ(AlphaKeyAmount(&e, &text, 10), c.changed) << c.key;
    EXPECT_EQ(text, c.after) << c.key;
  }
  std::string empty;
  InputEvent bs = Key(kBackspace);
  EXPECT_EQ(AlphaKeyAmount(&bs, &empty, 10), 0);
  EXPECT_TRUE(dialogstest::TakeBeeps().empty());
}

TEST_F(TextEntryTest, EditorsRefuseAKeyPastTheLimitWithABuzz) {
  // The limit counts characters and includes the point: 1234.56 has seven, so a limit of 7 has no
  // room for another digit.
  std::string amount = "1234.56";
  InputEvent digit = Key('7');
  EXPECT_EQ(AlphaKeyAmount(&digit, &amount, 7), 0);
  EXPECT_EQ(amount, "1234.56");
  std::string number = "123";
  EXPECT_EQ(AlphaKeyNumeric(&digit, &number, 3), 0);
  std::string text = "abc";
  int caret = 3;
  InputEvent letter = Key('d');
  EXPECT_EQ(AlphaKeyText(&letter, &text, &caret, 3), 0);
  // One buzz of 50 for each of the three refusals. Taking the beeps also empties the record, which
  // the next check relies on.
  EXPECT_EQ(dialogstest::TakeBeeps(), (std::vector<int>{50, 50, 50}));
  // A letter is no digit: ignored without a buzz.
  EXPECT_EQ(AlphaKeyNumeric(&letter, &number, 10), 0);
  EXPECT_TRUE(dialogstest::TakeBeeps().empty());
}

TEST_F(TextEntryTest, TextEditorMovesTheCaretAndEdits) {
  std::string text = "abc";
  int caret = 0;
  InputEvent e = Key(kBackspace);
  EXPECT_EQ(AlphaKeyText(&e, &text, &caret, 40), 0);   // nothing before the caret
  e = Key(kEnd);
  // Moving the caret returns 0, because the result tells of a change to the text and not to the
  // caret.
  EXPECT_EQ(AlphaKeyText(&e, &text, &caret, 40), 0);
  EXPECT_EQ(caret, 3);
  e = Key(kDelete);
  EXPECT_EQ(AlphaKeyText(&e, &text, &caret, 40), 0);   // nothing at the caret
  e = Key(kLeft);
  AlphaKeyText(&e, &text, &caret, 40);
  // Where char is signed, A3 would be negative and become FFA3 in the 16 bit code, so it goes
  // through unsigned char.
  e = Key(static_cast<unsigned char>('\xA3'));           // the pound sign is printable
  EXPECT_EQ(AlphaKeyText(&e, &text, &caret, 40), 1);
  // The literal is split because the c would be read as another hex digit of the escape.
  EXPECT_EQ(text, "ab\xA3" "c");
  EXPECT_EQ(caret, 3);
  e = Key(kHome);
  AlphaKeyText(&e, &text, &caret, 40);
  e = Key(kDelete);
  EXPECT_EQ(AlphaKeyText(&e, &text, &caret, 40), 1);
  EXPECT_EQ(text, "b\xA3" "c");
  // Key 127 empties the whole line wherever the caret stands and puts the caret at 0.
  e = Key(127);
  EXPECT_EQ(AlphaKeyText(&e, &text, &caret, 40), 1);
  EXPECT_EQ(text, "");
  EXPECT_EQ(caret, 0);
}

TEST_F(TextEntryTest, InputTakesNineCharactersOfTen) {
  char buffer[11] = "";
  fake().Keys("abcdefghij\r");
  // A size of 10 leaves room for nine characters. The tenth letter, j, is refused with one buzz,
  // and Enter still ends the entry normally.
  EXPECT_EQ(AlphaInput(buffer, 10, 1, 0), 0);
  EXPECT_STREQ(buffer, "abcdefghi");
  EXPECT_EQ(dialogstest::TakeBeeps(), std::vector<int>{50});
  EXPECT_EQ(fake().Text("ALPHAIN.LINE", 0), "abcdefghi");
  EXPECT_EQ(dialogstest::KeyboardCalls(), (std::vector<std::string>{"create ALPHAKB", "lock ALPHAKB", "close ALPHAKB"}));
  EXPECT_FALSE(fake().Visible("ALPHAIN"));
  EXPECT_FALSE(fake().Visible("ALPHAKB"));
  EXPECT_EQ(g_AlphaKbOpen, 0);
  EXPECT_FALSE(ModalEntryActive);
}

TEST_F(TextEntryTest, EscapeKeepsTheEditedTextAndTheCallbackSeesEveryStage) {
  // Static because the callback is a lambda without a capture; cleared since a static keeps its
  // content if the test runs again in the same process.
  static std::vector<std::pair<int, std::string>> calls;
  calls.clear();
  g_AlphaEntryCallback = [](int type, const char* text) {
    calls.emplace_back(type, text ? text : "(null)");
    return 1;
  };
  char buffer[41] = "ab";
  fake().Keys("c");
  fake().Touch("PRODPICK.K", 1);
  fake().Key(kEscape);
  EXPECT_EQ(AlphaInput(buffer, 40, 0, 0), 1);
  EXPECT_STREQ(buffer, "abc");
  // The typed c brings no call of its own. The calls are stage 0 at the start with no text, stage
  // 1 for the touch on a panel outside the entry, and stage 3 at the end.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0], std::make_pair(0, std::string("(null)")));
  EXPECT_EQ(calls[1], std::make_pair(1, std::string("abc")));
  EXPECT_EQ(calls[2], std::make_pair(3, std::string("abc")));
  // The entry drops the callback when it ends, so it has to be set again for each entry.
  EXPECT_EQ(g_AlphaEntryCallback, nullptr);
}

TEST_F(TextEntryTest, ASecondEntryWhileTheKeyboardIsOpenChangesNothing) {
  ASSERT_EQ(AlphaKbOpen(), 0);
  char buffer[11] = "keep";
  EXPECT_EQ(AlphaInput(buffer, 10, 0, 0), -1);
  EXPECT_STREQ(buffer, "keep");
  EXPECT_EQ(AlphaKbOpen(), -1);
  // The open keyboard is global state, so the test closes what it opened.
  AlphaKbClose();
}

TEST_F(TextEntryTest, LongTextShowsItsLast57Characters) {
  std::string text(70, 'x');
  for (int i = 0; i < 70; ++i) text[static_cast<size_t>(i)] = static_cast<char>('0' + i % 10);
  AlphaLineShow(text.c_str());
  // 70 characters less 57 leave out the first 13, so the line starts with the digit 3.
  EXPECT_EQ(fake().Text("ALPHAIN.LINE", 0), text.substr(13));
}

TEST_F(TextEntryTest, ScannedPadTextIsTypedIntoTheLine) {
  // The scanned event carries no text. The entry fetches it from the number pad and empties the
  // pad, so that the text is not used a second time.
  NumPad().SetText("4711");
  PostInputEvent(kCodeScanned, 0, 0, 0);
  fake().Keys("\r");
  char buffer[21] = "";
  EXPECT_EQ(AlphaInput(buffer, 20, 0, 1), 0);
  EXPECT_STREQ(buffer, "4711");
  EXPECT_EQ(NumPad().text, "");
}

TEST_F(TextEntryTest, DeadAreaColourFromTheSettings) {
  struct Colours {
    int back = -99;
  };
  static Colours seen;
  // Without a capture the lambda can serve as a plain function, which is why it writes to a
  // static. Only the colour of zone 3 is kept.
  auto record = [](const char*, int, int zone, int colour) {
    if (zone == 3) seen.back = colour;
  };
  TouchApi().KWTZoneBackColor = record;
  char buffer[11] = "";
  fake().Keys("\r");
  AlphaInput(buffer, 10, 0, 0);
  EXPECT_EQ(seen.back, 14);
  Settings("KB_DEADAREA_COL=3\r\n");
  fake().Keys("\r");
  AlphaInput(buffer, 10, 0, 0);
  // The setting counts colours from 1 and the screen from 0, so 3 arrives as 2. Without a setting
  // the colour is 14.
  EXPECT_EQ(seen.back, 2);
}

TEST_F(TextEntryTest, FacadeWrappers) {
  TouchCellWrt("PRODPICK.K", -1, 0, "first", 0, 0, 0);
  EXPECT_EQ(fake().Text("PRODPICK.K", 0), "first");
  EXPECT_STREQ(TouchCellGet("PRODPICK.K", 0), "first");
  // Cell 9 does not exist on this panel, and the wrappers answer 0 for it.
  EXPECT_EQ(TouchCellGetTPams("PRODPICK.K", 9), 0);
  fake().Cell("PRODPICK.K", 2)->back = 0x105;
  EXPECT_EQ(TouchCellGetCPams("PRODPICK.K", 2), 5);   // the low byte
  EXPECT_EQ(TouchCellParamsToLegacy("PRODPICK.K", 9), 0);
  EXPECT_EQ(TouchCellParamsToLegacy("PRODPICK.K", 2), 1);
  EXPECT_EQ(TouchState().recordB.param[0], 5);
}

TEST_F(TextEntryTest, PollGivesAHeldKeyOnceAndItsRelease) {
  brenlo::devpanel5::FeedKeyCode(0x41);
  // The first poll returns the key and also leaves it pending, so the second returns it once more.
  // After that a key still held down is no longer reported and the poll turns to the touch queue.
  EXPECT_EQ(TouchPoll(0), 0x41);
  EXPECT_EQ(TouchState().code, 255);
  EXPECT_EQ(TouchState().pendingKey, 0x41);
  EXPECT_EQ(TouchPoll(0), 0x41);   // the pending key
  EXPECT_EQ(TouchState().flags, 3);
  fake().Touch("PRODPICK.K", 3);
  EXPECT_EQ(TouchPoll(0), 0);       // the same key still down: the touch queue
  EXPECT_STREQ(TouchState().panelName, "PRODPICK.K");
  EXPECT_EQ(TouchState().cellNumber, 3);
  // A code of 0 means that no key is down. The next poll reports the release as 0, the same result
  // as for a touch, and clears the pending key; with nothing new the poll returns 255.
  brenlo::devpanel5::FeedKeyCode(0);
  EXPECT_EQ(TouchPoll(0), 0);
  EXPECT_EQ(TouchState().code, 255);
  EXPECT_EQ(TouchState().pendingKey, 255);
  EXPECT_EQ(TouchState().lastKeyCode, 0);
  EXPECT_EQ(TouchPoll(0), 255);
  EXPECT_EQ(TouchState().flags, 3);
}

}  // namespace
