// The windows of the table plan, customers and rooms editors: the frame's detail windows over their
// forms.
#pragma once
class QWidget;

namespace brenlo::manager {

// Installs the window makers of the family's forms (after InstallDetailWindows: the work area is its).
void InstallTablePlanWindows(QWidget* workArea);

}  // namespace brenlo::manager
