// Start-up of the manager (Module1.Main) with its windows: the splash window and its single-instance
// check, the login dialog, the logon message window and the least main window.
#pragma once
#include <memory>
#include <string>
#include <vector>

class QMainWindow;

namespace brenlo::manager {

class Prompter;
class clsDB;

struct StartOptions {
  std::vector<std::string> arguments;   // the command line after the program name
  Prompter* prompter = nullptr;         // null: the windowed boxes and dialogs
  bool runEventLoop = true;             // false: return once start-up is done (tests)
};

// Runs start-up. Returns the process status: 0 also when another running copy was raised instead.
int Module1Main(const StartOptions& options);

// After Module1Main(runEventLoop=false): the main window and the session it holds.
QMainWindow* MainWindow();
clsDB* MainSession();
// Closes the main window and the session of a start-up run without its event loop.
void ShutdownForTests();

// The path of the local socket the running copy listens on: in the user's own socket folder (which no
// other user can enter), named from the main title and the user; "" (with the reason) when the user
// has no such folder.
std::string SingleInstanceName(const std::string& mainTitle, std::string* error = nullptr);

}  // namespace brenlo::manager
