// The site commands of tillscript's dialogs: what a script sets up before a dialog (this till's number
// and the master, settings, open bills, the transaction history and numbers) and what it reads after
// (files, transaction files, print jobs).
#pragma once
#include <istream>
#include <ostream>
#include <string>

// Runs one site command; false when the function is not one of them.
bool DialogScriptSiteCommand(const std::string& function, std::istream& in, std::ostream& out);
const char* DialogScriptSiteHelp();
