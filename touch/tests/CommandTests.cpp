// The function interface driven from a worker thread (the test's own thread: every command is
// posted to the library thread and waited for) and from the library thread itself.
#include <QThread>
#include <QWidget>
#include <cstring>
#include <fstream>
#include <thread>

#include "TouchFixture.h"
#include "controls/KWGrid/KWGridCtrl.h"
#include "touch/Library.h"
#include "touch/LibraryThread.h"
#include "touch/TouchCall.h"
#include "touch/TouchText.h"

namespace touchtest {
namespace {

using brenlo::touch::RunOnLibraryThread;

// Reads what the control draws, not the stored zone. The widget belongs to the library thread, so
// the read runs there, and the result is complete because the call waits. Kit cell -1 is the whole
// button and shows zone 0; kit cell 0 shows zone 1, and so on.
std::string ButtonText(CKWPanelButtonPlus& cell, int kitCell) {
  std::string text;
  RunOnLibraryThread([&] { text = cell.Control()->Cell(kitCell).text; });
  return text;
}

class TouchCommands : public TouchScreenTest {};

TEST_F(TouchCommands, OpenMakesTheScreenWindowAndCloseEndsTheScreenObject) {
  EXPECT_NE(KWTScreenHandle(), nullptr);
  KWTWindow handle = nullptr;
  EXPECT_EQ(KWTGetScreenHandle(&handle), 1);
  EXPECT_EQ(handle, KWTScreenHandle());
  KWTRect size{};
  KWTGetSize(&size);
  EXPECT_EQ(size.right, 800);
  EXPECT_EQ(size.bottom, 600);
  KWTouchClose();
  // The return value tells of the screen object, not of its window: 0 after the close, but 1 at
  // the end of this test while KWTScreenHandle() is still null.
  EXPECT_EQ(KWTGetScreenHandle(&handle), 0);
  EXPECT_EQ(KWTScreenHandle(), nullptr);
  // A missing definition file: 0, no window, the screen object stays as it was.
  EXPECT_EQ(KWTouchOpen((root_ + "/missing.KWF").c_str(), nullptr, 0, 0), 0);
  EXPECT_EQ(KWTScreenHandle(), nullptr);
  EXPECT_EQ(KWTGetScreenHandle(&handle), 1);
}

TEST_F(TouchCommands, OpeningAgainKeepsThePanels) {
  CKWPanelPlus* panel = AddKeyPanel("TOP", 1);
  QWidget* before = static_cast<QWidget*>(KWTScreenHandle());
  ASSERT_EQ(KWTouchOpen(definition_.c_str(), nullptr, 0, 0), 1);
  QWidget* after = static_cast<QWidget*>(KWTScreenHandle());
  // The old window is gone or about to go, so `before` may be compared but not used.
  EXPECT_NE(after, before);
  QWidget* parent = nullptr;
  // The panel object outlives the change of window; its own window must now hang below the new
  // screen window.
  RunOnLibraryThread([&] { parent = panel->Window()->parentWidget(); });
  EXPECT_EQ(parent, after);
  KWTCellWrt("TOP", 0, 0, "still here", 0, 0, 0);
  EXPECT_EQ(ButtonText(*panel->cells[0], -1), "still here");
}

// Mode 8 leaves the new screen object at its starting size of 800 x 600, and the valid mode 3
// after it still takes effect.
TEST_F(TouchCommands, ScreenModeOutsideTheTableChangesNothing) {
  KWTouchClose();
  KWTSetScrMode(8);   // still creates the screen object
  KWTRect size{};
  KWTGetSize(&size);
  EXPECT_EQ(size.right, 800);
  EXPECT_EQ(size.bottom, 600);
  KWTSetScrMode(3);
  KWTGetSize(&size);
  EXPECT_EQ(size.right, 1366);
  EXPECT_EQ(size.bottom, 768);
}

TEST_F(TouchCommands, CellTextWrittenFromAWorkerIsShownWhenTheCallReturns) {
  CKWPanelPlus* panel = AddKeyPanel("TOP", 3);
  // Makes sure the test runs the posted path; on the library thread the command would run directly
  // and prove nothing about waiting.
  ASSERT_FALSE(QThread::currentThread() == panel->Window()->thread());
  KWTCellWrt("TOP", 1, 0, "Beer|0.5 l", 0, 0, 0);
  // The "|" is turned into CR LF before the text is stored, so reading it back gives the line
  // break and not the bar.
  EXPECT_EQ(ButtonText(*panel->cells[1], -1), "Beer\r\n0.5 l");
  char text[KWT_TEXT_MAX];
  KWTCellGet("TOP", 1, 0, text);
  EXPECT_STREQ(text, "Beer\r\n0.5 l");
  KWTCellGet("TOP.KEY", 2, 0, text);
  EXPECT_STREQ(text, "");
  // A missing panel gives an empty text rather than leaving the buffer unset.
  KWTCellGet("NOPANEL", 0, 0, text);
  EXPECT_STREQ(text, "");
}

TEST_F(TouchCommands, CommandsOnTheLibraryThreadRunAtOnce) {
  CKWPanelPlus* panel = AddKeyPanel("TOP", 2);
  std::string shown, read;
  RunOnLibraryThread([&] {
    // Posting here and waiting would never return: the call must run the command itself.
    KWTCellWrt("TOP.KEY", 0, 0, "Direct", 0, 0, 0);
    // Read before the lambda ends: a command put in the queue would not have run yet, and the text
    // would still be empty.
    shown = panel->cells[0]->Control()->Cell(-1).text;
    read = brenlo::touch::CellGet("TOP.KEY", 0, 0);
  });
  EXPECT_EQ(shown, "Direct");
  EXPECT_EQ(read, "Direct");
}

TEST_F(TouchCommands, SubOperationsOutsideTheTablesReturnAtOnce) {
  CKWPanelPlus* panel = AddKeyPanel("TOP", 1);
  KWTCellWrt("TOP", 0, 0, "kept", 0, 0, 0);
  using brenlo::touch::SendCellCommand;
  // Each call has a known command with a sub-operation outside its table. It must answer 0 and
  // leave text and visibility of the cell as they were.
  EXPECT_EQ(SendCellCommand("TOP", 0, kCmdCellOp, 99, 1), 0);
  EXPECT_EQ(SendCellCommand("TOP", 0, kCmdItemList, 9, 1), 0);
  EXPECT_EQ(SendCellCommand("TOP", 0, kCmdFloor, 1, 1), 0);
  EXPECT_EQ(SendCellCommand("TOP", 0, kCmdPanelOp, 7, 1), 0);
  EXPECT_EQ(panel->cells[0]->zones[0].text, "kept");
  EXPECT_TRUE(CellShown(*panel->cells[0]));
}

TEST_F(TouchCommands, AddressesFindCellsByNameNumberAndPosition) {
  auto panel = std::make_unique<CKWPanelPlus>();
  panel->name = "TOP";
  panel->rect = KWTRect{0, 0, 499, 99};
  // OTHER takes position 0, so the KEY cells with numbers 0 to 2 stand at positions 1 to 3. Number
  // and position differ for each of them, which tells the two ways of addressing apart.
  panel->AddCell(MakeCell("OTHER", 0, 0, 0, 50, 40));
  for (int i = 0; i < 3; ++i) panel->AddCell(MakeCell("KEY", i, 60 + i * 60, 0, 50, 40));
  auto grid = std::make_unique<CKWPanelGrid>();
  grid->name = "G";
  grid->rows = 2;
  grid->columns = 4;
  grid->rect = KWTRect{0, 50, 200, 90};
  grid->enabled = 1;
  panel->AddGrid(std::move(grid));
  CKWPanelPlus* top = AddPanel(std::move(panel));

  // With a cell name the number counts: KEY number 2 is at position 3.
  KWTCellWrt("TOP.KEY", 2, 0, "third KEY", 0, 0, 0);
  EXPECT_EQ(top->cells[3]->zones[0].text, "third KEY");
  // Without a cell name the position counts: position 2 holds KEY number 1.
  KWTCellWrt("TOP", 2, 0, "third cell", 0, 0, 0);
  EXPECT_EQ(top->cells[2]->zones[0].text, "third cell");
  // By index, cell number -1 is cell 0.
  KWTSetTag("TOP.KEY", -1, "first");
  EXPECT_EQ(top->cells[1]->tag, "first");
  // A grid name reaches grid cell `number`, unformatted.
  KWTCellWrt("TOP.G", 5, 0, "a|b", 0, 0, 0);
  auto* gridControl = static_cast<brenlo::controls::CKWGridCtrl*>(top->grids[0]->Control());
  // Grid cell 5 in rows of 4 is row 1, column 1 from zero (5 / 4 = 1, remainder 1), and At()
  // counts from one. The "|" stays, unlike in a button cell.
  EXPECT_EQ(gridControl->At(2, 2)->text, "a|b");
  KWTZoneBackColor("TOP.G", 5, 0, 4);
  EXPECT_EQ(gridControl->At(2, 2)->backColour, kBlue);

  EXPECT_EQ(KWTGetCells("TOP.KEY"), 3);
  EXPECT_EQ(KWTGetCells("TOP"), 1);   // the run of cells named like cell 0
  // 2 rows of 4 columns.
  EXPECT_EQ(KWTGetCells("TOP.G"), 8);
  EXPECT_EQ(KWTGetCells("TOP.NONE"), 0);
  EXPECT_EQ(KWTSetCurrent("TOP.KEY"), 1);
  EXPECT_EQ(KWTSetCurrent("NOPANEL"), 0);
}

TEST_F(TouchCommands, ColoursAreStoredAndReadBackFromTheStoredCell) {
  CKWPanelPlus* panel = AddKeyPanel("TOP", 5);
  // The text colour comes first and the background second; reading back, KWTCellGetCPams puts the
  // background in values[0].
  KWTZoneColor("TOP", 0, 0, 3, 4);
  // A start value that no colour index uses shows whether the call wrote all three places.
  int values[3] = {-9, -9, -9};
  EXPECT_EQ(KWTCellGetCPams("TOP", 0, values), 1);
  EXPECT_EQ(values[0], 4);
  EXPECT_EQ(values[1], 0);
  EXPECT_EQ(values[2], 0);
  int text = -9;
  EXPECT_EQ(KWTCellGetTPams("TOP", 0, &text), 1);
  EXPECT_EQ(text, 3);
  EXPECT_EQ(KWTCellGetCFore("TOP", 0), 3);
  // A background above 63 leaves it; a text colour above 63 leaves that.
  KWTZoneColor("TOP", 0, 0, 6, 64);
  EXPECT_EQ(panel->cells[0]->zones[0].foreColour, 6);
  EXPECT_EQ(panel->cells[0]->zones[0].backColour, 4);
  KWTZoneColor("TOP", 0, 0, 70, 5);
  EXPECT_EQ(panel->cells[0]->zones[0].foreColour, 6);
  EXPECT_EQ(panel->cells[0]->zones[0].backColour, 5);
  // Cell 999 reads cell 4; past the end and missing panels read 0.
  KWTCellPrim("TOP", 4, 2, 3);
  EXPECT_EQ(KWTCellGetCPams("TOP", 999, values), 1);
  EXPECT_EQ(values[2], 2);
  EXPECT_EQ(KWTCellGetCPams("TOP", 5, values), 0);
  EXPECT_EQ(KWTCellGetCFore("NOPANEL", 0), 0);
  // Invert exchanges text and background of zone 0.
  KWTCellInvert("TOP", 0);
  // Before the exchange the text colour was 6 and the background 5, left by the two calls with one
  // index out of range.
  EXPECT_EQ(panel->cells[0]->zones[0].foreColour, 5);
  EXPECT_EQ(panel->cells[0]->zones[0].backColour, 6);
  uint32_t shown = 0;
  RunOnLibraryThread([&] { shown = panel->cells[0]->Control()->Cell(-1).backColor; });
  // Palette index 6, so the exchange has reached the control and not just the stored zone.
  EXPECT_EQ(shown, kYellow);
}

TEST_F(TouchCommands, TransparentZoneAndZonesCopiedFromZoneZero) {
  CKWPanelPlus* panel = AddKeyPanel("TOP", 1);
  CKWPanelButtonPlus& cell = *panel->cells[0];
  KWTCellWrt("TOP", 0, 0, "zero", 0, 0, 0);
  // Zones 1 and 2 start with the text and colours of zone 0.
  KWTSetZones("TOP", 0, 3);
  EXPECT_EQ(cell.zoneCount, 3);
  EXPECT_EQ(cell.zones[1].text, "zero");
  EXPECT_EQ(cell.zones[2].backColour, cell.zones[0].backColour);
  short kitCells = 0;
  RunOnLibraryThread([&] { kitCells = cell.Control()->CellCount(); });
  // One less than the zones, because zone 0 is the whole button and has no kit cell.
  EXPECT_EQ(kitCells, 2);

  // Above zone 0 a background of -1 means transparent; zone 2 is kit cell 1.
  KWTZoneColor("TOP", 0, 2, 3, -1);
  EXPECT_EQ(cell.zones[2].foreColour, 3);
  bool transparent = false;
  RunOnLibraryThread([&] { transparent = cell.Control()->Cell(1).transparent; });
  EXPECT_TRUE(transparent);
  // -1 on zone 0 is no colour at all: nothing changes.
  KWTZoneBackColor("TOP", 0, 0, -1);
  EXPECT_EQ(cell.zones[0].backColour, 2);

  KWTCellWrt("TOP", 0, 1, "one", 0, 0, 0);
  EXPECT_EQ(ButtonText(cell, 0), "one");
  // Count 3 allows zones 0 to 2.
  KWTCellWrt("TOP", 0, 3, "beyond", 0, 0, 0);   // zone count 3: nothing
  EXPECT_EQ(brenlo::touch::CellGet("TOP", 0, 3), "");
}

TEST_F(TouchCommands, ZoneAlignmentBorderAndFace) {
  CKWPanelPlus* panel = AddKeyPanel("TOP", 1);
  CKWPanelButtonPlus& cell = *panel->cells[0];
  KWTSetZones("TOP", 0, 2);
  KWTZoneAlignTextH("TOP", 0, 1, 2);
  KWTZoneAlignTextV("TOP", 0, 1, 0);
  KWTZoneAlignTextH("TOP", 0, 2, 0);   // beyond the zone count: nothing
  EXPECT_EQ(cell.zones[1].alignH, 2);
  EXPECT_EQ(cell.zones[1].alignV, 0);
  KWTZoneBorder("TOP", 0, 1, 3, 4);
  KWTSetFontName("TOP", 0, "DejaVu Sans");
  KWTSetFontName("TOP", 0, "");          // an empty face changes nothing
  CfpBtn::KitCell kit;
  std::string face;
  RunOnLibraryThread([&] {
    kit = cell.Control()->Cell(0);
    // FontName() answers for the kit cell selected in the control at this moment, so the result
    // also depends on the cell that the last command left selected.
    face = cell.Control()->FontName();
  });
  EXPECT_EQ(kit.alignH, 2);
  EXPECT_EQ(kit.alignV, 0);
  EXPECT_EQ(kit.borderWidth, 3);
  // The border colour was given as palette index 4 and reaches the control as a colour value.
  EXPECT_EQ(kit.borderColor, kBlue);
  EXPECT_EQ(face, "DejaVu Sans");
}

// The rectangle of zone n is kept in zones[n - 1], the same index as its kit cell. Code that reads
// zones[n].rect for zone n gets the rectangle of the next zone.
TEST_F(TouchCommands, ZoneRectanglesLandOneRecordLower) {
  CKWPanelPlus* panel = AddKeyPanel("TOP", 1);
  CKWPanelButtonPlus& cell = *panel->cells[0];
  KWTSetZones("TOP", 0, 3);
  KWTZoneScale("TOP", 0, 1, 50);
  // Scale 50 leaves (100 - 50) / 2 = 25 percent free on each side, so the zone runs from 25 to 75.
  EXPECT_EQ(cell.zones[0].rect, (std::array<float, 4>{25, 25, 75, 75}));
  KWTZoneScale("TOP", 0, 2, 33);
  // The free part is a whole number: (100 - 33) / 2 gives 33, and 33 + 33 = 66.
  EXPECT_EQ(cell.zones[1].rect, (std::array<float, 4>{33, 33, 66, 66}));
  KWTZoneSize2("TOP", 0, 1, 10.5f, 20, 30.5f, 40);
  EXPECT_EQ(cell.zones[0].rect, (std::array<float, 4>{10.5f, 20, 30.5f, 40}));
  float left = 0, width = 0;
  RunOnLibraryThread([&] {
    left = cell.Control()->Cell(0).left;
    width = cell.Control()->Cell(0).width;
  });
  EXPECT_FLOAT_EQ(left, 10.5f);
  // The control takes left and width, the command left and right: 30.5 - 10.5 = 20.
  EXPECT_FLOAT_EQ(width, 20.0f);
  // Zone 0 and zone count have no kit cell: nothing.
  KWTRect r{1, 2, 3, 4};
  KWTZoneSize("TOP", 0, 0, &r);
  KWTZoneSize("TOP", 0, 3, &r);
  // Zone 3 would have landed in this record, so its default shows that the call was refused.
  EXPECT_EQ(cell.zones[2].rect, (std::array<float, 4>{0, 0, 100, 100}));
}

TEST_F(TouchCommands, FontsOfNamedCellsAndTheFontRecord) {
  CKWPanelPlus* panel = AddKeyPanel("TOP", 1);
  CKWPanelButtonPlus& cell = *panel->cells[0];
  KWTSetZones("TOP", 0, 3);
  KWTSetFont("TOP", 0, 1, 16.0f, "BI");   // a plain panel address: nothing on a button panel
  EXPECT_FLOAT_EQ(cell.zones[1].fontSize, 11.0f);
  KWTSetFont("TOP.KEY", 0, 1, 16.0f, "BI");
  EXPECT_FLOAT_EQ(cell.zones[1].fontSize, 16.0f);
  // Bold and italic together; the letters replace the whole style, as the "N" below shows by
  // setting it to 0.
  EXPECT_EQ(cell.zones[1].style, 3);
  KWTSetFont("TOP.KEY", 0, 1, 0.2f, "N");   // too small a size is kept; "N" is neither style
  EXPECT_FLOAT_EQ(cell.zones[1].fontSize, 16.0f);
  EXPECT_EQ(cell.zones[1].style, 0);

  KWTSetFont("TOP.KEY", 0, 1, 14.0f, "B");
  KWTLogFont font;
  // Filled with a pattern, so that a field the call leaves out, such as lfWidth, would not read as
  // 0.
  std::memset(&font, 0x55, sizeof(font));
  EXPECT_EQ(KWTGetFont("TOP", 0, 2, &font), 1);   // zone 2 reports what zone 1 stores
  // Tenths of a point: 14 points give 140.
  EXPECT_EQ(font.lfHeight, 140);
  EXPECT_EQ(font.lfWeight, 700);
  EXPECT_EQ(font.lfItalic, 0);
  EXPECT_EQ(font.lfWidth, 0);
  EXPECT_STREQ(font.lfFaceName, "Courier New");
  // Zone 0 has no font record to report: the answer is 0 and the caller's structure is cleared,
  // not left with the last font.
  EXPECT_EQ(KWTGetFont("TOP", 0, 0, &font), 0);
  EXPECT_EQ(font.lfHeight, 0);
}

TEST_F(TouchCommands, FontAliasesComeFromFontsSections) {
  std::string file = root_ + "/fonts.txt";
  // The file has two font sections, in capitals and in small letters, with another section between
  // them. Both must be read, with blanks around "=" dropped and "*" lines skipped, while "Not"
  // must stay out.
  std::ofstream(file) << "* fonts\r\n[FONTS]\r\nBig = DejaVu Sans\r\n* note\r\n"
                         "Small=DejaVu Sans Mono\r\n[OTHER]\r\nNot=Read\r\n[fonts]\r\nDefault=DejaVu Serif\r\n";
  EXPECT_EQ(KWTLoadFonts(file.c_str()), 1);
  EXPECT_EQ(KWTLoadFonts((root_ + "/none.txt").c_str()), 0);
  EXPECT_EQ(Screen().fontMap.at("Big"), "DejaVu Sans");
  EXPECT_EQ(Screen().fontMap.at("Small"), "DejaVu Sans Mono");
  EXPECT_EQ(Screen().fontMap.count("Not"), 0u);
  EXPECT_EQ(Screen().FontFace("Big"), "DejaVu Sans");
  // An unknown alias gets the face of the "Default" entry, which comes from the second section.
  EXPECT_EQ(Screen().FontFace("Unknown"), "DejaVu Serif");
  KWTSetScrMode(0);   // 640 x 480 always uses Courier New
  EXPECT_EQ(Screen().FontFace("Big"), "Courier New");
}

TEST_F(TouchCommands, PanelsShowHideMoveAndResize) {
  CKWPanelPlus* panel = AddKeyPanel("TOP", 2, 10, 20);
  EXPECT_EQ(KWTIsVisible("TOP"), 1);
  // Removing a panel here just hides it; the object stays and can be shown again. KWTPanRemove is
  // the call that takes it out of the list.
  KWTRemovePanel("TOP", 0);
  EXPECT_EQ(KWTIsVisible("TOP"), 0);
  KWTShowPanel("TOP", 1);
  EXPECT_EQ(KWTIsVisible("TOP"), 1);
  EXPECT_EQ(KWTIsVisible("NOPANEL"), 0);
  EXPECT_EQ(KWTGetPanColour("TOP"), 5);
  EXPECT_EQ(KWTGetHWnd("TOP"), panel->Window());

  KWTMoveToXY("TOP", 320, 240, 0);   // design units of 640 x 480 on 800 x 600
  KWTRect r{};
  EXPECT_EQ(KWTGetRect("TOP", &r), 1);
  // 320 * 800 / 640 = 400, and 240 * 600 / 480 = 300 for the top.
  EXPECT_EQ(r.left, 400);
  EXPECT_EQ(r.top, 300);
  // Right and bottom belong to the rectangle, so a difference of 149 is a window 150 wide, as the
  // geometry below shows.
  EXPECT_EQ(r.right - r.left, 149);
  QRect geometry;
  RunOnLibraryThread([&] { geometry = panel->Window()->geometry(); });
  EXPECT_EQ(geometry, QRect(400, 300, 150, 60));

  KWTResToExtents("TOP", 0, 0, 512, 512, 1);
  EXPECT_EQ(KWTGetRect("TOP", &r), 1);
  // Unit 1 divides each side of the screen into 1024 parts: 512 * 800 / 1024 = 400 and 512 * 600 /
  // 1024 = 300.
  EXPECT_EQ(r.right, 400);
  EXPECT_EQ(r.bottom, 300);
  KWTMoveToXY("TOP", 1, 1, 3);   // unknown units: nothing
  EXPECT_EQ(KWTGetRect("TOP", &r), 1);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(KWTGetRect("NOPANEL", &r), 0);

  // Cells named in the address are shown and hidden on their own.
  KWTRemovePanel("TOP.KEY", 0);
  EXPECT_FALSE(CellShown(*panel->cells[0]));
  EXPECT_FALSE(CellShown(*panel->cells[1]));
  KWTShowPanel("TOP.KEY", 0);
  EXPECT_TRUE(CellShown(*panel->cells[1]));
}

TEST_F(TouchCommands, MirroringAndTheDefinedRectangle) {
  auto panel = std::make_unique<CKWPanelPlus>();
  panel->name = "SIDE";
  panel->rect = KWTRect{0, 0, 199, 99};
  AddPanel(std::move(panel));
  EXPECT_EQ(KWTPanFlip("SIDE", 1), 1);
  EXPECT_EQ(KWTPanFlip("SIDE", 1), 1);   // already mirrored: nothing
  KWTRect now{}, defined{};
  KWTGetRect("SIDE", &now);
  // Mirrored on a width of 800: left becomes 800 - 199 = 601 and right 800 - 0 = 800. A second
  // mirroring would have brought left back to 0.
  EXPECT_EQ(now.left, 601);
  EXPECT_EQ(now.right, 800);
  EXPECT_EQ(KWTGetTrueRect("SIDE", &defined), 1);
  // KWTGetTrueRect keeps giving the defined place while the panel is mirrored.
  EXPECT_EQ(defined.left, 0);
  EXPECT_EQ(defined.right, 199);
  KWTPanFlip("SIDE", 0);
  KWTGetRect("SIDE", &now);
  EXPECT_EQ(now.left, 0);
  // Filled with values to show that the rectangle is cleared when the panel is missing.
  KWTRect missing{1, 2, 3, 4};
  EXPECT_EQ(KWTGetTrueRect("NOPANEL", &missing), 0);
  EXPECT_EQ(missing.left + missing.top + missing.right + missing.bottom, 0);
  EXPECT_EQ(KWTPanFlip("NOPANEL", 1), 0);
}

TEST_F(TouchCommands, DuplicatedPanelsAndTheirRemoval) {
  CKWPanelPlus* base = AddKeyPanel("MENU", 2);
  KWTCellWrt("MENU", 1, 0, "Soup", 0, 0, 0);
  // The part before "#" names the panel to copy, and the whole text becomes the name of the copy.
  EXPECT_EQ(KWTPanDuplicate("MENU#1"), 1);
  EXPECT_EQ(KWTPanDuplicate("MENU#1"), 0);   // exists
  EXPECT_EQ(KWTPanDuplicate("MENU2"), 0);    // no "#"
  EXPECT_EQ(KWTPanDuplicate("NONE#1"), 0);   // no base
  char name[KWT_NAME_MAX];
  EXPECT_EQ(KWTGetPanAt(1, name), 1);
  EXPECT_STREQ(name, "MENU#1");
  // Two panels take indexes 0 and 1, so 2 is the first past the end.
  EXPECT_EQ(KWTGetPanAt(2, name), 0);
  EXPECT_EQ(KWTGetPanAt(-1, name), 0);
  char text[KWT_TEXT_MAX];
  KWTCellGet("MENU#1", 1, 0, text);
  // The copy takes over the texts the base has at that time, not those of its definition.
  EXPECT_STREQ(text, "Soup");
  // The copy has its own buttons and window identifier.
  auto* copy = static_cast<CKWPanelPlus*>(Screen().Panels()[1].get());
  EXPECT_NE(copy->cells[1]->Control(), base->cells[1]->Control());
  EXPECT_EQ(copy->windowId, base->windowId + 1);
  EXPECT_EQ(KWTPanRemove("MENU#1"), 1);
  EXPECT_EQ(KWTPanRemove("MENU#1"), 0);
  EXPECT_EQ(KWTGetPanAt(1, name), 0);
}

TEST_F(TouchCommands, SameNameRegisteredTwiceIsRemovedFromMapAndFirstFromList) {
  AddKeyPanel("TWIN", 1);
  AddKeyPanel("TWIN", 2);
  // The map from name to panel holds the later one, with two cells; the list holds both.
  EXPECT_EQ(KWTGetCells("TWIN.KEY"), 2);   // the name addresses the later panel
  EXPECT_EQ(KWTPanRemove("TWIN"), 1);
  // The name finds nothing although one panel is still in the list, because the single map entry
  // went with the removal.
  EXPECT_EQ(KWTIsVisible("TWIN"), 0);
  EXPECT_EQ(Screen().Panels().size(), 1u);
}

TEST_F(TouchCommands, PanelIdentifiersComeBackWhenTheScreenCloses) {
  AddKeyPanel("A", 1);
  AddKeyPanel("B", 1);
  EXPECT_EQ(Screen().Panels()[0]->windowId, 2000);
  EXPECT_EQ(Screen().Panels()[1]->windowId, 2001);
  KWTouchClose();
  // The close ended the screen object, so the mode has to be set again for the new one.
  KWTSetScrMode(1);
  ASSERT_EQ(KWTouchOpen(definition_.c_str(), nullptr, 0, 0), 1);
  AddKeyPanel("C", 1);
  // Without the release at the close this would be 2002.
  EXPECT_EQ(Screen().Panels()[0]->windowId, 2000);
}

TEST_F(TouchCommands, PanelsBeyondTheIdentifierRangeStillWork) {
  CIDManager& ids = brenlo::touch::Lib().ids;
  std::vector<int> taken;
  RunOnLibraryThread([&] {
    // Allocate gives 0 when the range is used up. The identifiers are kept in `taken` to be
    // returned at the end, since the manager belongs to the library and is shared with later
    // tests.
    for (int id = ids.Allocate(1); id != 0; id = ids.Allocate(1)) taken.push_back(id);
  });
  CKWPanelPlus* panel = AddKeyPanel("LATE", 1);
  // No identifier was left; 0 means none, and the panel is still found by name.
  EXPECT_EQ(panel->windowId, 0);
  KWTCellWrt("LATE", 0, 0, "works", 0, 0, 0);
  EXPECT_EQ(ButtonText(*panel->cells[0], -1), "works");
  EXPECT_EQ(KWTPanRemove("LATE"), 1);   // gives back nothing it did not get
  RunOnLibraryThread([&] {
    // Removing the panel must not put its 0 into the free blocks.
    EXPECT_TRUE(ids.Blocks().empty());
    for (int id : taken) ids.Release(id, 1);
  });
  // Given back one at a time, the identifiers must join into a single free block again.
  EXPECT_EQ(ids.Blocks().size(), 1u);
}

TEST_F(TouchCommands, CellSizesTagsAndRectangles) {
  auto panel = std::make_unique<CKWPanelPlus>();
  panel->name = "TOP";
  panel->rect = KWTRect{100, 50, 399, 249};
  panel->AddCell(MakeCell("KEY", 0, 10, 10, 50, 30));
  CKWPanelPlus* top = AddPanel(std::move(panel));
  KWTCellSizeBig("TOP", 0, 2, 3);
  // The second call must change nothing: sizes are worked out from the defined rectangle, so the
  // width is 50 * 2 = 100 and not 200.
  KWTCellSizeBig("TOP", 0, 2, 3);
  KWTRect r{};
  EXPECT_EQ(KWTGetCellRectangle("TOP", 0, &r), 1);
  EXPECT_EQ(r.right - r.left, 100);
  EXPECT_EQ(r.bottom - r.top, 90);
  // The top left corner stays at 10, 10, so right is 10 + 100 and bottom, on the next line, 10 +
  // 30 * 3 = 100.
  EXPECT_EQ(top->cells[0]->rect.right, 110);
  EXPECT_EQ(top->cells[0]->rect.bottom, 100);
  KWTCellSizeBig("TOP", 0, 21, 1);   // out of range: nothing
  EXPECT_EQ(top->cells[0]->rect.right, 110);
  KWTCellSizeNormal("TOP", 0);
  EXPECT_EQ(KWTGetCellRectangle("TOP", 0, &r), 1);
  EXPECT_EQ(r.right - r.left, 50);
  EXPECT_EQ(KWTGetCellRectangle("TOP", 1, &r), 0);

  // The old content shows that an empty tag is written to the buffer and does not leave it as it
  // was.
  char tag[KWT_TEXT_MAX] = "old";
  KWTGetTag("TOP", 0, tag);
  EXPECT_STREQ(tag, "");
  KWTSetTag("TOP", 0, "PLU 4711");
  KWTGetTag("TOP", 0, tag);
  EXPECT_STREQ(tag, "PLU 4711");
  KWTGetTag("NOPANEL", 0, tag);
  EXPECT_STREQ(tag, "");
}

TEST_F(TouchCommands, OutputTextsNeverOverrunTheCallersBuffer) {
  AddKeyPanel("TOP", 1);
  std::string longText(1000, 'x');
  KWTCellWrt("TOP", 0, 0, longText.c_str(), 0, 0, 0);
  KWTSetTag("TOP", 0, longText.c_str());
  // The std::string forms return the full 1000 characters; the cut belongs to the buffer forms
  // alone.
  EXPECT_EQ(brenlo::touch::CellGet("TOP", 0, 0), longText);
  EXPECT_EQ(brenlo::touch::GetTag("TOP", 0), longText);
  // The extra 16 bytes catch a write past KWT_TEXT_MAX. The text may take KWT_TEXT_MAX - 1
  // characters and the closing zero, so the first byte behind them must still be '#'.
  std::vector<char> buffer(KWT_TEXT_MAX + 16, '#');
  KWTCellGet("TOP", 0, 0, buffer.data());
  EXPECT_EQ(std::strlen(buffer.data()), size_t(KWT_TEXT_MAX - 1));
  EXPECT_EQ(buffer[KWT_TEXT_MAX], '#');
  std::fill(buffer.begin(), buffer.end(), '#');
  KWTGetTag("TOP", 0, buffer.data());
  EXPECT_EQ(buffer[KWT_TEXT_MAX], '#');
  char small[8];
  std::memset(small, '#', sizeof(small));
  KWTCellGetN("TOP", 0, 0, small, 5);
  // The size given includes the closing zero, so 5 leaves room for four characters.
  EXPECT_STREQ(small, "xxxx");
  EXPECT_EQ(small[5], '#');
}

TEST_F(TouchCommands, ModesEnableAndStaticCells) {
  CKWPanelPlus* panel = AddKeyPanel("TOP", 2);
  KWTCellMode("TOP", 0, 1, 0);
  // Both start with the opposite of the expected value, so a read that did not happen would fail
  // the test.
  bool isStatic = false, enabled = true;
  RunOnLibraryThread([&] { isStatic = panel->cells[0]->Control()->Static(); });
  EXPECT_TRUE(isStatic);
  KWTCellMode("TOP", 0, 1, 1);
  RunOnLibraryThread([&] { isStatic = panel->cells[0]->Control()->Static(); });
  EXPECT_FALSE(isStatic);
  KWTCellEnable("TOP", 1, 0);
  RunOnLibraryThread([&] { enabled = panel->cells[1]->Control()->Enabled(); });
  EXPECT_FALSE(enabled);
  KWTSetCellVisible("TOP", 1, 0);
  EXPECT_FALSE(CellShown(*panel->cells[1]));
  KWTSetCellVisible("TOP", 1, -2);
  // -2 takes the control's window away, where 0 just hides it; the cell object itself stays in the
  // panel.
  EXPECT_FALSE(panel->cells[1]->HasWindow());
}

TEST_F(TouchCommands, ThreeDEdges) {
  CKWPanelPlus* panel = AddKeyPanel("TOP", 1);
  CKWPanelButtonPlus& cell = *panel->cells[0];
  cell.threeDWidth = 2;
  // Highlight, shadow and width as the control has them, to compare with the stored indexes of the
  // cell.
  auto shown = [&] {
    std::array<uint32_t, 3> v{};
    RunOnLibraryThread([&] {
      v = {cell.Control()->ThreeDHighlightColor(), cell.Control()->ThreeDShadowColor(),
           uint32_t(cell.Control()->ThreeDWidth())};
    });
    return v;
  };
  KWTCellPush("TOP", 0, 1);
  EXPECT_EQ(shown()[0], kBlack);   // shadow shown as the lit edge
  // A push exchanges the edge colours in the control alone. The stored index is unchanged, so
  // releasing the cell can show the old edge again.
  EXPECT_EQ(cell.highlightColour, 15);
  KWTCellPush("TOP", 0, 0);
  KWTCellInvert3D("TOP", 0);
  // Here the stored colours themselves are exchanged, unlike with a push.
  EXPECT_EQ(cell.highlightColour, 0);
  EXPECT_EQ(cell.shadowColour, 15);
  KWTCellForce3D("TOP", 0, 1);
  // 1 brings the cell's own width of 2; a larger value such as 5 is used as the width itself.
  EXPECT_EQ(shown()[2], 2u);
  KWTCellForce3D("TOP", 0, 5);
  EXPECT_EQ(shown()[2], 5u);
}

TEST_F(TouchCommands, FilesNamedTheWindowsWayAreFoundBelowTheRoot) {
  KWTouchClose();
  // The drive and folder stand for the test's root, and the case of the names does not matter:
  // FONTS.TXT below finds Fonts.txt.
  EXPECT_EQ(KWTouchOpen("C:\\Tpro\\kwgui2005.KWF", nullptr, 0, 0), 1);
  std::ofstream(root_ + "/Fonts.txt") << "[FONTS]\r\nBig=DejaVu Sans\r\n";
  EXPECT_EQ(KWTLoadFonts("C:\\TPRO\\FONTS.TXT"), 1);
  EXPECT_EQ(KWTLoadFonts("\\\\NOSUCHPC\\Tpro\\Fonts.txt"), 0);   // an unknown computer
}

TEST_F(TouchCommands, ScreenInsideAnotherWindowCoversIt) {
  KWTouchClose();
  QWidget* parent = nullptr;
  // Made and deleted on the library thread, where the Qt application and its widgets live.
  RunOnLibraryThread([&] {
    parent = new QWidget;
    parent->resize(300, 200);
  });
  EXPECT_EQ(KWTouchOpenSingle(definition_.c_str(), "ONE", parent), 1);
  QWidget* screen = static_cast<QWidget*>(KWTScreenHandle());
  ASSERT_NE(screen, nullptr);
  QRect geometry;
  QWidget* screenParent = nullptr;
  RunOnLibraryThread([&] {
    geometry = screen->geometry();
    screenParent = screen->parentWidget();
  });
  EXPECT_EQ(screenParent, parent);
  // The size comes from the parent window, not from the screen mode.
  EXPECT_EQ(geometry, QRect(0, 0, 300, 200));
  EXPECT_EQ(Screen().singlePanel, 1);
  EXPECT_EQ(Screen().singlePanelName, "ONE");
  KWTouchClose();
  // After the close, because deleting a parent widget also deletes its children, and the screen
  // window is one of them.
  RunOnLibraryThread([&] { delete parent; });
}

TEST_F(TouchCommands, ScreenQueriesWithoutCommands) {
  uint32_t colours[8] = {};
  KWTGetColours(colours, 8);
  EXPECT_EQ(colours[2], kRed);
  EXPECT_EQ(colours[7], 0u);
  EXPECT_NE(KWTGethInstance(), nullptr);
  EXPECT_EQ(KWTouchAllowInvisibleButs(0), 0);
  // The answer is the new setting: the previous one would have been 0 here.
  EXPECT_EQ(KWTouchAllowInvisibleButs(1), 1);
  KWTSetOrigin(5, 6);
  EXPECT_EQ(Screen().originX, 5);
  KWTouchClose();
  // Unlike KWTSetScrMode, this call does not make a screen object when there is none.
  KWTSetOrigin(7, 8);   // no screen object: nothing, and none is made
  KWTWindow handle = nullptr;
  EXPECT_EQ(KWTGetScreenHandle(&handle), 0);
  KWTRect size{1, 1, 1, 1};
  KWTGetSize(&size);
  // Without a screen object the rectangle is cleared, not left with the caller's ones.
  EXPECT_EQ(size.right, 0);
}

TEST_F(TouchCommands, OnePanelWindowAtATimeIsFrozen) {
  CKWPanelPlus* a = AddKeyPanel("A", 1);
  CKWPanelPlus* b = AddKeyPanel("B", 1);
  auto frozen = [](CKWPanelEx* p) {
    bool off = false;
    RunOnLibraryThread([&] { off = !p->Window()->updatesEnabled(); });
    return off;
  };
  EXPECT_EQ(KWTPanelLock("A", 1), 1);
  // A second lock also answers 1 but freezes nothing while another panel is frozen, so the answer
  // does not tell whether this panel is.
  EXPECT_EQ(KWTPanelLock("B", 1), 1);
  EXPECT_TRUE(frozen(a));
  EXPECT_FALSE(frozen(b));
  EXPECT_EQ(KWTPanelLock("B", 0), 1);   // releases the frozen window, whichever it is
  EXPECT_FALSE(frozen(a));
  EXPECT_EQ(KWTPanelLock("NOPANEL", 1), 0);
}

TEST_F(TouchCommands, OptionsSurviveTheClose) {
  // Options outlast the screen and so may be left from earlier tests; the count is therefore
  // compared with the one found here.
  size_t before = brenlo::touch::Lib().options.size();
  EXPECT_EQ(KWTouchSetOption("BOTFUNCBARWIDE"), 1);
  KWTouchClose();
  EXPECT_EQ(brenlo::touch::Lib().options.size(), before + 1);
  EXPECT_EQ(brenlo::touch::Lib().options.back(), "BOTFUNCBARWIDE");
  ASSERT_EQ(KWTouchOpen(definition_.c_str(), nullptr, 0, 0), 1);
  // The next open turns the kept option into a text variable with the value "1".
  EXPECT_EQ(Screen().textVariables.at("BOTFUNCBARWIDE"), "1");
  EXPECT_EQ(KWTouchLoadOverride((root_ + "/missing.KVR").c_str()), 0);
}

}  // namespace
}  // namespace touchtest
