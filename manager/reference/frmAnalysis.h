// The analysis category editor: one SysValues row 'Category' n, its description (30 characters) and
// the analysis group it belongs to, chosen from the groups (SysValues 'AnalysisGroup'). Categories are
// neither added nor deleted here.
#pragma once
#include <string>

#include "manager/shell/core/DetailFrame.h"

namespace brenlo::manager {

class frmAnalysisForm : public DetailForm {
 public:
  frmAnalysisForm();
  BoundControl& labCatNo;
  BoundControl& txtDescription;
  BoundControl& labAnagrp;
  BoundControl& dcCatType;
  int16_t CategoryNo = 0;
  // The text of analysis group n, or "???" when there is none (one query per call).
  static std::string GetAnalysisGroup(int16_t groupNo);

 protected:
  std::string TableName() const override { return "SysValues"; }
  std::string RowSource(ado::Recordset& rs) override;
  void BindControls() override;
  void AfterShow() override;
  void CmdNew() override {}
  void CmdDelete() override {}
};

}  // namespace brenlo::manager
