// The windows of the reference-table editors: the payment method and analysis category editors'
// detail windows, and the about box.
#pragma once
#include <string>

class QWidget;

namespace brenlo::manager {

// Installs the window makers of frmPayMethod and frmAnalysis.
void InstallReferenceWindows(QWidget* workArea);
// The editors' own windows opened by the main window by name: the about box (a dialog of its own) and
// the user menu (a plain form for the work area); null for another name.
QWidget* MakeReferenceForm(const std::string& name, QWidget* mainWindow);

}  // namespace brenlo::manager
