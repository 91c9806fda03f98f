// The price-embedded barcode formats ("EAN" rows of SysValues, numbered by their first two digits)
// and the reason texts the tills offer on voids, refunds and the other audited actions ("REASON."
// and the type, numbered 1 to 99, with the manual-entry switch), each on a tab of its own. Every
// completed change is scripted for the tills ("\QuilSysValues.SQL", library table 25 keyed by name
// and number): a save as its row, a deletion as the row's deletion, a format whose digits changed as
// the old number's deletion and the new row.
#pragma once
#include <string>
#include <vector>

#include "manager/shell/core/DetailFrame.h"
#include "manager/shell/core/KeyedTabs.h"
#include "manager/shell/core/clsDBTableAdapter.h"

namespace brenlo::manager {

// The form's plain helper: the permits of "Miscellaneous" and the script entries.
class clsMiscellaneousTable : public clsDBTableAdapter {
 public:
  std::string PermitCategory() const override { return "Miscellaneous"; }
  std::string ClassName() const override { return "clsMiscellaneousTable"; }
};

class frmMiscellaneous1Form : public DetailForm {
 public:
  frmMiscellaneous1Form();
  ~frmMiscellaneous1Form() override;
  BoundControl& lstEAN;
  BoundControl& txtNewEAN;
  BoundControl& labMsg2;
  BoundControl* optReasonType[7] = {};

 private:
  BoundControl& AddReasonTypes();
  BoundControl& firstReasonType_;   // made before the reasons' list, which stands below the types

 public:
  BoundControl& lstReasons;
  BoundControl& txtReasonNo;
  BoundControl& txtReason;
  BoundControl& chkManual;
  BoundControl& labMsg;
  // "EAN" or "Reasons", and the reason type's key ("VOIDS" ...; empty before one is chosen).
  const std::string& CurrentTab() const { return currentTab_; }
  const std::string& ReasonType() const { return reasonType_; }
  static const char* ReasonKey(int index);
  void EanLoad();
  void ReasonsLoad();
  // A format text that may be stored: more than two characters, the first two digits.
  static bool FormatValid(const std::string& text);
  clsMiscellaneousTable& Table() { return table_; }

 protected:
  std::string TableName() const override { return "SysValues"; }
  std::string RowSource(ado::Recordset&) override { return std::string(); }
  void BindControls() override {}
  void CmdNew() override;
  void CmdUpdate() override;
  void CmdDelete() override;
  void CmdCancel() override;
  void CmdRestore() override {}
  UnloadAnswer OwnUnloadQuestion() override;
  void OnUnload() override;

 private:
  struct Row {
    int32_t number = 0;
    std::string text;
    int32_t manual = 0;
  };
  std::string FieldName() const { return currentTab_ == "EAN" ? "EAN" : "REASON." + reasonType_; }
  void Load();
  void Select(int row);
  void ShowSelected();
  bool Changed() const;
  bool Save();
  void SetNewPending(bool on);
  KeyedTabs tabs_;
  clsMiscellaneousTable table_;
  std::string currentTab_ = "EAN", reasonType_;
  std::vector<Row> rows_;
  int selected_ = -1;
  bool newPending_ = false;
};

}  // namespace brenlo::manager
