// The reference of the till's macro language, shown beside the key macros' window: the commands
// (tab "Macros"), the function numbers from table Functions (tab "Functions") and the control
// operations (tab "Control Operations"). It only shows; each list is filled when its tab is chosen.
#pragma once
#include <string>

#include "manager/shell/core/DetailFrame.h"

namespace brenlo::manager {

class frmMacHelpForm : public DetailForm {
 public:
  frmMacHelpForm();
  BoundControl* labHelp[14] = {};
  BoundControl& dlFunc;
  BoundControl& dlControl;
  // The key of each tab, in order: "Macros", "Functions", "Control".
  static const char* TabKey(int page);
  void LoadFunctions();
  void LoadControls();
  // Where the window's top edge goes (twips in the work area): set by the macro window.
  long placeTop = 0;
  static const char* const kFunctionsQuery;

 protected:
  std::string TableName() const override { return "Functions"; }
  std::string RowSource(ado::Recordset&) override { return std::string(); }
  void BindControls() override {}
};

}  // namespace brenlo::manager
