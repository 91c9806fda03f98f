// The batch copy of key lists: headers and buttons copied to the free numbers of a range, the script
// of each new list, and the list headers changed or deleted in the grid under the lists' adapter.
#include "manager/batch/tests/BatchSupport.h"

namespace brenlo::manager::test {
namespace {

using Strings = std::vector<std::string>;

class BatchListsTest : public BatchTest {
 protected:
  // List n with its header and buttons on page 1.
  void MakeList(int n, const std::string& name, int buttons) {
    Exec("INSERT INTO ListHdrs (ListNo, Description, Rows, Cols, NPages, Location) VALUES (" + std::to_string(n) + ", '" +
         name + "', 5, 6, 1, 'L')");
    for (int i = 1; i <= buttons; ++i)
      Exec("INSERT INTO ListItems (ListNo, PageNo, ItemNo, FuncType, FuncValue, ItemText) VALUES (" + std::to_string(n) +
           ", 1, " + std::to_string(i) + ", 1, " + std::to_string(100 + i) + ", 'Key " + std::to_string(i) + "')");
  }
  // The kind of each script line: the time stamp, a statement's end, the removal of stale buttons,
  // and the library's insertions by their first line (other lines of an insertion left out).
  Strings Kinds() const {
    Strings kinds;
    for (const std::string& l : Lines("QuilLists.SQL")) {
      if (l.rfind("-->TIMESTAMP: ", 0) == 0) kinds.push_back("stamp");
      else if (l == "--->GO") kinds.push_back("go");
      else if (l.rfind("DELETE FROM ListItems WHERE ListNo=", 0) == 0) kinds.push_back(l);
      else if (l.rfind(" INSERT", 0) == 0 || l.rfind(" UPDATE", 0) == 0) kinds.push_back(l.find("ListItems") != std::string::npos ? "button" : "header");
    }
    return kinds;
  }
};

TEST_F(BatchListsTest, AListIsCopiedToTheFreeNumbersOfARange) {
  MakeList(5, "Drinks", 3);
  MakeList(21, "Kept", 1);
  // Stale buttons under a free number go.
  Exec("INSERT INTO ListItems (ListNo, PageNo, ItemNo, FuncType, FuncValue, ItemText) VALUES (22, 2, 9, 1, 1, 'Old')");
  frmBatchForm& f = OpenBatch("ID_BatchLists");
  EXPECT_EQ(f.Caption, "Batch List Entry");
  EXPECT_FALSE(f.optOp[1]->enabled);
  EXPECT_FALSE(f.optOp[2]->enabled);
  EXPECT_FALSE(f.optTarget[0]->enabled) << "adding works on a range";
  SetRange(f, 0, "5", "20", "22");
  f.cmdOK.UserPress();
  EXPECT_EQ(prompter.boxes, (Strings{"2 items will be added, \r\n1 item already exist and will be skipped\r\nContinue?",
                                     "Finished. 2 items have been added"}));
  EXPECT_EQ(Keys("SELECT Description FROM ListHdrs WHERE ListNo>=20 ORDER BY ListNo"), "List 20,Kept,List 22");
  EXPECT_EQ(Keys("SELECT ItemText FROM ListItems WHERE ListNo=22 ORDER BY PageNo, ItemNo"), "Key 1,Key 2,Key 3");
  EXPECT_EQ(Keys("SELECT COUNT(*) FROM ListItems WHERE ListNo=21"), "1");
  Strings one = {"stamp", "header", "go", "DELETE FROM ListItems WHERE ListNo=20", "go", "button", "go", "button", "go", "button", "go"};
  Strings both = one;
  for (std::string& k : one)
    if (k == "DELETE FROM ListItems WHERE ListNo=20") k = "DELETE FROM ListItems WHERE ListNo=22";
  both.insert(both.end(), one.begin(), one.end());
  EXPECT_EQ(Kinds(), both) << Script("QuilLists.SQL");
  EXPECT_EQ(Script("QuilLists.SQL").find("NOTMASTER"), std::string::npos);
}

TEST_F(BatchListsTest, NumbersPastSixteenBitsGetAHeaderButNoButtons) {
  MakeList(6, "Empty", 0);
  MakeList(7, "Full", 2);
  frmBatchForm& f = OpenBatch("ID_BatchLists");
  SetRange(f, 0, "6", "30", "31");
  f.cmdOK.UserPress();
  EXPECT_EQ(prompter.boxes.back(), "Finished. 2 items have been added") << "a list without buttons counts";
  EXPECT_EQ(Kinds(), (Strings{"stamp", "header", "go", "DELETE FROM ListItems WHERE ListNo=30", "go", "stamp", "header",
                              "go", "DELETE FROM ListItems WHERE ListNo=31", "go"}));
  SetRange(f, 0, "7", "32767", "32768");
  prompter.boxes.clear();
  f.cmdOK.UserPress();
  EXPECT_EQ(prompter.boxes.back(), "Finished. 1 items have been added");
  EXPECT_EQ(Keys("SELECT ListNo FROM ListHdrs WHERE ListNo>32000 ORDER BY ListNo"), "32767,32768");
  EXPECT_EQ(Keys("SELECT COUNT(*) FROM ListItems WHERE ListNo=32768"), "0");
  EXPECT_EQ(Keys("SELECT COUNT(*) FROM ListItems WHERE ListNo=32767"), "2");
}

TEST_F(BatchListsTest, WithoutAScriptDestinationTheListsScriptIsNotWritten) {
  MakeList(5, "Drinks", 1);
  db->ScriptDestSet(0);
  frmBatchForm& f = OpenBatch("ID_BatchLists");
  SetRange(f, 0, "5", "8", "8");
  f.cmdOK.UserPress();
  EXPECT_EQ(prompter.boxes.back(), "Finished. 1 items have been added");
  EXPECT_EQ(Keys("SELECT COUNT(*) FROM ListItems WHERE ListNo=8"), "1");
  EXPECT_EQ(Script("QuilLists.SQL"), "");
}

TEST_F(BatchListsTest, HeadersChangedOrDeletedInTheGridReachTheTills) {
  MakeList(5, "Drinks", 2);
  MakeList(9, "Food", 0);
  OpenBatch("ID_BatchLists");
  ASSERT_TRUE(frame->GridUpdateCell(0, frame->FindRowByKey(0, "9"), frame->ColumnOfKey(0, "Description"),
                                    ado::Variant::FromText("Snacks")));
  EXPECT_EQ(Q("SELECT Description FROM ListHdrs WHERE ListNo=9"), "Snacks");
  EXPECT_EQ(Kinds(), (Strings{"stamp", "header", "go"}));
  EXPECT_NE(Script("QuilLists.SQL").find(" WHERE ListNo=9"), std::string::npos);
  const size_t before = Lines("QuilLists.SQL").size();
  EXPECT_EQ(frame->GridDeleteRows(0, {frame->FindRowByKey(0, "5")}), 1);
  EXPECT_EQ(prompter.boxes, Strings{"Confirm delete"});
  EXPECT_EQ(Keys("SELECT COUNT(*) FROM ListItems WHERE ListNo=5"), "0") << "the buttons go with their header";
  const Strings lines = Lines("QuilLists.SQL");
  EXPECT_EQ(Strings(lines.begin() + static_cast<long>(before) + 1, lines.end()),
            (Strings{"DELETE FROM ListHdrs WHERE ListNo=5", "--->GO", "DELETE FROM ListItems WHERE ListNo=5", "--->GO"}));
  // Refused by the lists' permits: nothing changes, nothing is written.
  LoginClerk("Lists", "Permit1, Permit6, Permit3");
  OpenBatch("ID_BatchLists");
  prompter.boxes.clear();
  EXPECT_EQ(frame->GridDeleteRows(0, {frame->FindRowByKey(0, "9")}), 0);
  EXPECT_EQ(Q("SELECT COUNT(*) FROM ListHdrs WHERE ListNo=9"), "1");
  EXPECT_EQ(Lines("QuilLists.SQL"), lines);
}

}  // namespace
}  // namespace brenlo::manager::test
