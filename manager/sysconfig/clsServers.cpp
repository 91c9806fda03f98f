// The servers' editor.
#include "manager/sysconfig/clsServers.h"

#include <set>

#include "db/ScriptText.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/RecordRoutines.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/clsDB.h"
#include "platform/sql/Connection.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

using ado::Variant;

namespace {

// A till's entry in the list: "T" and its number.
std::string TillKey(int32_t till) {
  // Till 12 becomes "T12". TillsChanged and SaveTills get the number back with substr(1), so the
  // prefix must stay exactly one character long.
  std::string key = std::to_string(till);
  key.insert(key.begin(), 'T');
  return key;
}

// Null, empty and unconvertible values all become 0, so a caller cannot tell them from a stored 0.
int32_t AsNumber(const Variant& v) {
  try {
    return v.IsNull() || v.IsEmpty() ? 0 : v.AsI4();
  } catch (const std::exception&) {
    return 0;
  }
}
}  // namespace

frmServerForm::frmServerForm()
    : DetailForm("frmServer", "Servers"),
      labSrvNo(AddLabel("labSrvNo", "Server number:")),
      txtName(AddText("txtName", "Name:", 0)),
      labAuthMsg(AddLabel("labAuthMsg", "")),
      txtPassword(AddText("txtPassword", "Password:", 0)),
      txtAuth(AddText("txtAuth", "Authorisation Level:", 1)),
      dcDrawer(AddCombo("dcDrawer", "Drawer:")),
      dcLogonMacro(AddCombo("dcLogonMacro", "Logon Macro:")),
      chkTrainingMode(AddCheck("chkTrainingMode", "Training Mode Server:")),
      optFlipView{&AddOption("optFlipView", "Right", 0), &AddOption("optFlipView", "Left", 1)},
      optOpenTableMode{&AddOption("optOpenTableMode", "1 touch", 0), &AddOption("optOpenTableMode", "select and order", 1)},
      labServerTills(AddLabel("labServerTills", "")),
      lvServerTills(AddCheckList("lvServerTills", "")),
      cmdSetAllTills(AddButton("cmdSetAllTills", "set all")),
      cmdClearAllTills(AddButton("cmdClearAllTills", "clear all")) {
  width = 6600;
  height = 5200;
  pages = {"General", "Restrictions"};
  for (BoundControl* c : {&txtPassword, &txtAuth, &dcDrawer, &dcLogonMacro, &chkTrainingMode, optFlipView[0],
                          optFlipView[1], optOpenTableMode[0], optOpenTableMode[1]})
    c->page = "General";
  for (BoundControl* c : {&labServerTills, &lvServerTills, &cmdSetAllTills, &cmdClearAllTills}) c->page = "Restrictions";
  AddCommandBar();
  txtPassword.password = true;
  txtAuth.writeThrough = true;
  txtAuth.stepMin = 0;
  txtAuth.stepMax = 9;
  labAuthMsg.foreColor = 255;
  labAuthMsg.visible = false;
  labServerTills.text = "Tills permitted";
  // The widths are fractions: 10/60 and 49/60 make 59/60, just under the whole.
  lvServerTills.headers = {{"No.", 1.0 / 6}, {"Name", 49.0 / 60}};
  // The index is captured by value, so each button keeps its own. Button 0 stores FlipView false
  // or OpenTableMode 1, button 1 stores true or 2; ShowPrefsAndTills reads the same coding back.
  for (int i = 0; i < 2; ++i) {
    optFlipView[i]->onClick = [this, i] {
      OptionClicked(optFlipView, i, "FlipView", Variant::FromBool(true), Variant::FromBool(false));
    };
    optOpenTableMode[i]->onClick = [this, i] {
      OptionClicked(optOpenTableMode, i, "OpenTableMode", Variant::FromI4(2), Variant::FromI4(1));
    };
  }
  cmdSetAllTills.onClick = [this] { lvServerTills.SetAllTicks(true); };
  cmdClearAllTills.onClick = [this] { lvServerTills.SetAllTicks(false); };
}

// Pads the number to five digits by keeping the tail: 42 gives "0000042", then "00042", so the
// name is ServerTills00042. These names are the keys of stored SysValues rows, so another width
// would no longer find them.
std::string frmServerForm::TillsFieldName(int server) {
  const std::string n = "00000" + std::to_string(server);
  return "ServerTills" + n.substr(n.size() - 5);
}

std::string frmServerForm::RowSource(ado::Recordset& rs) {
  srvNo_ = static_cast<int16_t>(rs.Get("SrvNo").AsI4());
  return "SELECT * FROM Servers WHERE SrvNo=" + std::to_string(srvNo_);
}

void frmServerForm::BindControls() {
  binder.Bind(labSrvNo, "SrvNo");
  binder.Bind(txtPassword, "Password");
  binder.Bind(txtName, "Name");
  binder.Bind(txtAuth, "Auth");
  binder.Bind(chkTrainingMode, "TrainingMode");
  dcDrawer.list = ValueList::Fixed("Drawer", "DrawerName", 10, {{0, "None"}, {1, "One"}, {2, "Two"}});
  binder.Bind(dcDrawer, "Drawer");
  // The query's rows follow a fixed first row with the value 0, which stands for no macro. The
  // cast to CHAR(3) pads short numbers with blanks, so the descriptions line up.
  dcLogonMacro.list = ValueList::FirstRowThenQuery(
      std::string("SELECT MacNo, (CAST (MacNo as CHAR(3)) + ' ' + [Description]) As Macro") + " FROM Macros ORDER BY MacNo",
      "MacNo", "Macro", 0, "- None -");
  binder.Bind(dcLogonMacro, "LogonMacro");
}

// Keeps the two buttons exclusive by hand and puts the choice into the current row. These buttons
// are not bound in BindControls, so this is how a click reaches the column; without bound controls
// or a current row only the display changes.
void frmServerForm::OptionClicked(BoundControl* pair[2], int index, const char* column, const Variant& on,
                                  const Variant& off) {
  pair[index]->value = 1;
  pair[1 - index]->value = 0;
  pair[1 - index]->Show();
  if (!pair[0]->enabled) return;
  try {
    if (ado::Recordset* rs = binder.Bound().empty() ? nullptr : Row(); rs && !rs->IsEOF())
      rs->Put(column, index == 1 ? on : off);
  } catch (const std::exception& e) {
    LogPrintf("frmServer %s: %s", column, e.what());
  }
}

// Fills what the binder does not cover: the two option pairs from the row, and the till list from
// the database. SysValues holds only the barred tills, so every entry starts ticked and a stored
// row unticks it; a newly added till is therefore permitted until someone bars it.
void frmServerForm::ShowPrefsAndTills() {
  ado::Recordset* rs = Row();
  bool flip = false;
  int32_t tableMode = 1;
  try {
    if (rs && !rs->IsEOF()) {
      const Variant f = rs->Get("FlipView");
      flip = !f.IsNull() && !f.IsEmpty() && f.AsI8() != 0;
      tableMode = AsNumber(rs->Get("OpenTableMode"));
    }
  } catch (const std::exception& e) {
    LogPrintf("frmServer preferences: %s", e.what());
  }
  optFlipView[0]->value = flip ? 0 : 1;
  optFlipView[1]->value = flip ? 1 : 0;
  // Only 1 selects the first button. Any other stored number, and a null read as 0, shows the
  // second; without a row the default of 1 applies.
  optOpenTableMode[0]->value = tableMode == 1 ? 1 : 0;
  optOpenTableMode[1]->value = tableMode == 1 ? 0 : 1;
  lvServerTills.entries.clear();
  try {
    ado::Recordset tills;
    tills.Open("SELECT TillNo, Name FROM CfgTills WHERE TillNo>0 ORDER BY TillNo", *Module1().SharedConnection,
               ado::adOpenStatic, ado::adLockReadOnly);
    for (; !tills.IsEOF(); tills.MoveNext()) {
      const std::string no = std::to_string(AsNumber(tills.Get(0)));
      lvServerTills.entries.push_back({TillKey(AsNumber(tills.Get(0))), {no, brenlo::text::TrimRight(tills.Get(1).AsText())}, true});
    }
    ado::Recordset barred;
    barred.Open("SELECT FieldIndex FROM SysValues WHERE FieldName='" + TillsFieldName() + "'  ORDER BY FieldIndex",
                *Module1().SharedConnection, ado::adOpenStatic, ado::adLockReadOnly);
    for (; !barred.IsEOF(); barred.MoveNext()) {
      const int i = lvServerTills.FindEntry(TillKey(AsNumber(barred.Get(0))));
      // A barred number that has no till in the list is passed over.
      if (i >= 0) lvServerTills.entries[static_cast<size_t>(i)].ticked = false;
    }
  } catch (const std::exception& e) {
    LogPrintf("frmServer tills: %s", e.what());
  }
  ShowAll();
}

bool frmServerForm::TillsChanged() {
  // The stored rows in one read (the field name is made from the server's number, never typed).
  std::set<int32_t> barred;
  ado::Recordset rows;
  rows.Open("SELECT FieldIndex FROM SysValues WHERE FieldName='" + TillsFieldName() + "'", *Module1().SharedConnection,
            ado::adOpenStatic, ado::adLockReadOnly);
  for (; !rows.IsEOF(); rows.MoveNext()) barred.insert(AsNumber(rows.Get(0)));
  // A ticked till must have no row, an unticked one a row.
  for (const CheckListEntry& e : lvServerTills.entries) {
    long long till = 0;
    if (!brenlo::text::ParseInt(e.key.substr(1), till)) continue;
    // If till 3 has a stored row but is ticked, the left side is false and the tick true, so the
    // list has changed. Stored rows for tills that are not listed do not count as a change.
    if ((barred.count(static_cast<int32_t>(till)) == 0) != e.ticked) return true;
  }
  return false;
}

// While ClosingTable is set the box has no Cancel button, so the answer cannot hold the form open.
int frmServerForm::AskSaveTills() {
  if (!TillsChanged()) return 0;
  return Prompt().Box("Save changes?", (Module1().ClosingTable ? MB_YESNO : MB_YESNOCANCEL) | MB_ICONQUESTION);
}

// Replaces the server's whole set instead of working out differences, in the database and in the
// script alike. With tills 1 to 4 listed and 2 and 4 unticked, the old rows are deleted and rows
// with FieldIndex 2 and 4 are added. The delete must come first, or it would remove the new rows
// too.
void frmServerForm::SaveTills() {
  if (!TillsChanged()) return;
  const std::string name = TillsFieldName();
  ScriptBlock script((Session() ? Session()->SQLTarget() : std::string()) + "\\QuilSysValues.SQL");
  try {
    auto& sql = SharedSql();
    sql.ExecuteBound("DELETE FROM [SysValues] WHERE [FieldName] = ?", {Variant::FromText(name)});
    std::string literal;
    // The database takes the name as a bound parameter, but the script is plain text and needs it
    // written out as a literal.
    AppendScriptLiteral(literal, Variant::FromText(name));
    script.Statement("DELETE FROM [SysValues] WHERE [FieldName] = " + literal);
    std::vector<int32_t> barred;
    for (const CheckListEntry& e : lvServerTills.entries) {
      long long till = 0;
      if (e.ticked || !brenlo::text::ParseInt(e.key.substr(1), till)) continue;
      barred.push_back(static_cast<int32_t>(till));
    }
    for (int32_t till : barred)
      sql.ExecuteBound("INSERT INTO SysValues (FieldName, FieldIndex) VALUES (?, ?)",
                       {Variant::FromText(name), Variant::FromI4(till)});
    for (int32_t till : barred)
      script.Entry(kSysValuesTable, 1, reinterpret_cast<intptr_t>(name.c_str()), till, 0);
  } catch (const std::exception& e) {
    Prompt().Box(e.what(), MB_OK | MB_ICONEXCLAMATION);
  }
}

// Without a session, or when the permission cannot be read, the limit is 0, which leaves only
// servers of level 0 open to change. The form and the grid both take their limit from here.
int16_t frmServerForm::AuthorityLimit() {
  try {
    return Session() ? Session()->GetPermissionIParam("Servers", 1) : int16_t{0};
  } catch (const std::exception& e) {
    LogPrintf("frmServer authority limit: %s", e.what());
    return 0;
  }
}

void frmServerForm::AfterShow() {
  ShowPrefsAndTills();
  int32_t auth = 0;
  if (ado::Recordset* rs = Row(); rs && !rs->IsEOF()) auth = AsNumber(rs->Get("Auth"));
  // A level equal to the limit is allowed: with limit 5, a server of level 5 can be edited and one
  // of level 6 cannot.
  const bool tooHigh = AuthorityLimit() < auth;
  labAuthMsg.text = tooHigh ? "Editing disallowed. Authority level too high." : "";
  labAuthMsg.visible = tooHigh;
  if (cmdCommands[1]) cmdCommands[1]->enabled = !tooHigh;
  ShowAll();
}

int16_t frmServerForm::AskNewServerNo() {
  return AskFreeNumber("Enter Server Number", 4, "SELECT [Name] FROM Servers WHERE SrvNo=?", "Server");
}

void frmServerForm::CmdNew() {
  if (!ConfirmRowSave()) return;
  const int16_t n = AskNewServerNo();
  if (n == 0) return;
  // The number must be set before the tills are shown, because their field name is built from it;
  // otherwise the new server would show the previous one's barred tills.
  srvNo_ = n;
  StartNumberedRow(n, "SrvNo");
  ShowPrefsAndTills();
}

// AfterShow judged the level as it was when the row was shown. This tests the level now in the
// row, which may have been raised since.
bool frmServerForm::UpdateCheck() {
  const int16_t limit = AuthorityLimit();
  ado::Recordset* rs = Row();
  if (rs && !rs->IsEOF() && AsNumber(rs->Get("Auth")) > limit) {
    Prompt().Box("You may not set authority level\r\n higher than " + std::to_string(limit), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  return true;
}

void frmServerForm::AfterUpdate() {
  if (clsDBTable* t = CurrentTable()) t->SetTabOp("update");
  // SaveTills compares with the stored rows itself, so an update that leaves the ticks alone
  // writes nothing to SysValues.
  SaveTills();
}

// The base class goes first, so that the option buttons are then set from the row as it stands
// after the cancel. The list is read again too, which drops unsaved ticks.
void frmServerForm::CmdCancel() {
  DetailForm::CmdCancel();
  ShowPrefsAndTills();
}

void frmServerForm::CmdRestore() {
  DetailForm::CmdRestore();
  ShowPrefsAndTills();
}

// Changed ticks decide the outcome before the row is considered: kAskRow is returned only when
// they match what is stored or could not be compared. A failed comparison is logged and counts as
// no change.
DetailForm::UnloadAnswer frmServerForm::OwnUnloadQuestion() {
  int answer = 0;
  try {
    answer = AskSaveTills();
  } catch (const std::exception& e) {
    LogPrintf("frmServer tills: %s", e.what());
  }
  if (answer == 0) return kAskRow;
  if (answer == IDCANCEL) return kKeepForm;
  if (answer == IDYES) SaveTills();
  // The list shows what is stored again: a later question finds nothing to ask.
  else ShowPrefsAndTills();
  return kCloseNow;
}

clsServers::clsServers() : clsCatalogueAdapter(*FindSysConfigMember("clsServers")) {}

clsServers::~clsServers() { Prompt().PromptUnload(); }

void clsServers::ListLoad(const brenlo::sql::Variant&) {
  EnsureFirstRow("SELECT * FROM Servers", 1);
  // The columns are named one by one, which keeps Password out of the grid. Auth has to stay among
  // them, since WillChangeRecord reads that field and takes a missing one as 0.
  LoadList("SELECT SrvNo, Name, Auth, Drawer, TrainingMode FROM Servers ORDER BY SrvNo");
}

void clsServers::ListViewAdjust() {
  KeepFormInside();
  MainFrame* f = Frame();
  if (!f) return;
  f->GridKeyColumns(0, "SrvNo");
  for (const auto& [key, caption] : {std::pair<const char*, const char*>{"SrvNo", "Server"}, {"Auth", "Authority"}}) {
    try {
      f->GridColumnCaption(0, key, caption);
    } catch (const std::exception&) {
    }
  }
}

// Guards changes and deletions made in the grid, which do not pass through the form's UpdateCheck.
// Both the stored and the new level are tested: with limit 5, lowering a server from 7 to 3 is
// refused for the 7, and raising one from 3 to 7 is refused as well. The cancel status tells ADO
// to drop the operation.
bool clsServers::WillChangeRecord(int reason, long count, int& status, ado::Recordset& rs) {
  if ((reason == ado::adRsnUpdate || reason == ado::adRsnDelete) && status == ado::adStatusOK) {
    int32_t stored = 0, now = 0;
    try {
      const ado::Field& auth = rs.Fields("Auth");
      stored = AsNumber(auth.OriginalValue);
      now = AsNumber(auth.Value);
    } catch (const std::exception&) {
    }
    const int16_t limit = frmServerForm::AuthorityLimit();
    if (stored > limit || now > limit) {
      Prompt().Box("You may not set authority level\r\n higher than " + std::to_string(limit), MB_OK | MB_ICONEXCLAMATION);
      status = ado::adStatusCancel;
      return false;
    }
  }
  return clsCatalogueAdapter::WillChangeRecord(reason, count, status, rs);
}

}  // namespace brenlo::manager
