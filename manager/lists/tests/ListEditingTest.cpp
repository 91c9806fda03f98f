// Editing the key-list editor's buttons and pages over a session, drawing on the recording engine:
// clear, copy and paste, the action button and its hold, colours, big buttons, pictures, texts, the
// button look, autofill from products, pages and the list's "86" look.
#include "manager/lists/tests/ListEditorFixture.h"
#include "manager/shell/core/ColourPick.h"

namespace brenlo::manager::test {
namespace {

// The colour picker answering from a queue (empty: nothing chosen), its questions recorded.
class QueuedColours : public ColourChooser {
 public:
  std::deque<int16_t> answers;
  std::vector<std::string> asked;
  // Records the title, the preselected number and whether transparent was offered. Numbers here
  // start at 1, while the buttons store them from 0, so an answer of 7 is stored as 6; an answer
  // of 0 means no swatch was chosen.
  int16_t PickColour(const std::string& title, int16_t selected, bool transparent, long, long) override {
    asked.push_back(title + " " + std::to_string(selected) + (transparent ? " transparent" : ""));
    const int16_t n = answers.empty() ? selected : answers.front();
    if (!answers.empty()) answers.pop_front();
    return n;
  }
};

// Answers the file dialog from a queue. An empty entry and an empty queue both count as cancelled,
// since the result is false whenever no name came out.
class QueuedFiles : public Choosers {
 public:
  std::deque<std::string> answers;
  bool ChooseFile(const std::string&, const std::string&, std::string& chosen) override {
    chosen = answers.empty() ? std::string() : answers.front();
    if (!answers.empty()) answers.pop_front();
    return !chosen.empty();
  }
};

// Runs the editor with queued answers in place of the colour, file and action dialogs. Cells are
// touched by numbers from 0 while List.Item counts from 1, so cell 8 is item 9: row 2, column 3 on
// a page of 6 columns.
class ListEditingTest : public ListEditorTest {
 protected:
  void SetUp() override {
    ListEditorTest::SetUp();
    SetColourPicker(&colours);
    SetChoosers(&files);
  }
  void TearDown() override {
    // The pickers point to members of this fixture, so they are taken back before the object goes
    // away.
    SetColourPicker(nullptr);
    SetChoosers(nullptr);
    ListEditorTest::TearDown();
  }
  // Selects the area from cell a to cell b (b -1: one button) on a 5 x 6 page.
  void Select(frmList2005& f, int a, int b = -1) {
    Touch(f, "LIST5X6.K", a);
    if (b >= 0) Touch(f, "LIST5X6.K", b, true);
  }
  // The picker answering with one key (empty: cancelled), what it was asked recorded.
  void PickerAnswers(const std::string& key, bool byAnalysis = true) {
    // The key is captured by value because the dialog runs long after this method has returned.
    // Expand comes first, as opening a product branch decides whether autofill later goes by
    // category or by department.
    SetListPickerDialog([this, key, byAnalysis](ListPicker& p) {
      asked.push_back(std::string(p.bAllPlus ? "all" : "normal") + (p.bPLUsOnly ? " products" : ""));
      p.Expand(byAnalysis ? "Products" : "ProductsDept");
      if (key.empty()) return p.Cancel();
      p.Click(key);
      p.OK();
    });
  }
  std::vector<std::string> asked;
  QueuedColours colours;
  QueuedFiles files;
};

TEST_F(ListEditingTest, PasteTakesOnlyAnAreaOfTheCopiedShape) {
  MakeList(30, "L", 1, 5, 6);
  frmList2005& f = OpenList(30);
  const std::string refused = "Copy/Paste area size/shape do not match";
  Select(f, 0, 8);   // rows 1-2, columns 1-3
  f.MenuToolChosen("ID_ItemPaste");
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{refused}) << "nothing copied yet";
  f.MenuToolChosen("ID_ItemCopy");
  ASSERT_EQ(f.CopyBuffer.size(), 6u);
  EXPECT_EQ(f.CopyBuffer[3].FuncValue, 1007) << "row by row: the second row starts with button 7";
  prompter.boxes.clear();
  // Also six buttons, so a paste that compared only the counts would wrongly accept it; rows and
  // columns must both match.
  Select(f, 3, 16);   // 3 rows of 2
  f.MenuToolChosen("ID_ItemPaste");
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{refused});
  EXPECT_EQ(f.List.Item(1, 4).FuncValue, 1004);
  // Onto another 2 x 3 area of plain buttons: all six replaced, the page drawn again.
  prompter.boxes.clear();
  f.List.Item(1, 1).Background = 9;   // after the copy
  // Cells 15 to 23 are row 3, column 4 to row 4, column 6, that is items 16 to 18 and 22 to 24.
  Select(f, 15, 23);
  // Takes the calls recorded so far, so that the check below sees those of the paste alone.
  Calls();
  f.MenuToolChosen("ID_ItemPaste");
  EXPECT_TRUE(prompter.boxes.empty());
  const int pasted[][2] = {{16, 1001}, {17, 1002}, {18, 1003}, {22, 1007}, {23, 1008}, {24, 1009}};
  for (const auto& p : pasted) EXPECT_EQ(f.List.Item(1, p[0]).FuncValue, p[1]) << p[0];
  EXPECT_EQ(f.List.Item(1, 16).Background, 3) << "the copy was taken before the colour changed";
  EXPECT_EQ(f.List.Item(1, 16).ItemText, "Key 1\r");
  EXPECT_TRUE(Has(Calls(), "KWTCellWrt LIST5X6.K 29 2 \"Key 30\" 0 0 0")) << "the whole page";
  // A big button only onto a big button of its shape.
  f.List.Item(1, 1).mx = 2;
  f.List.Item(1, 1).my = 2;
  // mx and my were set directly in the list, so the page is drawn again before the big button is
  // touched.
  f.ListDisplay(1, 0);
  Select(f, 0, 7);
  f.MenuToolChosen("ID_ItemCopy");
  // Both sizes in one number: 22 is 2 columns by 2 rows.
  EXPECT_EQ(f.CopyBuffer[0].mx * 10 + f.CopyBuffer[0].my, 22);
  // Cells 3 to 10 have the same 2 x 2 outline, but four plain buttons lie there, so the outline
  // alone does not allow the paste.
  Select(f, 3, 10);
  f.MenuToolChosen("ID_ItemPaste");
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{refused}) << "plain buttons under a big one";
  f.List.Item(1, 4).mx = 2;
  f.List.Item(1, 4).my = 2;
  prompter.boxes.clear();
  f.MenuToolChosen("ID_ItemPaste");
  EXPECT_TRUE(prompter.boxes.empty());
  EXPECT_EQ(f.List.Item(1, 4).FuncValue, 1001);
}

TEST_F(ListEditingTest, ClearMakesTheAreaPlainEmptyAndInvisible) {
  MakeList(30, "L", 1, 5, 6);
  // Changed in the table before the list is opened, so the editor loads button 1 as a 2 x 2 button
  // that covers items 2, 7 and 8.
  Exec("UPDATE ListItems SET mx=2, my=2, FontSpecifier='14B', Image='a.bmp', HideText=1 WHERE ListNo=30 AND ItemNo=1");
  frmList2005& f = OpenList(30);
  EXPECT_TRUE(f.List.Item(1, 2).Hidden);
  Select(f, 0, 8);
  Calls();
  f.MenuToolChosen("ID_ItemClear");
  for (int n : {1, 2, 3, 7, 8, 9}) {
    const ListButton& b = f.List.Item(1, n);
    EXPECT_EQ(b.FuncType, 0) << n;
    EXPECT_EQ(b.mx + b.my, 0) << n;
    // Both colours in one number: 2020 means foreground 20 and background 20.
    EXPECT_EQ(b.Foreground * 100 + b.Background, 2020) << n;
    EXPECT_EQ(b.ItemText, "") << n;
    EXPECT_EQ(b.ImageScale, 100) << n;
    EXPECT_FALSE(b.Hidden || b.Enlarged) << n;
    EXPECT_TRUE(b.Selected) << n;
  }
  EXPECT_FLOAT_EQ(f.List.Item(1, 1).FontSize, 11);
  EXPECT_FALSE(f.List.Item(1, 1).Bold);
  EXPECT_EQ(f.List.Item(1, 1).Image, "");
  EXPECT_TRUE(f.List.Item(1, 1).HideText) << "hidden text stays";
  EXPECT_EQ(f.List.Item(1, 4).FuncValue, 1004);
  const std::vector<std::string> calls = Calls();
  EXPECT_TRUE(Has(calls, "KWTCellSizeNormal LIST5X6.K 0"));
  // Cell 8 is item 9, the last of the area; the final 0 makes it invisible.
  EXPECT_TRUE(Has(calls, "KWTSetCellVisible LIST5X6.K 8 0")) << "an invisible key once redrawn";
}

// Pressing the action button is refused with no selection, with two buttons, and when the area's
// button is not marked as selected. Holding it for Timer2's 500 ms switches to all PLUs for the
// next press only.
TEST_F(ListEditingTest, TheActionButtonsWarningsAndItsHold) {
  MakeList(30, "L", 1, 5, 6);
  frmList2005& f = OpenList(30);
  PickerAnswers("KEY:6:4");
  BoundControl& key = *f.Control("sscItemKey");
  EXPECT_EQ(key.caption, "Button function...");
  key.UserPress();
  Select(f, 0, 1);
  key.UserPress();
  Select(f, 4);
  // Clears the mark behind the editor's back: the area still names button 5, but the button itself
  // says it is not selected. That mismatch gives "Selection error 100!".
  f.List.Item(1, 5).Selected = false;
  key.UserPress();
  EXPECT_EQ(prompter.boxes, (std::vector<std::string>{"No buttons are selected!", "Only one button may be selected!",
                                                      "Selection error 100!"}));
  EXPECT_TRUE(asked.empty());
  // A short press: the picker in the normal mode.
  Select(f, 4);
  // The mark was cleared by hand above, so the button is touched twice, and the assertion makes
  // sure that it ends up selected.
  Select(f, 4);
  ASSERT_TRUE(f.List.Item(1, 5).Selected);
  key.UserMouseDown();
  EXPECT_TRUE(f.Timer2.enabled);
  EXPECT_EQ(f.Timer2.interval, 500);
  // The release stops the timer before the half second is over, so the press that follows opens
  // the picker in the normal mode.
  key.UserMouseUp();
  f.Timer2.Fire();   // stopped: its tick never comes
  key.UserPress();
  EXPECT_EQ(asked, std::vector<std::string>{"normal"});
  // Action 6 with value 4 brings its default text along, replacing the old one.
  EXPECT_EQ(f.List.Item(1, 5).ItemText, "EXIT");
  // Held for the half second: all PLUs, once.
  key.UserMouseDown();
  f.Timer2.Fire();
  EXPECT_EQ(f.Control("labAllPLUs")->text, "All PLUs selected");
  EXPECT_FALSE(f.Timer2.enabled);
  key.UserMouseUp();
  key.UserPress();
  EXPECT_EQ(asked.back(), "all");
  // The label goes back after the picker has run, which shows that the all-PLUs mode does not
  // last.
  EXPECT_EQ(f.Control("labAllPLUs")->text, "Hold for all PLUs");
  // The typed text of the selected button is kept and saved.
  f.Control("txtItemText")->UserText("Stout\r\npint");
  // The box's CR LF becomes a single "\r" in memory. In the table "|" stands for the break, and
  // the text is filled up to two of them, hence "Stout|pint|" below.
  EXPECT_EQ(f.List.Item(1, 5).ItemText, "Stout\rpint");
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT ItemText FROM ListItems WHERE ListNo=30 AND ItemNo=5"), "Stout|pint|");
}

TEST_F(ListEditingTest, ColoursOfTheSelectedButtons) {
  MakeList(30, "L", 1, 5, 6);
  frmList2005& f = OpenList(30);
  // The palette is read by the picker's number, 7, although the button stores 6.
  Module1().Colours[7] = 0x00112233;
  f.Control("sscBG")->UserPress();
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"No buttons are selected!"});
  // The selection is checked before the picker opens, so no question was asked.
  EXPECT_TRUE(colours.asked.empty());
  Select(f, 0, 7);
  colours.answers = {0};
  f.Control("sscBG")->UserPress();
  EXPECT_EQ(f.List.Item(1, 1).Background, 3) << "no swatch chosen: nothing changes";
  colours.answers = {7};
  f.Control("sscBG")->UserPress();
  for (int n : {1, 2, 7, 8}) EXPECT_EQ(f.List.Item(1, n).Background, 6) << n;
  EXPECT_EQ(f.List.Item(1, 3).Background, 3);
  EXPECT_EQ(f.Control("sscBG")->text, "Background\r\n7");
  EXPECT_EQ(f.Control("sscBG")->backColor, 0x00112233);
  // The caption's colour is the inverse of the background, to stay readable: 0xFFFFFF - 0x112233 =
  // 0xEEDDCC.
  EXPECT_EQ(f.Control("sscBG")->foreColor, 0x00EEDDCC);
  Select(f, 9);
  colours.answers = {12};
  f.Control("sscFG")->UserPress();
  EXPECT_EQ(f.List.Item(1, 10).Foreground, 11);
  // With four buttons the picker is given 0, no preselection, even though all four share a
  // background. The single button's foreground 0 is passed as 1.
  EXPECT_EQ(colours.asked, (std::vector<std::string>{"Pick background (button face) colour 0",
                                                     "Pick background (button face) colour 0",
                                                     "Pick foreground (text) colour 1"}))
      << "one button: its colour preselected; never the transparent choice";
}

TEST_F(ListEditingTest, BigButtonsFromAnAreaAndBack) {
  MakeList(30, "L", 1, 5, 6);
  frmList2005& f = OpenList(30);
  Select(f, 0, 8);   // 3 columns, 2 rows
  BoundControl& big = *f.Control("sscEmbiggen");
  EXPECT_EQ(big.tip, "large");
  EXPECT_TRUE(big.enabled);
  Calls();
  big.UserPress();
  // 32 is 3 columns by 2 rows: the top-left button takes the size of the whole area.
  EXPECT_EQ(f.List.Item(1, 1).mx * 10 + f.List.Item(1, 1).my, 32);
  // The area shrinks to one button, because the big button now counts as a single one.
  EXPECT_EQ(f.AreaWidth * 10 + f.AreaHeight, 11);
  EXPECT_TRUE(f.List.Item(1, 9).Hidden);
  EXPECT_TRUE(Has(Calls(), "KWTCellSizeBig LIST5X6.K 0 3 2"));
  // The tip names what the next press does, so it changes with each press.
  EXPECT_EQ(big.tip, "normal");
  big.UserPress();
  EXPECT_EQ(f.List.Item(1, 1).mx + f.List.Item(1, 1).my, 0);
  EXPECT_FALSE(f.List.Item(1, 9).Hidden);
  EXPECT_FALSE(big.enabled) << "one plain button cannot grow";
}

// Each control of the look applies to all selected buttons at once, is drawn on the engine
// straight away and reaches the table only with Update.
TEST_F(ListEditingTest, TheLookOfTheSelectedButtonsIsStored) {
  MakeList(30, "L", 1, 5, 6);
  // All three buttons get the same action, so the default text expected further down is EXIT for
  // each.
  Exec("UPDATE ListItems SET FuncType=6, FuncValue=4 WHERE ListNo=30 AND ItemNo IN (1, 2, 3)");
  frmList2005& f = OpenList(30);
  f.Control("cmbTextSize")->UserPick(4);   // no area
  EXPECT_FLOAT_EQ(f.List.Item(1, 1).FontSize, 11);
  Select(f, 0, 2);
  Calls();
  f.Control("cmbTextSize")->UserPick(4);
  f.Control("chkBold")->UserClick(1);
  f.Control("optAlignV", 2)->UserClick(1);
  f.Control("chkHideText")->UserClick(1);
  const std::vector<std::string> calls = Calls();
  for (int n = 1; n <= 3; ++n) {
    const ListButton& b = f.List.Item(1, n);
    EXPECT_FLOAT_EQ(b.FontSize, 14) << n;
    EXPECT_TRUE(b.Bold && b.HideText) << n;
    EXPECT_EQ(b.AlignmentV, 2) << n;
  }
  EXPECT_TRUE(Has(calls, "KWTSetFont LIST5X6.K 2 2 14 B"));
  EXPECT_TRUE(Has(calls, "KWTZoneAlignTextV LIST5X6.K 1 2 2"));
  // Hidden text is sent to the engine as an empty text, while ItemText keeps its value; otherwise
  // it could not be written back when the box is cleared.
  EXPECT_TRUE(Has(calls, "KWTCellWrt LIST5X6.K 0 2 \"\" 0 0 0"));
  // 2 is the grey state of a box for mixed buttons. It must not be taken for a tick or for a
  // cleared box.
  f.Control("chkBold")->UserClick(2);
  EXPECT_TRUE(f.List.Item(1, 1).Bold) << "grey changes nothing";
  f.Control("optAlignV", 0)->UserClick(1);
  EXPECT_EQ(f.List.Item(1, 3).AlignmentV, 0) << "top";
  Calls();
  f.Control("chkHideText")->UserClick(0);
  EXPECT_TRUE(Has(Calls(), "KWTCellWrt LIST5X6.K 1 2 \"Key 2\" 0 0 0")) << "each button's own text written back";
  EXPECT_FALSE(f.List.Item(1, 2).HideText);
  // Default text always: the action's text, ticked or cleared.
  f.Control("chkTextDefaultOnly")->UserClick(0);
  // Clearing the box fetches the default text too; the two values differ only in the flag stored
  // and in whether the text may be typed.
  EXPECT_EQ(f.List.Item(1, 2).ItemText, "EXIT");
  EXPECT_FALSE(f.List.Item(1, 2).TextDefaultOnly);
  f.Control("chkTextDefaultOnly")->UserClick(1);
  EXPECT_TRUE(f.List.Item(1, 3).TextDefaultOnly);
  EXPECT_FALSE(f.Control("txtItemText")->enabled);
  f.Control("cmbImageScale")->UserPick(4);
  EXPECT_EQ(f.List.Item(1, 1).ImageScale, 50);
  f.Control("cmdRemoveTexts")->UserPress();
  EXPECT_EQ(f.List.Item(1, 3).ItemText, "");
  f.CommandClick(1);
  // In the order of the columns: size 14 bold, aligned to the top, text not hidden, default text
  // only, picture at 50 percent.
  EXPECT_EQ(Q("SELECT FontSpecifier || ':' || AlignmentV || ':' || HideText || ':' || TextDefaultOnly || ':' || ImageScale "
              "FROM ListItems WHERE ListNo=30 AND ItemNo=2"),
            "14B:0:0:1:50");
}

TEST_F(ListEditingTest, APictureForTheSelectedButtonsAndRemovingIt) {
  MakeList(30, "L", 1, 5, 6);
  frmList2005& f = OpenList(30);
  Select(f, 0, 1);
  files.answers = {""};
  f.Control("sscImageBrowse")->UserPress();
  EXPECT_EQ(f.List.Item(1, 1).Image, "") << "cancelled";
  files.answers = {"C:\\Pics\\beer.png"};
  Calls();
  f.Control("sscImageBrowse")->UserPress();
  // Image holds the bare file name and ImageSource the full path. The engine is given the full
  // path.
  EXPECT_EQ(f.List.Item(1, 2).Image, "beer.png");
  EXPECT_EQ(f.List.Item(1, 2).ImageSource, "C:\\Pics\\beer.png");
  EXPECT_EQ(f.Control("labImageName")->text, "beer.png");
  EXPECT_EQ(f.Control("txtImageSource")->text, "C:\\Pics\\beer.png");
  EXPECT_TRUE(Has(Calls(), "KWTSetImage LIST5X6.K 1 1 C:\\Pics\\beer.png"));
  f.Control("cmdRemoveImage")->UserPress();
  EXPECT_EQ(f.List.Item(1, 1).Image + f.List.Item(1, 1).ImageSource, "");
  EXPECT_EQ(f.List.Item(1, 1).ItemText, "Key 1\r") << "the text stays";
  // Removing the picture sends 0 where the path stood.
  EXPECT_TRUE(Has(Calls(), "KWTSetImage LIST5X6.K 0 1 0"));
}

// Autofill starts with the picked product and goes up by PLU through its group, so Cider (90)
// never appears when 100 is picked. The group is the category or the department, depending on the
// branch last opened in the picker.
TEST_F(ListEditingTest, AutoFillFromTheProductsOfTheGroup) {
  Exec("INSERT INTO Products (PLU, Description, ProdCat, Dept, ProdType) VALUES (100, 'Bitter', 3, 2, 0), (101, 'Half bitter', 3, 2, 0), "
       "(110, 'Mild', 3, 2, 0), (120, 'Porter', 3, 5, 0), (90, 'Cider', 3, 2, 0), (130, 'Wine', 4, 2, 0)");
  MakeList(30, "L", 1, 5, 6);
  frmList2005& f = OpenList(30);
  EXPECT_FALSE(f.MenuTool("ID_AutoFill")->enabled);
  Select(f, 0, 7);   // 2 x 2
  ASSERT_TRUE(f.MenuTool("ID_AutoFill")->enabled && f.MenuTool("ID_AutoFillWithMods")->enabled);
  PickerAnswers("KEY:21:100");
  f.MenuToolChosen("ID_AutoFill");
  EXPECT_EQ(asked, std::vector<std::string>{"normal products"});
  // Without modified products 101 is passed over, which leaves 100, 110 and 120 for four buttons.
  // The fourth, item 8, keeps its old product 1008.
  const int unmodified[][2] = {{1, 100}, {2, 110}, {7, 120}, {8, 1008}};
  for (const auto& c : unmodified) EXPECT_EQ(f.List.Item(1, c[0]).FuncValue, c[1]) << c[0];
  EXPECT_EQ(f.List.Item(1, 2).ItemText, "Mild");
  EXPECT_EQ(f.List.Item(1, 7).FuncType, 21);
  // With modified products: by analysis category 100, 101, 110, 120; by department 100, 101, 110 and 130
  // (Porter is of another department, Wine of another category).
  f.MenuToolChosen("ID_AutoFillWithMods");
  const int byCategory[][2] = {{1, 100}, {2, 101}, {7, 110}, {8, 120}};
  for (const auto& c : byCategory) EXPECT_EQ(f.List.Item(1, c[0]).FuncValue, c[1]) << c[0];
  const int byDept[][2] = {{1, 100}, {2, 101}, {7, 110}, {8, 130}};
  PickerAnswers("KEY:21:100", false);
  f.MenuToolChosen("ID_AutoFillWithMods");
  for (const auto& c : byDept) EXPECT_EQ(f.List.Item(1, c[0]).FuncValue, c[1]) << c[0];
  // A big button inside the area: its covered keys are skipped without using up products.
  f.List.Item(1, 13).mx = 2;
  // 2 columns by 1 row: button 13 covers button 14.
  f.List.Item(1, 13).my = 1;
  f.ListDisplay(1, 0);
  // Cells 12 to 19 are items 13, 14, 19 and 20. Item 14 is covered, so 101 goes to item 19 and not
  // to item 14.
  Select(f, 12, 19);   // 2 rows, 2 columns
  PickerAnswers("KEY:21:100");
  f.MenuToolChosen("ID_AutoFillWithMods");
  EXPECT_EQ(f.List.Item(1, 13).FuncValue, 100);
  EXPECT_EQ(f.List.Item(1, 14).FuncValue, 1014) << "covered";
  EXPECT_EQ(f.List.Item(1, 19).FuncValue, 101);
  EXPECT_EQ(f.List.Item(1, 20).FuncValue, 110);
  // The top-left button not selected; a picked product gone; a cancelled picker.
  prompter.boxes.clear();
  f.List.Item(1, 13).Selected = false;
  f.MenuToolChosen("ID_AutoFill");
  f.List.Item(1, 13).Selected = true;
  Exec("DELETE FROM Products WHERE PLU=100");
  f.MenuToolChosen("ID_AutoFill");
  ASSERT_EQ(prompter.boxes.size(), 2u);
  EXPECT_EQ(prompter.boxes[0], "Selection error 100!");
  EXPECT_NE(prompter.boxes[1].find(" (sstbAutoFill) 10,0,0"), std::string::npos) << prompter.boxes[1];
  PickerAnswers("");
  f.MenuToolChosen("ID_AutoFill");
  // Cancelling adds no box to the two above and leaves the buttons as they were.
  EXPECT_EQ(prompter.boxes.size(), 2u);
  EXPECT_EQ(f.List.Item(1, 19).FuncValue, 101);
}

// Every page starts with product 1001 and inserted pages are blank, so the first button tells
// which page has moved where. The list grows from 5 pages to 8, then shrinks to 6.
TEST_F(ListEditingTest, PagesInsertedDeletedAndStepped) {
  MakeList(30, "L", 5, 5, 6);
  frmList2005& f = OpenList(30);
  f.StepPage(1);
  f.StepPage(1);
  ASSERT_EQ(f.CurPage, 3);
  // Index 1 inserts before the current page, 2 after it and 3 at the end of the list. The current
  // page number stays 3 after the first insertion, so the blank page is the one shown.
  f.Control("sscInsertPage", 1)->UserPress();
  EXPECT_EQ(f.CurPage, 3);
  EXPECT_EQ(f.List.NPages, 6);
  EXPECT_EQ(f.HeaderRow->Get("NPages").AsI4(), 6);
  EXPECT_EQ(f.List.Item(3, 1).FuncType, 0) << "the new blank page shown";
  EXPECT_EQ(f.List.Item(4, 1).FuncValue, 1001) << "the former page 3";
  f.Control("sscInsertPage", 2)->UserPress();
  EXPECT_EQ(f.List.Item(4, 1).FuncType, 0);
  f.Control("sscInsertPage", 3)->UserPress();
  EXPECT_EQ(f.List.NPages, 8);
  EXPECT_EQ(f.List.Item(8, 1).FuncType, 0);
  EXPECT_EQ(f.List.Item(7, 1).FuncValue, 1001);
  // Deleting the last page leaves the one before it current; page 2 of many shows the next as 2.
  f.StepPage(0);
  f.StepPage(1);
  // Marks page 3, so that after page 2 is deleted the value 33 must turn up on page 2.
  f.List.Item(3, 1).FuncValue = 33;
  f.Control("sscDeleteCurrent")->UserPress();
  EXPECT_EQ(f.CurPage, 2);
  EXPECT_EQ(f.List.Item(2, 1).FuncValue, 33);
  f.List.Item(2, 1).FuncType = 0;
  f.StepPage(-1);
  // From page 2 the first step back leads to page 1, the second round to the last page, 7.
  f.StepPage(-1);
  ASSERT_EQ(f.CurPage, 7);
  f.Control("sscDeleteCurrent")->UserPress();
  EXPECT_EQ(f.CurPage, 6);
  EXPECT_EQ(f.List.NPages, 6);
  // udPage: down goes forward, past the last page to page 1; up before page 1 to the last.
  f.Control("udPage")->UserArrow(-1);
  EXPECT_EQ(f.CurPage, 1);
  f.Control("udPage")->UserArrow(1);
  EXPECT_EQ(f.CurPage, 6);
  f.ShowPage(1);
  // The page shown is still 6, so the 1 passed to ShowPage is not a page number.
  EXPECT_EQ(f.Control("labPage")->text, " 6/6");
  // The limits: 1000 buttons and 100 pages.
  prompter.boxes.clear();
  f.List.NPages = 33;   // 34 x 30 = 1020
  f.Control("sscInsertPage", 3)->UserPress();
  // 101 pages of 30 would break the limit of 1000 buttons as well, yet the box names the pages:
  // that limit is checked first.
  f.List.NPages = 100;
  f.Control("sscInsertPage", 3)->UserPress();
  // The count was changed only to reach the limits. It has to match the real pages again before
  // Update saves them.
  f.List.NPages = 6;
  EXPECT_EQ(prompter.boxes,
            (std::vector<std::string>{"This would produce a list with more than\r\n1000 buttons. Operation not allowed",
                                      "This would produce a list with more than\r\n100 pages. Operation not allowed"}));
  EXPECT_EQ(f.HeaderRow->Get("NPages").AsI4(), 6);
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT NPages FROM ListHdrs WHERE ListNo=30"), "6");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM ListItems WHERE ListNo=30 AND PageNo=2 AND FuncType=0"), "30") << "the blank page";
  // The list had 8 pages for a while; no rows may remain beyond the 6 that are left.
  EXPECT_EQ(Q("SELECT COUNT(*) FROM ListItems WHERE ListNo=30 AND PageNo=7"), "0");
  // One page: "delete page" does nothing and asks nothing.
  MakeList(31, "L", 1, 5, 6);
  // Opening another list closes the editor of list 30, so f must not be used after this line.
  frmList2005& one = OpenList(31);
  prompter.boxes.clear();
  one.Control("sscDeleteCurrent")->UserPress();
  EXPECT_EQ(one.List.NPages, 1);
  EXPECT_TRUE(prompter.boxes.empty());
}

TEST_F(ListEditingTest, TheListsLookOf86AndItsSettings) {
  MakeList(30, "L", 1, 5, 4);
  frmList2005& f = OpenList(30);
  EXPECT_TRUE(f.SelectFormatEntry());
  EXPECT_EQ(f.Control("cmbFormat")->text, "5X4");
  colours.answers = {0};
  f.Control("sscBG86")->UserPress();
  // Here 0 is a real answer, transparent, stored as -1 and shown by the tick; for a button's own
  // colours 0 changes nothing.
  EXPECT_EQ(f.HeaderRow->Get("Background86").AsI4(), -1);
  EXPECT_EQ(f.Control("chkTransparent86")->value, 1);
  colours.answers = {9};
  f.Control("sscFG86")->UserPress();
  EXPECT_EQ(f.HeaderRow->Get("Foreground86").AsI4(), 8);
  EXPECT_EQ(colours.asked.back(), "Pick text colour 1 transparent");
  f.Control("txtWidth86")->UserText("");
  // An emptied box is stored as the number 0.
  EXPECT_EQ(f.HeaderRow->Get("Width86").AsI4(), 0);
  f.Control("txtHeight86")->UserText("30");
  EXPECT_EQ(f.HeaderRow->Get("Height86").AsI4(), 30);
  f.Control("chkBold86")->UserClick(0);
  f.Control("cmbTextSize86")->UserPick(3);   // "12"
  // Size and weight share one text: 12 with N for normal or B for bold. Either control rewrites it
  // and must keep the other's part.
  EXPECT_EQ(f.HeaderRow->Get("FontSpecifier86").AsText(), "12N");
  f.Control("chkBold86")->UserClick(1);
  EXPECT_EQ(f.HeaderRow->Get("FontSpecifier86").AsText(), "12B");
  f.Control("chkBorder86")->UserClick(0);
  EXPECT_EQ(f.HeaderRow->Get("Border86").AsI4(), 0);
  Calls();
  f.Control("sscShow86", 0)->UserPress();
  EXPECT_TRUE(f.Show86);
  // Cell 3 is button 4, drawn with its number in place of its text.
  EXPECT_TRUE(Has(Calls(), "KWTCellWrt LIST5X4.K 3 3 \" 4\" 0 0 0")) << "the page drawn with its numbers";
  f.Control("sscShow86", 1)->UserPress();
  EXPECT_FALSE(f.Show86);
  f.Control("txtMax")->UserText("3");
  EXPECT_EQ(f.HeaderRow->Get("SelMax").AsI4(), 3);
  f.Control("dcListType")->UserPick(2);
  EXPECT_TRUE(f.Control("frmTables")->visible);
  EXPECT_EQ(f.Control("frmTables")->caption, " table nos ");
  f.Control("chkPriority")->UserClick(1);
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT Background86 || ':' || Foreground86 || ':' || Width86 || ':' || Height86 || ':' || FontSpecifier86 || ':' || "
              "Border86 || ':' || SelMax || ':' || ListType || ':' || Priority FROM ListHdrs WHERE ListNo=30"),
            "-1:8:0:30:12B:0:3:2:1");
  // A format beyond 1000 buttons is refused and the combo shows the list's own again; one within
  // them regroups the buttons.
  Exec("INSERT INTO ListHdrs (ListNo, Description, Rows, Cols, NPages, Location) VALUES (32, 'Long', 5, 4, 34, 'L')");
  // The list is within the limit as it stands, with 34 x 20 = 680 buttons; only the change to 5X6
  // would take it to 1020.
  frmList2005& big = OpenList(32);
  prompter.boxes.clear();
  big.Control("cmbFormat")->UserPick(0);   // 5X6: 34 x 30 buttons
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"This would produce a list with more than\r\n1000 buttons. Operation not allowed"});
  EXPECT_EQ(big.Control("cmbFormat")->text, "5X4");
  // The refusal must leave the list itself unchanged as well as the combo.
  EXPECT_EQ(big.List.Cols, 4);
  big.List.Item(2, 1).FuncValue = 77;
  big.List.NPages = 2;
  big.Control("cmbFormat")->UserPick(0);
  // 602 is 6 columns and 2 pages.
  EXPECT_EQ(big.List.Cols * 100 + big.List.NPages, 602);
  EXPECT_EQ(big.HeaderRow->Get("Cols").AsI4(), 6);
  // The first button of page 2 is still the first of page 2. Counted through the list it was
  // button 21, which would now fall on page 1, so the regrouping works page by page.
  EXPECT_EQ(big.List.Item(2, 1).FuncValue, 77);
  // The format entry of a shape the file does not offer: none, its index the entry count.
  // (big, not f: opening list 32 closed list 30's editor.)
  big.List.Rows = 4;
  EXPECT_FALSE(big.SelectFormatEntry());
  // The file offers two formats, 5X6 and 5X4, at 0 and 1, so 2 is one past the last entry and
  // stands for none.
  EXPECT_EQ(big.FormatIndex, 2);
}

}  // namespace
}  // namespace brenlo::manager::test
