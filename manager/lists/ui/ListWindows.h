// The key-list editor's window: the frame's window over the editor form with the preview frame the
// touch engine draws in, the colour palette on the "Item Colours" tab and the pop-up tool menu.
#pragma once
#include <string>

class QWidget;

namespace brenlo::manager {

// Installs the editor's window maker, the action picker's dialog and the keyboard's Shift reader.
void InstallListWindows(QWidget* workArea);
// The action picker's dialog frmListItem, shown by the editor's Edit tool.
void InstallListPickerDialog();
// The lists' plain forms (the new-list wizard, the panel style editor) in windows that own them; null
// for another name.
QWidget* MakeListForm(const std::string& name, QWidget* mainWindow);
// The panel style editor's window.
QWidget* MakeStylesWindow(QWidget* mainWindow);

}  // namespace brenlo::manager
