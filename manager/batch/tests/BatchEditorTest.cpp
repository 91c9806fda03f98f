// The batch editor over rooms, tables, tills and products: the run's refusals and question, the count
// of a range, adding, modifying and deleting rows with the change scripts that carry them to the tills,
// the permits, and the field trees of each target.
#include <algorithm>

#include "manager/batch/BatchRange.h"
#include "manager/batch/tests/BatchSupport.h"

namespace brenlo::manager::test {
namespace {

using Strings = std::vector<std::string>;

// Each case has one thing wrong and must give exactly one box, which shows that the run ends at
// the refusal and does not go on to the question. Operation 0 adds, 1 modifies and 2 deletes. The
// last case has an empty source without being refused for it, because deleting copies from
// nothing. A blank step counts as not set, while 0 and x count as invalid.
TEST_F(BatchTest, RefusalsComeInOrderBeforeAnythingIsRead) {
  Exec("INSERT INTO Rooms (RoomNo, Description) VALUES (1, 'Standard')");
  struct Case {
    int op;
    std::string source, lower, upper, step, box;
  } cases[] = {
      {0, "", "10", "12", "1", "You must choose an item to copy from (source)"},
      {0, "7", "10", "12", "1", "You must choose an item to copy from (source)"},
      {1, "1x", "10", "12", "1", "You must choose an item to copy from (source)"},
      {0, "1", "", "12", "1", "Lower range is not set"},
      {0, "1", "10", "", "1", "Upper range is not set"},
      {0, "1", "10", "12", " ", "Step size is not set"},
      {0, "1", "10", "12", "0", "Invalid step size"},
      {1, "1", "10", "12", "x", "Invalid step size"},
      {0, "1", "10", "9", "1", "Invalid range"},
      {0, "1", "1x0", "12", "1", "Invalid range"},
      {2, "", "10", "9", "1", "Invalid range"},
  };
  frmBatchForm& f = OpenBatch("ID_BatchRooms");
  for (const Case& c : cases) {
    // The boxes pile up in the prompter, so they are emptied before each case to let the
    // comparison below cover this press alone.
    prompter.boxes.clear();
    SetRange(f, c.op, c.source, c.lower, c.upper, c.step);
    // Pasted text is not filtered by the keys: it reaches the boxes as it stands.
    f.txtSrcKey.text = c.source;
    f.txtRange[0]->text = c.lower;
    f.txtStep.text = c.step;
    f.cmdOK.UserPress();
    EXPECT_EQ(prompter.boxes, Strings{c.box}) << c.source << " " << c.lower << "-" << c.upper << " by " << c.step;
  }
  EXPECT_EQ(Keys("SELECT RoomNo FROM Rooms ORDER BY RoomNo"), "1");
  EXPECT_EQ(Script("QuilRooms.SQL"), "");
  // A selection with no row selected.
  prompter.boxes.clear();
  // Deleting needs no source, so the missing selection is the first thing the run can refuse.
  f.optOp[2]->UserClick(1);
  f.optTarget[0]->UserClick(1);
  f.cmdOK.UserPress();
  EXPECT_EQ(prompter.boxes, Strings{"No rows in the grid have been selected"});
}

// Adding counts all keys of the stepped range and splits them into new and existing; modifying and
// deleting count just the existing ones. From 5 to 45 by 5 there are nine keys, of which 10, 25
// and 45 exist, giving 6 and 3. From 10 to 55 by 10 the last key is 50, so the counts match those
// up to 50. The singular and plural forms are part of the expected text.
TEST_F(BatchTest, TheQuestionCountsTheKeysOfTheRangeThatExist) {
  // Table 1 is the source and lies outside the ranges below, so it never enters the counts.
  Exec("INSERT INTO Tables (TblNo, Name) VALUES (1, 'Window')");
  for (int k : {10, 25, 45}) Exec("INSERT INTO Tables (TblNo, Name) VALUES (" + std::to_string(k) + ", 'T')");
  struct Case {
    int op;
    std::string lower, upper, step, question;
  } cases[] = {
      {0, "10", "50", "10", "4 items will be added, \r\n1 item already exist and will be skipped\r\nContinue?"},
      {0, "10", "10", "1", "0 items will be added, \r\n1 item already exist and will be skipped\r\nContinue?"},
      {0, "11", "11", "1", "1 items will be added, \r\n0 items already exist and will be skipped\r\nContinue?"},
      {0, "10", "55", "10", "4 items will be added, \r\n1 item already exist and will be skipped\r\nContinue?"},
      {0, "5", "45", "5", "6 items will be added, \r\n3 items already exist and will be skipped\r\nContinue?"},
      {1, "10", "50", "5", "3 items will be modified\r\nContinue?"},
      {2, "25", "25", "1", "1 item will be deleted\r\nContinue?"},
  };
  frmBatchForm& f = OpenBatch("ID_BatchTables");
  for (const Case& c : cases) {
    prompter.boxes.clear();
    // Answering No leaves the tables as they are, so each case counts against the same four rows
    // whatever the cases before it asked for.
    prompter.answers = {IDNO};
    SetRange(f, c.op, "1", c.lower, c.upper, c.step);
    f.cmdOK.UserPress();
    EXPECT_EQ(prompter.boxes, Strings{c.question}) << c.lower << "-" << c.upper << " by " << c.step;
  }
  EXPECT_EQ(Keys("SELECT TblNo FROM Tables ORDER BY TblNo"), "1,10,25,45") << "No runs nothing";
  EXPECT_EQ(Script("QuilTables.SQL"), "");
}

// Room 11 lies inside the range and must keep both its row and its name, while 10 and 12 are named
// from their numbers.
TEST_F(BatchTest, RoomsAddedAreNamedAndScriptedOneBlockEach) {
  Exec("INSERT INTO Rooms (RoomNo, Description) VALUES (1, 'Standard')");
  Exec("INSERT INTO Rooms (RoomNo, Description) VALUES (11, 'Suite')");
  frmBatchForm& f = OpenBatch("ID_BatchRooms");
  EXPECT_EQ(f.Caption, "Batch Room Entry");
  EXPECT_EQ(f.labField.text, "Room description is automatically generated when adding");
  SetRange(f, 0, "1", "10", "12");
  // Entering the source key alone has looked up the source's description.
  EXPECT_EQ(f.txtSrcDesc.text, "Standard");
  f.cmdOK.UserPress();
  EXPECT_EQ(prompter.boxes, (Strings{"2 items will be added, \r\n1 item already exist and will be skipped\r\nContinue?",
                                     "Finished. 2 items have been added"}));
  EXPECT_EQ(Keys("SELECT Description FROM Rooms WHERE RoomNo>=10 ORDER BY RoomNo"), "Room 10,Suite,Room 12");
  // The key that failed to save left no entry.
  const Strings block = {"-->NOTMASTER", "-->TIMESTAMP: ", "INSERT Rooms", "([RoomNo],[Description])"};
  Strings expected = block;
  expected.push_back("VALUES (10,'Room 10')");
  expected.push_back("--->GO");
  expected.insert(expected.end(), block.begin(), block.end());
  expected.push_back("VALUES (12,'Room 12')");
  expected.push_back("--->GO");
  // Comparing the whole shape, not fragments, proves that there are two entries, that they stand
  // in key order and that nothing lies between or after them.
  EXPECT_EQ(Shape("QuilRooms.SQL"), expected);
  EXPECT_EQ(f.Caption, "Batch Room Entry");
  EXPECT_EQ(frame->Current()->TabOp(), "new") << "the grid was shown again after the run";
}

// Tables have no generated name, so from 2 to 4 by 2 both new rows take Terrace from the source.
// Products show the opposite limit: some columns of the source must not be carried over.
TEST_F(BatchTest, NewTablesKeepTheSourcesNameAndProductsLeaveStateColumns) {
  Exec("INSERT INTO Tables (TblNo, Name, Limit) VALUES (1, 'Terrace', 4)");
  frmBatchForm& t = OpenBatch("ID_BatchTables");
  SetRange(t, 0, "1", "2", "4", "2");
  t.cmdOK.UserPress();
  EXPECT_EQ(Keys("SELECT Name FROM Tables WHERE TblNo>1 ORDER BY TblNo"), "Terrace,Terrace");
  EXPECT_EQ(Q("SELECT Limit FROM Tables WHERE TblNo=4"), "4");

  Exec("INSERT INTO Products (PLU, Description, Price1, [V$SoldOut], KPImage) VALUES (100, 'Tea', 1.5, 1, 0x0102)");
  frmBatchForm& p = OpenBatch("ID_BatchProducts");
  EXPECT_EQ(p.txtStep.text, "10");
  // No step is given here, so the 10 that the product editor starts with applies: 110 and 120 are
  // added, not eleven products.
  SetRange(p, 0, "100", "110", "120");
  p.cmdOK.UserPress();
  EXPECT_EQ(prompter.boxes.back(), "Finished. 2 items have been added");
  EXPECT_EQ(Q("SELECT Description FROM Products WHERE PLU=120"), "Tea");
  EXPECT_EQ(Q("SELECT Price1 FROM Products WHERE PLU=110"), "1.5");
  // The source is marked 1 in this column, so a plain copy of the row would give 1 here.
  EXPECT_EQ(Q("SELECT [V$SoldOut] FROM Products WHERE PLU=110"), "0") << "state columns keep their defaults";
  const std::string script = Script("QuilProducts.SQL");
  EXPECT_NE(script.find("INSERT Products"), std::string::npos);
  // Scripts write column names in square brackets, so the closing bracket makes this a search for
  // the column name itself.
  EXPECT_EQ(script.find("KPImage]"), std::string::npos) << "a long binary column does not reach the tills";
}

// Till 3 is selected before till 2, and the script must keep that order instead of sorting by
// number. Till 1 is the source and is not in the selection.
TEST_F(BatchTest, TillsModifyCopiesTheTickedColumnIntoTheSelectionInItsOrder) {
  Exec("INSERT INTO CfgTills (TillNo, TblMin, TblMax) VALUES (1, 100, 900)");
  for (int t : {2, 3}) Exec("INSERT INTO CfgTills (TillNo) VALUES (" + std::to_string(t) + ")");
  frmBatchForm& f = OpenBatch("ID_BatchTills");
  f.optOp[1]->UserClick(1);
  EXPECT_TRUE(f.tvwFields.visible);
  f.txtSrcKey.UserText("1");
  Tick(f, "TblMin");
  SelectRows({"3", "2"});
  f.optTarget[0]->UserClick(1);
  f.cmdOK.UserPress();
  EXPECT_EQ(prompter.boxes, (Strings{"2 items will be modified\r\nContinue?", "Finished. 2 items have been updated"}));
  EXPECT_EQ(Keys("SELECT TblMin FROM CfgTills ORDER BY TillNo"), "100,100,100");
  // The default of TblMax is not written into the test. Tills 2 and 3 must still agree with each
  // other and differ from the source's 900, which together show that neither was touched.
  EXPECT_EQ(Q("SELECT TblMax FROM CfgTills WHERE TillNo=2"), Q("SELECT TblMax FROM CfgTills WHERE TillNo=3"));
  EXPECT_NE(Q("SELECT TblMax FROM CfgTills WHERE TillNo=2"), "900") << "an unticked column is not copied";
  EXPECT_EQ(Shape("QuilCfgTill.SQL"), (Strings{"-->NOTMASTER", "-->TIMESTAMP: ", "UPDATE CfgTills SET", "[TblMin]=100",
                                               " WHERE TillNo=3", "--->GO", "-->NOTMASTER", "-->TIMESTAMP: ",
                                               "UPDATE CfgTills SET", "[TblMin]=100", " WHERE TillNo=2", "--->GO"}));
}

// A selection names rows that are expected to exist, so a missing one ends the run; a range merely
// spans numbers, so gaps in it are normal. Both halves use the same source and the same ticked
// field.
TEST_F(BatchTest, ModifyStopsAtAMissingRowOfASelectionButPassesOverARangesGaps) {
  Exec("INSERT INTO Tables (TblNo, Name, Limit) VALUES (1, 'Source', 9)");
  for (int k : {2, 3, 4, 6}) Exec("INSERT INTO Tables (TblNo, Name, Limit) VALUES (" + std::to_string(k) + ", 'T', 0)");
  frmBatchForm& f = OpenBatch("ID_BatchTables");
  f.optOp[1]->UserClick(1);
  f.txtSrcKey.UserText("1");
  Tick(f, "limit");
  SelectRows({"2", "3", "4", "6"});
  // Table 4 goes after it was selected, so the selection still names it. The run updates 2 and 3,
  // stops at 4 and never reaches 6, whose limit stays 0 in the result 9,9,9,0.
  Exec("DELETE FROM Tables WHERE TblNo=4");
  f.optTarget[0]->UserClick(1);
  f.cmdOK.UserPress();
  EXPECT_EQ(prompter.boxes.back(), "Finished. 2 items have been updated");
  EXPECT_EQ(Keys("SELECT Limit FROM Tables ORDER BY TblNo"), "9,9,9,0");
  // A range of 2 to 8: keys without a row (4, 5, 7, 8) are passed over.
  Exec("UPDATE Tables SET Limit=0 WHERE TblNo>1");
  prompter.boxes.clear();
  SetRange(f, 1, "1", "2", "8");
  f.cmdOK.UserPress();
  EXPECT_EQ(prompter.boxes, (Strings{"3 items will be modified\r\nContinue?", "Finished. 3 items have been updated"}));
  // Nothing ticked.
  f.tvwFields.UserTickNode(f.tvwFields.FindNode("Limit"), false);
  prompter.boxes.clear();
  f.cmdOK.UserPress();
  EXPECT_EQ(prompter.boxes.back(), "No fields have been selected");
}

// From 10 to 40 by 10 the keys are 10, 20, 30 and 40. Number 30 has no row and 15 is not on a
// step, so three rows go and 15 stays.
TEST_F(BatchTest, DeletedRowsOfARangeReachTheScriptWithoutAQuestionEach) {
  for (int k : {10, 15, 20, 40}) Exec("INSERT INTO Tables (TblNo, Name) VALUES (" + std::to_string(k) + ", 'T')");
  frmBatchForm& f = OpenBatch("ID_BatchTables");
  SetRange(f, 2, "", "10", "40", "10");
  EXPECT_FALSE(f.txtSrcKey.enabled) << "deleting needs no source";
  f.cmdOK.UserPress();
  // The whole list of boxes is compared: one question for the run and one closing message, with
  // nothing asked per row in between.
  EXPECT_EQ(prompter.boxes, (Strings{"3 items will be deleted\r\nContinue?", "Finished. 3 items have been deleted"}));
  EXPECT_EQ(Keys("SELECT TblNo FROM Tables ORDER BY TblNo"), "15");
  const std::string script = Script("QuilTables.SQL");
  for (const char* k : {"10", "20", "40"})
    EXPECT_NE(script.find(std::string("DELETE FROM Tables WHERE TblNo=") + k + "\r\n--->GO"), std::string::npos) << k;
  // A selection deletes in its order and stops nowhere when every row is there.
  Exec("INSERT INTO Tables (TblNo, Name) VALUES (16, 'U')");
  // Opens the editor anew; the rest of the test works through g, taken from the adapter that is
  // now current.
  frame->ToolDo("ID_BatchTables");
  frmBatchForm& g = static_cast<clsBatchAdapter*>(frame->Current())->Batch();
  SelectRows({"16", "15"});
  g.optOp[2]->UserClick(1);
  g.optTarget[0]->UserClick(1);
  prompter.boxes.clear();
  g.cmdOK.UserPress();
  EXPECT_EQ(prompter.boxes.back(), "Finished. 2 items have been deleted");
  EXPECT_EQ(Keys("SELECT COUNT(*) FROM Tables"), "0");
}

// Permit1 to Permit4 do not open the batch editor's operations, although the form itself can be
// opened.
TEST_F(BatchTest, WithoutTheBatchPermitNothingCanRun) {
  Exec("INSERT INTO CfgTills (TillNo, TblMin) VALUES (1, 100)");
  Exec("INSERT INTO CfgTills (TillNo) VALUES (2)");
  LoginClerk("Tills", "Permit1, Permit2, Permit3, Permit4");
  frmBatchForm& f = OpenBatch("ID_BatchTills");
  for (BoundControl* o : f.optOp) EXPECT_FALSE(o->enabled) << o->caption;
  EXPECT_FALSE(f.txtSrcKey.enabled);
  EXPECT_FALSE(f.cmdOK.enabled);
  // Calls the run directly, past the disabled OK button. It must refuse by itself, and silently:
  // no box and no script.
  f.Run();
  EXPECT_TRUE(prompter.boxes.empty());
  EXPECT_EQ(Script("QuilCfgTill.SQL"), "");
}

// The permits are held at two places: the editor disables what may not be done, and the adapter
// checks each row again when it is stored or deleted.
TEST_F(BatchTest, ARowTheAdaptersPermitRefusesIsNeitherStoredNorScripted) {
  Exec("INSERT INTO Rooms (RoomNo, Description) VALUES (1, 'Standard')");
  // Permit4 is the one left out compared with the clerk of the test before, and Permit6 is added:
  // adding and modifying open up, deleting does not.
  LoginClerk("Rooms", "Permit1, Permit6, Permit2, Permit3");
  frmBatchForm& f = OpenBatch("ID_BatchRooms");
  EXPECT_TRUE(f.optOp[0]->enabled);
  EXPECT_TRUE(f.optOp[1]->enabled);
  EXPECT_FALSE(f.optOp[2]->enabled) << "no delete permit";
  SetRange(f, 0, "1", "2", "3");
  f.cmdOK.UserPress();
  EXPECT_EQ(prompter.boxes.back(), "Finished. 2 items have been added");
  // The script as the two additions left it, kept to show at the end that the refused deletions
  // added nothing.
  const std::string script = Script("QuilRooms.SQL");
  // Each row is refused by the adapter when the permit is missing, whatever the editor offers.
  f.optOp[2]->enabled = true;
  SetRange(f, 2, "", "1", "3");
  prompter.boxes.clear();
  f.cmdOK.UserPress();
  EXPECT_EQ(prompter.boxes.back(), "Finished. 0 items have been deleted");
  // One refusal for each of rooms 1, 2 and 3: a refused row does not end the run over a range, and
  // the closing message then counts 0.
  EXPECT_EQ(std::count(prompter.boxes.begin(), prompter.boxes.end(), "You are not authorized\rfor this operation"), 3);
  EXPECT_EQ(Keys("SELECT RoomNo FROM Rooms ORDER BY RoomNo"), "1,2,3");
  EXPECT_EQ(Script("QuilRooms.SQL"), script);
}

// The trees differ by target: products are grouped by column, tills have described columns under
// lower case keys, and rooms offer a single field. Groups have an empty tag and the listed product
// columns have L.
TEST_F(BatchTest, TreesOfEachTarget) {
  frmBatchForm& p = OpenBatch("ID_BatchProducts");
  const BoundControl& pt = p.tvwFields;
  struct Node {
    std::string key, parent, text, tag;
  } products[] = {
      {"General", "", "General", ""},      {"Dept", "General", "Department", "L"},
      {"ProdCat", "General", "Category/Analysis", "L"}, {"Price1", "Prices", "Price 1", "L"},
      {"Price10", "Prices", "Price 10", "L"}, {"PriceType", "General", "Price type", "L"},
      {"ListQual", "Lists", "Qualifier list", "L"}, {"Dsp3", "Printers", "KP 3", "L"},
      {"DspPriority", "Printers", "Priority", "L"}, {"FreeText", "General", "FreeText", "L"},
  };
  for (const Node& n : products) {
    // A negative index means the key is not in the tree. The test must stop then, because the
    // index is used to reach into the nodes right after.
    const int i = pt.FindNode(n.key);
    ASSERT_GE(i, 0) << n.key;
    const CheckTreeNode& node = pt.nodes[static_cast<size_t>(i)];
    EXPECT_EQ(node.text, n.text) << n.key;
    EXPECT_EQ(node.tag, n.tag) << n.key;
    // A node holds its parent as an index, negative at the top level, so the parent's key is
    // fetched through it and an empty key stands for no parent.
    EXPECT_EQ(node.parent < 0 ? std::string() : pt.nodes[static_cast<size_t>(node.parent)].key, n.parent) << n.key;
  }
  // The key column and the state columns cannot be ticked, so a modify run cannot copy them from
  // one product to others.
  for (const char* none : {"PLU", "V$SoldOut", "V$StkDirty"}) EXPECT_LT(pt.FindNode(none), 0) << none;
  // Without a template a copied product keeps the source's description.
  EXPECT_TRUE(p.sNameTemplate.empty());

  frmBatchForm& t = OpenBatch("ID_BatchTills");
  const BoundControl& tt = t.tvwFields;
  const std::pair<const char*, const char*> tills[] = {
      {"tblmin", "Lowest table number"}, {"rmess3", "Receipt line 3"}, {"prdsp1", "Kitchen 1"},
      {"drawers", "No. drwaers"},        {"prrct", "Receipt"}};
  for (const auto& [key, text] : tills) {
    const int i = tt.FindNode(key);
    ASSERT_GE(i, 0) << key;
    EXPECT_EQ(tt.nodes[static_cast<size_t>(i)].text, text);
    EXPECT_EQ(tt.nodes[static_cast<size_t>(i)].key, key) << "keys in lower case";
  }
  // The till's number is its key and must not be offered as a field to copy.
  EXPECT_LT(tt.FindNode("prrsv"), 0);
  EXPECT_LT(tt.FindNode("tillno"), 0);
  EXPECT_EQ(tt.nodes[0].text, "General");
  // A group's tick goes one level down.
  const int bills = tt.FindNode("RctBills");
  ASSERT_GE(bills, 0);
  EXPECT_EQ(tt.nodes[static_cast<size_t>(bills)].text, "Receipts & Bills");
  t.tvwFields.UserTickNode(bills, true);
  // The lookup ignores case: VATRCT is found although the keys are stored in lower case. Unticking
  // the group below takes the ticks away again in the same way.
  EXPECT_TRUE(tt.NodeTicked("autorect"));
  EXPECT_TRUE(tt.NodeTicked("VATRCT"));
  t.tvwFields.UserTickNode(bills, false);
  EXPECT_FALSE(tt.NodeTicked("autorect"));

  frmBatchForm& r = OpenBatch("ID_BatchRooms");
  ASSERT_EQ(r.tvwFields.nodes.size(), 1u);
  EXPECT_EQ(r.tvwFields.nodes[0].key, "Description");
  EXPECT_EQ(r.tvwFields.nodes[0].tag, "");
  // The number of the new room takes the place of #, so key 10 becomes Room 10, stored in the
  // field named next.
  EXPECT_EQ(r.sNameTemplate, "Room #");
  EXPECT_EQ(r.sNameField, "Description");
}

// The keys go beyond 32 bits, so they are handled as 64-bit numbers. Of the offsets stored, 0, 7,
// 14 and 700 are multiples of the step 7, while 6 and 15 lie inside the range but off the steps.
TEST_F(BatchTest, ARangeOfFourteenDigitKeysIsReadWithOneQuery) {
  const int64_t base = 10000000000000;
  for (int64_t d : {0, 6, 7, 14, 15, 700})
    Exec("INSERT INTO Products (PLU, Description) VALUES (" + std::to_string(base + d) + ", 'P')");
  EXPECT_EQ(ExistingRangeKeys("Products", "PLU", base, base + 99999999999, 7), (std::vector<int64_t>{base, base + 7, base + 14, base + 700}));
  // 99999999999 divided by 7 is 14285714285 whole steps, plus one for the lower end itself. Trying
  // that many keys one by one would be hopeless, so the existing ones must come from the database.
  EXPECT_EQ(RangeKeyCount(base, base + 99999999999, 7), 14285714286);
  // Whole steps only: 45 divided by 10 gives 4, plus the first key makes 5, and 55 itself is not a
  // key.
  EXPECT_EQ(RangeKeyCount(10, 55, 10), 5);
  EXPECT_EQ(RangeKeyCount(10, 10, 3), 1);
  int64_t k = 0;
  // Blanks around the number are accepted, but a blank inside it is not, as the refused "1 2"
  // below shows.
  EXPECT_TRUE(ParseKey(" 99999999999999 ", k));
  EXPECT_EQ(k, 99999999999999);
  // The last text has twenty digits and exceeds the largest 64-bit value, so it must be refused
  // rather than wrapped round to some other key.
  for (const char* bad : {"", "1 2", "0x10", "1;DROP TABLE Rooms", "99999999999999999999"}) EXPECT_FALSE(ParseKey(bad, k)) << bad;
}

// With no row and then with two rows selected, the button gives one message per press and leaves
// the source empty.
TEST_F(BatchTest, CopyOfTheSelectedRowNeedsExactlyOne) {
  Exec("INSERT INTO Rooms (RoomNo, Description) VALUES (3, 'Three')");
  Exec("INSERT INTO Rooms (RoomNo, Description) VALUES (4, 'Four')");
  frmBatchForm& f = OpenBatch("ID_BatchRooms");
  f.cmdCopySel.UserPress();
  SelectRows({"3", "4"});
  f.cmdCopySel.UserPress();
  EXPECT_EQ(prompter.boxes, (Strings{"First select a row in the grid", "Only ONE row in the grid may be selected as the source"}));
  EXPECT_EQ(f.txtSrcKey.text, "");
  // Selecting replaces the earlier selection of 3 and 4, so exactly one row is left and its key
  // and description go into the source boxes.
  SelectRows({"4"});
  f.cmdCopySel.UserPress();
  EXPECT_EQ(f.txtSrcKey.text, "4");
  EXPECT_EQ(f.txtSrcDesc.text, "Four");
}

}  // namespace
}  // namespace brenlo::manager::test
