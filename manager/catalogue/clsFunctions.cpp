// The till functions' editor.
#include "manager/catalogue/clsFunctions.h"

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

// Edits the authority level and switches of existing functions, from a list split in two by
// function number. ListLoad stores its parameter in the form's sFuncType as well as choosing the
// query by it, and AfterShow later reads it to decide whether Audit and Log can be changed. The
// arrows of UpDown1 go through StepLevel into the same text box the user types in. Adding is
// closed off both in the form and, through BeforeInsert, in the grid.
frmFunctionForm::frmFunctionForm()
    : DetailForm("frmFunction", "Functions"),
      labFuncNo(AddLabel("labFuncNo", "Function No:")),
      labName(AddLabel("labName", "Name:")),
      txtName(AddText("txtName", "", 40)),
      txtAuth(AddText("txtAuth", "Authority Level:", 1)),
      UpDown1(Add(ControlKind::UpDown, "UpDown1", "")),
      chkPassword(AddCheck("chkPassword", "Password:")),
      chkAudit(AddCheck("chkAudit", "Audit:")),
      chkLog(AddCheck("chkLog", "Log:")) {
  width = 5400;
  height = 3600;
  AddCommandBar();
  txtName.visible = false;
  txtAuth.text.push_back('1');
  // Digits only: a letter would silently stay out of the record.
  txtAuth.digitsOnly = true;
  txtAuth.writeThrough = true;
  UpDown1.onArrow = [this](int delta) { StepLevel(delta); };
}

// Keeps the level a single digit, as the box holds one character: 9 stepped up stays 9, 0 stepped
// down stays 0. Blank text counts as 0, so one step up gives 1.
void frmFunctionForm::StepLevel(int delta) {
  long long n = 0;
  if (!brenlo::text::ParseInt(std::string(brenlo::text::TrimBlanks(txtAuth.text)), n)) n = 0;
  n += delta;
  if (n < 0) n = 0;
  if (n > 9) n = 9;
  txtAuth.UserText(std::to_string(n));
}

std::string frmFunctionForm::RowSource(ado::Recordset& rs) {
  funcNo_ = static_cast<int16_t>(rs.Get("FuncNo").AsI4());
  return "SELECT * FROM Functions WHERE FuncNo=" + std::to_string(funcNo_);
}

void frmFunctionForm::BindControls() {
  binder.Bind(labFuncNo, "FuncNo");
  // Name is bound twice, but the constructor hides this box, so the user sees it only in the
  // label.
  binder.Bind(txtName, "Name");
  binder.Bind(labName, "Name");
  binder.Bind(txtAuth, "Auth");
  binder.Bind(chkPassword, "Password");
  binder.Bind(chkAudit, "Audit");
  binder.Bind(chkLog, "Log");
}

void frmFunctionForm::AfterShow() {
  DisableNewAndDelete();
  chkAudit.enabled = chkLog.enabled = sFuncType == "T";
}

clsFunctions::clsFunctions() : clsCatalogueAdapter(*FindCatalogueMember("clsFunctions")) {}

std::string clsFunctions::ListQuery(const std::string& parameter) {
  const bool trading = parameter == "T";
  std::string q = "SELECT FuncNo, Name, Auth, Password";
  if (trading) q += ", Audit, Log";
  q += " FROM Functions ";
  // The lists meet without overlap: 199 is the last trading function, 200 the first of management.
  // A missing parameter arrives as empty text and gives the management list.
  q += trading ? "WHERE FuncNo < 200" : "WHERE FuncNo >= 200";
  return q + " ORDER BY FuncNo";
}

void clsFunctions::ListLoad(const brenlo::sql::Variant& listParameter) {
  const std::string p = listParameter.IsNull() || listParameter.IsEmpty() ? std::string() : listParameter.AsText();
  Function().sFuncType = p;
  LoadList(ListQuery(p));
}

void clsFunctions::ListViewAdjust() {
  KeepFormInside();
  MainFrame* f = Frame();
  if (!f) return;
  f->GridKeyColumns(0, "FuncNo");
  for (const auto& [key, caption] : {std::pair<const char*, const char*>{"FuncNo", "Function"}, {"Auth", "Authority level"}}) {
    try {
      f->GridColumnCaption(0, key, caption);
    } catch (const std::exception&) {
    }
  }
}

void clsFunctions::BeforeInsert(int& cancel) {
  Prompt().Box("You cannot insert a new Function", MB_OK | MB_ICONEXCLAMATION);
  cancel = 1;
}

}  // namespace brenlo::manager
