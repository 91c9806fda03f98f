// The servers (the staff who log on at the tills): table Servers (key SrvNo, library table 11,
// "\QuilServers.SQL") and its detail form frmServer with the tills each server may not use, kept as
// SysValues rows "ServerTills" + five-digit number with the till's number (their own block in
// "\QuilSysValues.SQL"). A user edits only servers up to the authority limit of the profile.
#pragma once
#include "manager/sysconfig/SysConfigFamily.h"

namespace brenlo::manager {

class frmServerForm : public DetailForm {
 public:
  frmServerForm();
  BoundControl& labSrvNo;
  BoundControl& txtName;
  BoundControl& labAuthMsg;
  BoundControl& txtPassword;
  BoundControl& txtAuth;
  BoundControl& dcDrawer;
  BoundControl& dcLogonMacro;
  BoundControl& chkTrainingMode;
  BoundControl* optFlipView[2];
  BoundControl* optOpenTableMode[2];
  BoundControl& labServerTills;
  BoundControl& lvServerTills;
  BoundControl& cmdSetAllTills;
  BoundControl& cmdClearAllTills;

  // "ServerTills" and the server's number in five digits.
  static std::string TillsFieldName(int server);
  std::string TillsFieldName() const { return TillsFieldName(srvNo_); }
  // Options from the row; the till list from the tills, unticked where the server may not log on.
  void ShowPrefsAndTills();
  // Whether the list's ticks differ from the stored rows.
  bool TillsChanged();
  // The close question of the till list: 0 when it did not change, else the button pressed.
  int AskSaveTills();
  // Stores the unticked tills (when the list changed) and scripts them.
  void SaveTills();
  // The user's authority limit (the profile's first number for "Servers"; 0 when none).
  static int16_t AuthorityLimit();
  int16_t AskNewServerNo();
  int16_t SrvNo() const { return srvNo_; }

 protected:
  std::string TableName() const override { return "Servers"; }
  std::string RowSource(ado::Recordset& rs) override;
  void BindControls() override;
  void AfterShow() override;
  void CmdNew() override;
  bool UpdateCheck() override;
  void AfterUpdate() override;
  void CmdCancel() override;
  void CmdRestore() override;
  bool CountsRowsOnDelete() const override { return false; }
  UnloadAnswer OwnUnloadQuestion() override;

 private:
  void OptionClicked(BoundControl* pair[2], int index, const char* column, const ado::Variant& on,
                     const ado::Variant& off);
  int16_t srvNo_ = 0;
};

class clsServers : public clsCatalogueAdapter {
 public:
  clsServers();
  ~clsServers() override;
  void ListLoad(const brenlo::sql::Variant& listParameter) override;
  void ListViewAdjust() override;
  // A change of a server whose stored or new authority is above the user's limit is refused.
  bool WillChangeRecord(int reason, long count, int& status, ado::Recordset& rs) override;
  frmServerForm& Server() { return static_cast<frmServerForm&>(Form()); }

 protected:
  std::unique_ptr<DetailForm> MakeForm() override { return std::make_unique<frmServerForm>(); }
};

}  // namespace brenlo::manager
