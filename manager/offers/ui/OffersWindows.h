// The windows of the offer editors: the mix-and-match offer editor's detail window with its date
// pickers, its offer groups' tree and its bucket labels.
#pragma once
class QWidget;

namespace brenlo::manager {

// Installs the window maker of frmMMPlus (after InstallDetailWindows: the work area is its).
void InstallOffersWindows(QWidget* workArea);

}  // namespace brenlo::manager
