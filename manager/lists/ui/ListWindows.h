// The key-list editor's window: the frame's window over the editor form with the preview frame the
// touch engine draws in, the colour palette on the "Item Colours" tab and the pop-up tool menu.
#pragma once
class QWidget;

namespace brenlo::manager {

// Installs the editor's window maker, the action picker's dialog and the keyboard's Shift reader.
void InstallListWindows(QWidget* workArea);
// The action picker's dialog frmListItem, shown by the editor's Edit tool.
void InstallListPickerDialog();

}  // namespace brenlo::manager
