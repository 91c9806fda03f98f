// What the till's command-line tools (trntool, consoltool, paydrive, prtdrive ...) share around a site:
// their common options and opening the site's databases as its till does.
#pragma once
#include <string>
#include <vector>

struct ToolCommandLine {
  int till = 0;                     // --till N; 0 when not given
  std::string op;                   // the operation
  std::vector<std::string> rest;    // its arguments
};

// A tool's own option that takes a value (paydrive's "--answers FILE"): false when `name` is none of
// them; true when it is one, with `why` set to the usage error when its value is wrong.
using ToolOwnOption = bool (*)(const std::string& name, const std::string& value, const char*& why);

// Parses "[--help] [--root DIR] [--till N] OPERATION [ARGS]" (--root sets the installation root), with
// the tool's own options (`own`, when given) among --root and --till. -1 to go on; otherwise the exit
// status: 0 after printing the help, 2 after a usage error.
int ToolParseCommandLine(const char* tool, const char* help, int argc, char** argv, ToolCommandLine& out,
                         ToolOwnOption own = nullptr);

// The till of the site's "DATA\TILLNO.TXT", else 1.
int ToolTillFromFile();

// Opens the site below the installation root as till `till`: its settings file, the configuration and
// operational databases (made, or completed when a set-up was cut short, as the till's start does), the system
// settings (this till is the master when the system names none or names it) and the log. `seed`, when
// given, runs once the databases are open and before the system settings are read, so that the rows
// it writes (a driver's seed naming the master) count. False, with the reason on stderr, when the
// databases cannot be opened.
bool ToolOpenSite(const char* tool, int till, void (*seed)(int till) = nullptr);
// A driver's seed: the site's system row names `master` as the master till (made when missing); nothing
// for 0.
void ToolSeedMaster(int master);
// Closes the log and the databases.
void ToolCloseSite();
