// The windows of the manager's road to its systems and tills: the connection to a system PC, the
// deferred-changes wizard, the remote commands, the backup and restore of a system and the folder
// picker, made for the main window's commands.
#pragma once
#include <QString>

#include <string>

#include "platform/text/Text.h"

class QWidget;

namespace brenlo::manager {

// The system's single-byte text in a window and back.
inline QString ToQt(const std::string& s) { return QString::fromStdString(brenlo::text::Cp1252ToUtf8(s)); }
inline std::string FromQt(const QString& s) { return brenlo::text::Utf8ToCp1252(s.toStdString()); }

// The window of a form of this area for a main window command (option: the remote command's op), or
// null for a form of another area. The main window shows it (a plain form in its work area).
QWidget* MakeTransferForm(const std::string& name, int option, QWidget* mainWindow);
// Makes General::BrowseForFolder show the folder picker.
void InstallTransferForms();

// Closes a form, and the work-area window that holds it.
void UnloadForm(QWidget* form);
// The form unloads itself when another form of the program becomes active (a message box does not
// count).
void UnloadOnDeactivate(QWidget* form);

}  // namespace brenlo::manager
