#include "till/base/OutputFolders.h"

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"

std::string LoyaltyLogFolder() {
  const std::string root = brenlo::paths::InstallRoot();
  if (CfgSysInt("LoyUseFtp") != 0) return root + "\\Work\\Loyalty\\Log";
  std::string path;
  if (CfgSysGetString("LoyLogPath", path) && !brenlo::text::TrimBlanks(path).empty())
    return std::string(brenlo::text::TrimBlanks(path));
  return root + "\\DATA\\LOG";
}
