// The floor view on the in-memory touch engine: the floor list, a table opened by a touch, the actions
// and status menus with their placement, the controls written from the master's table states, the
// prompt positions and the function bar given back.
#include <gtest/gtest.h>

#include "db/KWDB8.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Settings.h"
#include "till/network/MasterState.h"
#include "till/opdb/ToolSite.h"
#include "till/screen/testing/ScreenFixture.h"
#include "till/tables/FloorView.h"
#include "till/tables/TableGrouping.h"
#include "till/registry/RegistryTrx.h"
#include "till/transaction/TransactionHooks.h"
#include "platform/paths/Paths.h"
#include <atomic>
#include "till/tables/TableStates.h"
#include "till/tables/TablesHooks.h"
#include "till/tables/testing/TablesPanels.h"

namespace {

std::string FloorText(const std::string& name, int first, int last, bool withStatus) {
  std::string s;
  if (!name.empty()) s += "[GENERAL]\r\nFloorName=" + name + "\r\n";
  if (withStatus) s += "[STATUSDEFS]\r\nTEXT0=Free\r\nCOL0=255\r\nTEXT1=Seated\r\nTEXT4=Dessert\r\n";
  int i = 1;
  for (int t = first; t <= last; ++t, ++i)
    s += brenlo::text::Format("[%d]\r\nTblNo=%d\r\nLeft=%d\r\nTop=20\r\nWidth=60\r\nHeight=60\r\n", i, t, 80 * (i - 1));
  return s;
}

class FloorViewTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_TRUE(ToolOpenSite("FloorViewTest", 1));
    ASSERT_EQ(DBExec("DELETE FROM [CfgSys]"), 1);
    ASSERT_EQ(DBExec("INSERT [CfgSys] ([Numb],[Name1],[Name2],[Vatr],[Vatv1],[Vatv2],[Vatv3],[Tills],[Master],[TblMax])"
                     " VALUES (1, 'Site', '', 'ABCDEF', 20, 5, 0, 1, 1, 100)"),
              1);
    CfgSysCacheLoad();
    g_IsMaster = 1;
    brenlo::network::SetMasterTillOverride(1);
    for (int t = 1; t <= 12; ++t)
      ASSERT_EQ(DBExec(brenlo::text::Format("INSERT INTO Tables (TblNo, Name) VALUES (%d, 'T%d')", t, t).c_str()), 1);
    ASSERT_EQ(DBExec("INSERT INTO Servers (SrvNo, Name) VALUES (7, 'Anna')"), 1);
    TableStatesStart();
    ASSERT_TRUE(root_.Write("Floors/Floor1.yqp", FloorText("Bar", 1, 6, true)));
    ASSERT_TRUE(root_.Write("Floors/Floor2.yqp", FloorText("", 7, 12, false)));
    tablestest::AddTablePanels(fake());
  }
  // The till's settings file with these lines of section KWNET.
  void WriteTillSettings(const std::string& lines) {
    const std::string path = TillSettingsPath();
    brenlo::paths::MakeDirs(path.substr(0, path.find_last_of('/')));
    ASSERT_TRUE(root_.Write(path.substr(root_.Root().size() + 1), "[KWNET]\r\n" + lines + "\r\n"));
  }
  void TearDown() override {
    brenlo::tables::TabHooks() = brenlo::tables::TablesHooks{};
    TableStatesStop();
    brenlo::network::SetMasterTillOverride(0);
    g_IsMaster = 0;
    CachedCfgSys = cfgsys_def{};
    ToolCloseSite();
    ScreenTest::TearDown();
  }
};

TEST_F(FloorViewTest, FloorsAreListedInNumberOrderWithTheirNames) {
  ASSERT_TRUE(root_.Write("Floors/Floor12.yqp", FloorText("Terrace", 1, 1, false)));
  ASSERT_TRUE(root_.Write("Floors/Floor.yqp", FloorText("None", 1, 1, false)));
  ASSERT_TRUE(root_.Write("Floors/FloorX.yqp", FloorText("None", 1, 1, false)));
  std::vector<std::string> seen;
  for (const auto& f : CFloorView::FloorList()) seen.push_back(std::to_string(f.number) + " " + f.name);
  EXPECT_EQ(seen, (std::vector<std::string>{"1 Bar", "2 Floor 2", "12 Terrace"}));
  for (int n = 20; n < 40; ++n) ASSERT_TRUE(root_.Write("Floors/FLOOR" + std::to_string(n) + ".YQP", ""));
  EXPECT_EQ(CFloorView::FloorList().size(), 20u);
}

TEST_F(FloorViewTest, ATouchOpensTheTableAndTheBarIsGivenBack) {
  fake().Cell("FUNCBOT.K", 2)->text[0] = "Floor View";
  fake().Cell("FUNCBOT.K", 2)->tag = "FloorView";
  fake().Touch("FloorView", 5);
  CFloorView view;
  ASSERT_EQ(view.Show(1), 1);
  EXPECT_EQ(view.Result(), 258);
  EXPECT_EQ(view.Table(), 6);
  EXPECT_EQ(view.Split(), 0);
  EXPECT_EQ(fake().Text("FUNCBOT.K", 2), "Floor View");
  EXPECT_EQ(fake().Cell("FUNCBOT.K", 2)->tag, "FloorView");
  EXPECT_FALSE(fake().Visible("FloorView"));
}

TEST_F(FloorViewTest, CancelAndAFloorThatCannotBeShown) {
  fake().Touch("FUNCBOT.EXIT", 0);
  CFloorView view;
  EXPECT_EQ(view.Show(2), 0);
  // With a transaction open, cancel goes back to its table.
  brenlo::tables::TabHooks().currentTranNumber = [] { return 0x01000009u; };
  brenlo::tables::TabHooks().currentTranTable = [] { return 4; };
  fake().Touch("FUNCBOT.EXIT", 0);
  ASSERT_EQ(view.Show(2), 1);
  EXPECT_EQ(view.Result(), 258);
  EXPECT_EQ(view.Table(), 4);
  // No floor 9: the box, then out.
  fake().Answer("OK");
  EXPECT_EQ(view.Show(9), 0);
}

TEST_F(FloorViewTest, ControlsShowTheTableStates) {
  TableStatesSetServer(3, 0, 7);
  TableStatesSetLevel(3, 0, 4);
  TableStatesSetCovers(3, 0, 5);
  TableStatesSetCovers(2, 1, 2);
  TableStatesSetLevel(2, 1, 1);   // split 0 unused, split 1 in use: split 1 is shown
  CFloorView view;
  fake().Touch("FUNCBOT.EXIT", 0);
  view.Show(1);   // the floor's controls are written as it loads
  brenlo::screen::testing::FakeFloorTable three = fake().FloorTable("FloorView", 2);
  EXPECT_EQ(three.attributes[1], "T3");
  EXPECT_EQ(three.attributes[2], "5");
  EXPECT_EQ(three.attributes[5], "7");
  EXPECT_EQ(three.attributes[6], "Anna");
  EXPECT_EQ(three.attributes[7], "4");
  brenlo::screen::testing::FakeFloorTable two = fake().FloorTable("FloorView", 1);
  EXPECT_EQ(two.attributes[9], "1");
  EXPECT_EQ(two.attributes[2], "2");
}

TEST(FloorViewPlace, MenusStayBesideTheTableAndInsideTheFloor) {
  const KWTRect floor{0, 0, 800, 600};
  struct Case {
    KWTRect cell;
    bool status;
    KWTRect expected;
  } cases[] = {
      {{100, 300, 160, 360}, false, {160, 240, 360, 420}},   // right of the cell, a third above its top
      {{700, 300, 760, 360}, false, {500, 240, 700, 420}},   // no room on the right: left of it
      {{100, 20, 160, 80}, false, {160, 1, 360, 181}},       // above the floor: one pixel below its top
      {{100, 20, 160, 80}, true, {160, -40, 360, 140}},      // the status menu's rule, then centred
      {{100, 500, 160, 560}, false, {160, 380, 360, 560}},   // past the bottom: two thirds above
      {{100, 560, 160, 599}, false, {160, 380, 360, 560}},   // then the full height above
  };
  for (const Case& c : cases) {
    KWTRect r = CFloorView::PlaceMenu(c.cell, floor, 200, 180, c.status);
    if (c.status && c.cell.top == 20) {
      // Starting two thirds above the cell's bottom it would pass the top: centred on the floor.
      EXPECT_EQ(r.left, 300);
      EXPECT_EQ(r.top, 210);
      continue;
    }
    EXPECT_EQ(r.left, c.expected.left) << c.cell.left << "," << c.cell.top;
    EXPECT_EQ(r.top, c.expected.top) << c.cell.left << "," << c.cell.top;
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_EQ(r.bottom - r.top, 180);
  }
  // The prompt's four places and back to the first.
  const int expected[5][2] = {{533, 150}, {533, 400}, {100, 400}, {100, 150}, {533, 150}};
  for (int p = 0; p < 5; ++p) {
    const KWTRect r = CFloorView::PromptPlace(floor, p, 300, 150);
    EXPECT_EQ(r.left, expected[p][0]) << p;
    EXPECT_EQ(r.top, expected[p][1]) << p;
  }
}

TEST_F(FloorViewTest, TheStatusMenuSetsALevel) {
  fake().Touch("FUNCBOT.K", 4);      // table actions
  fake().Touch("FloorView", 3);      // table 4
  fake().Touch("FLOORPICK.K", 5);    // Status...
  fake().Touch("FLOORPICK.K", 4);    // level 4
  fake().Touch("FUNCBOT.EXIT", 0);
  CFloorView view;
  EXPECT_EQ(view.Show(1), 0);
  EXPECT_EQ(TableStatesGetLevel(4, 0), 4);
  EXPECT_EQ(fake().Text("FLOORPICK.TITLE", 0), "Table 4 status");
  EXPECT_EQ(fake().Text("FLOORPICK.K", 4), "5:Dessert");
  EXPECT_EQ(fake().Text("FLOORPICK.K", 0), "1:Free");
  EXPECT_EQ(fake().Text("FLOORPICK.K", 2), "3:Status 2");
}

// Trading is offered the level first (a booked bill's meal status): what it takes the view leaves alone.
TEST_F(FloorViewTest, TheStatusMenuOffersTheLevelToTradingFirst) {
  static int offered[3];
  static bool taken;
  for (const bool take : {true, false}) {
    SCOPED_TRACE(take ? "taken" : "left to the view");
    taken = take;
    offered[0] = offered[1] = offered[2] = -1;
    TableStatesSetLevel(4, 0, 1);
    brenlo::tables::TabHooks().statusLevelSet = [](int table, int split, int level) {
      offered[0] = table, offered[1] = split, offered[2] = level;
      return taken;
    };
    fake().Touch("FUNCBOT.K", 4);
    fake().Touch("FloorView", 3);      // table 4
    fake().Touch("FLOORPICK.K", 5);    // Status...
    fake().Touch("FLOORPICK.K", 4);    // level 4
    fake().Touch("FUNCBOT.EXIT", 0);
    CFloorView view;
    EXPECT_EQ(view.Show(1), 0);
    EXPECT_EQ(offered[0], 4);
    EXPECT_EQ(offered[1], 0);
    EXPECT_EQ(offered[2], 4);
    EXPECT_EQ(TableStatesGetLevel(4, 0), take ? 1 : 4);
  }
}

TEST_F(FloorViewTest, TheActionsMenuOpensATableOrSaysItIsNotOpen) {
  fake().Touch("FUNCBOT.K", 4);
  fake().Touch("FloorView", 0);      // table 1
  fake().Touch("FLOORPICK.K", 3);    // Move...: no open split
  fake().Answer("OK");
  fake().Touch("FloorView", 0);
  fake().Touch("FLOORPICK.K", 0);    // Open
  CFloorView view;
  ASSERT_EQ(view.Show(1), 1);
  EXPECT_EQ(view.Result(), 258);
  EXPECT_EQ(view.Table(), 1);
  EXPECT_EQ(fake().Cell("FLOORPICK.K", 1)->fore, 16);   // Split change: no open split
  EXPECT_EQ(fake().Cell("FLOORPICK.K", 0)->tag, "TF0");
  EXPECT_EQ(fake().Cell("FLOORPICK.K", 5)->tag, "TF6");
  EXPECT_EQ(fake().Text("MSGBOX.MSG", 0), "Table 1 is not open");
}

// The grouping screen over area 1 (tables 1 to 12) on the master's own registry.
class GroupingScreenTest : public FloorViewTest {
 protected:
  void SetUp() override {
    FloorViewTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(DBExec("INSERT INTO TableGroupAreas (AreaID, AreaName, AreaEnable, TblnoLo, TblnoHi) "
                     "VALUES (1, 'Restaurant', 1, 1, 12)"),
              1);
    brenlo::paths::MakeDirs(root_.Path("DATA/TRN8"));
    brenlo::transaction::TranHooks().trnnoGet = [] {
      static std::atomic<uint32_t> next{0x01000200};
      return next++;
    };
    auto& reg = brenlo::registry::Registry();
    reg.SetLocalOverride(1);
    reg.Reset();
    ASSERT_TRUE(reg.Init());
    CTableGrouping::ForgetPlace();
  }
  void TearDown() override {
    TableGroupMonitorStop();
    brenlo::transaction::TranHooks().trnnoGet = nullptr;
    auto& reg = brenlo::registry::Registry();
    reg.Reset();
    reg.SetLocalOverride(-1);
    FloorViewTest::TearDown();
  }
  // Every MSGBOX message written so far.
  std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const std::string& w : fake().TakeWrites())
      if (w.rfind("MSGBOX.MSG[0] ", 0) == 0) out.push_back(w.substr(14));
    return out;
  }
  static int Lead(int table) { return TableGroupMonitorGet().GetLead(table); }
};

TEST_F(GroupingScreenTest, ANewGroupIsWrittenWhenAccepted) {
  fake().Touch("TABLEGROUP.OPBUTS", 0);   // New Group
  fake().Touch("TABLEGROUP.BUTS", 6);     // table 7 leads
  fake().Touch("TABLEGROUP.BUTS", 7);     // table 8 joins
  fake().Touch("TABLEGROUP.FBUTS", 0);    // Close: the change is not saved yet
  fake().Answer("Back");
  fake().Touch("TABLEGROUP.FBUTS", 2);    // Accept changes
  fake().Touch("TABLEGROUP.FBUTS", 0);
  CTableGrouping screen;
  EXPECT_EQ(screen.Run(), CTableGrouping::kNothing);
  EXPECT_EQ(Lead(7), 7);
  EXPECT_EQ(Lead(8), 7);
  EXPECT_EQ(Lead(6), 0);
  EXPECT_EQ(fake().Text("TABLEGROUP.ISOP", 0), " Select");
  EXPECT_EQ(fake().Text("TABLEGROUP.BUTS", 7, 2), "7");     // the member shows its lead
  EXPECT_EQ(fake().Text("TABLEGROUP.BUTS", 6, 3), "Lead");
  EXPECT_NE(LogText().find("CTableGrouping::DoAccept lo=1 tab=8 lead=7 oldlead=0"), std::string::npos);
}

TEST_F(GroupingScreenTest, RefusalsSayWhy) {
  auto& reg = brenlo::registry::Registry();
  for (auto [table, lead] : {std::pair{3, 3}, {4, 3}, {7, 7}, {8, 7}}) ASSERT_TRUE(reg.TranSetGroup(table, lead, 0));
  fake().Touch("TABLEGROUP.BUTS", 3);     // select the group of table 4: led by 3
  fake().Touch("TABLEGROUP.OPBUTS", 1);   // Add Table
  fake().Touch("TABLEGROUP.BUTS", 7);     // table 8
  fake().Answer("OK");
  fake().Touch("TABLEGROUP.BUTS", 3);     // table 4 again
  fake().Answer("OK");
  fake().Touch("TABLEGROUP.BUTS", 5);     // table 6: within the boundary block of 5 and 6? no: blocks 5-6
  fake().Touch("TABLEGROUP.FBUTS", 1);    // Cancel changes
  fake().Answer("Lose changes");
  fake().Touch("TABLEGROUP.OPBUTS", 0);   // New Group (no selection now)
  fake().Touch("TABLEGROUP.BUTS", 3);     // table 4 is in a group
  fake().Answer("OK");
  fake().Touch("TABLEGROUP.FBUTS", 0);
  CTableGrouping screen;
  EXPECT_EQ(screen.Run(), CTableGrouping::kNothing);
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 4u) << testing::PrintToString(boxes);
  EXPECT_EQ(boxes[0], "Table 8 is already\nin group 7");
  EXPECT_EQ(boxes[1], "Table 4 is already\nin selected group");
  EXPECT_EQ(boxes[2], "Changes have not been saved.\nConfirm chosen action");
  EXPECT_EQ(boxes[3], "Touch an empty table!");
  EXPECT_EQ(Lead(6), 0);   // cancelled, never written
  EXPECT_EQ(Lead(4), 3);
}

TEST_F(GroupingScreenTest, ReadOnlyOnAnotherTillAndOpeningATable) {
  brenlo::network::SetMasterTillOverride(2);
  g_IsMaster = 0;
  WriteTillSettings("TABLEGROUPINGSLAVE=1");
  fake().Touch("TABLEGROUP.FOPEN", 0);
  fake().Touch("TABLEGROUP.BUTS", 9);
  CTableGrouping screen;
  EXPECT_EQ(screen.Run(), CTableGrouping::kOpenTable);
  EXPECT_EQ(screen.TableToOpen(), 10);
  EXPECT_EQ(fake().Cell("TABLEGROUP.OPBUTS", 0)->fore, 16);
  WriteTillSettings("TABLEGROUPINGSLAVE=0");
  fake().Answer("OK");
  CTableGrouping refused;
  EXPECT_EQ(refused.Run(), CTableGrouping::kNothing);
  EXPECT_EQ(Boxes().back(), "Not permitted on slave");
}

// A merge takes the split of the table touched as its target: the split the master's table states
// show in that place. Leaving the view goes back to the bill open before it, unless that bill was the
// one merged (it is in the target now: going back would open a new bill on its table).
TEST_F(GroupingScreenTest, AMergeGoesIntoTheTouchedSplit) {
  ASSERT_TRUE(root_.Write("Floors/Floor1.yqp",
                          "[GENERAL]\r\nFloorName=Bar\r\n[1]\r\nTblNo=1\r\nLeft=0\r\nTop=20\r\n"
                          "[2]\r\nTblNo=5\r\nLeft=80\r\nTop=20\r\n"));
  TableStatesSetCovers(5, 2, 3);
  TableStatesSetLevel(5, 2, 1);   // split 2 in use: the place shows it
  brenlo::registry::yqtrx_def open{};
  open.TblNo = 1;
  open.TrnNo = 0x01000100;
  ASSERT_NE(brenlo::registry::Registry().Add(open, 0), nullptr);
  static int target[2];
  brenlo::tables::TablesHooks& h = brenlo::tables::TabHooks();
  h.tableOpenOrCreate = [](int, int) { return 1; };
  h.currentTranNumber = []() -> uint32_t { return 0x01000100; };
  static int openBefore;
  static bool mergeDone;
  h.currentTranTable = [] { return openBefore; };
  const struct {
    int openBefore;    // the table of the bill open as the view starts
    bool mergeDone;    // the merge went through
    int result, table;   // what trading is asked to do as the view ends
  } cases[] = {
      {1, true, 0, 0},
      {7, true, CFloorView::kTableNo, 7},
      {1, false, CFloorView::kTableNo, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "open " << c.openBefore << " merged " << c.mergeDone);
    openBefore = c.openBefore;
    mergeDone = c.mergeDone;
    target[0] = target[1] = -1;
    h.mergeInto = [](int table, int split) {
      target[0] = table;
      target[1] = split;
      return mergeDone;
    };
    fake().Touch("FUNCBOT.K", 4);      // table actions
    fake().Touch("FloorView", 0);      // table 1
    fake().Touch("FLOORPICK.K", 4);    // Merge...
    fake().Touch("FloorView", 1);      // into table 5, split 2
    fake().Touch("FUNCBOT.EXIT", 0);
    CFloorView view;
    view.Show(1);
    EXPECT_EQ(target[0], 5);
    EXPECT_EQ(target[1], 2);
    EXPECT_EQ(view.Result(), c.result);
    if (c.result) {
      EXPECT_EQ(view.Table(), c.table);
    }
  }
}

TEST(TableGroupingBoundary, BlocksStartAfterEachMultipleAndLeaveTheirLastTableOut) {
  EXPECT_EQ(CTableGrouping::BoundaryBlock(7, 2), (std::pair<int, int>{7, 7}));
  EXPECT_EQ(CTableGrouping::BoundaryBlock(8, 2), (std::pair<int, int>{7, 7}));
  EXPECT_EQ(CTableGrouping::BoundaryBlock(1, 4), (std::pair<int, int>{1, 3}));
  EXPECT_EQ(CTableGrouping::BoundaryBlock(8, 4), (std::pair<int, int>{5, 7}));
  EXPECT_EQ(CTableGrouping::BoundaryBlock(9, 0), (std::pair<int, int>{9, 9}));   // 0 counts as 2
}

}  // namespace
