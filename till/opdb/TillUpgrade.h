// One-time conversions of the operational database that the main worker runs at every start; each is
// remembered in the till variable "DB2Updated" so that it runs once.
#pragma once

void UpgradeTillDatabase();
