// The saved settings of the current user (application "Quil8"): one INI file per user,
// "$XDG_CONFIG_HOME/Quil8/Quil8.ini" (or "~/.config/Quil8/Quil8.ini"), by section and key.
#pragma once
#include <string>

namespace brenlo::manager {

std::string GetSetting(const std::string& section, const std::string& key, const std::string& defaultValue = {});
// False when the file cannot be written or the section, key or value cannot be held (line breaks, "]"
// in a section, "=" in a key).
bool SaveSetting(const std::string& section, const std::string& key, const std::string& value);
// The file in use (tests point XDG_CONFIG_HOME elsewhere).
std::string UserSettingsFile();

// The same store for another application's name ("$XDG_CONFIG_HOME/<app>/<app>.ini"), and the removal
// of a key (true when it is gone afterwards).
std::string UserSettingsFile(const std::string& app);
std::string GetSetting(const std::string& app, const std::string& section, const std::string& key,
                       const std::string& defaultValue);
bool SaveSetting(const std::string& app, const std::string& section, const std::string& key, const std::string& value);
bool DeleteSetting(const std::string& app, const std::string& section, const std::string& key);

}  // namespace brenlo::manager
