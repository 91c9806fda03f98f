// The key-list browser and editor over a session, drawing on the recording engine: loading, the
// recorded drawing calls, the save's merge and script, deleting, the close question, touches.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "manager/lists/tests/ListEditorFixture.h"

namespace brenlo::manager::test {
namespace {

// Drives the browser and editor as a user would, then checks three results: the rows in the
// database, the change script and the recorded engine calls. Most tests make a list, open it,
// alter the loaded buttons or controls, and save or close. The prompter stands in for the user:
// numbers and answers are queued before the step that asks, and boxes collects what was shown, so
// it is cleared before a count matters. Several checks pack two small numbers into one, such as
// rows * 10 + columns, where 56 means 5 by 6.
TEST_F(ListEditorTest, TheBrowserListsOneLocationAndNumbersNewRows) {
  MakeList(30, "L", 1, 5, 6);
  MakeList(31, "F", 1, 5, 3);
  clsList& a = Open<clsList>("ID_ListsMain1", "");
  EXPECT_EQ(a.Location, "L");
  EXPECT_GT(frame->FindRowByKey(0, "30"), 0);
  EXPECT_LE(frame->FindRowByKey(0, "31"), 0) << "a list of another location";
  EXPECT_EQ(clsList::ListQuery("L"),
            "SELECT ListNo, Description, Rows, Cols, NPages, Location, CAST (Staydown AS BIT) As Staydown, Link, SelMin, SelMax "
            "FROM ListHdrs WHERE Location='L' ORDER BY ListNo");
  // Each quote in the location is doubled, so the whole text stays one SQL literal and the OR
  // inside it is never read as a condition.
  EXPECT_NE(clsList::ListQuery("x' OR 'a'='a").find("WHERE Location='x'' OR ''a''=''a' "), std::string::npos)
      << "a location never widens the query";
  std::string tip = "x";
  EXPECT_TRUE(a.ListShowXtra(nullptr, tip));
  EXPECT_EQ(tip, "");
  int cancel = 0;
  a.BeforeInsert(cancel);
  EXPECT_EQ(cancel, 1) << "no number: no row";
  // One number is queued for the next prompt. The flag goes back to 0 first, or the 1 from the
  // refused insert could carry over into the check.
  prompter.numbers = {44};
  cancel = 0;
  a.BeforeInsert(cancel);
  EXPECT_EQ(cancel, 0);
  GridRow row;
  row.keys = {"ListNo", "Description", "Location"};
  row.values.resize(3);
  // The row arrives with empty values. The number accepted in BeforeInsert and the browser's own
  // location are filled in here, so the two calls belong together in this order.
  a.AfterInsert(&row);
  EXPECT_EQ(row.Cell("ListNo").AsI4(), 44);
  EXPECT_EQ(row.Cell("Location").AsText(), "L");
  EXPECT_EQ(a.PermitCategory(), "Lists");
  EXPECT_TRUE(a.GridAllowed(4));
  // The placeholder list 0 is never opened.
  clsList& again = Open<clsList>("ID_ListsMain1", "0");   // a fresh adapter for every command
  // HasEditor is asked first, so Editor() is not called on an adapter that has none.
  EXPECT_FALSE(again.HasEditor() && again.Editor().ListLoaded);
  // Closing a browser whose editor never opened unloads nothing.
  prompter.boxes.clear();
  frame->CloseCurrentTable();
  EXPECT_TRUE(prompter.boxes.empty());
}

TEST_F(ListEditorTest, LoadingReadsTheStoredFormsAndShowsTheFormats) {
  MakeList(30, "L", 2, 5, 6);
  // Stored -1 stands for a default: foreground 0, background 3, size 1. A height of 0 reads as one
  // cell, so mx=2, my=0 becomes 2 by 1, checked below as 21. Bars in the text become line breaks,
  // and 12B splits into size 12 and bold.
  Exec("UPDATE ListItems SET Foreground=-1, Background=-1, Size=-1, mx=2, my=0, ItemText='A|B', FontSpecifier='12B' WHERE ListNo=30 AND PageNo=1 AND ItemNo=1");
  Exec("UPDATE ListItems SET ItemText='', TextDefaultOnly=1, FuncType=13, FuncValue=12 WHERE ListNo=30 AND PageNo=1 AND ItemNo=2");
  // Neither row fits the list: item 31 is past the 30 buttons of a 5 by 6 page, and page 3 is past
  // the two pages. Loading has to finish without a message all the same.
  Exec("INSERT INTO ListItems (ListNo, PageNo, ItemNo, FuncType) VALUES (30, 1, 31, 1)");
  Exec("INSERT INTO ListItems (ListNo, PageNo, ItemNo, FuncType) VALUES (30, 3, 1, 1)");
  frmList2005& f = OpenList(30);
  ASSERT_TRUE(f.ListLoaded);
  const ListButton& b1 = f.List.Item(1, 1);
  EXPECT_EQ(b1.Foreground, 0);
  EXPECT_EQ(b1.Background, 3);
  EXPECT_EQ(b1.Size, 1);
  EXPECT_EQ(b1.mx * 10 + b1.my, 21) << "two cells wide, one high";
  EXPECT_EQ(b1.ItemText, "A\rB");
  EXPECT_FLOAT_EQ(b1.FontSize, 12);
  EXPECT_TRUE(b1.Bold);
  EXPECT_EQ(f.List.Item(1, 2).ItemText, "Preset\rServer\r12") << "the action's text for an empty default-text button";
  EXPECT_EQ(f.List.Item(2, 30).ItemText, "Key 30\r") << "stored Key 30||: one trailing line break";
  EXPECT_EQ(f.PreviewPanel, "LIST5X6");
  EXPECT_EQ(f.KeysPanel, "LIST5X6.K");
  EXPECT_EQ(f.TitlePanel, "LIST5X6.TITLE");
  EXPECT_EQ(f.Control("labListNo")->text, "30");
  EXPECT_EQ(f.Control("txtListDescription")->text, "Menu");
  EXPECT_EQ(f.Control("labPage")->text, " 1/2");
  EXPECT_EQ(f.Control("cmbFormat")->text, "5X6");
  ASSERT_TRUE(f.Control("cmbFormat")->list);
  // The definition has three LIST panels, 5X6, 5X4 and 0X4. The last has no rows, which leaves
  // two; the FUNC, L2, F2 and F3 panels belong to other locations.
  EXPECT_EQ(f.Control("cmbFormat")->list->Count(), 2) << "a format without rows is never offered";
  EXPECT_FALSE(f.Control("labWarnHdr")->visible);
  EXPECT_EQ(f.CurPage, 1);
  EXPECT_TRUE(prompter.boxes.empty());
}

TEST_F(ListEditorTest, AStoredFormatNotOfferedShowsTheWarningAndKeepsItsShape) {
  // No LIST3X3 panel is in the definition. The editor warns but keeps the stored 3 by 3 and builds
  // the panel name from it, so opening such a list does not reshape it.
  MakeList(32, "L", 1, 3, 3);
  Exec("UPDATE ListHdrs SET NPages=0 WHERE ListNo=32");
  frmList2005& f = OpenList(32);
  EXPECT_TRUE(f.Control("labWarnHdr")->visible);
  EXPECT_EQ(f.Control("labWarnHdr")->text, " Invalid row/column format. Select another.");
  EXPECT_EQ(f.List.Rows * 10 + f.List.Cols, 33);
  EXPECT_EQ(f.List.NPages, 1) << "no pages reads as one";
  EXPECT_EQ(f.PreviewPanel, "LIST3X3");
}

TEST_F(ListEditorTest, RecordedCallsOfAPageWithABigButtonAndThe86Box) {
  MakeList(30, "L", 1, 5, 6);
  // In six columns a 2 by 2 button 1 covers buttons 2, 7 and 8, which are cells 1, 6 and 7. Those
  // are the cells expected to be hidden.
  Exec("UPDATE ListItems SET mx=2, my=2 WHERE ListNo=30 AND ItemNo=1");
  // Text and background in the same colour make button 10 an invisible one, so cell 9 is hidden
  // until the reveal box is ticked.
  Exec("UPDATE ListItems SET Foreground=5, Background=5 WHERE ListNo=30 AND ItemNo=10");
  // With HideText the cell is still written, but with empty text, while the picture gets its scale
  // of 70.
  Exec("UPDATE ListItems SET Image='Cola.bmp', ImageScale=70, HideText=1 WHERE ListNo=30 AND ItemNo=12");
  frmList2005& f = OpenList(30);
  const std::vector<std::string> open = Calls();
  const std::string file = TouchDefinitionFile();
  // The min keeps the range inside a record shorter than seven calls; the comparison then fails
  // instead of reading past the end.
  const std::vector<std::string> first(open.begin(), open.begin() + std::min<size_t>(open.size(), 7));
  EXPECT_EQ(first, (std::vector<std::string>{"KWTouchAllowInvisibleButs 0", "KWTSetScrMode 2", "KWTLoadFonts " + file,
                                              "KWTouchOpenSingle " + file + " LIST5X6", "KWTGetRect LIST5X6",
                                              "KWTShowPanel LIST5X6 0", "KWTCellWrt LIST5X6.TITLE 0 0 \"Menu\" 0 0 0"}));
  // Covered cell 6 is hidden yet still gets its text, font and colour. Its zone 3 has size 0
  // because the 86 box is off.
  for (const char* call : {"KWTCellSizeBig LIST5X6.K 0 2 2", "KWTSetCellVisible LIST5X6.K 1 0", "KWTSetCellVisible LIST5X6.K 6 0",
                           "KWTSetCellVisible LIST5X6.K 7 0", "KWTSetCellVisible LIST5X6.K 9 0",
                           "KWTCellWrt LIST5X6.K 6 2 \"Key 7\" 0 0 0", "KWTCellWrt LIST5X6.K 11 2 \"\" 0 0 0",
                           "KWTZoneScale LIST5X6.K 11 1 70", "KWTSetFont LIST5X6.K 6 2 11 N", "KWTZoneColor LIST5X6.K 6 2 0 -1",
                           "KWTSetImage LIST5X6.K 6 1 0", "KWTZoneSize LIST5X6.K 6 3 0 0 0 0"})
    EXPECT_TRUE(Has(open, call)) << call;
  EXPECT_TRUE(Has(open, "KWTSetImage LIST5X6.K 11 1 " + Session()->ImgUseFolder() + "\\Cola.bmp"));
  // Cell 2 lies just right of the big button, so hiding it would mean the covered width was
  // counted one too far.
  EXPECT_FALSE(Has(open, "KWTSetCellVisible LIST5X6.K 2 0"));
  EXPECT_TRUE(f.List.Item(1, 8).Hidden);
  EXPECT_TRUE(f.List.Item(1, 1).Enlarged);
  // The "86" box: 40 x 25 percent of a cell; halved (25 / 2 = 12.5 gives 12) on the 2 x 2 button.
  f.Show86 = true;
  // Button 0 asks for the whole page; a number from 1 up redraws that button alone, as the call
  // with 3 does further down.
  f.ListDisplay(1, 0);
  const std::vector<std::string> shown = Calls();
  // The zone runs from 100 minus the box size to 100. A normal button gives 100 - 40 = 60 and 100
  // - 25 = 75; the big one gives 100 - 20 = 80 and 100 - 12 = 88. The earlier enlargement is also
  // undone, cell 0 to normal and cell 1 visible, and then made again.
  for (const char* call : {"KWTCellSizeNormal LIST5X6.K 0", "KWTSetCellVisible LIST5X6.K 1 1", "KWTZoneSize LIST5X6.K 0 3 80 88 100 100",
                           "KWTZoneSize LIST5X6.K 2 3 60 75 100 100", "KWTCellWrt LIST5X6.K 2 3 \" 3\" 0 0 0",
                           "KWTZoneColor LIST5X6.K 2 3 0 -1", "KWTZoneBorder LIST5X6.K 2 3 1 0", "KWTCellSizeBig LIST5X6.K 0 2 2"})
    EXPECT_TRUE(Has(shown, call)) << call;
  // One button again: nothing else, no big button made.
  f.ListDisplay(1, 3);
  const std::vector<std::string> one = Calls();
  for (const std::string& c : one) {
    if (c.rfind("KWTCellWrt LIST5X6.TITLE", 0) == 0) continue;
    // The space after the 2 matters: without it cells 20 to 29 would match as well. The title is
    // let through above because it is written on a single-button redraw too.
    EXPECT_NE(c.find("LIST5X6.K 2 "), std::string::npos) << c;
  }
  // "Reveal Invisible" reopens the preview and shows the invisible button.
  f.Control("chkShowInv")->UserClick(1);
  const std::vector<std::string> revealed = Calls();
  EXPECT_TRUE(Has(revealed, "KWTRemovePanel LIST5X6 1"));
  EXPECT_TRUE(Has(revealed, "KWTouchClose"));
  // Cell 9 was hidden at the first opening. Its absence here shows that the reveal box overrides
  // the matching colours.
  EXPECT_FALSE(Has(revealed, "KWTSetCellVisible LIST5X6.K 9 0"));
}

TEST_F(ListEditorTest, SavingAnUnchangedListWritesOnlyTheTimeStamp) {
  MakeList(30, "L", 2, 5, 6);
  frmList2005& f = OpenList(30);
  // With true, SaveList only compares and tells whether there is something to save. The comparison
  // still puts a time stamp in the script, which is why two are expected after the real save.
  EXPECT_FALSE(f.SaveList(true));
  f.CommandClick(1);
  EXPECT_EQ(ListScript(), "-->TIMESTAMP: 12/11/2026 16:35\r\n-->TIMESTAMP: 12/11/2026 16:35\r\n")
      << "the check and the save: one time stamp each, no -->NOTMASTER";
  // A one-line text and the same text with empty lines count as equal.
  f.List.Item(1, 1).ItemText = "Key 1";
  // The stored text is Key 1 with two bars, loaded as Key 1 and one break. Trailing breaks do not
  // count in the comparison, so dropping them is no change.
  EXPECT_FALSE(f.SaveList(true));
}

TEST_F(ListEditorTest, CheckOnlySavesChangeNothing) {
  MakeList(30, "L", 1, 5, 6);
  frmList2005& f = OpenList(30);
  f.Control("txtListDescription")->UserText("Happy hour");
  EXPECT_TRUE(f.SaveList(true));
  // A header difference settles the answer before the buttons are compared, so not even a time
  // stamp is written.
  EXPECT_EQ(ListScript(), "") << "a changed header: no script";
  EXPECT_EQ(Q("SELECT Description FROM ListHdrs WHERE ListNo=30"), "Menu");
  // The description goes back to its stored value so that the button's colour is the one remaining
  // difference.
  f.Control("txtListDescription")->UserText("Menu");
  f.List.Item(1, 9).Background = 7;
  EXPECT_TRUE(f.SaveList(true));
  // The button comparison leaves its time stamp, but no UPDATE follows it, and the row keeps
  // background 3.
  EXPECT_EQ(ListScript(), "-->TIMESTAMP: 12/11/2026 16:35\r\n");
  EXPECT_EQ(Q("SELECT Background FROM ListItems WHERE ListNo=30 AND ItemNo=9"), "3");
}

TEST_F(ListEditorTest, AHeaderAndOneButtonChangedAreScriptedAlone) {
  MakeList(30, "L", 1, 5, 6);
  // Button 4 is never edited below. Its stored -1 is shown as 3, and that difference alone gets it
  // rewritten once the list is saved.
  Exec("UPDATE ListItems SET Background=-1 WHERE ListNo=30 AND ItemNo=4");
  Exec("INSERT INTO ListItems (ListNo, PageNo, ItemNo, FuncType) VALUES (30, 1, 40, 9)");   // stale: left alone
  frmList2005& f = OpenList(30);
  f.Control("txtListDescription")->UserText("Happy hour");
  f.List.Item(1, 7).ItemText = "Pint\rof Stout";
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT Description FROM ListHdrs WHERE ListNo=30"), "Happy hour");
  // Breaks turn back into bars and the text is filled up to two of them. Pint, bar, of Stout has
  // one, so one is added at the end; a text without breaks gets two.
  EXPECT_EQ(Q("SELECT ItemText FROM ListItems WHERE ListNo=30 AND ItemNo=7"), "Pint|of Stout|");
  EXPECT_EQ(Q("SELECT Background FROM ListItems WHERE ListNo=30 AND ItemNo=4"), "3") << "-1 is written as the colour it showed";
  EXPECT_EQ(Q("SELECT FuncType FROM ListItems WHERE ListNo=30 AND ItemNo=40"), "9");
  const std::string s = ListScript();
  // rfind from position 0 tests for a prefix: the time stamp must come first and the header's
  // UPDATE directly after it.
  EXPECT_EQ(s.rfind("-->TIMESTAMP: 12/11/2026 16:35\r\n UPDATE ListHdrs", 0), 0u) << s;
  EXPECT_NE(s.find("[Description]='Happy hour'"), std::string::npos);
  EXPECT_NE(s.find(" WHERE ListNo=30 AND PageNo=1 AND ItemNo=4\r\n--->GO\r\n"), std::string::npos) << s;
  EXPECT_NE(s.find(" WHERE ListNo=30 AND PageNo=1 AND ItemNo=7\r\n--->GO\r\n"), std::string::npos) << s;
  size_t entries = 0;
  // Each button statement names ListItems once, so two hits are buttons 4 and 7. A statement for
  // the stale item 40, or for an unchanged button, would raise the count.
  for (size_t at = s.find("ListItems"); at != std::string::npos; at = s.find("ListItems", at + 1)) ++entries;
  EXPECT_EQ(entries, 2u) << s;
  EXPECT_EQ(s.find("DELETE"), std::string::npos);
  EXPECT_FALSE(f.SaveList(true)) << "saved: nothing left to save";
}

TEST_F(ListEditorTest, AShapeChangeRewritesEveryButton) {
  MakeList(30, "L", 2, 5, 6);
  frmList2005& f = OpenList(30);
  // Each old page is split on its own. Thirty buttons need two pages of 20, so two pages become
  // four, not the three that 60 / 20 would give.
  f.Control("cmbFormat")->UserPick(1);   // 5X4
  EXPECT_EQ(f.List.NPages, 4);
  EXPECT_EQ(f.PreviewPanel, "LIST5X4");
  EXPECT_EQ(f.List.Item(2, 1).ItemText, "Key 21\r");
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT COUNT(*) FROM ListItems WHERE ListNo=30"), "80");
  // Old button 30 of page 1 is the tenth past the first 20, hence page 2, item 10, still with its
  // value 1030.
  EXPECT_EQ(Q("SELECT FuncValue FROM ListItems WHERE ListNo=30 AND PageNo=2 AND ItemNo=10"), "1030");
  // From item 11 on, page 2 has no old button to take over and is saved as an empty one with
  // FuncType 0.
  EXPECT_EQ(Q("SELECT FuncType FROM ListItems WHERE ListNo=30 AND PageNo=2 AND ItemNo=11"), "0");
  EXPECT_EQ(Q("SELECT Rows || 'x' || Cols || 'x' || NPages FROM ListHdrs WHERE ListNo=30"), "5x4x4");
  const std::string s = ListScript();
  // The script must delete before it inserts: item numbers mean other buttons after the change, so
  // updating the old rows one by one would not fit.
  EXPECT_NE(s.find("--->GO\r\nDELETE FROM ListItems WHERE ListNo=30\r\n--->GO\r\n INSERT ListItems"), std::string::npos) << s.substr(0, 600);
  size_t inserts = 0;
  for (size_t at = s.find(" INSERT ListItems"); at != std::string::npos; at = s.find(" INSERT ListItems", at + 1)) ++inserts;
  // Four pages of 5 by 4 buttons make 80 rows, with the empty ones written too.
  EXPECT_EQ(inserts, 80u);
}

TEST_F(ListEditorTest, ANewListIsMadeInMemoryAndAddedBySaving) {
  MakeList(12, "L", 1, 5, 6, "Wines");
  frmList2005& f = OpenList(12);
  // An existing number is refused with its description; cancelling changes nothing.
  prompter.numbers = {12};
  // Button 0 is New. The queued 12 is already taken, so the open list stays as it is.
  f.CommandClick(0);
  ASSERT_EQ(prompter.boxes.size(), 1u);
  EXPECT_EQ(prompter.boxes[0], "List 12 already exists\rWines");
  EXPECT_EQ(f.EditListNo, 12);
  // The queue is empty now, which the prompt treats as a cancel.
  f.CommandClick(0);
  EXPECT_EQ(f.EditListNo, 12);
  prompter.numbers = {25};
  f.CommandClick(0);
  EXPECT_EQ(f.EditListNo, 25);
  EXPECT_EQ(f.Control("txtListDescription")->text, "New list 25");
  EXPECT_EQ(f.HeaderRow->Get("SelMax").AsI4(), 1);
  EXPECT_EQ(f.HeaderRow->Get("Location").AsText(), "L");
  EXPECT_EQ(f.List.Rows * 10 + f.List.Cols, 56) << "the location's first format";
  // The frame shows the tab as new while the database still has no header 25. The save has to
  // insert, not update.
  EXPECT_EQ(frame->Current()->TabOp(), "new");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM ListHdrs WHERE ListNo=25"), "0") << "nothing written before the save";
  f.CommandClick(1);
  // The header is saved with defaults for columns the test never sets: Background86 -1 and Width86
  // 40.
  EXPECT_EQ(Q("SELECT Description || '|' || Background86 || '|' || Width86 FROM ListHdrs WHERE ListNo=25"), "New list 25|-1|40");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM ListItems WHERE ListNo=25"), "30");
  // An empty text is stored as two bars, and the font specifier 11N follows directly in this
  // joined result.
  EXPECT_EQ(Q("SELECT ItemText || FontSpecifier FROM ListItems WHERE ListNo=25 AND ItemNo=30"), "||11N");
  const std::string s = ListScript();
  EXPECT_NE(s.find(" INSERT ListHdrs"), std::string::npos) << s.substr(0, 300);
}

TEST_F(ListEditorTest, AFailingSaveRollsBackKeepsTheEditsAndSaysSoOnce) {
  MakeList(30, "L", 1, 5, 6);
  frmList2005& f = OpenList(30);
  f.Control("txtListDescription")->UserText("Happy hour");
  // The header change is valid and this button is not, so the failure comes with one good change
  // in the same save. That makes the rollback visible.
  f.List.Item(1, 3).ItemText = std::string(100, 'x');   // longer than the column takes
  prompter.boxes.clear();
  // False is also the result when nothing has changed, so SaveFailed is what tells a failure
  // apart.
  EXPECT_FALSE(f.SaveList(false));
  EXPECT_TRUE(f.SaveFailed);
  EXPECT_EQ(prompter.boxes.size(), 1u);
  EXPECT_EQ(Q("SELECT Description FROM ListHdrs WHERE ListNo=30"), "Menu") << "the header went back too";
  // Nothing of the failed save may reach the script, or a database fed by it would get changes
  // this one does not have.
  EXPECT_EQ(ListScript(), "");
  EXPECT_EQ(f.List.Item(1, 3).ItemText, std::string(100, 'x'));
  EXPECT_EQ(f.Control("txtListDescription")->text, "Happy hour");
}

TEST_F(ListEditorTest, APictureIsCopiedOnlyBySaveThatChangedSomething) {
  MakeList(30, "L", 1, 5, 6);
  root.Write("pictures/cola.bmp", "BM-picture");
  frmList2005& f = OpenList(30);
  ListButton& b = f.List.Item(1, 5);
  // A source path alone is not a difference in the stored button, so the save finds nothing to do
  // and copies no picture.
  b.ImageSource = root.Path("pictures/cola.bmp");
  EXPECT_FALSE(f.SaveList(false));
  EXPECT_EQ(File("COMMSIN/NOW/Cola.bmp"), "");
  // The picture's name is a stored value. Setting it makes the button differ, and the save then
  // copies the source to both folders.
  b.Image = "Cola.bmp";
  EXPECT_TRUE(f.SaveList(false));
  EXPECT_EQ(File("COMMSIN/NOW/Cola.bmp"), "BM-picture");
  EXPECT_EQ(File("DATA/Images/Cola.bmp"), "BM-picture");
  // A picture name that is a path goes nowhere.
  b.Image = "../../evil.bmp";
  prompter.boxes.clear();
  // The changed name still counts as saved, so the result is true. The copy is refused with one
  // box.
  EXPECT_TRUE(f.SaveList(false));
  // Two folders up from COMMSIN/NOW, and from DATA/Images, is the root itself, so a copy that
  // followed the name would turn up here.
  EXPECT_EQ(File("evil.bmp"), "");
  EXPECT_EQ(prompter.boxes.size(), 1u);
}

TEST_F(ListEditorTest, DeletingIsRefusedForAListOfAScreenModeAndScripted) {
  MakeList(30, "L", 1, 5, 6);
  MakeList(12, "L", 1, 5, 6);
  // One column of the FList kind and one of the List kind are tried. The row is made anew each
  // time with list 1 everywhere, so the column under test is the one reference to list 30.
  for (const char* column : {"FListTrading", "ListTopPayment"}) {
    Exec("DELETE FROM ScreenModes");
    Exec(std::string("INSERT INTO ScreenModes (ScrnNo, ListTop, FListLoggedOff, FListTrading, FListPayment, ListFastBar, "
                     "ListTopPayment, ListLoggedOff) VALUES (1, 1, 1, 1, 1, 1, 1, 1)"));
    Exec(std::string("UPDATE ScreenModes SET ") + column + "=30");
    frmList2005& f = OpenList(30);
    prompter.boxes.clear();
    f.CommandClick(2);
    EXPECT_EQ(prompter.boxes, std::vector<std::string>{"You may not delete a list that is use in Screen Modes"}) << column;
    EXPECT_EQ(Q("SELECT COUNT(*) FROM ListHdrs WHERE ListNo=30"), "1");
    // Closing here ends this round's editor before the next one opens the same list.
    frame->CloseCurrentTable();
  }
  frmList2005& f = OpenList(12);
  prompter.boxes.clear();
  prompter.answers = {IDNO};
  f.CommandClick(2);
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Confirm delete List 12"});
  EXPECT_EQ(Q("SELECT COUNT(*) FROM ListHdrs WHERE ListNo=12"), "1");
  prompter.boxes.clear();
  // No answer is queued this time, and the prompter's default lets the deletion go ahead.
  f.CommandClick(2);
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Confirm delete List 12"}) << "and the closing asks nothing";
  EXPECT_EQ(Q("SELECT COUNT(*) FROM ListHdrs WHERE ListNo=12"), "0");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM ListItems WHERE ListNo=12"), "0");
  // (the earlier closings' checks left their time stamps before it)
  const std::string s = ListScript(), deleted =
      "-->TIMESTAMP: 12/11/2026 16:35\r\nDELETE FROM ListHdrs WHERE ListNo=12\r\n--->GO\r\n"
      "DELETE FROM ListItems WHERE ListNo=12\r\n--->GO\r\n";
  // Without this check a shorter script would make the unsigned subtraction below wrap round to a
  // huge start position.
  ASSERT_GE(s.size(), deleted.size());
  EXPECT_EQ(s.substr(s.size() - deleted.size()), deleted);
}

TEST_F(ListEditorTest, TheCloseQuestionsThreeAnswers) {
  MakeList(30, "L", 1, 5, 6);
  frmList2005& f = OpenList(30);
  f.List.Item(1, 2).Background = 9;
  prompter.boxes.clear();
  prompter.answers = {IDCANCEL};
  // False means the window stays. bTK keeps its true until an Unload succeeds, as the next answer
  // shows.
  EXPECT_FALSE(f.Unload());
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Save changes"});
  EXPECT_EQ(prompter.styles.back(), MB_YESNOCANCEL | MB_ICONQUESTION);
  EXPECT_TRUE(f.bTK);
  EXPECT_EQ(f.List.Item(1, 2).Background, 9) << "Cancel keeps the window with the change";
  prompter.answers = {IDNO};
  EXPECT_TRUE(f.Unload());
  EXPECT_FALSE(f.bTK);
  EXPECT_EQ(Q("SELECT Background FROM ListItems WHERE ListNo=30 AND ItemNo=2"), "3") << "No: lost";
  // The editor is opened afresh after each successful Unload, so every answer starts from the
  // stored row.
  frmList2005& g = OpenList(30);
  g.List.Item(1, 2).Background = 9;
  prompter.answers = {IDYES};
  EXPECT_TRUE(g.Unload());
  EXPECT_EQ(Q("SELECT Background FROM ListItems WHERE ListNo=30 AND ItemNo=2"), "9");
  frmList2005& h = OpenList(30);
  h.CommandClick(1);
  prompter.boxes.clear();
  EXPECT_TRUE(h.Unload());
  EXPECT_TRUE(prompter.boxes.empty()) << "right after a save nothing is asked";
}

TEST_F(ListEditorTest, CancelKeepsTheEditsRestoreDropsThem) {
  MakeList(30, "L", 1, 5, 6);
  frmList2005& f = OpenList(30);
  f.List.Item(1, 2).ItemText = "Changed";
  // Button 4 is Cancel, which leaves the memory copy alone. Button 3, below, is Restore and loads
  // the stored text again.
  f.CommandClick(4);
  EXPECT_EQ(f.List.Item(1, 2).ItemText, "Changed");
  EXPECT_EQ(frame->Current()->TabOp(), "update");
  f.CommandClick(3);
  EXPECT_EQ(f.List.Item(1, 2).ItemText, "Key 2\r");
}

TEST_F(ListEditorTest, TouchesSelectButtonsAndAreas) {
  MakeList(30, "L", 1, 5, 6);
  // Button 8 is given its own font and colours so that a selection of it alone differs from a
  // larger area around it.
  Exec("UPDATE ListItems SET FontSpecifier='12B', Foreground=1, Background=4 WHERE ListNo=30 AND ItemNo=8");
  frmList2005& f = OpenList(30);
  Calls();
  Touch(f, "LIST5X6.K", 7);   // row 2, column 2
  EXPECT_TRUE(f.AreaSet);
  EXPECT_EQ(f.AreaTop * 10 + f.AreaLeft, 22);
  // Selecting one button inverts its cell and draws nothing else.
  EXPECT_EQ(Calls(), std::vector<std::string>{"KWTCellInvert3D LIST5X6.K 7"});
  EXPECT_EQ(f.Control("txtItemText")->text, "Key 8\r\n");
  EXPECT_EQ(f.Control("chkBold")->value, 1);
  EXPECT_EQ(f.Control("cmbTextSize")->text, "12");
  // The labels count colours from 1: stored 1 shows as 2, and stored background 4 as 5.
  EXPECT_EQ(f.Control("sscFG")->text, "Foreground\r\n2");
  EXPECT_EQ(f.Control("sscBG")->text, "Background\r\n5");
  // Enlarging and filling need more than one button, so both are off for a single selection while
  // copying is on.
  EXPECT_FALSE(f.Control("sscEmbiggen")->enabled);
  EXPECT_FALSE(f.MenuTool("ID_AutoFill")->enabled);
  EXPECT_TRUE(f.MenuTool("ID_ItemCopy")->enabled);
  // Shift on row 4, column 5: 3 rows by 4 columns.
  Touch(f, "LIST5X6.K", 22, true);
  // Cell 22 is row 22 / 6 + 1 = 4 and column 22 % 6 + 1 = 5. From row 2, column 2 that spans 3
  // rows and 4 columns.
  EXPECT_EQ(f.AreaHeight * 10 + f.AreaWidth, 34);
  EXPECT_TRUE(f.MenuTool("ID_AutoFill")->enabled);
  EXPECT_TRUE(f.MenuTool("ID_AutoFillWithMods")->enabled);
  EXPECT_EQ(f.Control("sscEmbiggen")->text, "Big button");
  EXPECT_TRUE(f.Control("sscEmbiggen")->enabled);
  // Value 2 is the mixed state. The size box goes empty for the same reason, as the area has no
  // one size to show.
  EXPECT_EQ(f.Control("chkBold")->value, 2) << "one bold button of twelve";
  EXPECT_EQ(f.Control("cmbTextSize")->text, "") << "sizes 11 and 12";
  EXPECT_EQ(f.Control("txtItemText")->text, "");
  int16_t n = 0, count = 0;
  // NextSelected takes the previous button and gives the next; 0 both starts the walk and ends it.
  for (f.NextSelected(n); n != 0; f.NextSelected(n)) ++count;
  EXPECT_EQ(count, 12);
  // Shift on row 3, column 3 shrinks it to 2 by 2; Shift on its top-left button removes it.
  Touch(f, "LIST5X6.K", 14, true);
  EXPECT_EQ(f.AreaHeight * 10 + f.AreaWidth, 22);
  Touch(f, "LIST5X6.K", 7, true);
  EXPECT_FALSE(f.AreaSet);
  // With no area the check boxes fall back to the mixed state as well, so they claim nothing about
  // any button.
  EXPECT_EQ(f.Control("chkBold")->value, 2);
  EXPECT_EQ(f.Control("chkHideText")->value, 2);
  EXPECT_EQ(f.Control("chkTextDefaultOnly")->value, 2);
  // From row 2, column 2, Shift on row 1, column 1: the area row 1, column 1, 2 by 2.
  Touch(f, "LIST5X6.K", 7);
  // The second corner is above and left of the first, so the area's top left must move to it. The
  // digits 1122 read top 1, left 1, height 2, width 2.
  Touch(f, "LIST5X6.K", 0, true);
  EXPECT_EQ(f.AreaTop * 1000 + f.AreaLeft * 100 + f.AreaHeight * 10 + f.AreaWidth, 1122);
  // Other names change nothing.
  Calls();
  // The title cell and a panel of another name reach the timer but neither draw nor drop the
  // selection.
  Touch(f, "LIST5X6.TITLE", 0);
  Touch(f, "OTHER.K", 3);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(f.AreaSet);
}

TEST_F(ListEditorTest, PageCellsTurnPagesAndTheSecondaryTouchOpensTheMenu) {
  MakeList(30, "L", 3, 5, 6);
  frmList2005& f = OpenList(30);
  // A button is selected first so that the page turn has something to clear.
  Touch(f, "LIST5X6.K", 3);
  Touch(f, "LIST5X6.PAGE", 0);
  EXPECT_EQ(f.CurPage, 3) << "back from page 1 is the last page";
  EXPECT_FALSE(f.AreaSet);
  EXPECT_EQ(f.Control("labPage")->text, " 3/3");
  // Cell 2 goes forward, and from the last page, 3, it wraps round to 1.
  Touch(f, "LIST5X6.PAGE", 2);
  EXPECT_EQ(f.CurPage, 1);
  // The middle PAGE cell and HOME turn no page, so page 1 stays current.
  Touch(f, "LIST5X6.PAGE", 1);
  Touch(f, "LIST5X6.HOME", 0);
  EXPECT_EQ(f.CurPage, 1);
  f.Control("cmdPage", 2)->UserPress();
  EXPECT_EQ(f.CurPage, 2);
  Touch(f, "LIST5X6.K", 7);
  const int popups = f.menuPopups;
  // A secondary touch makes button 13 the picker's item without selecting it. Menu actions and the
  // selection can therefore concern different buttons.
  Touch(f, "LIST5X6.K", 12, false, true);
  EXPECT_EQ(f.menuPopups, popups + 1);
  EXPECT_EQ(PickerItem().ItemText, "Key 13\r");
  EXPECT_EQ(f.AreaTop * 10 + f.AreaLeft, 22) << "the selection stays";
}

TEST_F(ListEditorTest, TheColourTabPaintsTouchedButtons) {
  MakeList(30, "L", 1, 5, 6);
  frmList2005& f = OpenList(30);
  f.ShowPage(3);
  EXPECT_TRUE(f.ColourMode);
  Touch(f, "LIST5X6.K", 0);
  // Even without a choice the touch paints: the loaded background 3 is replaced by -1.
  EXPECT_EQ(f.List.Item(1, 1).Background, -1) << "no colour chosen yet";
  // Colours are chosen counting from 1 and stored from 0, so 5 paints background 4 and 9 paints
  // foreground 8.
  f.ChooseColour(5, false);
  f.ChooseColour(9, true);
  Calls();
  Touch(f, "LIST5X6.K", 0);
  // The secondary touch paints the foreground; the plain one before it paints the background.
  Touch(f, "LIST5X6.K", 1, false, true);
  EXPECT_EQ(f.List.Item(1, 1).Background, 4);
  EXPECT_EQ(f.List.Item(1, 2).Foreground, 8);
  EXPECT_FALSE(f.AreaSet) << "painting selects nothing";
  const std::vector<std::string> calls = Calls();
  EXPECT_TRUE(Has(calls, "KWTZoneBackColor LIST5X6.K 0 0 4"));
  EXPECT_TRUE(Has(calls, "KWTZoneColor LIST5X6.K 1 2 8 -1"));
  f.ShowPage(2);
  EXPECT_FALSE(f.ColourMode);
}

// The Edit tool of the pop-up menu: the action of the button touched last, through the picker.
TEST_F(ListEditorTest, TheEditToolGivesTheTouchedButtonAnAction) {
  MakeList(30, "L", 1, 5, 6);
  Exec("UPDATE ListItems SET FuncType=13, FuncValue=12, ItemText='Happy|Hour|' WHERE ListNo=30 AND ItemNo=13");
  frmList2005& f = OpenList(30);
  std::vector<std::string> seen;
  std::string click;
  bool confirm = true;
  SetListPickerDialog([&](ListPicker& p) {
    seen.push_back(p.currentKey + (p.bAllPlus ? " all" : "") + (p.bPLUsOnly ? " only" : ""));
    if (!click.empty()) p.Click(click);
    if (confirm) p.OK();
    else p.Cancel();
  });
  Touch(f, "LIST5X6.K", 12, false, true);
  EXPECT_EQ(PickerItem().FuncType, 13);
  // The same action again keeps the typed text.
  Calls();
  f.MenuToolChosen("ID_ItemEdit");
  EXPECT_EQ(seen, std::vector<std::string>{"KEY:13:12"}) << "the button's action is the picker's current one";
  EXPECT_EQ(f.List.Item(1, 13).ItemText, "Happy\rHour");
  // The break inside the text is sent to the engine as carriage return and line feed, which the
  // record shows in escaped form.
  EXPECT_TRUE(Has(Calls(), "KWTCellWrt LIST5X6.K 12 2 \"Happy\\r\\nHour\" 0 0 0")) << "the button is drawn again";
  // Another action brings its default text, shown in the text box; the other buttons keep theirs.
  click = "KEY:6:4";
  f.MenuToolChosen("ID_ItemEdit");
  const ListButton& b = f.List.Item(1, 13);
  // 64 is FuncType 6 and FuncValue 4, taken from the picked key KEY:6:4.
  EXPECT_EQ(b.FuncType * 10 + b.FuncValue, 64);
  EXPECT_EQ(b.ItemText, "EXIT");
  EXPECT_EQ(f.Control("txtItemText")->text, "EXIT");
  const std::vector<std::string> drawn = Calls();
  for (const std::string& c : drawn) {
    if (c.rfind("KWTCellWrt LIST5X6.TITLE", 0) != 0) {
      // Apart from the title, only cell 12 may be redrawn, so the action change does not repaint
      // the page.
      EXPECT_NE(c.find("LIST5X6.K 12 "), std::string::npos) << c;
    }
  }
  EXPECT_EQ(f.List.Item(1, 14).FuncValue, 1014);
  // The same action with an empty text gets its default text too.
  f.List.Item(1, 13).ItemText = "  ";
  click.clear();
  // Two blanks count as an empty text. Nothing is clicked in the picker, so the action stays the
  // same and the default text comes from the empty-text rule alone.
  f.MenuToolChosen("ID_ItemEdit");
  EXPECT_EQ(f.List.Item(1, 13).ItemText, "EXIT");
  // Cancel changes nothing; the all-PLU mode reaches the picker once and is then off.
  confirm = false;
  click = "KEY:0:0";
  f.SetAllPLUs(true);
  EXPECT_EQ(f.Control("labAllPLUs")->text, "All PLUs selected");
  // The argument is the cell, counted from 0, so 12 is button 13. The mode is used up by this one
  // call although the picker is cancelled.
  f.EditItemAction(12);
  EXPECT_EQ(seen.back(), "KEY:6:4 all");
  EXPECT_FALSE(f.AllPLUs);
  EXPECT_EQ(f.Control("labAllPLUs")->text, "Hold for all PLUs");
  EXPECT_EQ(f.List.Item(1, 13).FuncType, 6);
  // The mode is switched on again to show that the Edit tool does not pass it to the picker.
  f.SetAllPLUs(true);
  f.MenuToolChosen("ID_ItemEdit");
  EXPECT_EQ(seen.back(), "KEY:6:4") << "the Edit tool picks in the normal mode";
  // Without a picker no action is chosen.
  SetListPickerDialog(nullptr);
  confirm = true;
  f.MenuToolChosen("ID_ItemEdit");
  EXPECT_EQ(f.List.Item(1, 13).FuncType, 6);
  // The picked action is saved with the list.
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT FuncType || ':' || FuncValue || ':' || ItemText FROM ListItems WHERE ListNo=30 AND ItemNo=13"), "6:4:EXIT||");
}

// Without a script destination the list is saved and no script is written; a script that cannot be
// opened leaves the rows saved and says so once.
TEST_F(ListEditorTest, TheRowsAreSavedWhateverBecomesOfTheScript) {
  MakeList(30, "L", 1, 5, 6);
  frmList2005& f = OpenList(30);
  // Destination 0 turns the script off; the save still reports true and shows no box.
  db->ScriptDestSet(0);
  f.Control("txtListDescription")->UserText("No script");
  prompter.boxes.clear();
  EXPECT_TRUE(f.SaveList(false));
  EXPECT_EQ(Q("SELECT Description FROM ListHdrs WHERE ListNo=30"), "No script");
  EXPECT_EQ(ListScript(), "");
  EXPECT_TRUE(prompter.boxes.empty());
  db->ScriptDestSet(1);
  root.Write("UPDSQL/NOW/QuilLists.SQL/.keep", "");   // a folder where the file should be
  f.Control("txtListDescription")->UserText("Folder in the way");
  // The rows are saved before the script is opened, so a script error is reported but neither
  // undoes the save nor sets SaveFailed.
  EXPECT_TRUE(f.SaveList(false));
  EXPECT_FALSE(f.SaveFailed);
  EXPECT_EQ(Q("SELECT Description FROM ListHdrs WHERE ListNo=30"), "Folder in the way");
  ASSERT_EQ(prompter.boxes.size(), 1u);
  EXPECT_EQ(prompter.boxes[0].rfind("Change script could not be written: ", 0), 0u) << prompter.boxes[0];
}

// A definition file that cannot be read: its error shown once, no format offered, the list kept.
TEST_F(ListEditorTest, AMissingDefinitionFileIsReportedOnce) {
  MakeList(30, "L", 1, 5, 6);
  // SetUp has written the file, so it is removed before the editor opens and reads it.
  std::remove(root.Path("Data/KWGUI2005.KWF").c_str());
  prompter.boxes.clear();
  frmList2005& f = OpenList(30);
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{std::strerror(ENOENT)});
  ASSERT_TRUE(f.Control("cmbFormat")->list);
  EXPECT_EQ(f.Control("cmbFormat")->list->Count(), 0);
  EXPECT_TRUE(f.Control("labWarnHdr")->visible);
  // The stored 5 by 6 is kept although no format is offered, so a missing file cannot reshape a
  // list.
  EXPECT_EQ(f.List.Rows * 10 + f.List.Cols, 56);
  // A new list: the file is read (and its error shown) once too; the list gets one row and column.
  prompter.boxes.clear();
  // Emptying the loaded formats makes New read the file again, and its error must show once, not
  // once for each use.
  f.Formats = ListFormatList{};
  prompter.numbers = {25};
  f.CommandClick(0);
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{std::strerror(ENOENT)});
  // With no first format to take over, the new list falls back to one row and one column, packed
  // as 11.
  EXPECT_EQ(f.List.Rows * 10 + f.List.Cols, 11);
}

// Each of the five browsers lists its own location's lists and opens them on that location's panels.
TEST_F(ListEditorTest, EachLocationsBrowserAndPanels) {
  const struct {
    const char *tool, *location;
    int list, rows, cols;
    const char* panel;
  } cases[] = {
      {"ID_ListsMain1", "L", 30, 5, 6, "LIST5X6"},   {"ID_ListsMain2", "L2", 31, 5, 6, "L2$5X6"},
      {"ID_ListsFunction1", "F", 32, 5, 3, "FUNC5X3"}, {"ID_ListsFunction2", "F2", 33, 5, 6, "F2$5X6"},
      {"ID_ListsFunction3", "F3", 34, 1, 8, "F3$1X8"},
  };
  // All five lists exist before the first browser opens, so each browser has four foreign lists it
  // must leave out.
  for (const auto& c : cases) MakeList(c.list, c.location, 1, c.rows, c.cols);
  for (const auto& c : cases) {
    clsList& a = Open<clsList>(c.tool, "");
    EXPECT_EQ(a.Location, c.location) << c.tool;
    // Both sides are true or false: a row may be found exactly when the list is the one of this
    // browser's location.
    for (const auto& other : cases)
      EXPECT_EQ(frame->FindRowByKey(0, std::to_string(other.list)) > 0, other.list == c.list) << c.tool << " " << other.list;
    frame->CloseCurrentTable();
    frmList2005& f = OpenList(c.list, c.tool);
    EXPECT_EQ(f.PreviewPanel, c.panel) << c.tool;
    EXPECT_EQ(f.KeysPanel, std::string(c.panel) + ".K");
    EXPECT_EQ(f.TitlePanel, std::string(c.panel) + ".TITLE");
    EXPECT_FALSE(f.Control("labWarnHdr")->visible) << c.tool << ": its format is offered";
    // Calls() empties the record on each round, so the opening found here belongs to this case and
    // not to an earlier one.
    EXPECT_TRUE(Has(Calls(), std::string("KWTouchOpenSingle ") + TouchDefinitionFile() + " " + c.panel)) << c.tool;
    frame->CloseCurrentTable();
  }
}

}  // namespace
}  // namespace brenlo::manager::test
