// The printers' adapter over tills and their printers: a till's first printer, the grid's changes
// scripted by till and name, names with an apostrophe refused, new grid rows from the defaults.
#include "manager/tilldevices/clsPrinters.h"

#include "manager/shell/tests/ManagerSupport.h"

namespace brenlo::manager::test {
namespace {

using ado::Variant;

class PrintersTest : public FrameSessionTest {
 protected:
  void SetUp() override {
    FrameSessionTest::SetUp();
    Exec("DELETE FROM Printers");
    Exec("DELETE FROM CfgTills");
    for (int till : {3, 5, 6}) Exec("INSERT INTO CfgTills (TillNo) VALUES (" + std::to_string(till) + ")");
    Exec("INSERT INTO Printers (TillNo, Name, Port) VALUES (3, 'RECEIPT', 'NUL0')");
  }
  // Opens a till row of the list (band 0).
  void OpenTill(const std::string& till) {
    grid.selectedBand = 0;
    grid.selectedBookmark = frame->FindRowByKey(0, till);
    ASSERT_GT(grid.selectedBookmark, 0) << till;
    frame->OpenSelectedRow();
  }
};

TEST_F(PrintersTest, ATillWithoutPrintersGetsItsFirstUnscripted) {
  frame->ToolDo("ID_Printers");
  auto* printers = dynamic_cast<clsPrinters*>(frame->Current());
  ASSERT_NE(printers, nullptr);
  EXPECT_EQ(grid.BandCount(), 2);
  for (const char* till : {"5", "6"}) {
    OpenTill(till);
    EXPECT_FALSE(printers->DetailShown());
    EXPECT_EQ(Q(std::string("SELECT Name || '|' || Link || '|' || Port || '|' || Active FROM Printers WHERE TillNo=") + till),
              "PrinterName|1|NUL0|0") << till;
  }
  OpenTill("3");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Printers WHERE TillNo=3"), "1") << "a till with printers gets none";
  EXPECT_EQ(Script("QuilPrinters.SQL"), "");
}

TEST_F(PrintersTest, GridChangesAreScriptedByTillAndName) {
  frame->ToolDo("ID_Printers");
  OpenTill("3");
  const long receipt = frame->FindRowByKey(1, "3,RECEIPT");
  ASSERT_GT(receipt, 0);
  ASSERT_TRUE(frame->GridUpdateCell(1, receipt, frame->ColumnOfKey(1, "Port"), Variant::FromText("COM2")));
  EXPECT_EQ(Q("SELECT Port FROM Printers WHERE TillNo=3 AND Name='RECEIPT'"), "COM2");
  // A name with an apostrophe typed in the grid is refused: no row changed, nothing scripted.
  const std::string before = Script("QuilPrinters.SQL");
  prompter.boxes.clear();
  EXPECT_FALSE(frame->GridUpdateCell(1, receipt, frame->ColumnOfKey(1, "Name"), Variant::FromText("BAR' OR 1=1")));
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"A printer name may not hold an apostrophe"});
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Printers WHERE TillNo=3 AND Name='RECEIPT'"), "1");
  EXPECT_EQ(Script("QuilPrinters.SQL"), before);
  // ... also in a row added there.
  ASSERT_TRUE(frame->GridStartInsert(1));
  ASSERT_TRUE(frame->GridSetNewCell(1, frame->ColumnOfKey(1, "Name"), Variant::FromText("O'CLOCK")));
  EXPECT_FALSE(frame->GridCommitInsert(1));
  EXPECT_EQ(prompter.boxes.size(), 2u) << "refused for its name";
  frame->GridCancelInsert(1);
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Printers WHERE TillNo=3"), "1");
  EXPECT_EQ(Script("QuilPrinters.SQL"), before);
  EXPECT_EQ(frame->GridDeleteRows(1, {frame->FindRowByKey(1, "3,RECEIPT")}), 1);
  const std::string script = Script("QuilPrinters.SQL");
  EXPECT_NE(script.find("[Port]='COM2'"), std::string::npos) << script;
  EXPECT_NE(script.find(" WHERE TillNo=3 AND Name='RECEIPT'\r\n--->GO\r\n"), std::string::npos) << script;
  EXPECT_NE(script.find("DELETE FROM Printers WHERE TillNo=3 AND Name='RECEIPT'\r\n--->GO\r\n"), std::string::npos) << script;
}

TEST_F(PrintersTest, ANewGridRowTakesTheDefaultsUnderItsTill) {
  frame->ToolDo("ID_Printers");
  auto* printers = dynamic_cast<clsPrinters*>(frame->Current());
  OpenTill("3");
  GridRow row;
  row.band = 1;
  row.keys = {"TillNo", "Name", "Active", "Port", "Link", "UseImage"};
  row.values.assign(row.keys.size(), Variant());
  printers->AfterInsert(&row);
  EXPECT_EQ(row.Cell("TillNo").AsI4(), 3);
  EXPECT_EQ(row.Cell("Name").AsText(), "PrinterName");
  EXPECT_EQ(row.Cell("Port").AsText(), "NUL0");
  EXPECT_EQ(row.Cell("Link").AsI4(), 0) << "a row of the grid keeps the column default";
  EXPECT_EQ(row.Cell("UseImage").AsI4(), 2);
}

}  // namespace
}  // namespace brenlo::manager::test
