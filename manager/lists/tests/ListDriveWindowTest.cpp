// quil8drive on the key-list editor in the real main window offscreen: list 30 opened from the
// browser, a button selected by a touch on the real touch engine's preview, the description changed
// and saved with its change script; a button painted by touch and the preview's picture; and the
// recording engine's calls and the touches its poll hands out.
#include <QImage>

#include "manager/shell/tests/ManagerSupport.h"

namespace brenlo::manager::test {
namespace {

bool Shows(const std::string& out, const std::string& line) { return out.find(line + "\n") != std::string::npos; }

// A definition file in the touch engine's grammar: the colours, a screen and the 5 x 6 list panel
// with its keys, title, page and home cells.
const char kListScreenFile[] =
    "[COLOR]\r\n0 0 0  255 255 255  40 44 52  30 60 120\r\n70 74 82  230 160 40  60 150 80  190 50 50\r\n[ENDCOLOR]\r\n"
    "SCRN LISTS 1 x x 0 2 0\r\n"
    "PANN LIST5X6 38 6 B1 57 2\r\nUNITS RELATIVE\r\nTOUCH ON\r\nBACK 5\r\nFORE 0\r\nSIZE 11B\r\nPERIOD 16.3 16\r\n"
    "POSITION 1 10 15.5 15\r\nCELL K 5 6\r\nTOUCH OFF\r\nBACK 2\r\nFORE 1\r\nPOSITION 1 1 43 8\r\nCELL TITLE\r\n"
    "TOUCH ON\r\nBACK 4\r\nPERIOD 11 0\r\nPOSITION 56 1 10 8\r\nCELL PAGE 1 3\r\nPOSITION 89 1 10 8\r\nCELL HOME\r\nENDPAN\r\n";

class Quil8DriveLists : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    root.Write("UPDSQL/NOW/.keep", "");
    root.Write("Data/KWGUI2005.KWF", kListScreenFile);
    // List 30 of location L, 5 x 6: every button has its row, none a colour of -1; button 7 a text of
    // two lines in white on green.
    std::vector<std::string> make = {"frame", "connect", "login ko",
                                     "sql INSERT INTO ListHdrs (ListNo, Description, Rows, Cols, NPages, Location) "
                                     "VALUES (30, 'Draught', 5, 6, 1, 'L')"};
    for (int b = 1; b <= 30; ++b) {
      const bool seven = b == 7;
      make.push_back("sql INSERT INTO ListItems (ListNo, PageNo, ItemNo, FuncType, FuncValue, ItemText, Foreground, Background, "
                     "Size, mx, my, FontSpecifier, AlignmentH, AlignmentV, Image, ImageScale, HideText, TextDefaultOnly) VALUES "
                     "(30, 1, " + std::to_string(b) + ", 21, " + std::to_string(1000 + b) + ", '" +
                     (seven ? std::string("Pint|of Stout|") : "Key " + std::to_string(b) + "||") + "', " + (seven ? "1, 6" : "0, 3") +
                     ", 1, 0, 0, '11N', 1, 1, '', 90, 0, 0)");
    }
    made = RunDriver(root.Root(), make);
  }
  std::string made;
};

TEST_F(Quil8DriveLists, ATouchOnTheRealPreviewAndTheSavedDescription) {
  ASSERT_TRUE(Shows(made, "login 1")) << made;
  const std::string out = RunDriver(root.Root(), {
      "frame", "connect", "login ko", "tool ID_ListsMain1", "select 30", "touch LIST5X6.K 6", "controls frmList2005",
      "type frmList2005 txtListDescription Happy hour", "click frmList2005 cmdCommands[1]",
      "sql SELECT Description FROM ListHdrs WHERE ListNo=30", "script QuilLists.SQL"});
  EXPECT_TRUE(Shows(out, "select 30 row 2")) << out;
  EXPECT_TRUE(Shows(out, "touch LIST5X6.K 6")) << out;
  // Button 7's text and colours (colour numbers 1 and 6 are palette numbers 2 and 7).
  EXPECT_TRUE(Shows(out, "txtItemText TextBox \"Pint\\nof Stout\" hidden")) << out;
  EXPECT_TRUE(Shows(out, "sscFG RibbonButton \"Foreground\\r\\n2\" hidden")) << out;
  EXPECT_TRUE(Shows(out, "sscBG RibbonButton \"Background\\r\\n7\" hidden")) << out;
  EXPECT_TRUE(Shows(out, "cmbFormat DataList \"5X6\" entries \"5X6\"")) << out;
  EXPECT_TRUE(Shows(out, "labListNo Label \"30\"")) << out;
  EXPECT_TRUE(Shows(out, "Happy hour")) << out;
  EXPECT_EQ(out.find("Box:"), std::string::npos) << out;
  // The script as the driver printed it: the time stamp, then one statement for the header alone.
  const size_t at = out.find("-->TIMESTAMP");
  ASSERT_NE(at, std::string::npos) << out;
  const std::string printed = out.substr(at);
  EXPECT_EQ(printed.rfind("-->TIMESTAMP: 12/11/2026 16:35\\r\\n\n UPDATE ListHdrs\\r\\n\n SET [Description]='Happy hour'", 0), 0u)
      << printed;
  EXPECT_EQ(printed.find("-->TIMESTAMP", 1), std::string::npos) << printed;
  EXPECT_EQ(printed.find("NOTMASTER"), std::string::npos);
  EXPECT_EQ(printed.find("ListItems"), std::string::npos) << "no button changed";
  const std::string end = " WHERE ListNo=30\\r\\n\n--->GO\\r\\n\n";
  ASSERT_GE(printed.size(), end.size());
  EXPECT_EQ(printed.substr(printed.size() - end.size()), end) << printed;
  // The driver's end closes the editor: its check-only save finds nothing to ask and leaves a time stamp.
  const std::string file = root.Read("UPDSQL/NOW/QuilLists.SQL");
  const std::string closing = "--->GO\r\n-->TIMESTAMP: 12/11/2026 16:35\r\n";
  ASSERT_GE(file.size(), closing.size());
  EXPECT_EQ(file.substr(file.size() - closing.size()), closing) << file;
}

// The pixels of a picture in one colour.
int Pixels(const QImage& image, const QColor& colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == colour) ++n;
  return n;
}

TEST_F(Quil8DriveLists, AButtonPaintedByTouchOnTheRealPreview) {
  const std::string before = root.Path("before.png"), after = root.Path("after.png");
  const std::string out = RunDriver(root.Root(), {
      "frame", "connect", "login ko", "tool ID_ListsMain1", "select 30", "grab frmList2005 framList " + before,
      "type frmList2005 SSActiveTabs1 Item Colours", "click frmList2005 labCol[6]", "touch LIST5X6.K 0",
      "grab frmList2005 framList " + after, "click frmList2005 cmdCommands[1]", "close"});
  EXPECT_TRUE(Shows(out, "click labCol[6] done")) << out;
  EXPECT_TRUE(Shows(out, "touch LIST5X6.K 0")) << out;
  const QImage first(QString::fromStdString(before)), second(QString::fromStdString(after));
  ASSERT_FALSE(first.isNull()) << out;
  ASSERT_FALSE(second.isNull()) << out;
  // Swatch 6 is colour number 5 of the screen's table (230 160 40), on no button before the touch.
  const QColor amber(230, 160, 40), green(60, 150, 80);
  EXPECT_EQ(Pixels(first, amber), 0);
  EXPECT_GT(Pixels(second, amber), 1000) << "button 1 is drawn in it";
  EXPECT_GT(Pixels(first, green), 1000) << "button 7's own background";
  EXPECT_EQ(Pixels(first, green), Pixels(second, green)) << "the other buttons stay as they were";
  const std::string script = root.Read("UPDSQL/NOW/QuilLists.SQL");
  EXPECT_NE(script.find("[Background]=5, [Size]=1"), std::string::npos) << script;
  EXPECT_NE(script.find(" WHERE ListNo=30 AND PageNo=1 AND ItemNo=1\r\n--->GO\r\n"), std::string::npos) << script;
}

TEST_F(Quil8DriveLists, TheRecordingEnginesCallsAndTouches) {
  const std::string out = RunDriver(root.Root(), {
      "frame", "connect", "login ko", "tool ID_ListsMain1", "select 30", "calls", "touch LIST5X6.K 7",
      "touch LIST5X6.K 14 shift", "calls", "touch LIST5X6.PAGE 0", "calls", "touch OTHER.K 1", "calls"}, "--fake-engine");
  const std::string file = root.Path("Data/KWGUI2005.KWF");
  for (const std::string& line : std::vector<std::string>{"KWTouchAllowInvisibleButs 0", "KWTSetScrMode 2", "KWTLoadFonts " + file, "KWTouchOpenSingle " + file + " LIST5X6",
        std::string("KWTCellWrt LIST5X6.TITLE 0 0 \"Draught\" 0 0 0"), std::string("KWTCellWrt LIST5X6.K 6 2 \"Pint\\r\\nof Stout\" 0 0 0"),
        std::string("KWTZoneBackColor LIST5X6.K 6 0 6"), std::string("KWTZoneColor LIST5X6.K 6 2 1 -1"),
        std::string("touch LIST5X6.K 14 shift")})
    EXPECT_TRUE(Shows(out, line)) << line << "\n" << out;
  // The touch on cell 7 inverts it; Shift on cell 14 clears the mark and marks row 2, column 2 to
  // row 3, column 3: cells 7, 8, 13 and 14.
  const size_t from = out.find("touch LIST5X6.K 14 shift\n");
  ASSERT_NE(from, std::string::npos) << out;
  const std::string area = out.substr(from, out.find("touch LIST5X6.PAGE") - from);
  EXPECT_EQ(area, "touch LIST5X6.K 14 shift\nKWTCellInvert3D LIST5X6.K 7\nKWTCellInvert3D LIST5X6.K 7\nKWTCellInvert3D LIST5X6.K 7\n"
                  "KWTCellInvert3D LIST5X6.K 8\nKWTCellInvert3D LIST5X6.K 13\nKWTCellInvert3D LIST5X6.K 14\n");
  // A page cell on a one-page list clears the area and draws page 1 again; another name does nothing.
  const size_t page = out.find("touch LIST5X6.PAGE 0\n"), other = out.find("touch OTHER.K 1\n");
  ASSERT_TRUE(page != std::string::npos && other != std::string::npos) << out;
  const std::string paged = out.substr(page, other - page);
  for (const char* call : {"KWTCellInvert3D LIST5X6.K 14", "KWTCellWrt LIST5X6.K 29 2 \"Key 30\" 0 0 0"})
    EXPECT_TRUE(Shows(paged, call)) << call << "\n" << paged;
  EXPECT_EQ(out.substr(other), "touch OTHER.K 1\n") << "no call for a name the editor does not know";
}

// A secondary touch pops up the tool menu; its Edit tool gives the touched key an action through the
// picker, which the driver answers; the key shows the action's text and the save stores both.
TEST_F(Quil8DriveLists, TheEditToolOfTheMenuGivesAKeyAnAction) {
  const std::string out = RunDriver(root.Root(), {
      "frame", "connect", "login ko", "tool ID_ListsMain1", "select 30", "touch LIST5X6.K 3 secondary", "pick KEY:6:4",
      "menu ID_ItemEdit", "menu ID_ItemEdit", "touch LIST5X6.K 3 secondary", "menu ID_ItemEdit",
      "touch LIST5X6.K 3 secondary", "menu ID_ItemCopy", "click frmList2005 cmdCommands[1]",
      "sql SELECT FuncType, FuncValue, ItemText FROM ListItems WHERE ListNo=30 AND ItemNo=4"});
  EXPECT_TRUE(Shows(out, "touch LIST5X6.K 3 secondary")) << out;
  EXPECT_TRUE(Shows(out, "Picker: (none) -> KEY:6:4")) << out;
  EXPECT_TRUE(Shows(out, "menu ID_ItemEdit done")) << out;
  EXPECT_TRUE(Shows(out, "menu ID_ItemEdit: no shown menu has it")) << "the menu went with the first choice\n" << out;
  EXPECT_TRUE(Shows(out, "Picker: KEY:6:4 -> no action")) << "unanswered: cancelled\n" << out;
  EXPECT_TRUE(Shows(out, "menu ID_ItemCopy: disabled")) << "nothing is selected\n" << out;
  EXPECT_TRUE(Shows(out, "6|4|EXIT||")) << out;
}

// A key's text typed on the Items tab is kept by Update; "Button function..." held half a second opens
// the picker in the all-PLUs mode; the window fits a screen of 1280 x 800 with its commands in sight.
TEST_F(Quil8DriveLists, ATypedTextIsSavedTheActionButtonHeldAndTheWindowFits) {
  const std::string window = root.Path("window.png");
  const std::string out = RunDriver(root.Root(), {
      "frame", "connect", "login ko", "tool ID_ListsMain1", "select 30", "touch LIST5X6.K 2",
      "type frmList2005 SSActiveTabs1 Items", "type frmList2005 txtItemText Stout pint", "click frmList2005 cmdCommands[1]",
      "sql SELECT ItemText FROM ListItems WHERE ListNo=30 AND PageNo=1 AND ItemNo=3", "script QuilLists.SQL",
      "pick KEY:6:4", "hold frmList2005 sscItemKey 700", "pick KEY:6:5", "hold frmList2005 sscItemKey 50",
      "grab frmList2005 - " + window, "controls frmList2005"});
  EXPECT_TRUE(Shows(out, "Stout pint||")) << out;
  const size_t at = out.find("-->TIMESTAMP");
  ASSERT_NE(at, std::string::npos) << out;
  const std::string printed = out.substr(at, out.find("hold frmList2005") - at);
  EXPECT_NE(printed.find("[ItemText]='Stout pint||'"), std::string::npos) << printed;
  EXPECT_NE(printed.find(" WHERE ListNo=30 AND PageNo=1 AND ItemNo=3\\r\\n\n--->GO\\r\\n\n"), std::string::npos) << printed;
  // Held, the picker opens in the all-PLUs mode (button 3's product is not on the root); a short press
  // in the normal one.
  EXPECT_TRUE(Shows(out, "Picker: (none) (all PLUs) -> KEY:6:4\nhold sscItemKey 700 done")) << out;
  EXPECT_TRUE(Shows(out, "Picker: KEY:6:4 -> KEY:6:5\nhold sscItemKey 50 done")) << out;
  const QImage shown(QString::fromStdString(window));
  ASSERT_FALSE(shown.isNull()) << out;
  EXPECT_LE(shown.height(), 800);
  EXPECT_LE(shown.width(), 1280);
  EXPECT_TRUE(Shows(out, "cmdCommands[1] RibbonButton \"&Update\"")) << "in sight, not hidden\n" << out;
}

// The new-list wizard from the Lists menu: number, area, layout, Finish; the list's rows and script.
TEST_F(Quil8DriveLists, TheWizardMakesAList) {
  const std::string out = RunDriver(root.Root(), {
      "frame", "connect", "login ko", "tool ID_ListWizard", "type frmListWizard txtListNo 41", "click frmListWizard cmdNext",
      "click frmListWizard btnStyle[9]", "click frmListWizard cmdNext", "type frmListWizard cmbFormat 5X6",
      "click frmListWizard cmdNext", "drop frmListWizard labColourBack 5", "click frmListWizard cmdFinish", "forms",
      "sql SELECT Location, Rows, Cols, NPages FROM ListHdrs WHERE ListNo=41",
      "sql SELECT COUNT(*), MAX(mx), MAX(my), MIN(Background) FROM ListItems WHERE ListNo=41"});
  EXPECT_TRUE(Shows(out, "drop labColourBack 5 done")) << out;
  EXPECT_TRUE(Shows(out, "L|5|6|1")) << out;
  EXPECT_TRUE(Shows(out, "30|0|0|4")) << out;
  EXPECT_EQ(out.find("form frmListWizard"), std::string::npos) << "Finish closes the wizard\n" << out;
  const std::string script = root.Read("UPDSQL/NOW/QuilLists.SQL");
  EXPECT_NE(script.find(" VALUES (41, 1, 30, 0, 0, '', 0, 4, 1, 0, 0"), std::string::npos) << script;
}

}  // namespace
}  // namespace brenlo::manager::test
