// The restaurant tables' editor.
#include "manager/catalogue/clsTables.h"

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"

namespace brenlo::manager {

namespace {
// Edits the restaurant tables, with an adapter that fills the main window's list and a form that
// shows one row of it. The form takes the table number from the row it is given, keeps it in
// tblNo_ and reads that single row again for its bound boxes. Loading the list first makes sure
// there is a row to show, and a new row is started only once a number has been agreed.
constexpr const char* kStatusFrame = " Automatic Status Changes ";
}  // namespace

frmTableForm::frmTableForm()
    : DetailForm("frmTable", "Tables"),
      labTblNo(AddLabel("labTblNo", "Table Number:")),
      txtName(AddText("txtName", "Name:", 40)),
      txtLimit(AddText("txtLimit", "Limit \xA3", 4)),
      chkLimitEnable(AddCheck("chkLimitEnable", "enabled")),
      chkAccount(AddCheck("chkAccount", "Account Table:")),
      chkStatusAutoEnable(AddCheck("chkStatusAutoEnable", "Enable")),
      chkStatusAutoPaidToUnused(AddCheck("chkStatusAutoPaidToUnused", "Go to unused after payment")) {
  width = 5600;
  height = 4200;
  AddCommandBar();
  txtLimit.text.push_back('0');
  txtLimit.digitsOnly = true;
  chkStatusAutoEnable.frame = chkStatusAutoPaidToUnused.frame = kStatusFrame;
}

// Runs before the boxes are bound to the row. The number is an integer by the time it joins the
// query text, so it needs no quoting.
std::string frmTableForm::RowSource(ado::Recordset& rs) {
  tblNo_ = static_cast<int16_t>(rs.Get("TblNo").AsI4());
  return "SELECT * FROM Tables WHERE TblNo=" + std::to_string(tblNo_);
}

void frmTableForm::BindControls() {
  binder.Bind(labTblNo, "TblNo");
  binder.Bind(txtName, "Name");
  binder.Bind(txtLimit, "Limit");
  binder.Bind(chkAccount, "Account");
  binder.Bind(chkStatusAutoEnable, "StatusAutoEnable");
  binder.Bind(chkLimitEnable, "LimitEnable");
  binder.Bind(chkStatusAutoPaidToUnused, "StatusAutoPaidToUnused");
}

// The query looks the typed number up in Tables; a row found means the number is taken.
int16_t frmTableForm::AskNewTblNo() {
  return AskFreeNumber("Enter Table Number", 3, "SELECT [Name] FROM Tables WHERE TblNo=?", "Table");
}

// The row on show is settled first, so a refusal there asks for no number. A 0 from the question
// leaves both the shown row and tblNo_ as they were.
void frmTableForm::CmdNew() {
  if (!ConfirmRowSave()) return;
  const int16_t n = AskNewTblNo();
  if (n == 0) return;
  tblNo_ = n;
  StartNumberedRow(n, "TblNo");
}

clsTables::clsTables() : clsCatalogueAdapter(*FindCatalogueMember("clsTables")) {}

void clsTables::ListLoad(const brenlo::sql::Variant&) {
  // Must come before LoadList: the form lets the last table be deleted, and a row added after the
  // query would not be in the list.
  EnsureFirstRow("SELECT * FROM Tables", 1);
  LoadList("SELECT * FROM Tables ORDER BY TblNo");
}

void clsTables::ListViewAdjust() {
  KeepFormInside();
  MainFrame* f = Frame();
  if (!f) return;
  for (const auto& [key, caption] : {std::pair<const char*, const char*>{"TblNo", "Table"},
                                     {"StatusAutoEnable", "Autostatus enable"},
                                     {"StatusAutoPaidToUnused", "Status paid to unused"}}) {
    // Each caption has its own try, so a column the grid refuses loses only its own caption and
    // the key column below is still set.
    try {
      f->GridColumnCaption(0, key, caption);
    } catch (const std::exception&) {
    }
  }
  f->GridKeyColumns(0, "TblNo");
}

}  // namespace brenlo::manager
