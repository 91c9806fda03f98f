// The departments' editor.
#include "manager/catalogue/clsDepts.h"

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

// Edits departments one at a time in a form and as rows of the main grid. The form reads one row
// by its group and number, binds its controls to the columns, and reacts to typing: a new number
// goes into the record at once, a specimen product is looked up after a delay. UpdateCheck can
// refuse a save, and AfterUpdate then takes over the saved keys. The adapter loads the list,
// proposes keys for an added row and refuses one without a valid group or name. Both rely on
// ParseWholeNumber, which takes up to 19 digits between blanks, no sign, and leaves out unchanged
// on failure.
bool ParseWholeNumber(const std::string& text, int64_t& out) {
  const std::string t(brenlo::text::TrimBlanks(text));
  if (t.empty() || t.size() > 19) return false;
  long long n = 0;
  for (char c : t)
    if (c < '0' || c > '9') return false;
  if (!brenlo::text::ParseInt(t, n)) return false;
  out = n;
  return true;
}

// The members are references set in the order the header declares them, so that order, not this
// list's, decides the order in which the controls are added.
frmDeptForm::frmDeptForm()
    : DetailForm("frmDept", "Departments"),
      dcDptNo(AddCombo("dcDptNo", "Dept Number:")),
      dcGroup(AddCombo("dcGroup", "Group:")),
      labGrpNo(AddLabel("labGrpNo", "")),
      txtName(AddText("txtName", "Name:", 40)),
      chkQtyDP(AddCheck("chkQtyDP", "Allow fractional quantities")),
      chkValNeg(AddCheck("chkValNeg", "Minus department")),
      chkNonTurnover(AddCheck("chkNonTurnover", "Non-Add")),
      dcTicketsMode(AddCombo("dcTicketsMode", "Tickets")),
      txtTickets(AddText("txtTickets", "copies", 2)),
      txtSpecimenLearnPLU(AddText("txtSpecimenLearnPLU", "Specimen PLU/EAN in learn mode:", 19)),
      labSpecimenLearnPLU(AddLabel("labSpecimenLearnPLU", "")) {
  width = 6900;
  height = 5200;
  AddCommandBar();
  dcDptNo.editable = true;
  dcDptNo.digitsOnly = true;
  // The number stays locked until SetKeyEditable turns it on, so an existing department is not
  // renumbered by typing.
  dcDptNo.enabled = false;
  txtSpecimenLearnPLU.digitsOnly = true;
  dcDptNo.onChange = [this] { NumberChanged(); };
  txtSpecimenLearnPLU.onChange = [this] { SpecimenChanged(); };
  Timer1.onTimer = [this] { SpecimenLookUp(); };
  // The timer list holds the address of a member and the handlers capture this, so the form must
  // stay at one address while they are in use.
  timers.push_back(&Timer1);
}

std::vector<int32_t> frmDeptForm::FreeNumbers() {
  std::vector<int32_t> used, out;
  ado::Recordset rs;
  rs.Open("SELECT DptNo FROM Depts WHERE DptNo>0 ORDER BY DptNo", *Module1().SharedConnection, ado::adOpenStatic,
          ado::adLockReadOnly);
  for (; !rs.IsEOF(); rs.MoveNext()) used.push_back(rs.Get(0).AsI4());
  // Both sequences ascend, so one pass is enough; this is why the query needs its ORDER BY. With
  // 1, 2 and 4 in use, n=3 meets 4 and is pushed, n=4 matches and is skipped, and from 5 on
  // everything is free. A repeated number is passed over by the inner loop.
  size_t at = 0;
  for (int32_t n = 1; n <= 999; ++n) {
    while (at < used.size() && used[at] < n) ++at;
    if (at < used.size() && used[at] == n) {
      ++at;
      continue;
    }
    out.push_back(n);
  }
  return out;
}

// Remembers both keys while building the query; as they are integers, no text from the record gets
// into the SQL.
std::string frmDeptForm::RowSource(ado::Recordset& rs) {
  groupNo_ = static_cast<int16_t>(rs.Get("GrpNo").AsI4());
  deptNo_ = static_cast<int16_t>(rs.Get("DptNo").AsI4());
  return "SELECT * FROM Depts WHERE GrpNo=" + std::to_string(groupNo_) + " AND DptNo=" + std::to_string(deptNo_);
}

void frmDeptForm::BindControls() {
  binder.Bind(labGrpNo, "GrpNo");
  binder.Bind(txtName, "Name");
  binder.Bind(chkQtyDP, "QtyDP");
  binder.Bind(chkValNeg, "ValNeg");
  binder.Bind(chkNonTurnover, "NonTurnover");
  binder.Bind(txtTickets, "Tickets");
  binder.Bind(txtSpecimenLearnPLU, "SpecimenLearnPLU");
  std::vector<std::pair<int32_t, std::string>> free;
  try {
    for (int32_t n : FreeNumbers()) free.emplace_back(n, std::to_string(n));
  } catch (const std::exception& e) {
    // A failed read leaves the list of free numbers empty or short, and the binding still goes on,
    // so an existing department can be shown.
    LogPrintf("frmDept free numbers: %s", e.what());
  }
  dcDptNo.list = ValueList::Fixed("DptNo", "DptNoText", 3, free);
  binder.Bind(dcDptNo, "DptNo");
  // CHAR(2) pads the number to two characters: group 5 named Drinks shows as "5 Drinks", group 12
  // as "12Drinks".
  dcGroup.list = ValueList::Query(
      "SELECT GrpNo, (CAST (GrpNo AS CHAR(2)) + [Name]) AS GroupID FROM Groups WHERE GrpNo>0 ORDER BY GrpNo", "GrpNo",
      "GroupID");
  binder.Bind(dcGroup, "GrpNo");
  dcTicketsMode.list =
      ValueList::Fixed("TicketsMode", "TicketsModeName", 40, {{0, "No"}, {1, "at finalization"}, {2, "at lay-away"}});
  binder.Bind(dcTicketsMode, "TicketsMode");
  dcDptNo.enabled = false;
}

void frmDeptForm::NumberChanged() {
  // Until the controls are bound there is no row to change, so early change events end here.
  ado::Recordset* rs = binder.Bound().empty() ? nullptr : Row();
  if (!rs || rs->IsEOF()) return;
  try {
    const Variant now = rs->Get("DptNo");
    const std::string shown = now.IsNull() || now.IsEmpty() ? std::string() : now.AsText();
    int64_t n = 0;
    if (!ParseWholeNumber(dcDptNo.text, n)) return;
    // Too high a number is replaced by the one in the record, which has not been touched yet.
    if (n > 999) {
      dcDptNo.SetText(shown);
      return;
    }
    // Compared as a number, so typing "05" over 5 does not write to the record.
    if (shown == std::to_string(n)) return;
    rs->Put("DptNo", Variant::FromI4(static_cast<int32_t>(n)));
    // Read back from the record, so that the combo's code is the value as the record holds it.
    dcDptNo.code = rs->Get("DptNo");
  } catch (const std::exception& e) {
    LogPrintf("frmDept dcDptNo: %s", e.what());
  }
}

void frmDeptForm::SpecimenChanged() {
  if (txtSpecimenLearnPLU.text.empty()) {
    // An empty box becomes 0, because UpdateCheck refuses text that is not a number.
    txtSpecimenLearnPLU.SetText("0");
    return;
  }
  int64_t n = 0;
  const bool number = ParseWholeNumber(txtSpecimenLearnPLU.text, n);
  // Text that is no number also starts the timer, so that the label ends up saying "not found".
  // Only 0 clears the label at once, without a query.
  if (!number || n != 0) {
    Timer1.Start(500);
  } else {
    labSpecimenLearnPLU.foreColor = 0;
    labSpecimenLearnPLU.SetText("");
  }
}

void frmDeptForm::SpecimenLookUp() {
  // Stopped first, so that one Start gives one look-up.
  Timer1.Stop();
  int64_t n = 0;
  Variant found;
  // Text that is not a number counts as not found: nothing typed goes into a query.
  if (ParseWholeNumber(txtSpecimenLearnPLU.text, n)) {
    try {
      found = SharedSql().QueryValue("SELECT Description FROM Products WHERE PLU=?", {Variant::FromI8(n)});
    } catch (const std::exception& e) {
      LogPrintf("frmDept specimen: %s", e.what());
    }
  }
  // An unknown product and a failed query both leave found empty and look the same to the user;
  // only the log tells them apart.
  if (!found.IsEmpty()) {
    labSpecimenLearnPLU.foreColor = 0;
    labSpecimenLearnPLU.SetText(brenlo::text::TrimRight(found.AsText()));
  } else {
    labSpecimenLearnPLU.foreColor = 255;
    labSpecimenLearnPLU.SetText("not found");
  }
}

void frmDeptForm::CmdNew() {
  // Asked before anything is rebound, so that a refusal leaves the current row and lists as they
  // are.
  if (ado::Recordset* rs = Row(); rs && !ConfirmSaveChanges(*rs)) return;
  if (binder.Bound().empty()) {
    // The form opens on a new department: the controls and lists are bound first.
    OpenRow();
    BindControls();
  } else {
    // Free numbers change as departments come and go.
    std::vector<std::pair<int32_t, std::string>> free;
    for (int32_t n : FreeNumbers()) free.emplace_back(n, std::to_string(n));
    dcDptNo.list = ValueList::Fixed("DptNo", "DptNoText", 3, free);
  }
  DetailForm::CmdNew();
}

void frmDeptForm::NewDefaults(ado::Recordset& rs) { FillColumnDefaults("Depts", "DptNo", rs); }

bool frmDeptForm::UpdateCheck() {
  int64_t n = 0;
  if (!ParseWholeNumber(txtSpecimenLearnPLU.text, n)) {
    Prompt().Box("Specimen PLU/EAN in learn mode: \"" + txtSpecimenLearnPLU.text + "\" is not a number", MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  clsDBTable* t = CurrentTable();
  // Only a new row is checked: a saved department would find its own number in the table and be
  // refused.
  if (t && t->TabOp() == "new" && !DeptNewCheck()) return false;
  return true;
}

void frmDeptForm::AfterUpdate() {
  // The row now exists, so the next save must not run DeptNewCheck against the department itself.
  if (clsDBTable* t = CurrentTable()) t->SetTabOp("update");
  if (ado::Recordset* rs = Row(); rs && !rs->IsEOF()) {
    // The number or group may have been changed in the form, so the keys RowSource stored can be
    // out of date.
    groupNo_ = static_cast<int16_t>(rs->Get("GrpNo").AsI4());
    deptNo_ = static_cast<int16_t>(rs->Get("DptNo").AsI4());
  }
}

bool frmDeptForm::DeptNewCheck() {
  ado::Recordset* rs = Row();
  if (!rs || rs->IsEOF()) return true;
  const Variant no = rs->Get("DptNo");
  // Without a number there is nothing to compare, so the check passes.
  if (no.IsNull() || no.IsEmpty()) return true;
  const int32_t n = no.AsI4();
  const Variant name = SharedSql().QueryValue("SELECT [Name] FROM Depts WHERE DptNo=?", {Variant::FromI4(n)});
  if (name.IsEmpty()) return true;
  const Variant group = SharedSql().QueryValue("SELECT GrpNo FROM Depts WHERE DptNo=?", {Variant::FromI4(n)});
  Prompt().Box("Department " + std::to_string(n) + " already exists\r" + brenlo::text::TrimRight(name.AsText()) +
                   "\rGroup " + group.AsText(),
               MB_OK);
  return false;
}

bool frmDeptForm::AskOnUnload() {
  // With a number in the box the usual question is left to the caller; without one the row is
  // dropped here and the answer is false, even if CancelUpdate fails.
  if (!brenlo::text::TrimBlanks(dcDptNo.text).empty()) return true;
  Prompt().PromptShow();
  // Nothing of the new department is kept.
  if (ado::Recordset* rs = Row()) {
    try {
      rs->CancelUpdate();
    } catch (const std::exception&) {
    }
  }
  return false;
}

clsDepts::clsDepts() : clsCatalogueAdapter(*FindCatalogueMember("clsDepts")) {}

void clsDepts::ListLoad(const brenlo::sql::Variant&) {
  EnsureFirstRow("SELECT * FROM Depts", 1);
  // Department 0 is kept out of the list, though AfterInsert still counts it when it looks for the
  // highest number.
  LoadList("SELECT * FROM Depts WHERE DptNo>0 ORDER BY DptNo");
}

void clsDepts::ListViewAdjust() {
  KeepFormInside();
  MainFrame* f = Frame();
  if (!f) return;
  for (const auto& [key, caption] : {std::pair<const char*, const char*>{"DptNo", "Dept."}, {"GrpNo", "Group"},
                                     {"QtyDP", "Fractional Qty"}, {"ValNeg", "Minus values"},
                                     {"SpecimenLearnPLU", "Specimen PLU"}}) {
    // Caught for each caption, so that one failing column does not keep the others from getting
    // theirs.
    try {
      f->GridColumnCaption(0, key, caption);
    } catch (const std::exception&) {
    }
  }
  f->GridKeyColumns(0, "DptNo");
}

void clsDepts::AfterInsert(GridRow* row) {
  int32_t dept = 1, group = 0;
  // A failed read ends the reading; the row still takes what was found.
  try {
    const Variant top = SharedSql().QueryValue("SELECT MAX(DptNo) FROM Depts");
    // MAX over an empty table is null and leaves dept at 1; a highest number of 12 gives 13. If
    // this first read fails, group stays 0, which BeforeRowUpdate refuses until the user picks a
    // group.
    if (!top.IsNull() && !top.IsEmpty()) dept = top.AsI4() + 1;
    const Variant lowest = SharedSql().QueryValue("SELECT MIN(GrpNo) FROM Groups WHERE GrpNo>0");
    group = lowest.IsNull() || lowest.IsEmpty() ? 1 : lowest.AsI4();
  } catch (const std::exception& e) {
    LogPrintf("clsDepts::AfterInsert: %s", e.what());
  }
  if (!row) return;
  if (MainFrame* f = Frame()) f->GridReleaseKeyCell(row);
  row->SetCell("DptNo", Variant::FromI4(dept));
  row->SetCell("GrpNo", Variant::FromI4(group));
}

void clsDepts::BeforeRowUpdate(GridRow* row, int& cancel) {
  if (!row) return;
  std::string refusal;
  // A column the row does not have counts as empty, and so leads to a refusal.
  const Variant group = row->IndexOf("GrpNo") >= 0 ? row->Cell("GrpNo") : Variant();
  const Variant name = row->IndexOf("Name") >= 0 ? row->Cell("Name") : Variant();
  const bool named = !name.IsNull() && !name.IsEmpty() && !brenlo::text::TrimBlanks(name.AsText()).empty();
  int64_t number = 0;
  // The tests run from left to right, so the table is asked only about a number above 0: "0" and
  // "-3" are refused without a query. The group comes before the name, and only the first reason
  // is reported.
  if (group.IsNull() || group.IsEmpty() || !ParseWholeNumber(group.AsText(), number) || number <= 0 ||
      SharedSql().QueryValue("SELECT COUNT(*) FROM Groups WHERE GrpNo=?", {Variant::FromI8(number)}).AsI4() == 0)
    refusal = "Group " + (group.IsNull() || group.IsEmpty() ? std::string() : group.AsText() + " ") + "does not exist";
  else if (!named)
    refusal = row->bookmark == 0 ? "Enter the department's name" : "A department needs a name";
  if (refusal.empty()) return;
  Prompt().Box(refusal + "\rNothing was written", MB_OK | MB_ICONEXCLAMATION);
  cancel = 1;
}

}  // namespace brenlo::manager
