// The platform values of the installation (registry key of the platform) as the till reads them: the
// platform code and its text, and the connection string of the configuration database.
#pragma once
#include <string>

// The platform text of the log ("PLATFORM_PEXON_Q9(%d)" ...).
std::string PlatformText(int platform);
// Platform code of the platform values' "Type" text (first character, or "10" to "13" whole).
int PlatformFromType(const std::string& type);
// The connection string of the configuration database for a server version and instance. Login and
// password come from the platform values "SSUser" (default "sa") and "SSPassword", which the site's
// set-up makes for each site (none built in: an empty one without it).
std::string ConfigDBConnectString(int version, int instance);
