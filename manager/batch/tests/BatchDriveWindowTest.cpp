// quil8drive on the batch editor in the real main window offscreen: rooms added from a model room with
// their change script, tills changed over a selection of grid rows by a ticked field, and what the
// window shows (its tree, the controls a refused permit disables, its size).
#include <QImage>

#include "manager/shell/tests/ManagerSupport.h"
#include "platform/paths/Paths.h"
#include "platform/paths/TempRoot.h"

namespace brenlo::manager::test {
namespace {

// Plain substring search over the whole transcript that one driver run returns, so it tells that a
// text was printed but not when. A closing \n in the expected text pins the end of the line:
// "10|Room 10\n" would not match a line that goes on after the name. Absence checks use short
// fragments, so that any form of the text makes them fail.
bool Printed(const std::string& out, const std::string& text) { return out.find(text) != std::string::npos; }

// Each test hands its commands to Run as one list and then checks the returned transcript. The
// state of the window or the database at some moment is seen only if a command at that place in
// the list prints it.
class Quil8DriveBatch : public ManagerTest {
 protected:
  // The base set-up comes first, then a placeholder file goes under UPDSQL/NOW, the folder from
  // which two tests take the finished change scripts to a till.
  void SetUp() override {
    ManagerTest::SetUp();
    root.Write("UPDSQL/NOW/.keep", "");
  }
  // Puts the three opening commands before the test's own, so the test's list starts with user ko
  // logged in. A test that needs another user logs in again within its list.
  std::string Run(std::vector<std::string> commands) {
    commands.insert(commands.begin(), {"frame", "connect", "login ko"});
    return RunDriver(root.Root(), commands);
  }
};

// Room 11 exists beforehand, so the range 10 to 12 holds both new keys and a taken one. The script
// is checked as text first and then by running it on a till of its own.
TEST_F(Quil8DriveBatch, RoomsAddedFromAModelRoomWithTheirScript) {
  const std::string out = Run({"sql INSERT INTO Rooms (RoomNo,Description) VALUES (1,'Standard')",
                               "sql INSERT INTO Rooms (RoomNo,Description) VALUES (11,'Suite')", "tool ID_BatchRooms",
                               "type frmBatch txtSrcKey 1", "type frmBatch txtRange[0] 10", "type frmBatch txtRange[1] 12",
                               "click frmBatch cmdOK", "sql SELECT RoomNo, Description FROM Rooms WHERE RoomNo>=10",
                               "script QuilRooms.SQL", "grab frmBatch - " + root.Root() + "/batch.png"});
  // Keys 10, 11 and 12 less the existing 11 give 2 to add and 1 to skip. The driver prints a box's
  // line breaks as the visible characters \r\n, hence the doubled backslashes here; the last \n is
  // a real line end.
  EXPECT_TRUE(Printed(out, "Box: 2 items will be added, \\r\\n1 item already exist and will be skipped\\r\\nContinue?\n")) << out;
  EXPECT_TRUE(Printed(out, "Box: Finished. 2 items have been added\n")) << out;
  EXPECT_TRUE(Printed(out, "10|Room 10\n11|Suite\n12|Room 12\n")) << out;
  // The entry for room 10 closes with GO and the next entry's NOTMASTER line follows at once, so
  // the two rooms are separate blocks.
  EXPECT_TRUE(Printed(out, "VALUES (10,'Room 10')\\r\\n\n--->GO\\r\\n\n-->NOTMASTER")) << out;
  EXPECT_TRUE(Printed(out, "VALUES (12,'Room 12')\\r\\n\n--->GO\\r\\n\n")) << out;
  // Room 11 was inserted by a command containing this same text, so the check also relies on the
  // transcript not repeating the commands it was given.
  EXPECT_FALSE(Printed(out, "VALUES (11")) << out;
  const QImage shot(QString::fromStdString(root.Root() + "/batch.png"));
  // An image that could not be loaded is null and has no size to compare, so the test stops here
  // and shows the transcript.
  ASSERT_FALSE(shot.isNull()) << out;
  EXPECT_LE(shot.width(), 1280);
  EXPECT_LE(shot.height(), 800);
  // The till that runs the script has the rooms.
  brenlo::paths::TempRoot till;
  // The till already has its own room 11. The script does not name that room, so running it must
  // add 10 and 12 and leave Suite as it was.
  RunDriver(till.Root(), {"connect", "sql INSERT INTO Rooms (RoomNo,Description) VALUES (11,'Suite')"});
  const std::string after = RunDriver(till.Root(), {"tillexec " + till.Root() + " " + root.Path("UPDSQL/NOW/QuilRooms.SQL"),
                                                    "connect", "sql SELECT RoomNo, Description FROM Rooms ORDER BY RoomNo"});
  EXPECT_TRUE(Printed(after, "10|Room 10\n11|Suite\n12|Room 12\n")) << after;
  // The runs above worked on the till's root, which goes out of scope with this test; the
  // fixture's root is made the install root again before that.
  brenlo::paths::SetInstallRoot(root.Root());
}

// Step 10 from 1000 to 1020 names 1000, 1010 and 1020, of which 1010 has no product, so the
// question says 2. The first product is changed and saved by Next; the second is shown but left
// alone before Finish.
TEST_F(Quil8DriveBatch, TheWizardChangesAProductAndRemembersItsFields) {
  const std::string out = Run({"sql INSERT INTO Depts (DptNo, Name) VALUES (3, 'Bakery')",
                               "sql INSERT INTO Products (PLU, Description, Dept, Price1) VALUES (1000, 'Tea', 1, 1)",
                               "sql INSERT INTO Products (PLU, Description, Dept) VALUES (1020, 'Cake', 1)",
                               "tool ID_Batch", "tool ID_BatchProductsEdit", "click frmBatchProductsEdit optTarget[1]",
                               "type frmBatchProductsEdit txtRange[0] 1000", "type frmBatchProductsEdit txtRange[1] 1020",
                               "click frmBatchProductsEdit optRange[1]", "type frmBatchProductsEdit txtStep 10",
                               "click frmBatchProductsEdit cmdNext", "tick frmBatchProductsEdit tvwFields Dept 1",
                               "tick frmBatchProductsEdit tvwFields Price1 1", "tick frmBatchProductsEdit tvwFields Dsp3 1",
                               "click frmBatchProductsEdit cmdNext", "controls frmBatchProductsEdit",
                               "grab frmBatchProductsEdit - " + root.Root() + "/wizard.png",
                               "type frmBatchProductsEdit dcDept Bakery", "type frmBatchProductsEdit txtPrice[1] abc",
                               "click frmBatchProductsEdit cmdNext", "sql SELECT PLU, Dept, Price1 FROM Products ORDER BY PLU",
                               "script QuilPROD.SQL", "click frmBatchProductsEdit cmdFinish", "forms", "settings Settings Fields"});
  EXPECT_TRUE(Printed(out, "Box: 2 items will be modified\\r\\nContinue?\n")) << out;
  // The fields were ticked as Dept, Price1, Dsp3, but the rows follow the order of the tree. The
  // offsets of the labels in the controls listing show that order. Field rows begin at label 2
  // because 0 and 1 belong to the PLU and the description.
  const size_t price = out.find("labDatalab[2] Label \"Price 1:\""), dept = out.find("labDatalab[3] Label \"Dept.:\""),
               kp = out.find("labDatalab[4] Label \"KP 3:\"");
  ASSERT_NE(price, std::string::npos) << out;
  EXPECT_LT(price, dept);
  EXPECT_LT(dept, kp) << out;
  // Read after Next and before Finish, so the row was stored by Next itself. Bakery was turned
  // into its number 3, and the price text abc, which is no number, became 0 in place of the old 1.
  EXPECT_TRUE(Printed(out, "1000|3|0\n1020|1|0\n")) << out;
  EXPECT_TRUE(Printed(out, " WHERE PLU=1000\\r\\n\n--->GO\\r\\n\n")) << out;
  // Product 1020 was on the page when Finish was pressed, but nothing in it had changed, so it
  // must leave no script entry.
  EXPECT_FALSE(Printed(out, "PLU=1020")) << out;
  EXPECT_TRUE(Printed(out, "Box: Exit batch product edit?\n")) << out;
  EXPECT_FALSE(Printed(out, "form frmBatchProductsEdit")) << out;
  // The choice is remembered in tree order too, not in the order of ticking.
  EXPECT_TRUE(Printed(out, "setting \"Price1,Dept,Dsp3\"\n")) << out;
  const QImage shot(QString::fromStdString(root.Root() + "/wizard.png"));
  ASSERT_FALSE(shot.isNull()) << out;
  EXPECT_LE(shot.width(), 1280);
  EXPECT_LE(shot.height(), 800);
}

// The first selectrows comes before the batch tool and must be refused; the later one, with the
// editor open, selects tills 2 and 3.
TEST_F(Quil8DriveBatch, TillsChangedOverASelectionByATickedField) {
  const std::string out = Run({"sql INSERT INTO CfgTills (TillNo,TblMin) VALUES (1,100)",
                               "sql INSERT INTO CfgTills (TillNo) VALUES (2)", "sql INSERT INTO CfgTills (TillNo) VALUES (3)",
                               "selectrows 2", "tool ID_Batch", "tool ID_BatchTills", "controls frmBatch",
                               "click frmBatch optOp[1]", "type frmBatch txtSrcKey 1", "tick frmBatch tvwFields TBLMIN 1",
                               "tick frmBatch tvwFields RctBills 1", "ticks frmBatch tvwFields", "selectrows 2 3",
                               "click frmBatch optTarget[0]", "click frmBatch cmdOK", "script QuilCfgTill.SQL"});
  EXPECT_TRUE(Printed(out, "selectrows: not in batch mode\n")) << out;
  EXPECT_TRUE(Printed(out, "tvwFields TreeView")) << out;
  EXPECT_TRUE(Printed(out, "0 General|General|\n")) << out;
  // A line of the ticks listing holds level, key, text and tag, with [x] when ticked. The command
  // named TBLMIN in capitals and still found the key tblmin.
  EXPECT_TRUE(Printed(out, "1 tblmin|Lowest table number|L [x]\n")) << out;
  // Only the group RctBills was ticked by the commands; the tick on autorect came down from it.
  EXPECT_TRUE(Printed(out, "1 autorect|Automatic receipt|L [x]\n")) << out;
  EXPECT_TRUE(Printed(out, "1 tblmax|Highest table number|L\n")) << out;
  EXPECT_FALSE(Printed(out, "prrsv|")) << out;
  EXPECT_TRUE(Printed(out, "selectrows rows 2 3\n")) << out;
  EXPECT_TRUE(Printed(out, "Box: 2 items will be modified\\r\\nContinue?\n")) << out;
  // The columns under RctBills were ticked as well, but tills 1, 2 and 3 hold the same defaults
  // there. A column whose value does not change is not written, so TblMin stands alone between SET
  // and WHERE.
  EXPECT_TRUE(Printed(out, "UPDATE CfgTills SET\\r\\n\n[TblMin]=100\\r\\n\n WHERE TillNo=2\\r\\n\n")) << out;
  EXPECT_TRUE(Printed(out, "UPDATE CfgTills SET\\r\\n\n[TblMin]=100\\r\\n\n WHERE TillNo=3\\r\\n\n")) << out;
}

// A key list copied here is one a till can name: the till that runs the script has its header and
// buttons, its stale buttons under the new number gone.
TEST_F(Quil8DriveBatch, AKeyListCopiedReachesATill) {
  // The range 20 to 20 names a single new list. Only the list script is taken to the till below,
  // so it must carry the buttons as well as the header.
  const std::string out = Run({"sql INSERT INTO ListHdrs (ListNo, Description, Rows, Cols, NPages, Location) VALUES (5, 'Drinks', 5, 6, 1, 'L')",
                               "sql INSERT INTO ListItems (ListNo, PageNo, ItemNo, FuncType, FuncValue, ItemText) VALUES (5, 1, 1, 1, 7, 'Tea')",
                               "sql INSERT INTO ListItems (ListNo, PageNo, ItemNo, FuncType, FuncValue, ItemText) VALUES (5, 1, 2, 1, 8, 'Cola')",
                               "tool ID_BatchLists", "type frmBatch txtSrcKey 5", "type frmBatch txtRange[0] 20",
                               "type frmBatch txtRange[1] 20", "click frmBatch cmdOK"});
  EXPECT_TRUE(Printed(out, "Box: Finished. 1 items have been added\n")) << out;
  brenlo::paths::TempRoot till;
  // A button on page 3, where the source list has none, would survive a script that merely
  // overwrote matching buttons. It shows whether the old ones are removed first.
  RunDriver(till.Root(), {"connect", "sql INSERT INTO ListItems (ListNo, PageNo, ItemNo, FuncType, FuncValue, ItemText) VALUES (20, 3, 3, 1, 1, 'Old')"});
  const std::string after = RunDriver(till.Root(), {"tillexec " + till.Root() + " " + root.Path("UPDSQL/NOW/QuilLists.SQL"), "connect",
                                                    "sql SELECT ListNo, Description FROM ListHdrs WHERE ListNo=20",
                                                    "sql SELECT PageNo, ItemNo, ItemText FROM ListItems WHERE ListNo=20 ORDER BY PageNo, ItemNo"});
  // The new header is named after its number, not after the source's Drinks.
  EXPECT_TRUE(Printed(after, "20|List 20\n")) << after;
  EXPECT_TRUE(Printed(after, "1|1|Tea\n1|2|Cola\n")) << after;
  EXPECT_FALSE(Printed(after, "Old")) << after;
  brenlo::paths::SetInstallRoot(root.Root());
}

// The grid shown again after each save keeps its selected rows: the walk goes on over them.
TEST_F(Quil8DriveBatch, TheWizardWalksTheGridsSelectionThroughItsSaves) {
  // Three products at price 2 each get one spin upwards: two are saved by Next, the third by
  // Finish. If the grid lost its selection after a save, some product would stay at 2 or be raised
  // twice, so three equal prices of 2.05 prove the walk.
  std::vector<std::string> commands;
  for (int p : {1001, 1002, 1003})
    commands.push_back("sql INSERT INTO Products (PLU, Description, Price1) VALUES (" + std::to_string(p) + ", 'P', 2)");
  const std::string w = "frmBatchProductsEdit";
  for (const std::string& c : std::vector<std::string>{"tool ID_Batch", "tool ID_BatchProductsEdit", "selectrows 1003 1001 1002", "click " + w + " cmdNext",
                               "tick " + w + " tvwFields Price1 1", "click " + w + " cmdNext", "updown " + w + " spnPrice[1] up",
                               "click " + w + " cmdNext", "updown " + w + " spnPrice[1] up", "click " + w + " cmdNext",
                               "updown " + w + " spnPrice[1] up", "click " + w + " cmdFinish",
                               "sql SELECT PLU, Price1 FROM Products ORDER BY PLU"})
    commands.push_back(c);
  const std::string out = Run(commands);
  EXPECT_TRUE(Printed(out, "1001|2.05\n1002|2.05\n1003|2.05\n")) << out;
  EXPECT_FALSE(Printed(out, "Data entry complete")) << out;
}

// The clerk has Permit1 to Permit4 for Tills but not Permit6, which the batch editor tests grant
// where adding and modifying are enabled. This second login replaces the one Run put first.
TEST_F(Quil8DriveBatch, AProfileWithoutTheBatchPermitGetsNoOperation) {
  const std::string out = Run({"sql BRENLOQUIL INSERT INTO Users (UserName, Password, ProfileName) VALUES ('clerk', '', 'Clerk')",
                               "sql BRENLOQUIL INSERT INTO UserProfiles (ProfileName, Category, Permit1, Permit2, Permit3, "
                               "Permit4) VALUES ('Clerk', 'Tills', 1, 1, 1, 1)",
                               "login clerk", "tool ID_BatchTills", "click frmBatch optOp[0]", "click frmBatch optOp[1]",
                               "click frmBatch optOp[2]", "type frmBatch txtSrcKey 1", "click frmBatch cmdOK"});
  // The editor still opens, but the driver reports the controls as disabled instead of working
  // them, down to the source box and OK.
  for (const char* line : {"click optOp[0]: disabled", "click optOp[1]: disabled", "click optOp[2]: disabled",
                           "type txtSrcKey: disabled", "click cmdOK: disabled"})
    EXPECT_TRUE(Printed(out, std::string(line) + "\n")) << line << "\n" << out;
}

}  // namespace
}  // namespace brenlo::manager::test
