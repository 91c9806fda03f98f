// Folders of the till's outputs that more than one floor needs: the spooler writes into them, the
// features that make the output read them.
#pragma once
#include <string>

// "Work\Loyalty\Log" below the installation root with system setting "LoyUseFtp" on; else system
// setting "LoyLogPath" when set; else "DATA\LOG" below the root (system paths).
std::string LoyaltyLogFolder();
