// The time and attendance settings' editor.
#include "manager/sysconfig/clsAttendance.h"

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Services.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

// Edits the attendance columns of the system settings row in a small window. The constructor lays
// out the controls, BindControls ties five of them to their columns, and the two remaining labels
// only explain. CheckKeepFor is the gate before an update, and the adapter's list query supplies
// the rows for the main grid.
frmAttendanceForm::frmAttendanceForm()
    : DetailForm("frmAttendance", "Time & Attendance"),
      chkEnable(AddCheck("chkEnable", "Time && Attendance enable:")),
      chkAutoPresent(AddCheck("chkAutoPresent", "Auto start at login:")),
      chkPrintAll(AddCheck("chkPrintAll", "Print in/out receipt:")),
      chkAttendanceRestricted(AddCheck("chkAttendanceRestricted", "Restricted mode:")),
      labRestrictedHelp(AddLabel("labRestrictedHelp", "")),
      txtAttendanceKeepFor(AddText("txtAttendanceKeepFor", "Keep data for:", 3)),
      labKeepForDays(AddLabel("labKeepForDays", "")) {
  width = 5400;
  height = 3300;
  AddCommandBar();
  txtAttendanceKeepFor.digitsOnly = true;
  labRestrictedHelp.foreColor = 128;
  labRestrictedHelp.text = "Swipe, key or bio only for non-managers\r\nSecure mode becomes T&A";
  labKeepForDays.text = "days (30-366)";
}

std::string frmAttendanceForm::RowSource(ado::Recordset& rs) {
  // The number is read as an integer before it joins the statement, so no stored text can enter
  // the SQL.
  return "SELECT * FROM CfgSys WHERE Numb=" + std::to_string(rs.Get("Numb").AsI4());
}

void frmAttendanceForm::BindControls() {
  binder.Bind(chkEnable, "AttendanceEnable");
  binder.Bind(chkAutoPresent, "AttendanceAutoStart");
  binder.Bind(chkPrintAll, "AttendancePrintAll");
  binder.Bind(chkAttendanceRestricted, "AttendanceRestricted");
  binder.Bind(txtAttendanceKeepFor, "AttendanceKeepFor");
}

bool frmAttendanceForm::CheckKeepFor() {
  long long days = 0;
  const std::string t(brenlo::text::TrimBlanks(txtAttendanceKeepFor.text));
  // The box takes up to three digits, which still lets through an empty text, 5 or 999, so the
  // range is tested here. Both ends are allowed: 30 and 366 pass, 29 and 367 are refused.
  if (!t.empty() && brenlo::text::ParseInt(t, days) && days >= 30 && days <= 366) return true;
  Prompt().Box("'Keep data for' must be between 30 and 366 days", MB_OK);
  return false;
}

void frmAttendanceForm::Activate() {
  DisableNewAndDelete();
  ShowAll();
}

std::string clsAttendance::ListQuery() const {
  // Numb comes first as the row's key; the aliases give the grid its headings.
  return std::string("SELECT [Numb],[AttendanceEnable] AS [Enable]") + ", [AttendanceAutoStart] AS [AutoStart]" +
         ", [AttendancePrintAll] AS [Print]" + ", [AttendanceKeepFor] AS [Keep for] " + " FROM CfgSys ORDER BY Numb";
}

}  // namespace brenlo::manager
