// The windows of the promotion editors: the frame's detail windows over their forms.
#pragma once
class QWidget;

namespace brenlo::manager {

// Installs the window makers of frmPromos2015, frmTimePlan and frmTimePlanEntry (after
// InstallDetailWindows: the work area is its).
void InstallPromotionsWindows(QWidget* workArea);

}  // namespace brenlo::manager
