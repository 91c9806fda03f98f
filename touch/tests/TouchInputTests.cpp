// Touches, keys and item-list rows come back through KWTPollTouch as the events the callers expect.
#include <QTest>
#include <QWidget>

#include "TouchFixture.h"
#include "devices/DevPanel5/BuzzerRecord.h"
#include "controls/KWGrid/KWGridCtrl.h"
#include "controls/KWItemList/KWItemListCtrl.h"
#include "touch/LibraryThread.h"

namespace touchtest {
namespace {

using brenlo::devpanel5::BuzzKind;
using brenlo::devpanel5::RecordedBuzzCalls;
using brenlo::touch::RunOnLibraryThread;

// The -1 defaults show which outputs a poll left alone, since 0 is a valid cell number and value.
struct Polled {
  int result = 0;
  std::string panel;
  int cell = -1, kind = -1, value = -1;
};

// The name starts out empty, so a poll that writes no name yields an empty panel instead of
// leftover bytes.
Polled Poll(int flags = 0) {
  Polled p;
  char name[KWT_NAME_MAX] = "";
  p.result = KWTPollTouch(flags, name, &p.cell, &p.kind, &p.value);
  p.panel = name;
  return p;
}

class TouchInput : public TouchScreenTest {};

// The event carries the cell's own number and name, not its place in the panel: cells[2] is the
// second "KEY", so cell 1 of "MENU.KEY" comes back. The tone's length passes through unchanged as
// 40 ms, while pitch 20 is recorded as 2000 Hz, a factor of 100.
TEST_F(TouchInput, ClickOnACellQueuesKindOneWithItsNumberAndName) {
  auto panel = std::make_unique<CKWPanelPlus>();
  panel->name = "MENU";
  panel->rect = KWTRect{0, 0, 300, 60};
  panel->buzzPitch = 20;
  panel->buzzTime = 40;
  panel->AddCell(MakeCell("HEAD", 0, 0, 0, 60, 40));
  panel->AddCell(MakeCell("KEY", 0, 70, 0, 60, 40));
  panel->AddCell(MakeCell("KEY", 1, 140, 0, 60, 40));
  CKWPanelPlus* menu = AddPanel(std::move(panel));
  // Without edits or grids in the panel the cells take the first control id. The grid test below
  // shows them moved up to 4102.
  EXPECT_EQ(menu->firstCellId, 4100);

  Click(*menu->cells[2]);
  Polled p = Poll();
  EXPECT_EQ(p.result, 1);
  EXPECT_EQ(p.panel, "MENU.KEY");
  EXPECT_EQ(p.cell, 1);
  EXPECT_EQ(p.kind, 1);
  EXPECT_EQ(p.value, 0);
  EXPECT_EQ(KWTPollTouchGetXPam(0), 0);
  // A second poll finds nothing, which proves that press and release together queued a single
  // event.
  EXPECT_EQ(Poll().result, 0);
  auto buzzes = RecordedBuzzCalls();
  ASSERT_EQ(buzzes.size(), 1u);
  EXPECT_EQ(buzzes[0].kind, BuzzKind::OneShot);
  EXPECT_EQ(buzzes[0].durationMs, 40);
  EXPECT_EQ(buzzes[0].pitchHz, 2000);
}

// AddKeyPanel sets neither pitch nor time, so the event must arrive with no buzzer call at all.
TEST_F(TouchInput, PanelWithoutBuzzerToneQueuesSilently) {
  CKWPanelPlus* panel = AddKeyPanel("QUIET", 1);
  Click(*panel->cells[0]);
  EXPECT_EQ(Poll().kind, 1);
  EXPECT_TRUE(RecordedBuzzCalls().empty());
}

// Each case does a whole click, press and release, and then drains the queue, so that the order of
// the kinds is compared as well as their number. Cell 1 differs from cell 0 in its press events
// alone.
TEST_F(TouchInput, PressAndReleaseEventsFollowThePressEventsSetting) {
  CKWPanelPlus* panel = AddKeyPanel("TOP", 2);
  panel->cells[1]->pressEvents = 1;
  struct Case {
    int cell;
    Qt::MouseButton button;
    std::vector<int> kinds;
  };
  // With press events on, the right button replaces kind 6 by kind 5 and still reports its release
  // as 7, but no click of kind 1 follows.
  const Case cases[] = {
      {0, Qt::LeftButton, {1}},          // a left press of its own makes nothing; the click does
      {0, Qt::RightButton, {5}},         // a right press makes kind 5 for any cell
      {1, Qt::LeftButton, {6, 7, 1}},    // press events: press, release, then the click
      {1, Qt::RightButton, {5, 7}},
  };
  for (const Case& c : cases) {
    Click(*panel->cells[size_t(c.cell)], c.button);
    std::vector<int> kinds;
    // Polling until the result is 0 also catches surplus events and leaves the queue empty for the
    // next case.
    for (Polled p = Poll(); p.result; p = Poll()) {
      kinds.push_back(p.kind);
      EXPECT_EQ(p.panel, "TOP.KEY");
      EXPECT_EQ(p.cell, c.cell);
    }
    EXPECT_EQ(kinds, c.kinds) << "cell " << c.cell << " button " << c.button;
  }
}

// A held finger is a state and not a queued event: the poll returns 0 and yet writes kind 4. A
// caller that looks at the result alone misses it.
TEST_F(TouchInput, FingerDownIsReportedWhileTheQueueIsEmpty) {
  CKWPanelPlus* panel = AddKeyPanel("TOP", 3);
  Press(*panel->cells[2]);
  EXPECT_EQ(KWTIsTouched(), 1);
  // The answer is the number of the touched cell. An unknown panel and a panel without a finger on
  // it both give -1.
  EXPECT_EQ(KWTPanIsTouched("TOP"), 2);
  EXPECT_EQ(KWTPanIsTouched("NOPANEL"), -1);
  Polled p = Poll();
  EXPECT_EQ(p.result, 0);
  EXPECT_EQ(p.kind, 4);
  EXPECT_EQ(p.cell, -1);   // nothing else is written
  Release(*panel->cells[2]);   // the release completes a click
  EXPECT_EQ(KWTIsTouched(), 0);
  EXPECT_EQ(KWTPanIsTouched("TOP"), -1);
  EXPECT_EQ(Poll().kind, 1);
  // With the click taken and the finger lifted, the poll writes no kind, so the default of -1
  // remains.
  EXPECT_EQ(Poll().kind, -1);
}

// Cell 0 is silenced through its mode and cell 1 through its enabled flag; either one is enough to
// stop the click. Setting the mode back to 1 brings cell 0 to life again.
TEST_F(TouchInput, StaticAndDisabledCellsRaiseNothing) {
  CKWPanelPlus* panel = AddKeyPanel("TOP", 2);
  KWTCellMode("TOP", 0, 0, 1);
  KWTCellEnable("TOP", 1, 0);
  Click(*panel->cells[0]);
  Click(*panel->cells[1]);
  EXPECT_EQ(Poll().result, 0);
  KWTCellMode("TOP", 0, 1, 1);
  Click(*panel->cells[0]);
  EXPECT_EQ(Poll().result, 1);
}

// The 201st click finds the queue full and is dropped, while the 200 older ones stay. Taking one
// event makes room for exactly one more.
TEST_F(TouchInput, QueueHoldsTwoHundredAndTakesMoreAfterAPoll) {
  CKWPanelPlus* panel = AddKeyPanel("TOP", 1);
  RunOnLibraryThread([&] {
    for (int i = 0; i < 201; ++i) QTest::mouseClick(panel->cells[0]->Control(), Qt::LeftButton);
  });
  EXPECT_EQ(Screen().queue.Size(), 200u);
  EXPECT_EQ(Poll().result, 1);
  Click(*panel->cells[0]);
  EXPECT_EQ(Screen().queue.Size(), 200u);
  // 201 clicks were accepted in all, 200 before the poll and one after it. The dropped click used
  // up no serial number, or this would read 202.
  EXPECT_EQ(Screen().queue.NextSerial(), 201);
  KWTFlushAll();
  EXPECT_EQ(Screen().queue.Size(), 0u);
}

// Both flags throw touches away and leave keys queued; they differ in what they return. The order
// of the clicks around the key shows that touches are removed on either side of it.
TEST_F(TouchInput, PollFlagsKeepOnlyKeyEvents) {
  CKWPanelPlus* panel = AddKeyPanel("TOP", 2);
  KWTHookKB();
  Click(*panel->cells[0]);
  RunOnLibraryThread([&] { QTest::keyClick(Screen().Window(), Qt::Key_A); });
  Click(*panel->cells[1]);
  // Flag 1 returns nothing itself, yet both clicks are gone afterwards and the key is the one
  // event left.
  EXPECT_EQ(Poll(1).result, 0);
  Polled key = Poll();
  EXPECT_EQ(key.kind, 3);
  EXPECT_EQ(key.value, 'a');
  EXPECT_EQ(key.panel, "");
  EXPECT_EQ(Poll().result, 0);

  Click(*panel->cells[0]);
  Click(*panel->cells[1]);
  RunOnLibraryThread([&] { QTest::keyClick(Screen().Window(), Qt::Key_B); });
  // Flag 2 hands out the first event, the click on cell 0, and drops the click on cell 1 behind
  // it. The key "b" survives for the next poll.
  Polled first = Poll(2);
  EXPECT_EQ(first.cell, 0);
  EXPECT_EQ(Poll().value, 'b');
  EXPECT_EQ(Poll().result, 0);
}

// The panel holds two grids, three cells and two edits, so that the numbering of control ids and
// the index reported for a grid touch are tested side by side.
TEST_F(TouchInput, GridTouchReportsTheRunningIndex) {
  auto panel = std::make_unique<CKWPanelPlus>();
  panel->name = "TOP";
  panel->rect = KWTRect{0, 0, 399, 199};
  panel->buzzPitch = 1;
  panel->buzzTime = 10;
  for (const char* name : {"G1", "G2"}) {
    auto grid = std::make_unique<CKWPanelGrid>();
    grid->name = name;
    grid->rows = 3;
    grid->columns = 4;
    grid->rect = KWTRect{0, 0, 200, 90};
    // The widths act as shares of 100: 25 of a grid 200 pixels wide makes a column of 50 pixels.
    // Three rows in a height of 90 are 30 pixels each.
    grid->columnWidths = {25, 25, 25, 25};
    grid->enabled = 1;
    panel->AddGrid(std::move(grid));
  }
  for (int i = 0; i < 3; ++i) panel->AddCell(MakeCell("KEY", i, 210, i * 50, 60, 40));
  for (int i = 0; i < 2; ++i) {
    auto edit = std::make_unique<CKWEdit>();
    edit->rect = KWTRect{300, i * 40, 390, i * 40 + 30};
    panel->AddEdit(std::move(edit));
  }
  CKWPanelPlus* top = AddPanel(std::move(panel));
  // Edits and grids both count from 4100, so their ids coincide here. The three cells follow at
  // 4102 to 4104.
  EXPECT_EQ(top->firstEditId, 4100);
  EXPECT_EQ(top->lastEditId, 4101);
  EXPECT_EQ(top->grids[0]->controlId, 4100);
  EXPECT_EQ(top->grids[1]->controlId, 4101);
  EXPECT_EQ(top->firstCellId, 4102);
  EXPECT_EQ(top->lastCellId, 4104);

  // The point is 110,40: 110 / 50 gives column index 2 and 40 / 30 gives row index 1. The running
  // index is 1 * 4 + 2 = 6, counted from 0.
  ClickWidget(top->grids[1]->Control()->Widget(), QPoint(2 * 50 + 10, 30 + 10));   // row 2, column 3
  Polled p = Poll();
  EXPECT_EQ(p.kind, 1);
  EXPECT_EQ(p.cell, 6);
  EXPECT_EQ(p.panel, "TOP.G2");
  EXPECT_EQ(RecordedBuzzCalls().size(), 1u);
  // A plain cell still answers with its own number 1, although its control id lies behind those of
  // the edits.
  Click(*top->cells[1]);
  EXPECT_EQ(Poll().cell, 1);

  // A disabled grid cell reports nothing.
  KWTCellEnable("TOP.G2", 6, 0);
  ClickWidget(top->grids[1]->Control()->Widget(), QPoint(2 * 50 + 10, 30 + 10));
  EXPECT_EQ(Poll().result, 0);
}

// Style, font size, colour and enabled flag are set once on the grid and must turn up in each cell
// of the control that CreateChildren makes. At() counts rows and columns from 1, whereas the KWT
// calls take a running index from 0.
TEST_F(TouchInput, GridAreaTakesTheLookOfItsTemplate) {
  auto panel = std::make_unique<CKWPanelPlus>();
  panel->name = "TOP";
  panel->rect = KWTRect{0, 0, 399, 199};
  auto grid = std::make_unique<CKWPanelGrid>();
  grid->name = "G";
  grid->rows = 2;
  grid->columns = 2;
  grid->rect = KWTRect{0, 0, 100, 60};
  grid->style = 3;        // template made bold and italic
  grid->enabled = 0;      // template not touchable
  grid->fontSize = 12.5f;
  grid->backColour = kYellow;
  panel->AddGrid(std::move(grid));
  CKWPanelPlus* top = AddPanel(std::move(panel));
  auto* control = static_cast<brenlo::controls::CKWGridCtrl*>(top->grids[0]->Control());
  const QFont& font = control->At(1, 1)->font;
  EXPECT_TRUE(font.bold());
  EXPECT_TRUE(font.italic());
  EXPECT_DOUBLE_EQ(font.pointSizeF(), 12.5);
  EXPECT_EQ(font.family().toStdString(), "Courier New");
  EXPECT_FALSE(control->At(1, 1)->enabled);
  EXPECT_FALSE(control->At(2, 2)->enabled);
  EXPECT_EQ(control->At(2, 1)->backColour, kYellow);
  ClickWidget(control, QPoint(10, 10));
  EXPECT_EQ(Poll().result, 0);
  // Index -1 reaches every cell; a grid of 0 columns ignores every cell operation.
  KWTCellEnable("TOP.G", -1, 1);
  EXPECT_TRUE(control->At(2, 2)->enabled);
  // The column count is cleared in the panel's grid while the control keeps its cells, so At(1, 1)
  // can still be read to show that the write to index 0 went nowhere.
  top->grids[0]->columns = 0;
  KWTCellWrt("TOP.G", 0, 0, "x", 0, 0, 0);
  EXPECT_EQ(control->At(1, 1)->text, "");
}

// The event carries the line number, counted from 1, and the plain panel name, as a row has no
// cell name to append.
TEST_F(TouchInput, ItemListRowClickIsKindEleven) {
  auto panel = std::make_unique<CKWPanelItems>();
  panel->name = "ITEMS";
  panel->rect = KWTRect{0, 0, 300, 200};
  CKWPanelItems* items = AddPanel(std::move(panel));
  KWItemList* list = items->List();
  std::string tag;
  RunOnLibraryThread([&] {
    tag = list->Tag();
    list->SetItem(1, "1", "Beer", "", "3.50");
    list->SetItem(2, "2", "Wine", "", "8.00");
  });
  EXPECT_EQ(tag, "ITEMS");
  // The control fills the panel less one pixel each side; its lines start one edge (2 pixels) in.
  int lineHeight = 0;
  RunOnLibraryThread([&] {
    lineHeight = static_cast<brenlo::controls::CKWItemListCtrl*>(list)->LineHeight();
  });
  // With a height of 0 the point below would fall on the first line and the test would fail for a
  // misleading reason.
  ASSERT_GT(lineHeight, 0);
  // Half a line below the top of the second line: a line height of 20 gives y = 2 + 20 + 10 = 32.
  ClickWidget(list->Widget(), QPoint(20, 2 + lineHeight + lineHeight / 2));
  Polled p = Poll();
  EXPECT_EQ(p.kind, 11);
  EXPECT_EQ(p.cell, 2);
  EXPECT_EQ(p.panel, "ITEMS");
}

// One key stroke under one platform and input mode, with the events expected from its press and
// from its release. The value is compared when at least one event is expected, so silent cases
// leave it at 0.
struct KeyCase {
  const char* what;
  int platform;
  int inputMode;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  int onPress;     // events queued by the press
  int onRelease;   // events queued by the release
  int value;
};

// GoogleTest finds this by the argument's type and prints the case's text in place of its raw
// bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.what; }

class KeyboardHook : public TouchScreenTest, public ::testing::WithParamInterface<KeyCase> {};

// Key filters return the decision the hook took; the widget's own handling is not under test.
TEST_P(KeyboardHook, KeysBecomeKindThreeEvents) {
  const KeyCase& c = GetParam();
  KWTSetPlatform(c.platform);
  KWTSetKBInputMode(c.inputMode);
  KWTHookKB();
  KWTHookKB();   // once only: a second call adds no second hook
  RunOnLibraryThread([&] { QTest::keyPress(Screen().Window(), c.key, c.modifiers); });
  // Nothing is polled between press and release, so the queue cannot shrink and the difference
  // below is what the release added.
  size_t afterPress = Screen().queue.Size();
  RunOnLibraryThread([&] { QTest::keyRelease(Screen().Window(), c.key, c.modifiers); });
  size_t afterRelease = Screen().queue.Size() - afterPress;
  EXPECT_EQ(int(afterPress), c.onPress) << c.what;
  EXPECT_EQ(int(afterRelease), c.onRelease) << c.what;
  if (c.onPress + c.onRelease) {
    Polled p = Poll();
    EXPECT_EQ(p.kind, 3) << c.what;
    EXPECT_EQ(p.value, c.value) << c.what;
    EXPECT_EQ(p.cell, 0) << c.what;
  }
}

// A function key's value is its key code times 65536, with 256 added for Alt. F5 has code 116; F10
// has 121, so Alt F10 gives 121 * 65536 + 256 = 7930112. A character arrives as its plain code.
// The tests are named by index because the texts contain blanks and commas, which test names may
// not.
INSTANTIATE_TEST_SUITE_P(
    Platforms, KeyboardHook,
    ::testing::Values(
        KeyCase{"F5 on release", 0, 0, Qt::Key_F5, Qt::NoModifier, 0, 1, 116 * 65536},
        KeyCase{"F5 on press, platform 13", 13, 0, Qt::Key_F5, Qt::NoModifier, 1, 0, 116 * 65536},
        KeyCase{"Alt left arrow", 0, 0, Qt::Key_Left, Qt::AltModifier, 0, 1, 37 * 65536 + 256},
        KeyCase{"Home", 2, 0, Qt::Key_Home, Qt::NoModifier, 0, 1, 36 * 65536},
        KeyCase{"up arrow makes nothing", 0, 0, Qt::Key_Up, Qt::NoModifier, 0, 0, 0},
        KeyCase{"character", 0, 0, Qt::Key_X, Qt::NoModifier, 0, 1, 'x'},
        KeyCase{"platform 11 typing mode", 11, 1, Qt::Key_F5, Qt::NoModifier, 0, 0, 0},
        KeyCase{"platform 11 otherwise", 11, 0, Qt::Key_F5, Qt::NoModifier, 0, 1, 116 * 65536},
        KeyCase{"platform 5 Alt F10", 5, 0, Qt::Key_F10, Qt::AltModifier, 0, 1, 7930112},
        KeyCase{"platform 5 plain F5", 5, 0, Qt::Key_F5, Qt::NoModifier, 0, 0, 0}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return "case" + std::to_string(info.index); });

// A filter on the window counts the presses that get that far: F2 is taken by the hook beforehand,
// the up arrow is let through. The count is copied out because the filter object ends with the
// lambda.
TEST_F(TouchInput, HookSwallowsFunctionKeyPressesButPassesOtherPresses) {
  KWTHookKB();
  struct Seen : QObject {
    int presses = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyPress) ++presses;
      // False lets the event travel on, so counting does not alter what is counted.
      return false;
    }
  };
  int presses = 0;
  RunOnLibraryThread([&] {
    Seen seen;   // made on the library thread, where the window lives
    Screen().Window()->installEventFilter(&seen);
    QTest::keyPress(Screen().Window(), Qt::Key_F2);
    QTest::keyPress(Screen().Window(), Qt::Key_Up);
    Screen().Window()->removeEventFilter(&seen);
    presses = seen.presses;
  });
  EXPECT_EQ(presses, 1);   // only the up arrow reaches the window
}

}  // namespace
}  // namespace touchtest
