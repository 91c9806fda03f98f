// The windows of the system configuration editors: the frame's detail windows over their forms.
#pragma once
class QWidget;

namespace brenlo::manager {

// Installs the window makers of frmServer, frmForex, frmAttendance and frmCfgSys (after
// InstallDetailWindows: the work area is its).
void InstallSysConfigWindows(QWidget* workArea);

}  // namespace brenlo::manager
