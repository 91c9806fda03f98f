// Panel style overrides: the file, the background of panels and named cells, and the inset and
// position of groups of cells.
#include "TouchFixture.h"
#include "touch/PanelOverrides.h"

namespace touchtest {
namespace {

class PanelOverrides : public TouchScreenTest {
 protected:
  CPanelOverrides Load(const std::string& text) {
    WriteFile("Overrides.KVR", text);
    CPanelOverrides overrides;
    EXPECT_TRUE(overrides.Load(root_ + "/Overrides.KVR"));
    return overrides;
  }
};

// A panel with cells of defined size: H (a bar above), then a group W of cells spanning
// `columns` columns and `rows` rows, 60 x 40 each.
std::unique_ptr<CKWPanelPlus> GroupPanel(int columns, int rows) {
  auto panel = std::make_unique<CKWPanelPlus>();
  panel->name = "P";
  panel->AddCell(MakeCell("H", 0, 0, 0, 200, 20));
  for (int i = 0; i < 3; ++i) {
    auto cell = MakeCell("W", i, 10 + 70 * i, 30, 60, 40);
    cell->spanColumns = columns;
    cell->spanRows = rows;
    panel->AddCell(std::move(cell));
  }
  return panel;
}

TEST_F(PanelOverrides, FileLinesJoinPerKeyAndOddLinesAreIgnored) {
  CPanelOverrides o = Load("#TIMESTAMP: 17/12/2026 10:00\nx\nNOBLANK\nP BG=5\nP\tBG=7\n"
                           "P.W:2 BG=3 \nQ   ISX=6 \n");
  ASSERT_NE(o.Find("P"), nullptr);
  EXPECT_EQ(*o.Find("P"), "BG=5 BG=7");
  EXPECT_EQ(*o.Find("Q"), "ISX=6 ");
  EXPECT_EQ(o.Find("NOBLANK"), nullptr);
  EXPECT_EQ(o.Find("#TIMESTAMP:"), nullptr);
  EXPECT_EQ(o.Size(), 3u);
  // A file that cannot be read keeps what was loaded.
  EXPECT_FALSE(o.Load(root_ + "/missing.KVR"));
  EXPECT_EQ(o.Size(), 3u);
  EXPECT_EQ(KWTouchLoadOverride((root_ + "/missing.KVR").c_str()), 0);
}

TEST_F(PanelOverrides, BackgroundsOfPanelsAndOfNamedCells) {
  CPanelOverrides o = Load("P BG=5 bg=9\nP BG=7\nP.W:2 BG=3\nP.H BG=4 junk\n");
  auto panel = GroupPanel(1, 1);
  EXPECT_EQ(o.Apply("P", *panel), 1);
  EXPECT_EQ(panel->colourIndex, 7);   // the later item wins; "bg" is no item
  EXPECT_EQ(o.Apply("P.W:2", *panel), 1);
  EXPECT_EQ(panel->cells[1]->zones[0].backColour, 2);
  EXPECT_EQ(panel->cells[3]->zones[0].backColour, 3);
  EXPECT_EQ(o.Apply("P.H", *panel), 1);
  EXPECT_EQ(panel->cells[0]->zones[0].backColour, 4);
  EXPECT_EQ(o.Apply("P.NONE", *panel), 0);
}

TEST_F(PanelOverrides, InsetsOfCellsThatSpanSeveralColumnsOrRows) {
  struct Case {
    const char* text;
    int columns, rows;
    KWTRect first;    // the group's first cell afterwards (defined 10, 30, 70, 70)
    int secondLeft;
  };
  const Case cases[] = {
      {"P.W ISX=6", 2, 1, {13, 30, 67, 70}, 83},
      {"P.W ISX=5", 2, 1, {12, 30, 67, 70}, 82},
      {"P.W ISX=6", 1, 1, {10, 30, 70, 70}, 80},
      // The top ends 3 below H's bottom (20), or 2 below its own top, the lower of the two.
      {"P.W TOP=3 TBUT=H ISY=4", 1, 2, {10, 32, 70, 68}, 80},
      {"P.W TOP=30 TBUT=H ISY=4", 1, 2, {10, 50, 70, 86}, 80},
      // Shifted right to LEFT less half the growth, then grown: both cells move by 18 + 2.
      {"P.W LEFT=30 ISX=4", 2, 1, {30, 30, 86, 70}, 100},
  };
  for (const Case& c : cases) {
    CPanelOverrides o = Load(std::string(c.text) + "\n");
    auto panel = GroupPanel(c.columns, c.rows);
    EXPECT_EQ(o.Apply("P.W", *panel), 1);
    const CKWPanelButtonPlus& first = *panel->cells[1];
    EXPECT_EQ(first.rect.left, c.first.left) << c.text;
    EXPECT_EQ(first.rect.top, c.first.top) << c.text;
    EXPECT_EQ(first.rect.right, c.first.right) << c.text;
    EXPECT_EQ(first.rect.bottom, c.first.bottom) << c.text;
    EXPECT_EQ(first.definedRect.left, c.first.left) << c.text;
    EXPECT_EQ(panel->cells[2]->rect.left, c.secondLeft) << c.text;
    EXPECT_EQ(panel->cells[0]->rect.top, 0) << c.text;   // H stays
  }
}

TEST_F(PanelOverrides, AppliedWhileTheDefinitionFileBuildsThePanels) {
  // The overrides belong to the screen object: loaded after the close, before the open.
  KWTouchClose();
  WriteFile("Overrides.KVR", "TOP BG=4\nTOP.K:1 BG=2\nTOP.W ISX=10\n");
  ASSERT_EQ(KWTouchLoadOverride((root_ + "/Overrides.KVR").c_str()), 1);
  WriteFile("KWGUI2005.KWF", "SCRN MAIN 1 x y 0 0 0\nPANN TOP 0 0 50 50 1\nCELL K 1 3\n"
                             "POSITION 0 100 200 100\nCELL W 1 2\nENDPAN\nITMS TOP 0 0 1 1 1\n"
                             "ENDPAN\n");
  KWTSetScrMode(1);
  ASSERT_EQ(KWTouchOpen(definition_.c_str(), nullptr, 0, 0), 1);
  CKWPanelPlus* top = nullptr;
  for (auto& panel : Screen().Panels())
    if (auto* cells = dynamic_cast<CKWPanelPlus*>(panel.get())) top = cells;
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->colourIndex, 4);
  EXPECT_EQ(top->cells[0]->zones[0].backColour, 0);
  EXPECT_EQ(top->cells[1]->zones[0].backColour, 2);
  EXPECT_EQ(top->cells[3]->rect.right - top->cells[3]->rect.left, 156 - 10);
  EXPECT_EQ(PanelNamed("TOP")->colourIndex, 1);   // item lists take no overrides
}

}  // namespace
}  // namespace touchtest
