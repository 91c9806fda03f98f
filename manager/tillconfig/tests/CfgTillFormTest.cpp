// The first part of the till settings editor over a till's row: the loading flag, the commands and
// the save question, printer assignments, option and consolidation bits, the proxy lock list, drawer
// export, loyalty schemes, messages, audit and log options, the gratuity stepper, the value lists
// and the card-payment tab.
#include "manager/tillconfig/frmCfgTill.h"

#include "manager/shell/core/Module1.h"
#include "manager/shell/tests/ManagerSupport.h"
#include "manager/sysconfig/SysConfigFamily.h"
#include "manager/tillconfig/clsCfgTill.h"

namespace brenlo::manager::test {
namespace {

using ado::Variant;

// Fixture that drives the settings window over a real row of CfgTills and checks what each layer
// then holds. Show rebuilds till 2 by SQL and opens it, the tests act through the boxes' User...
// calls and RunCommand, and the result is read from the box, from the form's row (Held) or from
// the table (Stored, Q). An edit reaches the row at once but the table only on a save, so the
// choice of reader matters. Questions are answered by filling the prompter before the action that
// asks. A test that calls Show again closes the current table first.
class CfgTillFormTest : public FrameSessionTest {
 protected:
  // Till 2 with the columns set, shown in part 1.
  frmCfgTillForm& Show(const std::string& columns) {
    // The row is deleted and inserted afresh so that columns a test does not name hold the table's
    // defaults. Tests count on this: PrcDflt reads 1 in the loading test without being set.
    Exec("DELETE FROM CfgTills WHERE TillNo=2");
    Exec("INSERT INTO CfgTills (TillNo) VALUES (2)");
    if (!columns.empty()) Exec("UPDATE CfgTills SET " + columns + " WHERE TillNo=2");
    // The row is changed before the window opens, because the window fills its boxes from what it
    // reads then. The cast in the return relies on part 1 being the part opened.
    clsCfgTill& a = Open<clsCfgTill>("ID_CfgTill", "2");
    EXPECT_EQ(a.Part(), 1);
    return *static_cast<frmCfgTillForm*>(a.Form());
  }
  // A column of the form's row as text; bit columns (read back as -1) as 1 or 0.
  static std::string Held(frmCfgTillForm& f, const std::string& column) {
    // Reads the form's row, so an edit not yet saved is seen here. Only columns of type Bool are
    // turned into 1 or 0; a numeric flag keeps its sign, which is why BillProg can be expected as
    // "-1".
    const ado::Variant v = f.Row()->Get(column);
    if (v.Type() == brenlo::sql::VarType::Bool) return v.AsBool() ? "1" : "0";
    return brenlo::sql::DisplayText(v);
  }
  // Gives the position in the list, which UserPick takes, not the code stored. The text must match
  // exactly, leading blank included (" Last open table"); -1 means no such entry or no list at
  // all.
  static int Entry(const BoundControl& c, const std::string& text) {
    for (int i = 0; c.list && i < c.list->Count(); ++i)
      if (c.list->Text(i) == text) return i;
    return -1;
  }
  // Reads the table through SQL, so a change still pending in the window does not show until it is
  // saved.
  std::string Stored(const std::string& column) { return Q("SELECT " + column + " FROM CfgTills WHERE TillNo=2"); }
};

TEST_F(CfgTillFormTest, GuardedListsWriteNothingWhileLoading) {
  frmCfgTillForm& f = Show("Mode=1, LoggedOffWindow=1, LogSize=16");
  // The fill is over once Show returns, so the flag is raised by hand to put the handlers in the
  // state they have during a fill.
  f.Loading = true;
  f.C("dcMode").UserPick(Entry(f.C("dcMode"), "TABLE TILL"));
  f.C("dcLogSize").UserPick(Entry(f.C("dcLogSize"), "1024K"));
  f.C("txtPrcDflt").UserText("7");
  f.C("dcLoggedOffWindow").UserPick(Entry(f.C("dcLoggedOffWindow"), " Last open table"));
  EXPECT_EQ(Held(f, "Mode"), "1");
  EXPECT_EQ(f.C("dcMode").text, "BAR TILL") << "the box shows the row again";
  EXPECT_EQ(Held(f, "LogSize"), "16");
  EXPECT_EQ(Held(f, "PrcDflt"), "1");
  EXPECT_EQ(Held(f, "LoggedOffWindow"), "2") << "the logged-off display writes even while loading";
  f.Loading = false;
  // The same picks go through once the flag is down, which proves that the flag alone held them
  // back: Mode goes from 1 to 3 and PrcDflt from 1 to 7.
  f.C("dcMode").UserPick(Entry(f.C("dcMode"), "TABLE TILL"));
  f.C("txtPrcDflt").UserText("7");
  EXPECT_EQ(Held(f, "Mode"), "3");
  EXPECT_EQ(Held(f, "PrcDflt"), "7");
}

TEST_F(CfgTillFormTest, CommandsAndTheSaveQuestion) {
  // Till 3 is then inserted as the number in use, and till 6 has to be absent to serve as the free
  // one.
  Exec("DELETE FROM CfgTills WHERE TillNo IN (3, 6)");
  Exec("INSERT INTO CfgTills (TillNo, Name) VALUES (3, 'Bar')");
  frmCfgTillForm& f = Show("Name='Front'");
  // New: a number in use, then none, then a free one.
  prompter.boxes.clear();
  prompter.numbers = {3};
  f.RunCommand("new");
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Till 3 already exists\rBar"});
  prompter.numbers = {0};
  f.RunCommand("new");
  // The list of boxes was not cleared after the refusal of till 3, so a count of one means that
  // the answer 0 added no message.
  EXPECT_EQ(prompter.boxes.size(), 1u) << "0 asks nothing more";
  prompter.numbers = {6};
  f.RunCommand("new");
  EXPECT_EQ(f.C("labTillNo").text, "6");
  // New fills only the form's row. The insert waits for Update, so a new till can still be
  // abandoned without leaving a row behind.
  EXPECT_EQ(Q("SELECT COUNT(*) FROM CfgTills WHERE TillNo=6"), "0") << "nothing written before Update";
  EXPECT_EQ(f.C("txtSSTimer").text, "600") << "the template's values";
  f.RunCommand("update");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM CfgTills WHERE TillNo=6"), "1");
  EXPECT_NE(Script("QuilCfgTill.SQL").find("INSERT CfgTills"), std::string::npos) << Script("QuilCfgTill.SQL");
  // Cancel reads the row back; Restore writes back what was shown.
  frame->CloseCurrentTable();
  // Till 2 is built again so that Restore has a known starting point: Front is what was shown
  // first, and it is what must come back after Saved has been written.
  frmCfgTillForm& g = Show("Name='Front'");
  g.C("txtName").UserText("Changed");
  g.RunCommand("cancel");
  EXPECT_EQ(g.C("txtName").text, "Front");
  g.C("txtName").UserText("Saved");
  g.RunCommand("update");
  EXPECT_EQ(Stored("Name"), "Saved");
  g.RunCommand("restore");
  // Read from the table with no Update in between: Restore itself writes the old values, whereas
  // Cancel above only dropped an edit that had not been saved.
  EXPECT_EQ(Stored("Name"), "Front");
  // Delete answered No keeps the row.
  prompter.answers = {IDNO};
  g.RunCommand("delete");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM CfgTills WHERE TillNo=2"), "1");
  // Another till while this one has changes: Cancel keeps it with its changes.
  g.C("txtName").UserText("Pending");
  // A second recordset standing on till 3 is handed to the open window, which has to settle its
  // pending edit before it may show another row.
  ado::Recordset other;
  other.Open("SELECT * FROM CfgTills WHERE TillNo=3", *Module1().SharedConnection, ado::adOpenStatic, ado::adLockReadOnly);
  prompter.boxes.clear();
  prompter.answers = {IDCANCEL};
  frame->Current()->DetailShow(other);
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Save changes?"});
  EXPECT_EQ(g.C("labTillNo").text, "2");
  // The edit is still in the form's row after Cancel, so the user can go on from where they were;
  // the question neither saved nor dropped it.
  EXPECT_EQ(Held(g, "Name"), "Pending");
}

TEST_F(CfgTillFormTest, ClosingStoresTheUnboundSettingsBeforeTheSaveQuestion) {
  // The two printers disagree on purpose. Were the slip printer derived from the bill printer on
  // every close, 04BILL would turn FFSLIP into 04SLIP; it may follow only when the bill printer
  // was changed in the window.
  frmCfgTillForm& f = Show("PrBil='04BILL', PrSlp='FFSLIP'");
  EXPECT_EQ(Held(f, "PrSlp"), "FFSLIP") << "showing changes nothing";
  // A second edit gives the save question a reason to appear, and 45 characters against a limit of
  // 40 show that the box cuts the text before it reaches the row.
  f.C("txtName").UserText(std::string(45, 'n'));
  EXPECT_EQ(f.C("txtName").text, std::string(40, 'n')) << "the name box holds the column's 40";
  prompter.boxes.clear();
  prompter.answers = {IDYES};
  ASSERT_TRUE(f.Unload());
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Save changes?"});
  EXPECT_EQ(Q("SELECT PrSlp || '|' || Name FROM CfgTills WHERE TillNo=2"), "FFSLIP|" + std::string(40, 'n'))
      << "the bill printer was not changed here: the slip printer stays";
}

// The window saves only what was changed in it, and shows again a row the grid changed: the slip
// printer and the name set in the grid are not written back by a later save of the window.
TEST_F(CfgTillFormTest, TheWindowSavesOnlyItsChangesOverTheGrids) {
  // Both orders are run because a grid change may find the window clean, when it can simply read
  // the row again, or with an edit pending, which must survive that change.
  const struct {
    bool pendingFirst;   // the window's change typed before the grid's
  } cases[] = {{false}, {true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pendingFirst ? "window first" : "grid first");
    frmCfgTillForm& f = Show("Name='Front', PrBil='01BILL', PrSlp='01SLIP', PrcDflt=1");
    if (c.pendingFirst) f.C("txtPrcDflt").UserText("7");
    const long row = frame->FindRowByKey(0, "2");
    ASSERT_GT(row, 0);
    ASSERT_TRUE(frame->GridUpdateCell(0, row, frame->ColumnOfKey(0, "PrSlp"), Variant::FromText("FFSLIP")));
    ASSERT_TRUE(frame->GridUpdateCell(0, frame->FindRowByKey(0, "2"), frame->ColumnOfKey(0, "Name"), Variant::FromText("Bar")));
    if (!c.pendingFirst) {
      EXPECT_EQ(f.C("txtName").text, "Bar") << "the window reads its row again";
      f.C("txtPrcDflt").UserText("7");
    }
    prompter.answers = {IDYES};
    ASSERT_TRUE(f.Unload());
    // The saved row mixes both sources: Bar and FFSLIP from the grid, 7 from the window.
    EXPECT_EQ(Q("SELECT Name || '|' || PrSlp || '|' || PrcDflt FROM CfgTills WHERE TillNo=2"), "Bar|FFSLIP|7");
    const std::string script = Script("QuilCfgTill.SQL");
    // The table alone could look right after a stale write followed by a correction, so the script
    // is searched too: neither value the window first loaded may appear in it.
    EXPECT_EQ(script.find("01SLIP"), std::string::npos) << script;
    EXPECT_EQ(script.find("'Front'"), std::string::npos) << script;
    frame->CloseCurrentTable();
  }
}

// Both buttons must lead to part 2 on the same till. The current table is fetched from the frame
// again after the press, since part 2 is what is then open.
TEST_F(CfgTillFormTest, SwitchToPartTwoOnItsTabOrNone) {
  for (const char* button : {"cmdSwitch", "btnGoto2"}) {
    frmCfgTillForm& f = Show("");
    f.C(button).UserPress();
    auto* part2 = dynamic_cast<clsCfgTill*>(frame->Current());
    ASSERT_NE(part2, nullptr) << button;
    EXPECT_EQ(part2->Part(), 2) << button;
    ASSERT_NE(part2->Form(), nullptr);
    EXPECT_EQ(part2->Form()->Control("labTillNo")->text, "2") << button;
    EXPECT_EQ(frame->UseTab, "") << "the tab request is used once";
    frame->CloseCurrentTable();
  }
}

TEST_F(CfgTillFormTest, LoyaltyAndAttendanceBoxesFollowTheSystemSettings) {
  // The cases vary both settings so that neither can stand in for the other. Loyalty boxes are
  // open for types 1 and 2 only, not for 0 or 3, so a plain test for non-zero would fail on the
  // last case.
  const struct { int loyType, attendance; bool loyalty, attend; } cases[] = {
      {0, 0, false, false}, {1, 1, true, true}, {2, 0, true, false}, {3, 1, false, true}};
  for (const auto& c : cases) {
    // The row must exist before the UPDATE, which would otherwise change nothing and leave the
    // case untested.
    EnsureSystemRow();
    Exec("UPDATE CfgSys SET LoyType=" + std::to_string(c.loyType) + ", AttendanceEnable=" + std::to_string(c.attendance));
    frmCfgTillForm& f = Show("LoyaltyShowAlways=1");
    EXPECT_EQ(f.C("chkLoyaltyShowAlways").enabled, c.loyalty) << c.loyType;
    EXPECT_EQ(f.C("chkLoyaltyShowAlways").value, 1) << "the till's value shown";
    EXPECT_EQ(f.C("chkAttendanceEnable").enabled, c.attend) << c.attendance;
    frame->CloseCurrentTable();
  }
  Exec("DELETE FROM CfgSys");
  EXPECT_FALSE(frmCfgTillForm::SystemAttendanceEnabled()) << "no row";
}

TEST_F(CfgTillFormTest, PrinterAssignmentsAndTheSlipPrinter) {
  // A printer column starts with the till number as two hexadecimal digits, followed by a fixed
  // name: 0A is till 10, 03 is till 3, and FF means no printer. FFKITCHEN4 therefore shows an
  // unticked box and a disabled till box.
  frmCfgTillForm& f = Show("PrRct='0ARECEIPT', PrBil='03BILL', PrSlp='FFSLIP', PrDsp4='FFKITCHEN4'");
  EXPECT_EQ(f.C("chkPr", 0).value, 1);
  EXPECT_EQ(f.C("txtPr", 0).text, "10");
  EXPECT_EQ(f.C("chkPr", 20).value, 0) << "kitchen printer 4 is box 20";
  EXPECT_FALSE(f.C("txtPr", 20).enabled);
  // Unticking writes FF to the column but leaves the number in the till box, so ticking again can
  // rebuild 0A from the 10 still there.
  f.C("chkPr", 0).UserClick(0);
  EXPECT_EQ(Held(f, "PrRct"), "FFRECEIPT");
  EXPECT_FALSE(f.C("txtPr", 0).enabled);
  f.C("chkPr", 0).UserClick(1);
  EXPECT_EQ(Held(f, "PrRct"), "0ARECEIPT") << "the till box still holds 10";
  // An empty box counts as till 0, and 254 (FE) is the highest number that can be told apart from
  // FF.
  const struct { const char* typed; const char* stored; } typed[] = {{"0", "00RECEIPT"}, {"254", "FERECEIPT"}, {"", "00RECEIPT"}};
  for (const auto& t : typed) {
    f.C("txtPr", 0).UserText(t.typed);
    EXPECT_EQ(Held(f, "PrRct"), t.stored) << t.typed;
  }
  // No two hexadecimal digits hold 255 and more (255 is no printer): refused, the column kept.
  prompter.boxes.clear();
  // Each refused value gives one message. The column stays at 00RECEIPT, left by the empty text
  // before, so a refusal does not switch the printer off.
  for (const char* refused : {"255", "300", "-3"}) f.C("txtPr", 0).UserText(refused);
  EXPECT_EQ(Held(f, "PrRct"), "00RECEIPT");
  EXPECT_EQ(prompter.boxes, std::vector<std::string>(3, "Enable receipt: the till number must be 0 to 254"));
  f.C("chkPr", 20).UserClick(1);
  f.C("txtPr", 20).UserText("12");
  EXPECT_EQ(Held(f, "PrDsp4"), "0CKITCHEN4");
  // Update: the slip printer follows the bill printer's till; off with it.
  f.C("txtPr", 2).UserText("6");
  // The slip printer starts as FFSLIP beside 03BILL. Changing the bill printer to till 6 is what
  // makes Update write 06SLIP; the closing test shows the opposite case, where an untouched bill
  // printer leaves it alone.
  f.RunCommand("update");
  EXPECT_EQ(Q("SELECT PrBil || '|' || PrSlp FROM CfgTills WHERE TillNo=2"), "06BILL|06SLIP");
  f.C("chkPr", 2).UserClick(0);
  f.RunCommand("update");
  EXPECT_EQ(Q("SELECT PrBil || '|' || PrSlp FROM CfgTills WHERE TillNo=2"), "FFBILL|FFSLIP");
}

TEST_F(CfgTillFormTest, ConsolidatedPrintingAndConsolidationBits) {
  // ConsolPrt packs two boxes into one number: box 8 is worth 1 and box 9 is worth 2, so 2 shows
  // only box 9 ticked.
  frmCfgTillForm& f = Show("ConsolPrt=2, ReceiptConsolidation=6, ReceiptType=3, BillType=1, ActTabAuto=1");
  EXPECT_EQ(f.C("chkOptions", 8).value, 0);
  EXPECT_EQ(f.C("chkOptions", 9).value, 1);
  // (box, tick, ConsolPrt after)
  const struct { int box, tick, after; } consol[] = {{8, 1, 3}, {8, 0, 2}, {9, 0, 0}, {9, 1, 2}};
  for (const auto& c : consol) {
    f.C("chkOptions", c.box).UserClick(c.tick);
    EXPECT_EQ(Held(f, "ConsolPrt"), std::to_string(c.after)) << c.box << c.tick;
  }
  // Boxes 0, 1 and 2 are worth 1, 2 and 4. The stored 6 is 2 + 4, hence the first is clear and the
  // other two are ticked.
  EXPECT_EQ(f.C("chkReceiptConsolidation", 0).value, 0);
  EXPECT_EQ(f.C("chkReceiptConsolidation", 1).value, 1);
  EXPECT_EQ(f.C("chkReceiptConsolidation", 2).value, 1);
  // (box, tick, ReceiptConsolidation after): other bits kept.
  const struct { int box, tick, after; } bits[] = {{0, 1, 7}, {1, 0, 5}, {2, 0, 1}, {2, 1, 5}};
  for (const auto& b : bits) {
    f.C("chkReceiptConsolidation", b.box).UserClick(b.tick);
    EXPECT_EQ(Held(f, "ReceiptConsolidation"), std::to_string(b.after)) << b.box << b.tick;
  }
  EXPECT_NE(f.C("labRct").text.find("2 Rump steaks"), std::string::npos) << "food consolidated";
  // A bill row holding code 1 (no entry): an empty box, the grand total alone, boxes disabled.
  EXPECT_EQ(f.C("dcBillType").text, "");
  // The literal is split after the pound sign because a hexadecimal escape takes in every hex
  // digit that follows; written in one piece it would swallow the 37.
  EXPECT_EQ(f.C("labBill").text, "TOTAL:      \xA3" "37.50");
  EXPECT_FALSE(f.C("chkBillConsolidation", 0).enabled);
  // A summary layout has no lines to consolidate, so the boxes are disabled, yet the bits remain
  // in the row and return to use when an itemized layout is chosen.
  f.C("dcReceiptType").UserPick(Entry(f.C("dcReceiptType"), "Summary totals only"));
  EXPECT_EQ(Held(f, "ReceiptType"), "2");
  EXPECT_FALSE(f.C("chkReceiptConsolidation", 1).enabled);
  EXPECT_EQ(f.C("chkReceiptConsolidation", 0).value, 1) << "ticks kept";
  // The active-table modes: the one ticked last wins.
  f.C("chkOptions", 30).UserClick(1);
  EXPECT_EQ(Held(f, "ActTabAuto") + Held(f, "ActTabAuto2"), "01");
  EXPECT_EQ(f.C("chkOptions", 13).value, 0);
  f.C("chkOptions", 30).UserClick(0);
  EXPECT_EQ(Held(f, "ActTabAuto"), "0") << "clearing touches nothing else";
  // Use Covers enables compulsory without touching it.
  f.C("chkOptions", 15).UserClick(0);
  EXPECT_FALSE(f.C("chkCoversCompulsory").enabled);
  f.C("chkOptions", 15).UserClick(1);
  EXPECT_TRUE(f.C("chkCoversCompulsory").enabled);
}

TEST_F(CfgTillFormTest, ProxyLockListAndDrawerExport) {
  frmCfgTillForm& f = Show("ProxyTill=1, UseCovers=1, DrawerExportAllow=1");
  // chkCoversCompulsory is in the lock list but has a second rule: with Use Covers ticked it stays
  // open even on a proxy till, so it is checked apart from the rest.
  for (BoundControl* c : f.LockList())
    if (c->name != "chkCoversCompulsory") {
      EXPECT_FALSE(c->enabled) << c->name << c->index;
    }
  EXPECT_TRUE(f.C("chkCoversCompulsory").enabled) << "Use Covers ticked";
  for (const char* open : {"txtName", "txtTblMin", "dcTimePlan", "chkDrawerExportNoDrawer", "txtCashLimitDrawer"})
    EXPECT_TRUE(f.C(open).enabled) << open;
  EXPECT_TRUE(f.C("chkOptions", 4).enabled) << "cash declaration stays open";
  f.C("chkProxyTill").UserClick(0);
  EXPECT_EQ(Held(f, "ProxyTill"), "0");
  for (BoundControl* c : f.LockList()) EXPECT_TRUE(c->enabled) << c->name << c->index;
  frame->CloseCurrentTable();
  // Drawer export on a till that is no proxy: "Print Report:" follows the proxy mark, "No Drawer:" Allow.
  frmCfgTillForm& g = Show("DrawerExportAllow=0, DrawerExportPrint=1, DrawerExportNoDrawer=1");
  // On showing the row, "Print Report:" is open although Allow is 0, because at that point the
  // proxy mark decides. Only a click on Allow ties both boxes to it, which is why the box is open
  // here and closed after the last click below.
  EXPECT_TRUE(g.C("chkDrawerExportPrint").enabled);
  EXPECT_FALSE(g.C("chkDrawerExportNoDrawer").enabled);
  g.C("chkDrawerExportAllow").UserClick(1);
  EXPECT_TRUE(g.C("chkDrawerExportPrint").enabled);
  EXPECT_TRUE(g.C("chkDrawerExportNoDrawer").enabled);
  g.C("chkDrawerExportAllow").UserClick(0);
  EXPECT_FALSE(g.C("chkDrawerExportPrint").enabled);
  EXPECT_FALSE(g.C("chkDrawerExportNoDrawer").enabled);
  EXPECT_EQ(Held(g, "DrawerExportPrint") + Held(g, "DrawerExportNoDrawer"), "11") << "their values kept";
}

TEST_F(CfgTillFormTest, LoyaltySchemesPackedAscendingAtMostTen) {
  // Twelve schemes are made because a till has ten columns for them, so the limit can be passed.
  Exec("DELETE FROM Loyalty5");
  for (int n = 1; n <= 12; ++n)
    Exec("INSERT INTO Loyalty5 (SchemeNo, Name) VALUES (" + std::to_string(n) + ", 'Scheme " + std::to_string(n) + "')");
  // The columns are out of order, and -2 and 40 match no scheme. Only 3 and 7 become ticks; Update
  // then writes 3, 7 and zeros, dropping the two unknown numbers.
  frmCfgTillForm& f = Show("LoySchemeUse1=7, LoySchemeUse2=3, LoySchemeUse3=-2, LoySchemeUse4=40");
  BoundControl& loy = f.C("lvLoy");
  ASSERT_EQ(loy.entries.size(), 12u);
  EXPECT_EQ(loy.entries[2].key, "L3");
  EXPECT_EQ(loy.entries[2].columns, (std::vector<std::string>{"3", "Scheme 3"}));
  std::string ticked;
  for (const CheckListEntry& e : loy.entries) ticked += e.ticked ? '1' : '0';
  EXPECT_EQ(ticked, "001000100000");
  f.RunCommand("update");
  EXPECT_EQ(Q("SELECT LoySchemeUse1 || LoySchemeUse2 || LoySchemeUse3 || LoySchemeUse4 || LoySchemeUse10 FROM CfgTills "
              "WHERE TillNo=2"),
            "37000");
  // Ten are taken; the eleventh is unticked again with the message.
  for (int i = 0; i < 10; ++i) loy.UserTick(i, true);
  prompter.boxes.clear();
  loy.UserTick(10, true);
  EXPECT_FALSE(loy.entries[10].ticked);
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"You may not select more than 10 schemes"});
  f.RunCommand("update");
  EXPECT_EQ(Q("SELECT LoySchemeUse1 || ',' || LoySchemeUse10 FROM CfgTills WHERE TillNo=2"), "1,10");
  loy.SetAllTicks(false);
  f.RunCommand("update");
  EXPECT_EQ(Q("SELECT LoySchemeUse1 + LoySchemeUse5 + LoySchemeUse10 FROM CfgTills WHERE TillNo=2"), "0");
}

TEST_F(CfgTillFormTest, MessageLinesAreCheckedOnEveryChange) {
  frmCfgTillForm& f = Show("");
  BoundControl& box = f.C("txtRMess");
  // Six lines are joined by five line breaks, so the empty box already has the shape of six
  // message columns.
  EXPECT_EQ(box.text, "\r\n\r\n\r\n\r\n\r\n") << "an empty row loads five CR LF";
  const std::string forty(40, 'a');
  box.UserText(forty);
  EXPECT_EQ(Held(f, "RMess1"), forty);
  // The caret is put where typing the 41st character would leave it, so that undoing the text can
  // be seen to move it back to 40.
  box.caret = 41;
  box.UserText(forty + "b");
  EXPECT_EQ(box.text, forty) << "the 41st character is undone";
  EXPECT_EQ(box.caret, 40);
  EXPECT_EQ(Held(f, "RMess1"), forty);
  box.UserText("one\r\ntwo\r\nthree");
  // Joining the third and fourth columns checks two things at once: the third line arrived, and
  // the line after the last one typed is empty.
  EXPECT_EQ(Held(f, "RMess3") + Held(f, "RMess4"), "three");
  box.UserText("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7");
  // The check goes back to the last text accepted, not to an empty box, and the same text must
  // survive the ten-line paste that follows.
  EXPECT_EQ(box.text, "one\r\ntwo\r\nthree") << "a seventh line is undone";
  std::string ten;
  for (int i = 0; i < 10; ++i) ten += "line\r\n";
  box.UserText(ten);
  EXPECT_EQ(box.text, "one\r\ntwo\r\nthree") << "a paste of ten lines is undone";
  box.UserText("a\r\nb\r\n");
  f.RunCommand("update");
  EXPECT_EQ(Q("SELECT RMess1 || '|' || RMess2 || '|' || RMess3 || '|' || RMess6 FROM CfgTills WHERE TillNo=2"), "a|b||");
  f.C("txtBMess").UserText("Thank you");
  EXPECT_EQ(Held(f, "BMess1"), "Thank you");
}

TEST_F(CfgTillFormTest, AuditLogOptionsAndBillMode) {
  // AuditItm=7 is neither level 1 nor 2, so it shows as level 0, button 9.
  frmCfgTillForm& f = Show("AuditItm=7, AuditFnc=2, LogitTrn=2, BillProg=1");
  // The button number does not give the level by a single rule: 5 is level 2 of LogitTrn and 10 is
  // level 1 of AuditItm, but 12 is level 2 of AuditFnc and 15 level 1 of LogitFnc. Changing the
  // order of the buttons means changing this mapping too.
  const struct { int button, selected; } shown[] = {{9, 1}, {12, 1}, {13, 0}, {5, 1}, {3, 0}};
  for (const auto& s : shown) EXPECT_EQ(f.C("optAudLog", s.button).value, s.selected) << s.button;
  EXPECT_EQ(f.C("optBill", 1).value, 1) << "any value but 0 is progressive";
  const struct { int button; const char* column; const char* stored; } clicks[] = {
      {2, "AuditTrn", "2"}, {15, "LogitFnc", "1"}, {10, "AuditItm", "1"}, {7, "LogitItm", "1"}, {6, "LogitItm", "0"}};
  for (const auto& c : clicks) {
    f.C("optAudLog", c.button).UserClick(1);
    EXPECT_EQ(Held(f, c.column), c.stored) << c.button;
  }
  EXPECT_EQ(f.C("optAudLog", 7).value, 0) << "one button of a group";
  f.C("optBill", 0).UserClick(1);
  // Progressive mode is stored as -1 by a click, though a row holding 1 is shown as progressive as
  // well. Code reading the column should compare with 0.
  EXPECT_EQ(Held(f, "BillProg"), "0");
  f.C("optBill", 1).UserClick(1);
  EXPECT_EQ(Held(f, "BillProg"), "-1");
}

TEST_F(CfgTillFormTest, GratuityStepperAndWrittenAtOnceBoxes) {
  // Type 3 is chosen because it both shows and enables the gratuity box, as the card-payment cases
  // further down confirm.
  frmCfgTillForm& f = Show("GratMax=15, EftType=3");
  f.C("udGratMax", 0).UserPress();
  EXPECT_EQ(f.C("txtGratMax").text, "15.1");
  // The step is 0.1. The box shows the short form 15.1 while the row holds two decimals, so the
  // two are compared with different texts.
  EXPECT_EQ(Held(f, "GratMax"), "15.10");
  f.C("txtGratMax").UserText("100");
  // A step that would leave the range 0 to 100 changes nothing at either end.
  f.C("udGratMax", 0).UserPress();
  EXPECT_EQ(f.C("txtGratMax").text, "100");
  f.C("txtGratMax").UserText("0");
  f.C("udGratMax", 1).UserPress();
  EXPECT_EQ(f.C("txtGratMax").text, "0");
  // Spinners step by their own steps; copies refuse 0.
  f.C("txtSSTimer").UserStep(1);
  // One step of the timer adds 60 to its 600, while the covers box stops at 9.
  EXPECT_EQ(Held(f, "SSTimer"), "660");
  f.C("txtSwipeCovers").UserText("9");
  f.C("txtSwipeCovers").UserStep(1);
  EXPECT_EQ(Held(f, "SwipeCovers"), "9");
  f.C("txtKPCopies", 3).UserText("0");
  EXPECT_EQ(f.C("txtKPCopies", 3).text, "");
  f.C("txtKPCopies", 3).UserText("4");
  EXPECT_EQ(f.C("txtKPCopies", 3).text, "4");
  f.C("chkBillPostcode").UserClick(1);
  EXPECT_EQ(Held(f, "BillPostCode"), "1");
}

// Writes a list as code=text pairs joined by bars, so that one comparison covers the codes, the
// texts with their blanks, and the order. A box without a list gives an empty string.
std::string Rows(const BoundControl& c) {
  std::string rows;
  for (int i = 0; c.list && i < c.list->Count(); ++i) {
    if (i) rows += '|';
    rows += brenlo::sql::DisplayText(c.list->Code(i));
    rows += '=';
    rows += c.list->Text(i);
  }
  return rows;
}

TEST_F(CfgTillFormTest, ValueListsOfferTheirRowsInOrderAndStoreTheCode) {
  // Lists read from tables are cut down to known rows, otherwise their text would depend on what
  // the test database holds.
  Exec("DELETE FROM ScreenModes");
  Exec("INSERT INTO ScreenModes (ScrnNo, Description) VALUES (2, 'Bar')");
  Exec("DELETE FROM TimePlans");
  Exec("INSERT INTO TimePlans (PlanNo, Name) VALUES (4, 'Happy')");
  Exec("DELETE FROM Macros");
  Exec("INSERT INTO Macros (MacNo, Description) VALUES (5, 'Start')");
  Exec("DELETE FROM SysValues WHERE FieldName='TextScheme'");
  Exec("INSERT INTO SysValues (FieldName, FieldIndex, sValue) VALUES ('TextScheme', 0, 'Plain')");
  Exec("INSERT INTO SysValues (FieldName, FieldIndex, sValue) VALUES ('TextScheme', 3, 'Large')");
  // Neither -1 for CustOnKP nor 2 for VatRct has an entry in its list, which gives the empty-box
  // case below.
  frmCfgTillForm& f = Show("CustOnKP=-1, VatRct=2");
  // The order is part of what is checked and is not by code everywhere: dcPluEANOnReceipt runs 0,
  // 5, 1, 7, 3, and dcKPProfile puts -1 last.
  const struct { const char* list; const char* rows; } lists[] = {
      {"dcMode", "1=BAR TILL|2=BAR&TABLE TILL|3=TABLE TILL|4=CHECKOUT TILL"},
      {"dcLogSize", "0=No limit|16=16K|64=64K|256=256K|1024=1024K"},
      {"dcScrnNo", "2= 2 Bar"},
      {"dcTimePlan", "0=None|4= 4 Happy"},
      {"dcXChange", "0=Always offer|1=Not on domestic tender|2=Never, domestic change only"},
      {"dcAltText", "0=None|1=Simple (texts)|2=Secondary (graphical)"},
      {"dcRctUnitPrice", "0=No|1=Open price items|2=All items"},
      {"dcReceiptDiscountSummary", "0=None|1=Item discounts only|2=Total discounts"},
      {"dcBillDiscountSummary", "0=None|1=Item discounts only|2=Total discounts"},
      {"dcPluEANOnReceipt", "0=No|5=PLU as barcode|1=PLU as text|7=EAN as barcode|3=EAN as text"},
      {"dcRctFooterAlign", "0=Left|1=Centre"},
      {"dcReceiptType", "1=Total only|2=Summary totals only|3=Itemized and grouped with summary|4=Itemized and not grouped "
                        "with summary|5=Itemized and grouped no summary|6=Itemized and not grouped no summary"},
      {"dcBillType", "2=Summary totals only|3=Itemized and grouped with summary|4=Itemized and not grouped with summary|"
                     "5=Itemized and grouped no summary|6=Itemized and not grouped no summary"},
      {"dcPrinter", "1=Report|2=Receipt|3=Bill|4=Voucher"},
      {"dcTextSchemeNo", "0= Plain|3= 3 Large"},
      {"dcKPProfile", "0=Legacy|1=Standard|2=Long description|3=Long, tall description|4=short; long description|"
                      "5=short; short description|-1=External definition"},
      {"dcCustOnKP", "0=None|1=Name only (top)|2=Address only (top)|3=Name & Address (top)|4=Name only (bottom)|"
                     "5=Address only (bottom)|6=Name & Address (bottom)"},
      {"dcPLULearningMode", "0= Off|1= Description from Dept.|2= Description entry"},
      {"dcPLUEditMode", "0= Off|1= Enabled"},
      {"dcKPSuspendMode", "0= Immediate print|1= Start as held|2= Print after payment"},
      {"dcVatRct", "0= No|1= Standard|3= Include 0% VAT"},
      {"dcCustomerMode", "0= Request only|2= Always ask"},
      {"dcRoomsPromptCustomer", "0= Request only|2= Always ask"},
      {"dcTable0Macro", "0=- None -|5=5   Start"},
      {"dcTableNewMacro", "0=- None -|5=5   Start"},
      {"dcOpenTableDisplayMode", "0= Current Server|1= First Server|2= Last Server|3= Customer"},
      {"dcBillCustInfoPos", "0=Top|1=Bottom"},
      {"dcReceiptCustInfoPos", "0=Top|1=Bottom"},
      {"dcLoggedOffWindow", "0= None|1= Last paid order|2= Last open table"},
  };
  for (const auto& l : lists) EXPECT_EQ(Rows(f.C(l.list)), l.rows) << l.list;
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(Rows(f.C("dcKPLayout", i)), "0=Normal|1=Consolidated|2=By Seat|3=By Course/Seat");
  // Values without a row show an empty box and stay.
  EXPECT_EQ(f.C("dcCustOnKP").text, "");
  EXPECT_EQ(f.C("dcVatRct").text, "");
  EXPECT_EQ(f.C("dcKPSuspendMode").text, " Immediate print");
  // An index of -1 names a box that stands alone. The column is listed beside it because it can
  // differ from the box's name: dcScrnNo writes KbNo and dcPrinter writes AttendancePrinter.
  const struct { const char* list; int index; const char* entry; const char* column; const char* stored; } picks[] = {
      {"dcPluEANOnReceipt", -1, "EAN as text", "PluEanOnReceipt", "3"},
      {"dcPluEANOnReceipt", -1, "PLU as barcode", "PluEanOnReceipt", "5"},
      {"dcLogSize", -1, "No limit", "LogSize", "0"},
      {"dcScrnNo", -1, " 2 Bar", "KbNo", "2"},
      {"dcPrinter", -1, "Voucher", "AttendancePrinter", "4"},
      {"dcKPProfile", -1, "External definition", "KPProfile", "-1"},
      {"dcVatRct", -1, " Include 0% VAT", "VatRct", "3"},
      {"dcRoomsPromptCustomer", -1, " Always ask", "RoomsPromptCustomer", "2"},
      {"dcTable0Macro", -1, "5   Start", "Table0Macro", "5"},
      {"dcTableNewMacro", -1, "- None -", "TableNewMacro", "0"},
      {"dcBillDiscountSummary", -1, "Total discounts", "BillDiscountSummaryType", "2"},
      {"dcKPLayout", 4, "By Seat", "KPLayout4", "2"},
  };
  for (const auto& p : picks) {
    BoundControl& c = f.C(p.list, p.index);
    c.UserPick(Entry(c, p.entry));
    EXPECT_EQ(Held(f, p.column), p.stored) << p.list << " " << p.entry;
  }
  // The picks must not spill over: layouts 3 and 5 stay 0 beside the changed layout 4, and the
  // receipt's discount summary stays 1 although the bill's was set to 2.
  EXPECT_EQ(Held(f, "KPLayout3") + Held(f, "KPLayout5") + Held(f, "ReceiptDiscountSummaryType"), "001");
}

TEST_F(CfgTillFormTest, CardPaymentTabShowsWhatTheTypeNeeds) {
  // (type, folder stored, Ocius II, Commidea, port, folder, cashback shown, gratuity enabled, folder shown)
  const struct { int type; const char* folder; bool ociusII, commidea, port, folderShown, cashback, gratuity; const char* box; } cases[] = {
      {2, "", false, true, false, true, false, true, "C:\\YESPAY\\DATA "},
      {2, "D:\\PAY", false, true, false, true, false, true, "D:\\PAY"},
      {6, "", false, true, false, true, false, true, "G:\\SOFTEFT\\DATA"},
      {7, "", false, true, true, false, true, false, ""},
      {9, "", true, false, false, false, false, false, ""},
      {-1, "", false, false, false, false, false, false, ""},
      {3, "", false, true, false, true, true, true, "G:\\SOLVESE"},
  };
  for (const auto& c : cases) {
    frmCfgTillForm& f = Show("EftType=" + std::to_string(c.type) + ", EftReq='" + c.folder + "'");
    EXPECT_EQ(f.C("framOciusII").visible, c.ociusII) << c.type;
    EXPECT_EQ(f.C("framEftCommidea").visible, c.commidea) << c.type;
    EXPECT_EQ(f.C("txtEftPort").visible, c.port) << c.type;
    EXPECT_EQ(f.C("txtEftReq").visible, c.folderShown) << c.type;
    EXPECT_EQ(f.C("txtEftCashbackMax").visible, c.cashback) << c.type;
    EXPECT_EQ(f.C("txtGratMax").visible, c.cashback) << c.type;
    EXPECT_EQ(f.C("txtGratMax").enabled, c.gratuity) << c.type;
    EXPECT_EQ(f.C("txtEftReq").text, c.box) << c.type;
    frame->CloseCurrentTable();
  }
  frmCfgTillForm& f = Show("EftType=0, EftBillRefType=2");
  EXPECT_EQ(f.C("dcEftBillRefType").text, "Table / Server (T/S)");
  // Picking a type runs the tab's rules as loading does: the code 6 goes into the row and, as no
  // folder is stored, the box takes that type's default.
  f.C("dcEftType").UserPick(Entry(f.C("dcEftType"), "Commidea Ocius"));
  EXPECT_EQ(Held(f, "EftType"), "6");
  EXPECT_EQ(f.C("txtEftReq").text, "G:\\SOFTEFT\\DATA");
  EXPECT_TRUE(f.C("txtEftAccount").enabled);
  f.C("dcEftBillRefType").UserPick(Entry(f.C("dcEftBillRefType"), "Till / Tran no."));
  EXPECT_EQ(Held(f, "EftBillRefType"), "1");
  // dcEftEOD accepts free text, whereas the bill reference column takes whole numbers only, so the
  // same kind of typing is stored here and ignored for the "x" below.
  f.C("dcEftEOD").UserText("NIGHTLY");
  EXPECT_EQ(Held(f, "EftEOD"), "NIGHTLY");
  f.C("dcEftBillRefType").UserText("x");
  EXPECT_EQ(Held(f, "EftBillRefType"), "1") << "no whole number: not written";
}

}  // namespace
}  // namespace brenlo::manager::test
