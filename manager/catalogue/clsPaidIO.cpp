// The paid-in and paid-out texts' editor.
#include "manager/catalogue/clsPaidIO.h"

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "platform/sql/Connection.h"

namespace brenlo::manager {

// Edits the texts of numbered SysValues rows, one FieldName at a time, with the list parameter
// choosing the name. ListLoad fills the grid and notes which kind of list it is, DetailShow
// captions the window by that kind, and RowSource finds the row by name and number together.
// Inserting is refused in the grid and does nothing in the window, and WillChangeRecord rejects
// changes to rows of other names.
frmPaidioForm::frmPaidioForm()
    : DetailForm("frmPaidio", "Paid In/Out"), labNo(AddLabel("labNo", "Number:")), txtText(AddText("txtText", "Text:", 40)) {
  width = 5400;
  height = 2200;
  AddCommandBar();
  txtText.text = "Text1";
}

std::string frmPaidioForm::RowSource(ado::Recordset& rs) {
  number_ = static_cast<int16_t>(rs.Get("FieldIndex").AsI4());
  // The row's name goes through the one escaping routine: it comes from the table.
  return "SELECT * FROM SysValues WHERE FieldName=" + brenlo::sql::QuoteLiteral(rs.Get("FieldName").AsText()) +
         " AND FieldIndex=" + std::to_string(number_);
}

void frmPaidioForm::BindControls() {
  binder.Bind(labNo, "FieldIndex");
  binder.Bind(txtText, "sValue");
}

void frmPaidioForm::AfterShow() {
  DisableNewAndDelete();
}

clsPaidIO::clsPaidIO() : clsCatalogueAdapter(*FindCatalogueMember("clsPaidIO")) {}

clsPaidIO::~clsPaidIO() { Prompt().PromptUnload(); }

std::string clsPaidIO::ListQuery(const std::string& parameter) {
  return "SELECT FieldName, FieldIndex, sValue as [Text]  FROM SysValues WHERE FieldName=" +
         brenlo::sql::QuoteLiteral(parameter) + " ORDER BY FieldName, FieldIndex";
}

void clsPaidIO::ListLoad(const brenlo::sql::Variant& listParameter) {
  const std::string p = listParameter.IsNull() || listParameter.IsEmpty() ? std::string() : listParameter.AsText();
  LoadList(ListQuery(p));
  // "PAIDIO.IN" gives 1; "PAIDIO.OUT", an empty or a null parameter gives 0. DetailShow takes its
  // caption from this.
  kind_ = p.find(".IN") != std::string::npos ? 1 : 0;
}

void clsPaidIO::ListViewAdjust() {
  MainFrame* f = Frame();
  if (!f) return;
  f->GridKeyColumns(0, "FieldName", "FieldIndex");
  try {
    f->GridColumnCaption(0, "FieldIndex", "Number");
    f->GridColumnHide(0, "FieldName");
  } catch (const std::exception&) {
  }
}

void clsPaidIO::BeforeInsert(int& cancel) {
  Prompt().Box("You cannot insert a new Paid in/out number", MB_OK | MB_ICONEXCLAMATION);
  cancel = 1;
}

void clsPaidIO::DetailShow(ado::Recordset& rs) {
  Prompt().PromptHide();
  DetailForm& f = Form();
  f.EnableEditControls(true);
  f.Caption = kind_ == 1 ? "Paid In Texts" : "Paid Out Texts";
  f.DetailShow(rs);
  // Comes after the controls were enabled and the row shown, so that the user's permissions have
  // the last word.
  f.ApplyEditPermissions();
}

bool clsPaidIO::WillChangeRecord(int reason, long count, int& status, ado::Recordset& rs) {
  clsCatalogueAdapter::WillChangeRecord(reason, count, status, rs);
  // A change the common check has already refused ends here, without a second message.
  if (status != ado::adStatusOK || (reason != ado::adRsnUpdate && reason != ado::adRsnDelete && reason != ado::adRsnAddNew))
    return false;
  std::string name;
  try {
    name = rs.Get("FieldName").AsText();
  } catch (const std::exception&) {
  }
  // A name that could not be read stays empty and is refused too. The refusal travels in status;
  // the return value is false either way.
  if (name != "PAIDIO.IN" && name != "PAIDIO.OUT") {
    Prompt().Box("FieldName must be PAIDIO.IN or PAIDIO.OUT", MB_OK | MB_ICONEXCLAMATION);
    status = ado::adStatusCancel;
  }
  return false;
}

}  // namespace brenlo::manager
