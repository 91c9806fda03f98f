// The printers' adapter over tills and their printers: a till's first printer, the grid's changes
// scripted by till and name, names with an apostrophe refused, new grid rows from the defaults.
#include "manager/tilldevices/clsPrinters.h"

#include "manager/shell/tests/ManagerSupport.h"

namespace brenlo::manager::test {
namespace {

using ado::Variant;

// Each test starts from three tills, 3, 5 and 6, of which just till 3 has a printer, so the same
// fixture serves the till with printers and the till without. The rows go in by SQL, past the
// adapter, so a line found in QuilPrinters.SQL comes from the test's own steps. The tests act
// through the frame or the editor form and then read the Printers table, the script and the
// prompter's boxes.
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
    // A fatal assertion in a helper leaves just the helper: OpenSelectedRow is not reached with a
    // bad bookmark, but the calling test runs on.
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
    // Joining the four columns checks the whole new row in one comparison: Link 1, port NUL0 and
    // Active 0.
    EXPECT_EQ(Q(std::string("SELECT Name || '|' || Link || '|' || Port || '|' || Active FROM Printers WHERE TillNo=") + till),
              "PrinterName|1|NUL0|0") << till;
  }
  OpenTill("3");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Printers WHERE TillNo=3"), "1") << "a till with printers gets none";
  // Two printers were created above, yet the script is still empty: a till's first printer goes to
  // the table alone.
  EXPECT_EQ(Script("QuilPrinters.SQL"), "");
}

TEST_F(PrintersTest, GridChangesAreScriptedByTillAndName) {
  frame->ToolDo("ID_Printers");
  OpenTill("3");
  // A row of band 1 is found by till and name joined with a comma.
  const long receipt = frame->FindRowByKey(1, "3,RECEIPT");
  ASSERT_GT(receipt, 0);
  ASSERT_TRUE(frame->GridUpdateCell(1, receipt, frame->ColumnOfKey(1, "Port"), Variant::FromText("COM2")));
  EXPECT_EQ(Q("SELECT Port FROM Printers WHERE TillNo=3 AND Name='RECEIPT'"), "COM2");
  // A name with an apostrophe typed in the grid is refused: no row changed, nothing scripted.
  const std::string before = Script("QuilPrinters.SQL");
  // The boxes are cleared here and not again below, so the first refusal must leave exactly one
  // and the second refusal makes it two.
  prompter.boxes.clear();
  EXPECT_FALSE(frame->GridUpdateCell(1, receipt, frame->ColumnOfKey(1, "Name"), Variant::FromText("BAR' OR 1=1")));
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"A printer name may not hold an apostrophe"});
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Printers WHERE TillNo=3 AND Name='RECEIPT'"), "1");
  EXPECT_EQ(Script("QuilPrinters.SQL"), before);
  // ... also in a row added there.
  ASSERT_TRUE(frame->GridStartInsert(1));
  // The new row's cell accepts the apostrophe; the refusal comes when the row is committed, so
  // this call succeeds and the next one fails.
  ASSERT_TRUE(frame->GridSetNewCell(1, frame->ColumnOfKey(1, "Name"), Variant::FromText("O'CLOCK")));
  EXPECT_FALSE(frame->GridCommitInsert(1));
  EXPECT_EQ(prompter.boxes.size(), 2u) << "refused for its name";
  frame->GridCancelInsert(1);
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Printers WHERE TillNo=3"), "1");
  EXPECT_EQ(Script("QuilPrinters.SQL"), before);
  // The row is looked up again by its key, so the deletion does not lean on the bookmark taken
  // before the insert was begun and cancelled.
  EXPECT_EQ(frame->GridDeleteRows(1, {frame->FindRowByKey(1, "3,RECEIPT")}), 1);
  const std::string script = Script("QuilPrinters.SQL");
  EXPECT_NE(script.find("[Port]='COM2'"), std::string::npos) << script;
  EXPECT_NE(script.find(" WHERE TillNo=3 AND Name='RECEIPT'\r\n--->GO\r\n"), std::string::npos) << script;
  // Matched from its first word, because the WHERE clause checked above also ends this statement.
  EXPECT_NE(script.find("DELETE FROM Printers WHERE TillNo=3 AND Name='RECEIPT'\r\n--->GO\r\n"), std::string::npos) << script;
}

TEST_F(PrintersTest, ANewGridRowTakesTheDefaultsUnderItsTill) {
  frame->ToolDo("ID_Printers");
  auto* printers = dynamic_cast<clsPrinters*>(frame->Current());
  OpenTill("3");
  GridRow row;
  row.band = 1;
  row.keys = {"TillNo", "Name", "Active", "Port", "Link", "UseImage"};
  // One empty value for each key, so what the checks below find was filled in by AfterInsert. The
  // till number can only come from the till opened before.
  row.values.assign(row.keys.size(), Variant());
  printers->AfterInsert(&row);
  EXPECT_EQ(row.Cell("TillNo").AsI4(), 3);
  EXPECT_EQ(row.Cell("Name").AsText(), "PrinterName");
  EXPECT_EQ(row.Cell("Port").AsText(), "NUL0");
  // The printer made on opening an empty till has Link 1; a row added in the grid has 0.
  EXPECT_EQ(row.Cell("Link").AsI4(), 0) << "a row of the grid keeps the column default";
  EXPECT_EQ(row.Cell("UseImage").AsI4(), 2);
}

class PrinterEditorTest : public PrintersTest {
 protected:
  // Opens the till named before the comma ("3" of "3,RECEIPT"), then the printer's own row in band
  // 1. The checks are EXPECT because a fatal ASSERT cannot be used in a function that returns a
  // value. The form returned belongs to the adapter.
  frmPrinterForm& OpenPrinter(const std::string& key) {
    frame->ToolDo("ID_Printers");
    auto* printers = dynamic_cast<clsPrinters*>(frame->Current());
    EXPECT_NE(printers, nullptr);
    OpenTill(key.substr(0, key.find(',')));
    grid.selectedBand = 1;
    grid.selectedBookmark = frame->FindRowByKey(1, key);
    EXPECT_GT(grid.selectedBookmark, 0) << key;
    frame->OpenSelectedRow();
    EXPECT_TRUE(printers->DetailShown());
    return printers->Printer();
  }
  // The position of the entry with exactly this text, as UserPick wants it; -1 when the control
  // has no list or no such entry.
  int Entry(const BoundControl& c, const std::string& text) {
    for (int i = 0; c.list && i < c.list->Count(); ++i)
      if (c.list->Text(i) == text) return i;
    return -1;
  }
};

TEST_F(PrinterEditorTest, ThePortFollowsTheInterface) {
  // The cases run in order on one form, so each starts from what the one before saved. Channel 1
  // on Serial must give COM1 and channel 4 on Parallel LPT4, while the network interfaces store
  // the address itself.
  const struct { const char* link; const char* chan; const char* ip; const char* port; bool channel, flow, address; } cases[] = {
      {"None", "3", "", "3", true, false, false},
      {"Serial", "1", "", "COM1", true, true, false},
      {"Parallel", "4", "", "LPT4", true, false, false},
      {"TCP/IP Cabled", "2", "192.168.1.50", "192.168.1.50", false, false, true},
      {"TCP/IP Wireless", "2", "10.0.0.7", "10.0.0.7", false, false, true},
  };
  frmPrinterForm& f = OpenPrinter("3,RECEIPT");
  EXPECT_EQ(f.labTillNo.text, "3");
  EXPECT_FALSE(f.dcName.enabled) << "a stored printer keeps its name";
  for (const auto& c : cases) {
    f.dcInterface.UserPick(Entry(f.dcInterface, c.link));
    // The channel is picked in the network cases too, where its box must be hidden and must not
    // reach the port.
    f.dcChan.UserPick(Entry(f.dcChan, c.chan));
    EXPECT_EQ(f.dcChan.visible, c.channel) << c.link;
    EXPECT_EQ(f.dcFlow.visible, c.flow) << c.link;
    EXPECT_EQ(f.mskIPAddr.visible, c.address) << c.link;
    EXPECT_EQ(f.labPortIP.text, c.address ? "IP Address:" : "Port:") << c.link;
    if (c.address) f.mskIPAddr.UserText(c.ip);
    f.CommandClick(1);
    EXPECT_EQ(Q("SELECT Port FROM Printers WHERE TillNo=3 AND Name='RECEIPT'"), c.port) << c.link;
  }
  // Back on a network interface, the box shows the stored address.
  f.dcInterface.UserPick(Entry(f.dcInterface, "TCP/IP Cabled"));
  EXPECT_EQ(f.mskIPAddr.text, "10.0.0.7");
}

TEST_F(PrinterEditorTest, NewPrintersNeedAFreeName) {
  frmPrinterForm& f = OpenPrinter("3,RECEIPT");
  f.CommandClick(0);
  EXPECT_TRUE(f.dcName.enabled);
  EXPECT_EQ(f.dcInterface.text, "Serial");
  EXPECT_EQ(f.OptActive[1]->value, 1);
  EXPECT_EQ(f.Row()->Get("Name").AsText(), "PrinterName");
  // RECEIPT exists on till 3, so the save is refused and the count stays 1. The form remains on
  // the new printer, which is why another name can be picked and saved next.
  f.dcName.UserPick(Entry(f.dcName, "RECEIPT"));
  prompter.boxes.clear();
  f.CommandClick(1);
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Printer 'RECEIPT' already exists"});
  EXPECT_EQ(Q("SELECT COUNT(*) FROM Printers WHERE TillNo=3"), "1");
  f.dcName.UserPick(Entry(f.dcName, "KITCHEN2"));
  f.CommandClick(1);
  // No channel was picked for this printer, so its serial port comes out as COM0.
  EXPECT_EQ(Q("SELECT Port || '|' || Active FROM Printers WHERE TillNo=3 AND Name='KITCHEN2'"), "COM0|1");
  EXPECT_NE(Script("QuilPrinters.SQL").find(" VALUES (3, 'KITCHEN2', 1, 'COM0'"), std::string::npos) << Script("QuilPrinters.SQL");
  // Cancel after New shows again the printer the last showing loaded.
  f.CommandClick(0);
  f.CommandClick(4);
  EXPECT_EQ(f.Row()->Get("Name").AsText(), "RECEIPT");
  EXPECT_FALSE(f.dcName.enabled);
}

TEST_F(PrinterEditorTest, ClosingWithYesSavesThePortThatFollowsTheChannel) {
  frmPrinterForm& f = OpenPrinter("3,RECEIPT");
  f.dcInterface.UserPick(Entry(f.dcInterface, "Serial"));
  f.dcChan.UserPick(Entry(f.dcChan, "5"));
  prompter.boxes.clear();
  // The answer is queued before Unload, which asks its question while it runs. No save command was
  // given, so COM5 in the table can only come from the Yes.
  prompter.answers = {IDYES};
  EXPECT_TRUE(f.Unload());
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Save changes?"});
  EXPECT_EQ(Q("SELECT Port || '|' || Chan || '|' || Link FROM Printers WHERE TillNo=3 AND Name='RECEIPT'"), "COM5|5|1");
}

}  // namespace
}  // namespace brenlo::manager::test
