// The windows of the offer editors: the mix-and-match offer editor's detail window with its date
// pickers, its offer groups' tree and its bucket labels; the offer group editor, a plain form.
#pragma once
#include <string>

class QWidget;

namespace brenlo::manager {

// Installs the window maker of frmMMPlus (after InstallDetailWindows: the work area is its).
void InstallOffersWindows(QWidget* workArea);
// The offer group editor's window, opened by the main window by name (null for another name).
QWidget* MakeOffersForm(const std::string& name, QWidget* mainWindow);
// A scanned product code handed to the offer group editor's window; false when form is none.
bool OfferGroupsFromScanner(QWidget* form, const std::string& code);

}  // namespace brenlo::manager
