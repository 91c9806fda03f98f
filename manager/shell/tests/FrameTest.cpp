// The main window's logic: menus, dispatch, the current table, column widths and the log-on state.
#include <fstream>
#include <iterator>

#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/StandInAdapter.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/UserSettings.h"
#include "manager/shell/tests/ManagerSupport.h"

namespace brenlo::manager::test {
namespace {

using ado::Variant;

// A grid without a window that notes the calls the tests look for. Load and Hide still run the
// base class, so lists, bands and widths behave as usual, while going to the first row and
// starting a new row are only noted.
class FakeGrid : public MemoryGrid {
 public:
  // Every column starts at 1000, which lets the width tests tell untouched columns from those that
  // were set.
  FakeGrid() { defaultWidth = 1000; }
  std::vector<std::string> calls;
  void Load(std::shared_ptr<ado::Recordset> l, int b) override {
    MemoryGrid::Load(l, b);
    calls.push_back("Load " + std::to_string(b));
  }
  void Hide() override {
    MemoryGrid::Hide();
    calls.push_back("Hide");
  }
  void GotoFirstRow() override { calls.push_back("First"); }
  void StartNewRow() override { calls.push_back("NewRow"); }
};

// Takes the place of the windows around the frame. Opens and unloads go into one list so that
// their order can be checked; an open is noted as name, mode and option, for example "frmStyles 0
// 0".
class FakeForms : public FormHost {
 public:
  std::vector<std::string> opened;
  bool gridVisible = true;
  bool refuseUnload = false;
  int keyboardShows = 0;
  std::string explored;
  void OpenForm(const std::string& name, int mode, int option) override {
    opened.push_back(name + " " + std::to_string(mode) + " " + std::to_string(option));
  }
  // False means that the form refuses to go; the attempt is noted either way.
  bool UnloadWorkForm() override {
    opened.push_back("unload");
    return !refuseUnload;
  }
  void SetGridPanelVisible(bool v) override { gridVisible = v; }
  bool GridPanelVisible() const override { return gridVisible; }
  void ShowSoftKeyboard() override { ++keyboardShows; }
  void ExploreFolder(const std::string& path) override { explored = path; }
};

class FrameTest : public SessionTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because the frame takes a reference to the database object it
    // provides.
    SessionTest::SetUp();
    frame = std::make_unique<MainFrame>(*db, grid, forms);
    // Adapters reach the frame through the program-wide pointer, so a frame that is not registered
    // here could not load their lists.
    SetFrame(frame.get());
  }
  void TearDown() override {
    // The frame refers to the database, grid and forms, so it goes before the session is torn
    // down. Afterwards the program-wide pointer is emptied so that it does not keep the address of
    // a destroyed frame.
    frame.reset();
    SetFrame(nullptr);
    SessionTest::TearDown();
  }
  FakeGrid grid;
  FakeForms forms;
  std::unique_ptr<MainFrame> frame;
};

TEST(ToolSet, MenusAsBuilt) {
  ToolSet t;
  BuildToolbars(t, "Pexon POS");
  std::vector<std::string> dump = DumpMenus(t);
  // Gives the position of a menu line, or the number of lines when it is absent. Most comparisons
  // below are of neighbours, where a difference of exactly 1 proves that nothing stands between
  // the two entries.
  auto at = [&](const std::string& line) { return std::find(dump.begin(), dump.end(), line) - dump.begin(); };
  ASSERT_EQ(dump.front(), "ID_File \"&File\" submenu");
  EXPECT_EQ(dump[1], "  ID_DataTransferWizard \"&Data Transfer Wizard...\" command");
  EXPECT_EQ(dump[2], "  ID_FileBackup \"&Pexon POS Backup...\" command");
  EXPECT_EQ(dump[3], "  separator");
  EXPECT_EQ(dump[5], "  ID_Exit \"E&xit\" command");
  EXPECT_EQ(dump[6], "ID_Edit \"&Edit\" submenu");          // the File menu's closing separator is not shown
  EXPECT_LT(at("  ID_Currency \"&Currency\" command"), at("  ID_Functions \"&Function Control\" submenu"));
  EXPECT_EQ(at("    ID_TableGroupAreas \"&Table Group Areas\" command disabled") - 1,
            at("    ID_TableAreas \"&Table Areas\" command"));
  EXPECT_EQ(at("    ID_ListWizard \"New List Wizard...\" command") + 1, at("  ID_Loyalty \"Lo&yalty\" command"));
  std::vector<std::string> bar;
  // Lines without indent belong to the menu bar, and their text up to the first blank is the
  // tool's ID.
  for (const std::string& l : dump)
    if (l.find("  ") != 0 && l[0] != '[') bar.push_back(l.substr(0, l.find(' ')));
  EXPECT_EQ(bar, (std::vector<std::string>{"ID_File", "ID_Edit", "ID_Configure", "ID_Batch", "ID_Database", "ID_Remote",
                                           "ID_Tools", "ID_Help"}));
  EXPECT_EQ(t.Toolbar("tbNav"), (std::vector<std::string>{"ID_First", "ID_Previous", "ID_Next", "ID_Last"}));
  EXPECT_EQ(t.Toolbar("tbKeyboard"), (std::vector<std::string>{"ID_KBOFF", "ID_KBON", "ID_KBAUTO"}));
  // Tools in no list still exist; pictures only for the sixteen.
  EXPECT_TRUE(t.Has("ID_ClearAll") && t.Has("ID_CfgTillSwitch") && t.Has("ID_CfgTill2Switch"));
  EXPECT_EQ(t.Find("ID_Products").picture, "ID_Products");
  EXPECT_EQ(t.Find("ID_Groups").picture, "");
  // A single & only marks the access key and is dropped, while && stands for one real &.
  EXPECT_EQ(StripAccessKeys("Mi&x && Match"), "Mix & Match");
  EXPECT_THROW(t.Find("ID_Nothing"), ToolError);
  // The keyboard tools exclude each other: checking ID_KBAUTO has to clear the check set on
  // ID_KBON just before.
  t.SetChecked("ID_KBON", true);
  t.SetChecked("ID_KBAUTO", true);
  EXPECT_FALSE(t.Find("ID_KBON").checked);
}

TEST_F(FrameTest, DispatchOpensEachAdapterWithItsParameter) {
  // Each case names the tool, the adapter class it opens, the parameter handed over and whether
  // the grid is then sent to its first row. ID_CfgTill2 and ID_CfgTillSwitch share a class and
  // differ by parameter and by that last step.
  struct Case { const char* id; const char* cls; const char* param; bool first; } cases[] = {
      {"ID_Currency", "clsForex", "", true},          {"ID_FunctionsManagement", "clsFunctions", "M", true},
      {"ID_Departments", "clsDepts", "", true},       {"ID_ListsFunction2", "clsList", "F2", false},
      {"ID_PaidOut", "clsPaidIO", "PAIDIO.OUT", true}, {"ID_CfgTill2", "clsCfgTill", "2", true},
      {"ID_CfgTillSwitch", "clsCfgTill", "1", false},  {"ID_UserProfiles", "clsUserProfiles", "", false},
      {"ID_Users", "clsUsers", "", true},              {"ID_TableGroupAreas", "clsTableGroupAreas", "", true},
      {"ID_Rooms", "clsRooms", "", true},              {"ID_Printers", "clsPrinters", "", true},
  };
  for (auto& c : cases) {
    // Both logs are emptied for each case because the checks below read their first entries, which
    // must come from this dispatch.
    grid.calls.clear();
    frame->calls.clear();
    frame->ToolDo(c.id);
    ASSERT_NE(frame->Current(), nullptr) << c.id;
    EXPECT_EQ(frame->Current()->ClassName(), c.cls);
    // The program-wide current table must name the same adapter as the frame, since other routines
    // ask for it there.
    EXPECT_EQ(CurrentTable(), frame->Current());
    ASSERT_FALSE(frame->calls.empty()) << c.id;
    EXPECT_EQ(frame->calls[0], std::string("OpenTable ") + c.cls + " \"" + c.param + "\"");
    EXPECT_EQ(std::count(grid.calls.begin(), grid.calls.end(), "First"), c.first ? 1 : 0) << c.id;
    EXPECT_EQ(grid.calls.front(), "Hide") << "the dispatch closes the current table first";
  }
  // The paid-in texts list only their own rows.
  Exec("INSERT INTO SysValues (FieldName, FieldIndex, sValue) VALUES ('PAIDIO.IN', 99, 'Float')");
  // Paid-in and paid-out texts are told apart by FieldName, so the list is walked to its end to
  // find any row of another name.
  frame->ToolDo("ID_PaidIn");
  ASSERT_TRUE(grid.list);
  for (grid.list->MoveFirst(); !grid.list->IsEOF(); grid.list->MoveNext())
    EXPECT_EQ(grid.list->Get("FieldName").AsText(), "PAIDIO.IN");
}

// Both parts of the till settings show their own forms, not a placeholder window.
TEST_F(FrameTest, TillSettingsDetailOpensItsFormsWindow) {
  for (const char* id : {"ID_CfgTill2", "ID_CfgTillSwitch"}) {
    frame->ToolDo(id);
    ASSERT_NE(frame->Current(), nullptr) << id;
    forms.opened.clear();
    // A recordset that was never opened carries no row, so the adapter is asked for its window
    // without any record behind it.
    ado::Recordset none;
    frame->Current()->DetailShow(none);
    // These adapters show their window themselves; an entry here would mean that they had asked
    // the host for one by name.
    EXPECT_TRUE(forms.opened.empty()) << id;
  }
  // A table whose editor is a stand-in says so on the window's command panel.
  ASSERT_TRUE(frame->OpenTable(std::make_unique<clsStandInAdapter>(StandInTable{"clsStandIn", "PromoPackages", "PackageNo", "Customers"}),
                               Variant::FromText("")));
  ASSERT_NE(frame->Current(), nullptr);
  ado::Recordset none;
  frame->Current()->DetailShow(none);
  EXPECT_EQ(frame->panels[4], "This editor is not available in this build: rows are shown read-only");
}

TEST_F(FrameTest, BatchAdaptersOpenTheirFormAndTheClearCommandClosesIt) {
  frame->ToolDo("ID_Batch");
  EXPECT_TRUE(frame->BatchMode);
  frame->ToolDo("ID_BatchTills");
  EXPECT_EQ(frame->Current()->ClassName(), "clsBatchTills");
  ASSERT_FALSE(frame->calls.empty());
  // Searching backwards from position 0 finds the text only at the very start, so this tests how
  // the last call begins. The batch adapter shows its form as part of the dispatch, without a row
  // being opened.
  EXPECT_EQ(frame->calls.back().rfind("DetailShow clsBatchTills", 0), 0u) << frame->calls.back();
  frame->ToolDo("ID_ClearAll");
  EXPECT_FALSE(frame->BatchMode);
  EXPECT_EQ(frame->Current(), nullptr);
  EXPECT_EQ(frame->panels[4], "");
  frame->ToolDo("ID_Batch");
  // Choosing another menu also leaves batch mode, not only the clear command.
  frame->ToolDo("ID_Configure");
  EXPECT_FALSE(frame->BatchMode);
}

// The parameter serves one command. It is emptied even by a tool that does nothing with it, or it
// would reach whichever table is opened next.
TEST_F(FrameTest, VParamIsConsumedByTheNextCommand) {
  frame->vParam = Variant::FromText("Loyalty");
  frame->ToolDo("ID_XInterface");
  EXPECT_EQ(frame->calls[0], "OpenTable clsXInterface \"Loyalty\"");
  EXPECT_EQ(frame->vParam.AsText(), "");
  frame->vParam = Variant::FromText("Loyalty");
  frame->ToolDo("ID_Tools");          // a tool without an action
  EXPECT_EQ(frame->vParam.AsText(), "");
  EXPECT_EQ(frame->panels[4], "Tools");
  EXPECT_THROW(frame->ToolDo("ID_NoSuchTool"), ToolError);
}

TEST_F(FrameTest, LogOnStateFollowsTheSession) {
  // The session was already logged on when the frame was built, so the frame is told the state by
  // hand.
  frame->DB_LogOnOff(db->IsLoggedOn());
  EXPECT_EQ(frame->tools.GetToolCaption("ID_Logonoff"), "Log out");
  EXPECT_TRUE(frame->tools.Find("ID_Configure").enabled);
  EXPECT_TRUE(frame->tools.Find("ID_DBDefer").enabled);
  EXPECT_TRUE(frame->tools.Find("ID_BatchProductsEdit").enabled);
  EXPECT_EQ(frame->panels[3], "ko");
  // One tool serves both directions: it logs out while a user is logged on, and its caption then
  // offers the log-on.
  frame->ToolDo("ID_Logonoff");       // logs out
  EXPECT_FALSE(db->IsLoggedOn());
  EXPECT_EQ(frame->tools.GetToolCaption("ID_Logonoff"), "Login");
  EXPECT_FALSE(frame->tools.Find("ID_Configure").enabled);
  EXPECT_FALSE(frame->tools.Find("ID_Batch").enabled);
  EXPECT_FALSE(frame->tools.Find("ID_DBDefer").enabled);
  EXPECT_FALSE(frame->tools.Find("ID_BatchProductsEdit").enabled);
  EXPECT_EQ(frame->panels[3], "Logged off");
  // A view refused while logged off leaves no current table and the grid hidden.
  grid.calls.clear();
  prompter.boxes.clear();
  // Unlike an unknown tool, a refused view does not throw: the user gets one message and no table
  // becomes current.
  frame->ToolDo("ID_Products");
  EXPECT_EQ(frame->Current(), nullptr);
  EXPECT_EQ(CurrentTable(), nullptr);
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"You are not authorized\rfor this operation"});
  EXPECT_EQ(std::count(grid.calls.begin(), grid.calls.end(), "Load 1"), 0);
  // The panels follow the database object's own changes; the frame is not called in between.
  db->ScriptDestSet(2);
  EXPECT_EQ(frame->panels[2], "Pending output script");
  db->LiveUse();
  EXPECT_EQ(frame->panels[1], "Live Database");
}

// Without the keyboard program the mode stays 0 and the host is asked to show its keyboard. With
// the program present the tool sets the mode, 2 for automatic.
TEST_F(FrameTest, KeyboardWithoutItsProgram) {
  frame->KeyboardProgramPresent = false;
  frame->ToolDo("ID_KBON");
  EXPECT_EQ(Module1().KeyboardMode, 0);
  EXPECT_EQ(forms.keyboardShows, 1);
  frame->KeyboardProgramPresent = true;
  frame->ToolDo("ID_KBAUTO");
  EXPECT_EQ(Module1().KeyboardMode, 2);
}

TEST_F(FrameTest, PlainFormsAndWizardsLeaveWithTheNextClose) {
  frame->ToolDo("ID_Style");
  // A plain form takes over the work area, so the grid panel has to give way to it.
  EXPECT_FALSE(forms.gridVisible);
  EXPECT_EQ(forms.opened.back(), "frmStyles 0 0");
  forms.refuseUnload = true;           // a form that refuses is forgotten; the close goes on
  frame->ToolDo("ID_Departments");
  // The refusal does not stop the dispatch: the departments still become the current table.
  EXPECT_EQ(frame->Current()->ClassName(), "clsDepts");
  forms.refuseUnload = false;
  frame->ToolDo("ID_SOD");
  EXPECT_EQ(forms.opened.back(), "frmRemoteControl 0 2");
  frame->ToolDo("ID_DBPendingExplore");
  EXPECT_EQ(forms.explored, root.Path("UPDSQL"));
  frame->ToolDo("ID_HelpAbout");
  EXPECT_EQ(forms.opened.back(), "frmAbout 2 0");
}

// The close takes the wizard or plain form of the work area first, then the adapter, whose save
// question offers only Yes and No while it closes.
TEST_F(FrameTest, CloseOrderFormThenAdapterAskingYesOrNo) {
  Exec("CREATE TABLE R (K INT NOT NULL PRIMARY KEY, T VARCHAR(10) NULL) INSERT INTO R VALUES (1, 'A')");
  // An adapter whose detail record holds a change when it is closed; it notes what its close saw.
  struct Seen {
    // Both start at the opposite of what is expected, so the checks also fail when the close never
    // runs. The values are kept outside the adapter because the close ends the adapter's life.
    bool saved = true, closing = false;
  };
  class Asking : public clsDBTable {
   public:
    // Writing into the host's own list puts the form's unload and the adapter's close into a
    // single order.
    Asking(std::vector<std::string>& order, Seen& seen) : order_(order), seen_(seen) {}
    void ATabClose() override {
      // The flag has to be read during the close, since it is false again once the close has
      // ended.
      seen_.closing = Module1().ClosingTable;
      ado::Recordset rs;
      rs.Open("SELECT * FROM R WHERE K=1", *Module1().SharedConnection);
      // Put without Update leaves the record with an open change, which is what the save question
      // is about. The change is dropped after the question, so the second case finds the row as it
      // was.
      rs.Put("T", Variant::FromText("B"));
      AskSaveChanges(rs, seen_.saved);
      rs.CancelUpdate();
      order_.push_back("ATabClose");
    }

   private:
    std::vector<std::string>& order_;
    Seen& seen_;
  };
  const struct {
    const char* tool;
    const char* form;
  } cases[] = {{"ID_ListWizard", "frmListWizard 3 0"}, {"ID_Style", "frmStyles 0 0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tool);
    forms.opened.clear();
    prompter.boxes.clear();
    prompter.styles.clear();
    frame->ToolDo(c.tool);
    Seen seen;
    // Opening a table directly does not close the form, unlike a dispatch through a tool. Form and
    // adapter are therefore both present at the close, and "unload" appears once.
    ASSERT_TRUE(frame->OpenTable(std::make_unique<Asking>(forms.opened, seen), Variant::FromText("")));
    // The answer No must come back as saved = false.
    prompter.answers = {IDNO};
    frame->CloseCurrentTable();
    EXPECT_EQ(forms.opened, (std::vector<std::string>{c.form, "unload", "ATabClose"}));
    EXPECT_TRUE(seen.closing);
    EXPECT_FALSE(seen.saved);
    EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Save changes?"});
    EXPECT_EQ(prompter.styles.at(0), static_cast<unsigned>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_FALSE(Module1().ClosingTable);
    EXPECT_EQ(frame->Current(), nullptr);
  }
}

// Widths are kept by table and band, "Depts.0" here: closing the list writes them and opening it
// reads them.
TEST_F(FrameTest, ColumnWidthsPerTableAndBand) {
  frame->ToolDo("ID_Departments");
  ASSERT_GT(grid.ColumnCount(0), 3);
  grid.SetColumnWidth(0, 0, 750);
  grid.SetColumnWidth(0, 2, 2400);
  frame->ToolDo("ID_ClearAll");
  // Column 1 was not touched and is saved with its default, hence 750,1000,2400. Only the start is
  // compared because the widths of further columns follow.
  EXPECT_EQ(GetSetting("ColWidths", "Depts.0").rfind("750,1000,2400,", 0), 0u);
  frame->ToolDo("ID_ClearAll");
  // No list may be open at this point, as its close would write the grid's widths over this text.
  SaveSetting("ColWidths", "Depts.0", "500,600,700");
  frame->ToolDo("ID_Departments");
  EXPECT_EQ(grid.ColumnWidth(0, 0), 500);
  EXPECT_EQ(grid.ColumnWidth(0, 2), 700);
  // The setting names three widths, so the fourth column keeps its default.
  EXPECT_EQ(grid.ColumnWidth(0, 3), 1000);
  frame->ToolDo("ID_ClearAll");
  // Reading stops at the damaged entry: column 0 takes 400, but column 2 stays at 1000 although
  // 900 could be read. The damage is noted in the log.
  SaveSetting("ColWidths", "Depts.0", "400,abc,900");
  frame->ToolDo("ID_Departments");
  EXPECT_EQ(grid.ColumnWidth(0, 0), 400);
  EXPECT_EQ(grid.ColumnWidth(0, 1), 1000);
  EXPECT_EQ(grid.ColumnWidth(0, 2), 1000);
  EXPECT_NE(File("DATA/LOG/QUIL8.TXT").find("ColWidths Depts.0: damaged"), std::string::npos);
}

// Adds the program's log to the message when the update below throws.
std::string LogOf(const brenlo::paths::TempRoot& r) { return r.Read("DATA/LOG/QUIL8.TXT"); }

TEST_F(FrameTest, RecordEventsGoToTheBandsAdapter) {
  Exec("INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (3, 1, 'Beer')");
  frame->ToolDo("ID_Departments");
  auto rs = frame->Adodc1.Recordset();
  ASSERT_TRUE(rs);
  rs->MoveFirst();
  // Put only changes the record in memory; Update is what takes it through the adapter and into
  // the script for the tills.
  rs->Put("Name", Variant::FromText("Renamed"));
  ASSERT_NO_THROW(rs->Update()) << LogOf(root);
  EXPECT_NE(File("UPDSQL/NOW/QuilDepts.SQL").find("'Renamed'"), std::string::npos);
  // Band 1 of a one-band list has no adapter: the change is cancelled.
  frame->Adodc2.SetRecordset(rs);
  EXPECT_THROW(rs->Put("Name", Variant::FromText("Not this")), brenlo::sql::SqlError);
  // Taken off again so that the next table does not start with a leftover second band.
  frame->Adodc2.SetRecordset(nullptr);
  // A stand-in shows its rows read-only.
  Exec("INSERT INTO PromoPackages (PackageNo) VALUES (5)");
  ASSERT_TRUE(frame->OpenTable(std::make_unique<clsStandInAdapter>(StandInTable{"clsStandIn", "PromoPackages", "PackageNo", "Customers"}),
                               Variant::FromText("")));
  auto packages = frame->Adodc1.Recordset();
  packages->MoveFirst();
  EXPECT_THROW(packages->Put("PackageNo", Variant::FromI4(99)), brenlo::sql::SqlError);
}

TEST_F(FrameTest, CopyAndPasteRowsAndCells) {
  Exec("INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (21, 3, 'Source') INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (22, 1, 'Target')");
  // Nothing selected: the first message; nothing copied yet: the second.
  frame->ToolDo("ID_Departments");
  prompter.boxes.clear();
  frame->ToolDo("ID_PasteRow");
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"First select a row to overwrite"});
  // Setting band and bookmark stands for the user's click on a row.
  grid.selectedBand = 0;
  grid.selectedBookmark = 2;   // rows 21, 22 in key order (department 0 is not listed)
  prompter.boxes.clear();
  frame->ToolDo("ID_PasteRow");
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"You must first copy a row to be pasted"});
  grid.selectedBookmark = 1;
  frame->ToolDo("ID_CopyRow");
  grid.selectedBookmark = 2;
  frame->ToolDo("ID_PasteRow");
  // Results are read through the shared connection, so they show what was stored and not just what
  // the list holds.
  auto& c = Module1().SharedConnection->Sql();
  EXPECT_EQ(c.QueryValue("SELECT Name FROM Depts WHERE DptNo=22").AsText(), "Source");
  EXPECT_EQ(c.QueryValue("SELECT GrpNo FROM Depts WHERE DptNo=22").AsI4(), 3);
  EXPECT_EQ(c.QueryValue("SELECT COUNT(*) FROM Depts WHERE DptNo=21").AsI4(), 1);   // the key column stays
  EXPECT_NE(File("UPDSQL/NOW/QuilDepts.SQL").find("WHERE DptNo=22"), std::string::npos);
  // Another band: nothing, no message.
  grid.selectedBand = 1;
  prompter.boxes.clear();
  frame->ToolDo("ID_PasteRow");
  EXPECT_TRUE(prompter.boxes.empty());
  // Cells through the clipboard.
  grid.selectedBand = 0;
  grid.selectedBookmark = 1;
  // Columns count from 0, so 2 is Name after DptNo and GrpNo.
  grid.activeColumn = 2;
  frame->ToolDo("ID_Copy");
  EXPECT_EQ(forms.ClipboardText(), "Source");
  forms.SetClipboardText("Pasted");
  grid.selectedBookmark = 2;
  // Pasting a cell stores it at once; no separate save is needed.
  frame->ToolDo("ID_Paste");
  EXPECT_EQ(c.QueryValue("SELECT Name FROM Depts WHERE DptNo=22").AsText(), "Pasted");
  // A new list clears the copy.
  frame->ToolDo("ID_Departments");
  grid.selectedBand = 0;
  grid.selectedBookmark = 2;
  prompter.boxes.clear();
  frame->ToolDo("ID_PasteRow");
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"You must first copy a row to be pasted"});
}

// A two-level list: parents P with their entries E as the child band.
class RecordingAdapter : public clsDBTable {
 public:
  // The log is held by reference, so parent and child adapters write into one list and their order
  // can be compared.
  explicit RecordingAdapter(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  clsDBTable* childAdapter = nullptr;
  std::string source;
  int tips = 0;
  std::string ClassName() const override { return name_; }
  // Null by default, which makes a one-band list; a test sets it to give the second band its own
  // adapter.
  clsDBTable* child() override { return childAdapter; }
  void ListLoad(const brenlo::sql::Variant&) override { Frame()->GridLoad(*this, source, true); }
  // Notes the first two columns of the row, such as "clsParents DetailShow 1/one". A recordset
  // that is closed or past its end counts as a new record.
  void DetailShow(ado::Recordset& rs) override {
    log_.push_back(name_ + " DetailShow " + (rs.IsOpen() && !rs.IsEOF() ? rs.Get(0).AsText() + "/" + rs.Get(1).AsText() : "new"));
  }
  void Hide() override { log_.push_back(name_ + " Hide"); }
  bool ListShowXtra(GridCell* cell, std::string& text) override {
    ++tips;
    text = "tip " + cell->key + "=" + cell->value.AsText();
    return true;
  }
  // Everything is allowed here, so the user's rights cannot influence these tests.
  bool IsAllowed(int) override { return true; }
  int refuseInsert = 0;
  // Any value but 0 in cancel refuses the new row.
  void BeforeInsert(int& cancel) override {
    log_.push_back(name_ + " BeforeInsert");
    cancel = refuseInsert;
  }
  void AfterInsert(GridRow*) override { log_.push_back(name_ + " AfterInsert"); }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

TEST_F(FrameTest, OpeningRowsSwitchesBetweenTheBandsAdapters) {
  Exec("CREATE TABLE P (PNo INT NOT NULL PRIMARY KEY, PName VARCHAR(20) NULL)");
  Exec("CREATE TABLE E (PNo INT NOT NULL, ENo INT NOT NULL, EText VARCHAR(20) NULL)");
  Exec("INSERT INTO P VALUES (1, 'one') INSERT INTO P VALUES (2, 'two')");
  Exec("INSERT INTO E VALUES (1, 1, 'a') INSERT INTO E VALUES (1, 2, 'b') INSERT INTO E VALUES (2, 1, 'c')");
  std::vector<std::string> log;
  RecordingAdapter entries("clsEntries", log);
  auto list = std::make_unique<RecordingAdapter>("clsParents", log);
  list->childAdapter = &entries;
  // Each row of P carries its entries of E as a chapter, which is what gives the grid two bands.
  // Both parts are ordered so that the bookmarks below name known rows.
  list->source = "SHAPE {SELECT * FROM P ORDER BY PNo} APPEND ({SELECT * FROM E ORDER BY ENo} RELATE PNo TO PNo) AS Chapter1";
  // The adapter moves into the frame, so a plain pointer is kept for the checks while the list
  // stays open.
  RecordingAdapter* parents = list.get();
  ASSERT_TRUE(frame->OpenTable(std::move(list), Variant::FromText("")));
  ASSERT_EQ(grid.BandCount(), 2);
  frame->OpenSelectedRow();                      // nothing selected: nothing
  EXPECT_TRUE(log.empty());
  grid.selectedBand = 0;
  grid.selectedBookmark = 1;
  frame->OpenSelectedRow();
  EXPECT_EQ(log.back(), "clsParents DetailShow 1/one");
  EXPECT_EQ(frame->ParentKey.AsI4(), 1);
  grid.selectedBand = 1;
  // Bookmarks of the second band count within the open parent's chapter: the second entry of
  // parent 1 is shown as 1/2.
  grid.selectedBookmark = 2;
  frame->OpenSelectedRow();
  // The adapter of the band being left hides before the other one shows its record, so two detail
  // forms never stand over each other.
  EXPECT_EQ(log[log.size() - 2], "clsParents Hide");
  EXPECT_EQ(log.back(), "clsEntries DetailShow 1/2");
  EXPECT_EQ(frame->isLevel, 1);
  EXPECT_EQ(CurrentTable(), &entries);
  // The change of the current table does not lose the parent's adapter: it can still be reached by
  // its level.
  EXPECT_EQ(frame->AdapterForLevel(0), parents);
  grid.selectedBand = 0;
  grid.selectedBookmark = 2;
  frame->OpenSelectedRow();
  EXPECT_EQ(log[log.size() - 2], "clsEntries Hide");
  EXPECT_EQ(log.back(), "clsParents DetailShow 2/two");
  EXPECT_EQ(frame->isLevel, 0);
  frame->ToolDo("ID_NewRow");
  EXPECT_EQ(log.back(), "clsParents DetailShow new");
  // Batch mode opens nothing.
  frame->BatchMode = true;
  size_t n = log.size();
  frame->OpenSelectedRow();
  EXPECT_EQ(log.size(), n);
  frame->BatchMode = false;
  // Tips: asked once per row and column.
  std::string tip;
  EXPECT_TRUE(frame->CellTip(0, 1, 1, tip));
  EXPECT_EQ(tip, "tip PName=one");
  // The same row and column again gives no tip and does not ask the adapter. Another column or
  // another row asks anew, which makes 3 questions for 4 calls.
  EXPECT_FALSE(frame->CellTip(0, 1, 1, tip));
  EXPECT_TRUE(frame->CellTip(0, 1, 0, tip));
  EXPECT_TRUE(frame->CellTip(0, 2, 0, tip));
  EXPECT_EQ(parents->tips, 3);
}

// A list's connection serves the next list opened from the same string, as a new one would: settled,
// without the errors of the list before, on the session's database and seeing the rows as they are.
TEST_F(FrameTest, ANewListTakesTheConnectionOfTheListBeforeWhenItIsSettled) {
  frame->ToolDo("ID_Departments");
  // Holding the connection keeps its address from being given to a new one, so the pointer
  // comparisons below are meaningful.
  std::shared_ptr<ado::Connection> first = frame->Adodc1.Recordset()->ActiveConnection()->weak_from_this().lock();
  ASSERT_NE(first, nullptr);
  // The failing query is intended: it leaves errors behind, and the next line moves the connection
  // to another database. Both must be gone when the next list uses it.
  EXPECT_THROW(first->Execute("SELECT Nothing FROM Depts"), brenlo::sql::SqlError);
  ASSERT_FALSE(first->Sql().Errors().empty());
  first->SetDefaultDatabase("BRENLOQUIL");
  Exec("INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (31, 0, 'Later')");
  frame->ToolDo("ID_ClearAll");
  frame->ToolDo("ID_Departments");
  auto list = frame->Adodc1.Recordset();
  EXPECT_EQ(list->ActiveConnection(), first.get());
  EXPECT_TRUE(first->Sql().Errors().empty());
  EXPECT_EQ(first->DefaultDatabase(), db->Name());
  // The row was added while the first list was open, so finding it proves that the rows were read
  // anew.
  EXPECT_TRUE(list->Find("DptNo = 31"));
  // A transaction open on it, a list on the session's own connection, or a list from another string:
  // the next list takes a connection of its own.
  first->Sql().BeginTrans();
  frame->ToolDo("ID_Departments");
  EXPECT_NE(frame->Adodc1.Recordset()->ActiveConnection(), first.get());
  first->Sql().RollbackTrans();
  auto onShared = std::make_shared<ado::Recordset>();
  onShared->Open("SELECT * FROM Depts", *Module1().SharedConnection);
  // The session's own connection must not be taken over by a list, so the next list has to open
  // another.
  frame->Adodc1.SetRecordset(onShared);
  frame->ToolDo("ID_Departments");
  EXPECT_NE(frame->Adodc1.Recordset()->ActiveConnection(), Module1().SharedConnection.get());
  std::shared_ptr<ado::Connection> plain = frame->Adodc1.Recordset()->ActiveConnection()->weak_from_this().lock();
  std::vector<std::string> log;
  auto shaped = std::make_unique<RecordingAdapter>("clsShaped", log);
  // A shaped list opens its connection from a different string, so the plain one cannot serve it
  // even though it is settled.
  shaped->source = "SHAPE {SELECT * FROM Depts ORDER BY DptNo} APPEND ({SELECT * FROM Groups} RELATE GrpNo TO GrpNo) AS Chapter1";
  ASSERT_TRUE(frame->OpenTable(std::move(shaped), Variant::FromText("")));
  EXPECT_NE(frame->Adodc1.Recordset()->ActiveConnection(), plain.get());
  EXPECT_TRUE(frame->Adodc1.Recordset()->ActiveConnection()->IsShape());
}

TEST_F(FrameTest, RowToolsFollowSelectionBatchModeAndClipboard) {
  class Editable : public clsStandInAdapter {
   public:
    Editable() : clsStandInAdapter({"clsEditable", "Depts", "DptNo", "Departments"}) {}
    bool GridAllowed(int) override { return true; }
  };
  ASSERT_TRUE(frame->OpenTable(std::make_unique<Editable>(), Variant::FromText("")));
  // Choosing the Edit menu is what brings its row tools up to date, so it is chosen again after
  // each change.
  frame->ToolDo("ID_Edit");
  EXPECT_FALSE(frame->tools.Find("ID_CopyRow").enabled);
  EXPECT_FALSE(frame->tools.Find("ID_NewRow").enabled);
  EXPECT_FALSE(frame->tools.Find("ID_Paste").enabled);
  grid.selectedBand = 0;
  grid.selectedBookmark = 1;
  forms.SetClipboardText("x");
  frame->ToolDo("ID_Edit");
  EXPECT_TRUE(frame->tools.Find("ID_CopyRow").enabled);
  EXPECT_TRUE(frame->tools.Find("ID_NewRow").enabled);
  // Text on the clipboard is enough for pasting a cell, but pasting a row needs a row copied
  // before.
  EXPECT_FALSE(frame->tools.Find("ID_PasteRow").enabled);
  EXPECT_TRUE(frame->tools.Find("ID_Paste").enabled);
  frame->ToolDo("ID_CopyRow");
  frame->ToolDo("ID_Edit");
  EXPECT_TRUE(frame->tools.Find("ID_PasteRow").enabled);
  frame->BatchMode = true;
  // The copied row, the selection and the clipboard text are all still there, so batch mode alone
  // switches both tools off.
  frame->UpdateRowTools();
  EXPECT_FALSE(frame->tools.Find("ID_PasteRow").enabled);
  EXPECT_FALSE(frame->tools.Find("ID_Paste").enabled);
}

TEST_F(FrameTest, AnEmptyListStartsANewRowUnlessTheAdapterRefuses) {
  Exec("CREATE TABLE P (PNo INT NOT NULL PRIMARY KEY, PName VARCHAR(20) NULL)");
  for (int refuse : {0, 1}) {
    std::vector<std::string> log;
    auto list = std::make_unique<RecordingAdapter>("clsParents", log);
    list->source = "SELECT * FROM P";
    list->refuseInsert = refuse;
    grid.calls.clear();
    ASSERT_TRUE(frame->OpenTable(std::move(list), Variant::FromText("")));
    const bool started = std::count(grid.calls.begin(), grid.calls.end(), "NewRow") == 1;
    EXPECT_EQ(started, !refuse);
    // AfterInsert follows only when BeforeInsert left cancel at 0; a refusal ends the matter
    // before the grid starts its row.
    const std::vector<std::string> expected =
        refuse ? std::vector<std::string>{"clsParents BeforeInsert"}
               : std::vector<std::string>{"clsParents BeforeInsert", "clsParents AfterInsert"};
    EXPECT_EQ(log, expected);
    // Closed within the pass because the adapter writes to a log that ends with it.
    frame->CloseCurrentTable();
  }
}

// The refresh after a detail form's command, by its TabOp: "new", "delete" and "update2" read the list
// again (so added rows show), "update" reads only the current row again; with two bands "update2", and
// a delete that left no row selected, go back to the parent row that was opened.
TEST_F(FrameTest, RefreshFollowsTheTabOpAndTheBands) {
  Exec("CREATE TABLE P (PNo INT NOT NULL PRIMARY KEY, PName VARCHAR(20) NULL)");
  Exec("CREATE TABLE E (PNo INT NOT NULL, ENo INT NOT NULL, EText VARCHAR(20) NULL)");
  // Each TabOp is tried with one band and with two: reread says whether the whole list is read
  // again, backToParent whether it then returns to the opened parent row.
  const struct {
    const char* op;
    bool shape;
    bool reread;
    bool backToParent;
  } cases[] = {{"new", false, true, false},     {"delete", false, true, false}, {"update2", false, true, false},
               {"update", false, false, false}, {"new", true, true, false},     {"delete", true, true, true},
               {"update2", true, true, true},   {"update", true, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.op) + (c.shape ? " two bands" : " one band"));
    Exec("DELETE FROM P DELETE FROM E");
    Exec("INSERT INTO P VALUES (1, 'one') INSERT INTO P VALUES (2, 'two') INSERT INTO P VALUES (3, 'three')");
    // Only parent 2 has an entry, so a chapter of one row shows which parent is current.
    Exec("INSERT INTO E VALUES (2, 1, 'a')");
    std::vector<std::string> log;
    auto list = std::make_unique<RecordingAdapter>("clsParents", log);
    list->source = c.shape ? "SHAPE {SELECT * FROM P ORDER BY PNo} APPEND ({SELECT * FROM E} RELATE PNo TO PNo) AS Chapter1"
                           : "SELECT * FROM P ORDER BY PNo";
    RecordingAdapter* adapter = list.get();
    ASSERT_TRUE(frame->OpenTable(std::move(list), Variant::FromText("")));
    grid.selectedBand = 0;
    grid.selectedBookmark = 2;
    frame->OpenSelectedRow();                        // the parent bookmark is row 2
    // The list is moved away from the opened row, so a return to row 2 can only come from the
    // refresh.
    frame->Adodc1.Recordset()->SetBookmark(3);
    // Made on another connection behind the open list: the added row shows a full read by the
    // count 4, and the new name shows a read of the current row alone.
    Exec("INSERT INTO P VALUES (4, 'four') UPDATE P SET PName='THREE' WHERE PNo=3");
    adapter->SetTabOp(c.op);
    if (std::string(c.op) == "delete") grid.ClearSelection();   // the deleted row is no longer selected
    frame->RowReShow();
    auto rs = frame->Adodc1.Recordset();
    EXPECT_EQ(rs->RecordCount(), c.reread ? 4 : 3);
    if (c.backToParent) {
      EXPECT_EQ(rs->Bookmark(), 2);
      EXPECT_EQ(frame->Adodc2.Recordset()->RecordCount(), 1);   // the parent's chapter
    }
    if (!c.reread) { EXPECT_EQ(rs->Get("PName").AsText(), "THREE"); }   // the current row read again
    frame->CloseCurrentTable();
    grid.ClearSelection();
  }
}

// The whole menu as the main window loads it, logged off: a line per tool in menu order (ID, caption,
// kind, "disabled"), against the file kept with the tests.
TEST_F(FrameTest, MenusMatchTheGoldenDump) {
  // The state must be logged off before the dump, since it decides which tools carry the
  // "disabled" mark.
  db->Logout();
  frame->DB_LogOnOff(false);
  std::string dump;
  for (const std::string& line : DumpMenus(frame->tools)) dump += line + "\n";
  // Read as binary so that line ends are compared just as they stand in the file.
  std::ifstream in(std::string(BRENLO_SOURCE_DIR) + "/manager/shell/tests/golden/Menus.txt", std::ios::binary);
  const std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that cannot be opened reads as empty text, and stopping here tells that apart from a
  // changed menu.
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(dump, golden);
}

}  // namespace
}  // namespace brenlo::manager::test
