// The window of the till settings editor's first part: the frame's detail window over its form.
#pragma once
class QWidget;

namespace brenlo::manager {

// Installs the window maker of frmCfgTill (after InstallDetailWindows: the work area is its).
void InstallTillConfigWindows(QWidget* workArea);

}  // namespace brenlo::manager
