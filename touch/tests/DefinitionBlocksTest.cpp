// Panel blocks of the GUI definition file: cells from the cell template, zones, grids, item lists,
// floor plans, REPEAT, a single panel, and the loading display.
#include <QWidget>

#include "TouchFixture.h"
#include "touch/Floor.h"
#include "touch/Library.h"
#include "touch/LibraryThread.h"

namespace touchtest {
namespace {

using brenlo::touch::RunOnLibraryThread;

// Put in front of the panel blocks the tests write, so that colours 0 to 5 and one screen line are
// read before the first panel. The percent headers and pixel results further down work on a screen
// of 800 x 600.
const char kScreen[] =
    "[COLOR]\n0 0 0  255 255 255  255 0 0  0 255 0  0 0 255  128 128 128\n[ENDCOLOR]\n"
    "SCRN MAIN 1 x y 0 5 0\n";

// Gives each test the plain case: a body holds only its blocks. A test that needs a line ahead of
// the colours, or another way of opening, goes round Open() and joins kScreen in itself.
class DefinitionBlocks : public TouchScreenTest {
 protected:
  // Returns the result of the open unchanged; 1 is what the tests take as success.
  int Open(const std::string& body, int edition = 0) { return OpenDefinition(kScreen + body, edition); }
};

// A body of `count` empty panels P0, P1, ...
std::string PanelsBody(int count) {
  std::string body;
  // The panels have no cells, so only their number matters to the caller. A count of 0 gives an
  // empty body.
  for (int i = 0; i < count; ++i) body += "PANN P" + std::to_string(i) + " 0 0 10 10 1\nENDPAN\n";
  return body;
}

// Lists the cells in panel order as name, number and a space, so one string checks count, order
// and numbering together. The space also follows the last cell, and a cell without a name shows as
// its bare number.
std::string Numbers(const CKWPanelPlus& panel) {
  std::string out;
  for (auto& cell : panel.cells) out += cell->name + std::to_string(cell->cellNumber) + " ";
  return out;
}

TEST_F(DefinitionBlocks, ALineOfTooManyCellsIsLeftOutWhateverItsCounts) {
  // 2 x 99999999999 would wrap a 32-bit count to a small one; 3000 x 1 is over a line's 2000.
  ASSERT_EQ(Open("PANN TOP 0 0 100 50 2\nPOSITION 0 0 10 10\nCELL BIG 2 99999999999\nCELL LONG 3000 1\n"
                 "CELL KEY 1 2\nENDPAN\n"),
            1);
  CKWPanelPlus* top = CellsPanel("TOP");
  ASSERT_NE(top, nullptr);
  // The two refused lines leave no cells behind and don't stop the block: the CELL line after them
  // still makes its cells, numbered from 0.
  EXPECT_EQ(Numbers(*top), "KEY0 KEY1 ");
}

TEST_F(DefinitionBlocks, CellsAreMadeRowByRowFromThePositionAndPeriod) {
  // Two rows of three, then one row of two: indices 0 to 2 are the first row, 3 to 5 the second,
  // and 6 and 7 come from the second CELL line.
  ASSERT_EQ(Open("PANN TOP 0 0 100 50 2\nPOSITION 0 0 100 50\nPERIOD 110 60\nCELL KEY 2 3\n"
                 "CELL KEY 1 2\nENDPAN\n"),
            1);
  CKWPanelPlus* top = CellsPanel("TOP");
  ASSERT_NE(top, nullptr);
  ASSERT_EQ(top->cells.size(), 8u);
  EXPECT_EQ(Numbers(*top), "KEY0 KEY1 KEY2 KEY3 KEY4 KEY5 KEY6 KEY7 ");
  const KWTRect first = top->cells[0]->rect;
  EXPECT_EQ(first.left, 0);
  // Fractions of a pixel are cut off, not rounded: 100 x 800 / 1024 is 78.125 and gives 78, and
  // 110 x 800 / 1024 further down is 85.94 and gives 85.
  EXPECT_EQ(first.right, 78);    // 100 of 1024ths of 800
  EXPECT_EQ(first.bottom, 29);   // 50 of 1024ths of 600
  EXPECT_EQ(top->cells[1]->rect.left, 85);    // 110 x 800 / 1024
  EXPECT_EQ(top->cells[3]->rect.top, 35);     // 60 x 600 / 1024
  EXPECT_EQ(top->cells[3]->rect.left, 0);
  EXPECT_EQ(top->cells[6]->rect.top, 0);      // the template does not move
  // The cell keeps the 2 x 3 of the CELL line that made it, not the panel's total of 8 cells.
  EXPECT_EQ(top->cells[0]->spanRows, 2);
  EXPECT_EQ(top->cells[0]->spanColumns, 3);
  EXPECT_EQ(top->cells[0]->definedRect.right, 78);
  EXPECT_EQ(top->cells[0]->unitWidth, 78);
  // A panel's own cells are addressed by position and by name and number.
  EXPECT_EQ(KWTGetCells("TOP.KEY"), 8);
  KWTRect r{};
  ASSERT_EQ(KWTGetRect("TOP", &r), 1);
  EXPECT_EQ(r.right, 800);   // header coordinates in percent of the screen
  EXPECT_EQ(r.bottom, 300);
}

TEST_F(DefinitionBlocks, NumberingContinuesFromTheFirstRunOfAName) {
  ASSERT_EQ(Open("PANN P 0 0 50 50 1\nCELL K 1 2\nCELL OTHER\nCELL K 1 1\nCELL\nCELL\nENDPAN\n"), 1);
  // Numbers are counted per name over the whole panel: K takes 0 and 1, OTHER starts at 0, and the
  // later K line goes on with 2. Cells without a name share a count of their own, 0 and 1.
  EXPECT_EQ(Numbers(*CellsPanel("P")), "K0 K1 OTHER0 K2 0 1 ");
}

TEST_F(DefinitionBlocks, ScopeOfTemplateSettings) {
  // Settings have three reaches. TAG goes to the first cell of the next CELL line; TEXT, SHOW and
  // MEVENT go to every cell of that line and then lapse; TOUCH, BACK, FONT and SIZE hold for later
  // CELL lines too, which is why B is checked for both kinds.
  ASSERT_EQ(Open("PANN P 0 0 50 50 1\nCELL PLAIN\nTEXT hello there\nTAG first\nSHOW OFF\nMEVENT\n"
                 "TOUCH ON\nBACK 3\nFONT Big\nSIZE 14BI\nCELL A 1 2\nCELL B\nENDPAN\n"),
            1);
  CKWPanelPlus* p = CellsPanel("P");
  ASSERT_EQ(p->cells.size(), 4u);
  CKWPanelButtonPlus& plain = *p->cells[0];
  CKWPanelButtonPlus& a0 = *p->cells[1];
  CKWPanelButtonPlus& a1 = *p->cells[2];
  CKWPanelButtonPlus& b = *p->cells[3];
  EXPECT_EQ(plain.staticFlag, 1);   // not touchable before TOUCH ON
  EXPECT_EQ(a0.zones[0].text, "hello there");
  EXPECT_EQ(a1.zones[0].text, "hello there");
  EXPECT_EQ(b.zones[0].text, "");
  EXPECT_EQ(a0.tag, "first");
  EXPECT_EQ(a1.tag, "");
  EXPECT_EQ(a0.visible, 0);
  EXPECT_EQ(a1.visible, 0);
  EXPECT_EQ(b.visible, 1);
  EXPECT_EQ(a0.pressEvents, 1);
  EXPECT_EQ(b.pressEvents, 0);
  for (const CKWPanelButtonPlus* c : {&a0, &b}) {
    EXPECT_EQ(c->staticFlag, 0);
    EXPECT_EQ(c->zones[0].backColour, 3);
    EXPECT_EQ(c->fontKey, "Big");
    EXPECT_FLOAT_EQ(c->zones[0].fontSize, 14.0f);
    EXPECT_EQ(c->zones[0].style, 3);
  }
  EXPECT_TRUE(CellShown(b));
  EXPECT_FALSE(CellShown(a0));
}

TEST_F(DefinitionBlocks, ZonesStylesAndPictures) {
  // COLOURBASE1 has to stand before the colours, so this test can't use Open(), which puts kScreen
  // first. With it, colours are written from one and stored from zero: ZONEFORE 5 becomes 4, and
  // BORDER 2 6 keeps width 2 but stores colour 5.
  ASSERT_EQ(OpenDefinition("COLOURBASE1\n" + std::string(kScreen) +
                 "PANN P 0 0 50 50 1\nZONES 3\nZONE 6 0 0 50 50\nZONE 2 50 0 40 100\n"
                 "ZONE 2 0 0 50 100 7\nZONE 1 10 20 30 40\nZONEFORE 2 5\nZONESIZE 2 9B\n"
                 "ZONEDIRN 1 1\nDIRN 1\nJUSH 2\nZONEJUSV 2 0\nSTYLE 4 5 * 3 4\nBORDER 2 6\n"
                 "PICSTRETCH 0\nICONRC TICK\nCELL Z\nPICSTRETCH 1\nICONRC NOPE\nCELL N\n"
                 "PICSTRETCH ON\nSHAPE 1\nPOSITION 0 0 100 50\nCELL ROUND\nENDPAN\n"),
            1);
  CKWPanelPlus* p = CellsPanel("P");
  ASSERT_EQ(p->cells.size(), 3u);
  const CKWPanelButtonPlus& z = *p->cells[0];
  EXPECT_EQ(z.zoneCount, 3);
  // Zone 2 is given twice, and the rectangle of the second line is the one that holds.
  EXPECT_EQ(z.zones[2].rect, (std::array<float, 4>{0, 0, 50, 100}));
  EXPECT_EQ(z.zones[2].backColour, 7);   // as written, without colour base one
  EXPECT_EQ(z.zones[1].rect, (std::array<float, 4>{10, 20, 30, 40}));
  EXPECT_EQ(z.zones[2].foreColour, 4);   // colour base one
  EXPECT_FLOAT_EQ(z.zones[2].fontSize, 9.0f);
  EXPECT_EQ(z.zones[2].style, 1);
  // Both ways of writing direction 1, for one zone and for the cell, are stored as 3.
  EXPECT_EQ(z.zones[1].direction, 3);
  EXPECT_EQ(z.zones[0].direction, 3);
  EXPECT_EQ(z.zones[0].alignH, 2);
  EXPECT_EQ(z.zones[2].alignV, 0);
  EXPECT_EQ(z.cornerHeight, 4);
  EXPECT_EQ(z.cornerWidth, 5);
  EXPECT_EQ(z.threeDWidth, 1);           // "*" keeps it
  EXPECT_EQ(z.highlightColour, 2);
  EXPECT_EQ(z.shadowColour, 3);
  EXPECT_EQ(z.borderWidth, 2);
  EXPECT_EQ(z.borderColour, 5);
  EXPECT_EQ(z.zones[0].builtInIcon, 27021);
  EXPECT_TRUE(z.zones[0].picture);
  EXPECT_EQ(z.zones[0].pictureStyle, 0);
  const CKWPanelButtonPlus& n = *p->cells[1];
  EXPECT_EQ(n.zoneCount, 1);             // back to one zone after a CELL line
  // An icon name that isn't known leaves the cell without icon or picture, but the cell is still
  // made and the block read on.
  EXPECT_EQ(n.zones[0].builtInIcon, 0);
  EXPECT_FALSE(n.zones[0].picture);
  EXPECT_EQ(n.zones[0].pictureStyle, 1);
  const CKWPanelButtonPlus& round = *p->cells[2];
  EXPECT_EQ(round.zones[0].pictureStyle, 1);
  // The position alone would give 78 x 29 pixels; SHAPE 1 makes width and height equal.
  EXPECT_EQ(round.rect.bottom - round.rect.top, round.rect.right - round.rect.left);
}

TEST_F(DefinitionBlocks, QuickTextParentEditAndGrids) {
  ASSERT_EQ(Open("PANN P 0 0 B0 B0 1\nTOUCH ON\nCELL K 1 3\nQUICKTEXT K one two\\nlines three four\n"
                 "PARENT K\nCELL CHILD\nPARENT\nEDIT\nTOUCH OFF\nGRID G 4 3\nGRIDW H 2 20 30 50\n"
                 "GRIDW NONE 1\nENDPAN\n"),
            1);
  CKWPanelPlus* p = CellsPanel("P");
  ASSERT_EQ(p->cells.size(), 4u);
  EXPECT_EQ(p->cells[0]->zones[0].text, "one");
  // Words go to the K cells in order, one each. The backslash and n inside a word reach the file
  // as two characters and become a line break in the cell.
  EXPECT_EQ(p->cells[1]->zones[0].text, "two\r\nlines");
  EXPECT_EQ(p->cells[2]->zones[0].text, "three");
  EXPECT_EQ(p->cells[3]->zones[0].text, "");   // "four" found no cell: CHILD came later
  EXPECT_EQ(p->cells[3]->parentCell, 1);
  EXPECT_EQ(p->edits.size(), 1u);
  ASSERT_EQ(p->grids.size(), 3u);
  const CKWPanelGrid& g = *p->grids[0];
  EXPECT_EQ(g.rows, 4);
  EXPECT_EQ(g.columns, 3);
  // Without given widths the columns share 100 percent in whole numbers, and the last takes the
  // remainder: 33 + 33 + 34. A plain 33 each would leave a gap.
  EXPECT_EQ(g.columnWidths[0], 33);
  EXPECT_EQ(g.columnWidths[1], 33);
  EXPECT_EQ(g.columnWidths[2], 34);
  EXPECT_EQ(g.enabled, 0);
  EXPECT_EQ(p->grids[1]->columns, 3);
  // GRIDW names only the rows; the number of columns is the number of widths that follow. With no
  // widths, as for NONE, the grid is still made, with 0 columns.
  EXPECT_EQ(p->grids[1]->rows, 2);
  EXPECT_EQ(p->grids[1]->columnWidths[2], 50);
  EXPECT_EQ(p->grids[2]->columns, 0);
  EXPECT_EQ(KWTGridGetRows("P.G"), 4);
  EXPECT_EQ(KWTGridGetCols("P.H"), 3);
}

TEST_F(DefinitionBlocks, ItemListsFloorPlansAndHeadersTooShort) {
  ASSERT_EQ(Open("ITMS LIST 10 10 50 90 2\nSCROLL 3\nENDPAN\nFLOOR PLAN 50 0 100 100 4\nTABLE x\n"
                 "ENDPAN\nPANN SHORT 1 2 3 4\nCELL X\nENDPAN\n"),
            1);
  auto* list = dynamic_cast<CKWPanelItems*>(PanelNamed("LIST"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->scroll, 3);
  EXPECT_EQ(list->rect.left, 80);
  EXPECT_NE(list->List(), nullptr);
  auto* plan = dynamic_cast<CKWFloor*>(PanelNamed("PLAN"));
  ASSERT_NE(plan, nullptr);
  EXPECT_EQ(plan->colourIndex, 4);
  EXPECT_EQ(plan->kind, 4);
  // A header of four numbers makes no panel, yet the open succeeds and the CELL line inside the
  // block does no harm.
  EXPECT_EQ(PanelNamed("SHORT"), nullptr);
  EXPECT_EQ(KWTIsVisible("LIST"), 1);
  EXPECT_EQ(KWTIsVisible("PLAN"), 1);
}

TEST_F(DefinitionBlocks, RepeatReadsABlockAgainUnderANewName) {
  ASSERT_EQ(Open("SVAR T first\nPANN BASE 0 0 10 10 1\nTEXT $T\nCELL K 1 2\nENDPAN\n"
                 "SVAR T second\nREPEAT X BASE COPY 0 50 100 100 3\nPANN AFTER 0 0 5 5 1\nENDPAN\n"),
            1);
  CKWPanelPlus* copy = CellsPanel("COPY");
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->cells.size(), 2u);
  // $T is filled in when the block is read, so reading it again picks up the later value, while
  // BASE keeps the text it was built with.
  EXPECT_EQ(copy->cells[0]->zones[0].text, "second");
  EXPECT_EQ(copy->rect.top, 300);
  EXPECT_EQ(copy->colourIndex, 3);
  EXPECT_EQ(CellsPanel("BASE")->cells[0]->zones[0].text, "first");
  EXPECT_NE(PanelNamed("AFTER"), nullptr);   // reading goes on after the REPEAT line
  char name[KWT_NAME_MAX];
  // Positions count from 0, so 1 is the second panel: the copy stands where its REPEAT line is,
  // between BASE and AFTER.
  ASSERT_EQ(KWTGetPanAt(1, name), 1);
  EXPECT_STREQ(name, "COPY");
}

TEST_F(DefinitionBlocks, TemplatePanelsAreBuiltHiddenAndMakeTheirCellsWhenShown) {
  ASSERT_EQ(Open("PANNTEM MENU 0 0 50 50 1\nTOUCH ON\nCELL K 1 2\nENDPAN\n"), 1);
  CKWPanelPlus* menu = CellsPanel("MENU");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(KWTIsVisible("MENU"), 0);
  EXPECT_EQ(menu->cells[0]->Control(), nullptr);
  // There is no control to write to yet. The text has to be kept in the cell and handed over when
  // showing the panel makes the control.
  KWTCellWrt("MENU", 1, 0, "written before", 0, 0, 0);
  KWTShowPanel("MENU", 0);
  EXPECT_EQ(KWTIsVisible("MENU"), 1);
  ASSERT_NE(menu->cells[1]->Control(), nullptr);
  std::string text;
  // The control belongs to the library's thread, so its text is read there. The result is used
  // straight after, which relies on the call coming back only once the lambda has run.
  RunOnLibraryThread([&] { text = menu->cells[1]->Control()->Cell(-1).text; });
  EXPECT_EQ(text, "written before");
}

TEST_F(DefinitionBlocks, SinglePanelInsideAnotherWindow) {
  WriteFile("SINGLE.KWF", std::string(kScreen) +
                              "PANN OTHER 0 0 10 10 1\nCELL A\nENDPAN\nITMS LIST 0 0 10 10 1\n"
                              "ENDPAN\nPANNTEM P A100 A200 B100 B100 2\nTOUCH ON\nCELL K 1 2\n"
                              "ENDPAN\n");
  KWTouchClose();
  KWTSetScrMode(1);
  QWidget* host = nullptr;
  RunOnLibraryThread([&] {
    // A QWidget has to be made, used and deleted on the GUI thread, hence the detour here and at
    // the end of the test.
    host = new QWidget;
    host->resize(700, 500);
  });
  ASSERT_EQ(KWTouchOpenSingle((root_ + "/SINGLE.KWF").c_str(), "P", host), 1);
  EXPECT_EQ(PanelNamed("OTHER"), nullptr);
  EXPECT_EQ(PanelNamed("LIST"), nullptr);
  CKWPanelPlus* p = CellsPanel("P");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->rect.left, 10);
  EXPECT_EQ(p->rect.top, 10);
  // The width is 800 less 100 on either side, so the header is measured on the 800 wide screen and
  // not on the host's 700. The corner is at 10, 10 instead of the header's 100, 200.
  EXPECT_EQ(p->rect.right - p->rect.left, 600);
  EXPECT_EQ(KWTIsVisible("P"), 1);   // a template panel is shown in a single-panel screen
  // Closed before the host is deleted, because a QWidget deletes its child widgets along with
  // itself.
  KWTouchClose();
  RunOnLibraryThread([&] { delete host; });
}

TEST_F(DefinitionBlocks, LoadingDisplayCountsThePanels) {
  KWTouchClose();
  WriteFile("KWGUI2005.KWF", kScreen + PanelsBody(14));
  KWTSetScrMode(1);
  std::vector<std::string> texts;
  // Called once for each panel during the open, so entry n is the display after n + 1 panels. It
  // must be set before the open.
  Screen().progressProbe = [&] { texts.push_back(Screen().LoadingText()); };
  ASSERT_EQ(KWTouchOpen(definition_.c_str(), nullptr, 0, 0), 1);
  ASSERT_EQ(texts.size(), 14u);
  EXPECT_EQ(texts[11], " \n\nLoading 12... ");
  EXPECT_EQ(Screen().LoadingText(), "");   // gone after the open

  // Edition 2019: the ring is half blue after 65 panels and all blue from 130.
  KWTouchClose();
  // One panel more than a full ring, to show that the fraction stops at 1: 65 / 130 is 0.5, 130 /
  // 130 is 1, and 131 / 130 is held at 1.
  WriteFile("KWGUI2005.KWF", kScreen + PanelsBody(131));
  KWTSetScrMode(1);
  std::vector<double> fractions;
  Screen().progressProbe = [&] { fractions.push_back(Screen().LoadingFraction()); };
  ASSERT_EQ(KWTouchOpen(definition_.c_str(), nullptr, 2019, 0), 1);
  ASSERT_EQ(fractions.size(), 131u);
  EXPECT_DOUBLE_EQ(fractions[64], 0.5);
  EXPECT_DOUBLE_EQ(fractions[129], 1.0);
  EXPECT_DOUBLE_EQ(fractions[130], 1.0);
}

}  // namespace
}  // namespace touchtest

namespace touchtest {
namespace {

TEST_F(DefinitionBlocks, ScreenOperationsOnAScreenReadFromTheFile) {
  ASSERT_EQ(Open("PANN TOP 0 0 50 50 1\nTOUCH ON\nCELL A\nCELL KEY 1 4\nRAW\nCELL RAWKEY\nGRID G 2 4\n"
                 "ENDPAN\nPANN TWICE 0 60 10 70 1\nENDPAN\nPANN TWICE 0 80 10 90 2\nENDPAN\n"),
            1);
  CKWPanelPlus* top = CellsPanel("TOP");
  // Reads what the control displays, not what the cell stores, since the two may differ, as with
  // the ampersand. The index is the place in the panel: A is 0, KEY 1 to 4, RAWKEY 5.
  auto shown = [&](int index) {
    std::string text;
    RunOnLibraryThread([&] { text = top->cells[size_t(index)]->Control()->Cell(-1).text; });
    return text;
  };
  KWTCellWrt("TOP.KEY", 2, 0, "third key", 0, 0, 0);   // the third cell named KEY: index 3
  KWTCellWrt("TOP", 2, 0, "A|B|C", 0, 0, 0);           // the panel's third cell: index 2
  KWTCellWrt("TOP.RAWKEY", 0, 0, "A|B|C", 0, 0, 0);
  KWTCellWrt("TOP", 0, 0, "R&D", 0, 0, 0);
  EXPECT_EQ(shown(3), "third key");
  EXPECT_EQ(shown(2), "A\r\nB\r\nC");
  // RAW keeps the bars as written, where the same text in an ordinary cell is broken into lines.
  EXPECT_EQ(shown(5), "A|B|C");
  EXPECT_EQ(shown(0), "R&&D");   // shown as written: the ampersand is no mnemonic
  KWTCellWrt("TOP.G", 5, 0, "grid|text", 0, 0, 0);
  KWTZoneBackColor("TOP.G", 5, 0, 4);
  // 2 rows x 4 columns, so cell 5 written above lies inside the grid.
  EXPECT_EQ(KWTGetCells("TOP.G"), 8);
  KWTZoneColor("TOP", 1, 0, 70, 4);   // a text colour above 63 changes only the background
  EXPECT_EQ(top->cells[1]->zones[0].foreColour, 15);
  EXPECT_EQ(top->cells[1]->zones[0].backColour, 4);
  // With two panels of one name, the name leads to the later one, of colour 2.
  EXPECT_EQ(KWTGetPanColour("TWICE"), 2);
  EXPECT_EQ(KWTPanRemove("TWICE"), 1);   // the first of the two from the list, the name from the map
  EXPECT_EQ(KWTIsVisible("TWICE"), 0);
  // The other panel is still in the list although its name leads nowhere now, so a second removal
  // succeeds. The third finds nothing and returns 0.
  EXPECT_EQ(KWTPanRemove("TWICE"), 1);
  EXPECT_EQ(KWTPanRemove("TWICE"), 0);
}

}  // namespace
}  // namespace touchtest
