// The time and attendance settings: the five attendance columns of the system settings row, listed
// in the main grid and edited in frmAttendance (kept days 30 to 366; no New or Delete).
#pragma once
#include "manager/sysconfig/SysConfigFamily.h"

namespace brenlo::manager {

class frmAttendanceForm : public DetailForm {
 public:
  frmAttendanceForm();
  BoundControl& chkEnable;
  BoundControl& chkAutoPresent;
  BoundControl& chkPrintAll;
  BoundControl& chkAttendanceRestricted;
  BoundControl& labRestrictedHelp;
  BoundControl& txtAttendanceKeepFor;
  BoundControl& labKeepForDays;
  // True when the kept days are 30 to 366; else says so.
  bool CheckKeepFor();
  // The window became the active one: New and Delete are disabled.
  void Activate();

 protected:
  std::string TableName() const override { return "CfgSys"; }
  std::string RowSource(ado::Recordset& rs) override;
  void BindControls() override;
  bool UpdateCheck() override { return CheckKeepFor(); }
  void AfterShow() override { Activate(); }
};

class clsAttendance : public clsCfgSysRow {
 public:
  clsAttendance() : clsCfgSysRow("clsAttendance") {}
  frmAttendanceForm& Attendance() { return static_cast<frmAttendanceForm&>(Form()); }

 protected:
  std::string ListQuery() const override;
  std::unique_ptr<DetailForm> MakeForm() override { return std::make_unique<frmAttendanceForm>(); }
};

}  // namespace brenlo::manager
