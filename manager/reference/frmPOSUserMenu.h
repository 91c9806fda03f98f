// The tills' user buttons of the manager utility menu: fourteen "USERMENU" rows of SysValues, each a
// caption and a command in one sValue (iValue the caption's length) and the tills that offer it in
// fValue. Update replaces every row in one transaction and scripts the change for the tills
// ("\QuilSysValues.SQL", library table 25 keyed by name and number); Restore shows the stored rows.
#pragma once
#include <string>

#include "manager/shell/core/DetailFrame.h"
#include "manager/shell/core/clsDBTableAdapter.h"

namespace brenlo::manager {

// The form's plain helper: the permits of "POSUser" and the script entries of the rows.
class clsUserMenuTable : public clsDBTableAdapter {
 public:
  std::string PermitCategory() const override { return "POSUser"; }
  std::string ClassName() const override { return "clsUserMenuTable"; }
};

class frmPOSUserMenuForm : public DetailForm {
 public:
  static constexpr int kButtons = 14;
  // sValue's size: a caption and its command longer together are refused.
  static constexpr size_t kValueMax = 150;
  frmPOSUserMenuForm();
  ~frmPOSUserMenuForm() override;
  BoundControl& labTit;
  BoundControl* Label1[kButtons] = {};
  BoundControl* txtCaption[kButtons] = {};
  BoundControl* txtCommand[kButtons] = {};
  BoundControl* cmbTills[kButtons] = {};
  // The stored rows into the boxes (rows numbered outside 0 to 13 are passed over).
  void ButtonsLoad();
  // Every "USERMENU" row replaced by the fourteen of the boxes; false when refused (rights, a row too
  // long, a failed write: nothing stored then).
  bool ButtonsSave();
  // The till choice's entry of a stored fValue, and the fValue of an entry (-1 none: 0).
  static int EntryOf(double fValue);
  static double FValueOf(int entry);
  clsUserMenuTable& UMTable() { return umTable_; }

 protected:
  std::string TableName() const override { return "SysValues"; }
  std::string RowSource(ado::Recordset&) override { return std::string(); }
  void BindControls() override {}
  void CmdNew() override {}
  void CmdDelete() override {}
  void CmdCancel() override {}
  void CmdUpdate() override { ButtonsSave(); }
  void CmdRestore() override { ButtonsLoad(); }
  // Edits not saved are asked about, as in every other editor.
  UnloadAnswer OwnUnloadQuestion() override;

 private:
  struct Row {
    std::string caption, command;
    int tills = 0;
  };
  Row Shown(int i) const;
  bool Changed() const;
  Row stored_[kButtons];
  clsUserMenuTable umTable_;
};

}  // namespace brenlo::manager
