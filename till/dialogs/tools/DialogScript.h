// The dialog commands of the tillscript driver: each runs one dialog function of this folder on the
// in-memory screen with the touches and keys queued before it, and prints what it gives.
#pragma once
#include <ostream>
#include <string>

// Runs "<function> <arguments>" (see DialogScriptHelp); false for an unknown function.
bool DialogScriptRun(const std::string& command, std::ostream& out);
// Adds the dialogs' panels to the in-memory screen (the driver and the tests lay them out alike).
void DialogPanelsAdd();
// One line per function.
const char* DialogScriptHelp();
