/*
 * Drives a small dialog through queued keys and touches and checks the cursor, the stored values
 * and the cell colours. Input is queued first; Run then works through it and ends with a cancel,
 * so a recorded trail has one entry more than the keys sent. A dialog can be run again and keeps
 * its state between runs.
 */
#include <gtest/gtest.h>

#include "till/dialogs/KWDlg.h"
#include "till/dialogs/tests/DialogFixture.h"
#include "till/screen/KWTouch.h"

namespace {

using brenlo::screen::testing::Fake;

// A dialog of four one-value items on page 1: a text, a number, an amount and a second text.
class TestDlg : public CKWDlg {
 public:
  TestDlg() {
    const char* names[] = {"DESC", "NUM", "PRICE", "EXTRA"};
    const int types[] = {'A', 'N', 'M', 'A'};
    const int lengths[] = {10, 3, 7, 5};
    for (int i = 0; i < 4; ++i) {
      table[i].page = 1;
      table[i].name = names[i];
      table[i].type = types[i];
      table[i].maxLength = lengths[i];
      // Each item points into this object's own values, so the object must stay where it was
      // built: a copy would still point to the first one's texts.
      table[i].values = &values[i];
    }
  }
  KWDlgItem* Items() override { return table; }
  int InitialItem() override { return initial; }
  void OnLeaveItem(int item, int value) override { log.push_back("leave " + std::to_string(item) + "/" + std::to_string(value)); }
  void OnEnterItem(int item, int value) override { log.push_back("enter " + std::to_string(item) + "/" + std::to_string(value)); }
  int OnInput(const InputEvent* e) override {
    if (e->code == 13) ++enters;
    // The base class handles the input first, so the trail shows where the cursor went and not
    // where it was.
    int r = CKWDlg::OnInput(e);
    trail.push_back(CurrentItem());
    return r;
  }

  // One entry more than the constructor fills. Items hands out a bare pointer without a count, and
  // the untouched fifth entry ends the table.
  KWDlgItem table[5];
  std::string values[4];
  int initial = 0;
  int enters = 0;
  std::vector<std::string> log;
  std::vector<int> trail;   // the cursor item after each input
};

class KWDlgTest : public dialogstest::DialogTest {
 protected:
  void SetUp() override {
    dialogstest::DialogTest::SetUp();
    // LABEL is a cell of the panel without an item in the table, for touches that must not move
    // the cursor.
    Fake().AddPanel("TESTDLG", {0, 0, 600, 300}, {{"DESC", 1}, {"NUM", 1}, {"PRICE", 1}, {"EXTRA", 1}, {"LABEL", 1}});
  }
};

TEST_F(KWDlgTest, FreshMoneyItemIsReplacedByTheFirstDigit) {
  TestDlg dlg;
  dlg.initial = 2;
  dlg.Open("TESTDLG", 0, 0);
  dlg.SetAmount(2, 1234, 0);
  EXPECT_EQ(fake().Text("TESTDLG.PRICE", 0), "12.34");
  fake().Keys("5");
  dlg.Run();
  // The first digit throws away 12.34 and starts again at 5 pence. The next one shifts it left: 5
  // * 10 + 5 = 55.
  EXPECT_EQ(fake().Text("TESTDLG.PRICE", 0), "0.05");
  fake().Keys("5");
  dlg.Run();   // no longer fresh: the digit enters from the right
  EXPECT_EQ(dlg.GetText(2, 0), "0.55");
  EXPECT_EQ(dlg.GetAmount(2), 55);
}

TEST_F(KWDlgTest, EnterChainWrapsAndFollowsNextThroughDisabledItems) {
  TestDlg dlg;
  dlg.Open("TESTDLG", 0, 0);
  fake().Keys("\r\r\r\r");
  dlg.Run();
  EXPECT_EQ(dlg.trail, (std::vector<int>{1, 2, 3, 0, 0}));   // the last entry is the cancel at the end
  // Item 1 sends Enter to 3, which is disabled and sends it on to 0.
  TestDlg chained;
  // A next of its own overrides table order, and is followed again from an item that is disabled:
  // 1 to 3, then 3 to 0.
  chained.table[1].next = 3;
  chained.table[3].next = 0;
  chained.table[3].enabled = 0;
  chained.initial = 1;
  chained.Open("TESTDLG", 0, 0);
  fake().Keys("\r");
  chained.Run();
  EXPECT_EQ(chained.trail.front(), 0);
  // Enter on the last enabled item goes to the first.
  TestDlg last;
  last.table[3].enabled = 0;
  last.initial = 2;
  last.Open("TESTDLG", 0, 0);
  fake().Keys("\r");
  last.Run();
  EXPECT_EQ(last.trail.front(), 0);
}

TEST_F(KWDlgTest, CancelEndsRunAfterLeavingTheCaretItem) {
  TestDlg dlg;
  dlg.initial = 1;
  dlg.Open("TESTDLG", 0, 0);
  PostInputEvent(kCodeCancel, 0, 0, 0);
  dlg.Run();
  // The cancel logs a leave for the current item and no enter, so opening had not reported one
  // either. The panel stays visible after Run.
  EXPECT_EQ(dlg.log, (std::vector<std::string>{"leave 1/0"}));
  EXPECT_TRUE(fake().Visible("TESTDLG"));
}

TEST_F(KWDlgTest, DisabledInitialItemGivesWayToTheFirstEnabledOne) {
  TestDlg dlg;
  dlg.table[0].enabled = 0;
  dlg.table[2].enabled = 0;
  dlg.initial = 2;
  dlg.Open("TESTDLG", 0, 0);
  EXPECT_EQ(dlg.CurrentItem(), 2);   // Open selects it anyway
  fake().Keys("7");
  dlg.Run();
  // The search starts at the top of the table: items 1 and 3 are enabled, and going on from 2
  // would have given 3.
  EXPECT_EQ(dlg.CurrentItem(), 1);
  EXPECT_EQ(dlg.GetInt(1), 7);
  // Back colour 15 marks the current item, 21 a disabled one and 14 an enabled one without the
  // cursor.
  EXPECT_EQ(fake().Cell("TESTDLG.NUM", 0)->back, 15);
  EXPECT_EQ(fake().Cell("TESTDLG.DESC", 0)->back, 21);
  EXPECT_EQ(fake().Cell("TESTDLG.EXTRA", 0)->back, 14);
}

TEST_F(KWDlgTest, TouchesMoveTheCursorOnlyToEnabledItems) {
  TestDlg dlg;
  dlg.table[3].enabled = 0;
  dlg.Open("TESTDLG", 0, 0);
  fake().Touch("TESTDLG.PRICE", 0);
  fake().Touch("TESTDLG.LABEL", 0);   // no item: the cursor stays
  fake().Touch("TESTDLG.EXTRA", 0);   // disabled: the cursor stays
  dlg.Run();
  EXPECT_EQ(dlg.trail, (std::vector<int>{2, 2, 2, 2}));
  // The current cell is the one touched last, even if its item is disabled; the current item is
  // still 2. Code that needs the cursor must not use the cell for it.
  EXPECT_EQ(dlg.CurrentCell(), "TESTDLG.EXTRA");
  EXPECT_EQ(dlg.log, (std::vector<std::string>{"leave 0/0", "enter 2/0", "leave 2/0"}));
}

TEST_F(KWDlgTest, SettersAndGettersKeepToTheirTypesAndIndexes) {
  TestDlg dlg;
  dlg.Open("TESTDLG", 0, 0);
  // Zero is shown as an empty cell and read back as 0.
  dlg.SetInt(1, 0, 0);
  EXPECT_EQ(fake().Text("TESTDLG.NUM", 0), "");
  EXPECT_EQ(dlg.GetInt(1), 0);
  dlg.SetInt(1, 42, 0);
  EXPECT_EQ(dlg.GetInt(1), 42);
  // These three calls must change nothing: a text for a number item, an item past the table, and a
  // fourth value for an item that has one.
  dlg.SetText(1, "wrong type", 0);
  dlg.SetInt(9, 5, 0);
  dlg.SetText(0, "x", 3);
  EXPECT_EQ(dlg.GetText(1, 0), "42");
  EXPECT_EQ(dlg.GetText(9, 0), "");
  dlg.values[2] = "12.34";
  EXPECT_EQ(dlg.GetAmount(2), 1234);
  // A single decimal counts as tens of pence: "2.5" is 250, not 205.
  dlg.values[2] = "2.5";
  EXPECT_EQ(dlg.GetAmount(2), 250);
  EXPECT_EQ(dlg.IsItemEnabled(7), 0);
}

TEST_F(KWDlgTest, KeyboardOwnedByTheDialogIsPlacedUnderItAndClosedWithIt) {
  {
    TestDlg dlg;
    dlg.Open("TESTDLG", 1, 0);
    EXPECT_TRUE(dlg.OwnsKeyboard());
    EXPECT_EQ(fake().Panel("ALPHAKB")->placed.top, 300);
  }
  // Checked after the block, because the keyboard is closed when the dialog is destroyed. It was
  // placed at 300, the lower edge of the panel.
  EXPECT_EQ(dialogstest::KeyboardCalls(),
            (std::vector<std::string>{"create ALPHAKB", "lock ALPHAKB", "close ALPHAKB"}));
  EXPECT_FALSE(fake().Visible("TESTDLG"));
}

}  // namespace
