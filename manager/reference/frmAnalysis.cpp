// The analysis category editor.
#include "manager/reference/frmAnalysis.h"

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "platform/sql/Connection.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

frmAnalysisForm::frmAnalysisForm()
    : DetailForm("frmAnalysis", "Analysis Category"),
      labCatNo(AddLabel("labCatNo", "")),
      txtDescription(AddText("txtDescription", "Description:", 30)),
      labAnagrp(Add(ControlKind::Label, "labAnagrp", "", 1)),
      dcCatType(AddCombo("dcCatType", "")) {
  width = 5400;
  height = 2600;
  labAnagrp.text = "Analysis Grouping";
  AddCommandBar();
}

std::string frmAnalysisForm::GetAnalysisGroup(int16_t groupNo) {
  try {
    const ado::Variant v = Module1().SharedConnection->Sql().QueryValue(
        "SELECT [sValue] FROM SysValues WHERE [FieldName]='AnalysisGroup' AND [FieldIndex]=?", {ado::Variant::FromI4(groupNo)});
    if (v.IsEmpty()) return "???";
    return v.IsNull() ? std::string() : v.AsText();
  } catch (const std::exception&) {
    return "???";
  }
}

std::string frmAnalysisForm::RowSource(ado::Recordset& rs) {
  try {
    dcCatType.list = ValueList::Query("SELECT * FROM SysValues WHERE FieldName='AnalysisGroup'  ORDER BY FieldIndex",
                                      "FieldIndex", "sValue");
  } catch (const std::exception& e) {
    LogPrintf("frmAnalysis groups: %s", e.what());
  }
  CategoryNo = static_cast<int16_t>(rs.Get("FieldIndex").AsI4());
  labCatNo.text = "Analysis category " + std::to_string(CategoryNo);
  return "SELECT * FROM SysValues WHERE FieldName='Category' AND FieldIndex=" + std::to_string(CategoryNo);
}

void frmAnalysisForm::BindControls() {
  binder.Bind(txtDescription, "sValue");
  binder.Bind(dcCatType, "iValue");
}

void frmAnalysisForm::AfterShow() {
  // The set of categories is fixed.
  DisableNewAndDelete();
}

}  // namespace brenlo::manager
