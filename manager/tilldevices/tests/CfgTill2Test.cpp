// The second part of the till settings editor over a till's row: the proxy state, the value lists
// storing values (a value without an entry kept), the void-receipt buttons and their one script block,
// the tab asked for once, and a till neither added nor deleted here.
#include "manager/tilldevices/frmCfgTill2.h"

#include "manager/shell/tests/ManagerSupport.h"
#include "manager/tillconfig/clsCfgTill.h"

namespace brenlo::manager::test {
namespace {

// Each test puts a fresh row for till 2 into CfgTills, opens the editor on it through the frame
// and works the controls as a user would. Results are then read back by SQL, from the controls or
// from the change script QuilCfgTill.SQL. CommandClick(1) is Update, so an edit reaches the row
// only after it.
class CfgTill2Test : public FrameSessionTest {
 protected:
  // Deleting and inserting the row first puts every column not named back to its default, whatever
  // an earlier call left. The argument is the SET list of an UPDATE, such as "ScanPort=12,
  // iButtonPort=-2"; an empty one skips the statement, which would be invalid SQL without a
  // column.
  frmCfgTill2Form& Show(const std::string& columns) {
    Exec("DELETE FROM CfgTills WHERE TillNo=2");
    Exec("INSERT INTO CfgTills (TillNo) VALUES (2)");
    if (!columns.empty()) Exec("UPDATE CfgTills SET " + columns + " WHERE TillNo=2");
    clsCfgTill& a = Open<clsCfgTill>("ID_CfgTill2", "2");
    // Both parts are served by clsCfgTill, so the part number is what tells that Form() is a
    // frmCfgTill2Form, as the cast below needs.
    EXPECT_EQ(a.Part(), 2);
    return *static_cast<frmCfgTill2Form*>(a.Form());
  }
};

TEST_F(CfgTill2Test, ProxyTillDisablesTheDevicesAndReasonsOnly) {
  for (int proxy : {1, 0}) {
    frmCfgTill2Form& f = Show("ProxyTill=" + std::to_string(proxy));
    const bool enabled = proxy == 0;
    for (BoundControl* c : {&f.dcDrawers, &f.dcScanPort, &f.dciButtonPort, &f.dcDisplay, &f.dcMSRType,
                            &f.txtEFTTerminalIPA, &f.chkBeepEnable, &f.chkBioFPLogon, &f.txtBeepPitch})
      EXPECT_EQ(c->enabled, enabled) << c->name << " proxy " << proxy;
    for (BoundControl* c : f.chkReason) EXPECT_EQ(c->enabled, enabled) << c->name << c->index << " proxy " << proxy;
    // These stay usable on a proxy till as well, which catches a rule that disables too much.
    for (BoundControl* c : {&f.txtDrawerWarnTime, &f.txtDrawerWaitCloseTime, &f.txtEftTerminalCOMPort,
                            &f.dcSmartCardReaderType, &f.chkSmartcardLogon, &f.chkSmartCardLoyaltyEnable,
                            &f.chkPrintVoidTrx, &f.cmdPrintVoidAll})
      EXPECT_TRUE(c->enabled) << c->name << " proxy " << proxy;
    // New (0), Delete (2), the name and the proxy mark itself are locked for either value of
    // ProxyTill.
    for (BoundControl* c : {f.cmdCommands[0], f.cmdCommands[2], &f.txtName, &f.chkProxyTill})
      EXPECT_FALSE(c->enabled) << c->name << " proxy " << proxy;
    // Closed before the next pass, since Show deletes the row this editor stands on.
    frame->CloseCurrentTable();
  }
}

TEST_F(CfgTill2Test, ListsStoreValuesAndKeepAValueWithoutEntry) {
  frmCfgTill2Form& f = Show("ScanPort=12, iButtonPort=-2, SmartCardReaderType=-1");
  EXPECT_EQ(f.dcScanPort.text, "") << "12 has no entry";
  EXPECT_EQ(f.dciButtonPort.text, "MSR integrated");
  EXPECT_EQ(f.dcSmartCardReaderType.text, "Multi");
  // The -1 expected here is Find's answer for "no such entry", not the stored value -1, which is
  // Wedge in this same list.
  EXPECT_EQ(f.dcScanPort.list->Find(ado::Variant::FromI4(-2)), -1) << "MSR integrated is the iButton list's only";
  // Changing another column gives Update something to write, so the save shows that the 12
  // survives although the list displays nothing for it.
  f.txtBeepPitch.UserText("2500");
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT ScanPort || '|' || BeepPitch FROM CfgTills WHERE TillNo=2"), "12|2500");
  const struct { BoundControl* list; const char* entry; const char* column; const char* stored; } picks[] = {
      {&f.dcScanPort, "Wedge", "ScanPort", "-1"},
      {&f.dciButtonPort, "Wedge", "iButtonPort", "-1"},
      {&f.dciButtonPort, "COM3", "iButtonPort", "3"},
      {&f.dcDrawers, "Two", "Drawers", "2"},
      {&f.dcSmartCardReaderType, "Secugen Hamster Pro Duo", "SmartCardReaderType", "2"},
  };
  for (const auto& p : picks) {
    int entry = -1;
    // UserPick takes a position in the list, not the stored value, so the entry is looked up by
    // its text first.
    for (int i = 0; i < p.list->list->Count(); ++i)
      if (p.list->list->Text(i) == p.entry) entry = i;
    ASSERT_GE(entry, 0) << p.entry;
    p.list->UserPick(entry);
    f.CommandClick(1);
    EXPECT_EQ(Q(std::string("SELECT ") + p.column + " FROM CfgTills WHERE TillNo=2"), p.stored) << p.entry;
  }
}

TEST_F(CfgTill2Test, SetAllAndClearAllWriteTheThreeVoidColumnsInOneBlock) {
  frmCfgTill2Form& f = Show("");
  f.cmdPrintVoidAll.UserPress();
  EXPECT_EQ(f.chkPrintVoidTrx.value + f.chkPrintVoidBefore.value + f.chkPrintVoidAfter.value, 3);
  f.CommandClick(1);
  // Comparing with 0 turns any non-zero true value into 1, so three set columns read "111".
  EXPECT_EQ(Q("SELECT (PrintVoidTrx<>0) || (PrintVoidBefore<>0) || (PrintVoidAfter<>0) FROM CfgTills WHERE TillNo=2"), "111");
  std::string script = Script("QuilCfgTill.SQL");
  EXPECT_NE(script.find("UPDATE CfgTills SET\r\n[PrintVoidTrx]=1,[PrintVoidAfter]=1,[PrintVoidBefore]=1\r\n WHERE TillNo=2\r\n--->GO\r\n"),
            std::string::npos) << script;
  f.cmdPrintVoidNone.UserPress();
  f.CommandClick(1);
  EXPECT_EQ(Q("SELECT (PrintVoidTrx<>0) || (PrintVoidBefore<>0) || (PrintVoidAfter<>0) FROM CfgTills WHERE TillNo=2"), "000");
  // A save with nothing changed adds no statement.
  const size_t blocks = Script("QuilCfgTill.SQL").size();
  f.CommandClick(1);
  EXPECT_EQ(Script("QuilCfgTill.SQL").size(), blocks);
}

TEST_F(CfgTill2Test, TheTabAskedForOpensOnceAndTheReasonsGoByIndex) {
  // Set before Show because the form takes the tab while opening and empties the request.
  frame->UseTab = "Specials";
  frmCfgTill2Form& f = Show("ReasonRefund=1");
  EXPECT_EQ(f.currentPage, 1);
  EXPECT_EQ(frame->UseTab, "");
  EXPECT_EQ(f.chkReason[1]->value, 1) << "index 1 is Refunds";
  EXPECT_EQ(f.chkReason[3]->value, 0);
  f.chkReason[7]->UserClick(1);
  f.CommandClick(1);
  // Refund was set in the row, no-sale follows the click on index 7, and void was never touched:
  // "110".
  EXPECT_EQ(Q("SELECT (ReasonNoSale<>0) || (ReasonRefund<>0) || (ReasonVoid<>0) FROM CfgTills WHERE TillNo=2"), "110");
  // New and Delete do nothing here.
  const std::string tills = Q("SELECT COUNT(*) FROM CfgTills");
  f.RunCommand("new");
  f.RunCommand("delete");
  EXPECT_EQ(Q("SELECT COUNT(*) FROM CfgTills"), tills);
}

TEST_F(CfgTill2Test, TheSwitchBetweenThePartsKeepsTheTillAndTheListRow) {
  Exec("DELETE FROM CfgTills WHERE TillNo=3");
  Exec("INSERT INTO CfgTills (TillNo) VALUES (3)");
  frmCfgTill2Form& f = Show("");
  int band = 0;
  long row = 0;
  // The row selected now is the reference for both switches below.
  ASSERT_TRUE(frame->Grid().SelectedRow(band, row));
  // Unsaved changes are asked about once, on the way out.
  f.chkPrintVoidTrx.UserClick(1);
  prompter.boxes.clear();
  prompter.answers = {IDYES};
  f.SwitchToPart1("");
  EXPECT_EQ(prompter.boxes, std::vector<std::string>{"Save changes?"});
  EXPECT_NE(Q("SELECT PrintVoidTrx FROM CfgTills WHERE TillNo=2"), "0") << "saved on Yes";
  // The switch has replaced part 2, so the frame is asked for its current table and f is no longer
  // used.
  auto* part1 = dynamic_cast<clsCfgTill*>(frame->Current());
  ASSERT_NE(part1, nullptr);
  EXPECT_EQ(part1->Part(), 1);
  EXPECT_NE(std::find(frame->calls.begin(), frame->calls.end(), "DetailShow clsCfgTill part 1 2"), frame->calls.end());
  EXPECT_EQ(frame->SelectedRow, row);
  long now = 0;
  ASSERT_TRUE(frame->Grid().SelectedRow(band, now));
  EXPECT_EQ(now, row) << "the list keeps the till's row";
  // Part 1 hands its row over (a clone on the till) with a tab to open on.
  ASSERT_NE(frame->Adodc1.Recordset(), nullptr);
  // A clone has its own position, so moving it to the till's row leaves the list's recordset where
  // it was.
  std::shared_ptr<ado::Recordset> clone = frame->Adodc1.Recordset()->Clone();
  clone->SetBookmark(row);
  frame->rsCfgTill = clone;
  frame->UseTab = "Specials";
  frame->ToolDo("ID_CfgTill2Switch");
  auto* part2 = dynamic_cast<clsCfgTill*>(frame->Current());
  ASSERT_NE(part2, nullptr);
  ASSERT_NE(part2->Form(), nullptr);
  auto& g = *static_cast<frmCfgTill2Form*>(part2->Form());
  EXPECT_EQ(g.tillNo, 2);
  // The mark saved by the Yes above comes back through the row handed over.
  EXPECT_EQ(g.chkPrintVoidTrx.value, 1);
  EXPECT_EQ(g.currentPage, 1);
  EXPECT_EQ(frame->UseTab, "");
  EXPECT_EQ(frame->rsCfgTill, nullptr);
  ASSERT_TRUE(frame->Grid().SelectedRow(band, now));
  EXPECT_EQ(now, row);
}

}  // namespace
}  // namespace brenlo::manager::test
