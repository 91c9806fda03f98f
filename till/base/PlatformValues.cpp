#include "till/base/PlatformValues.h"

#include <cstdlib>

#include "platform/registry/Registry.h"
#include "platform/sql/ConnectionString.h"
#include "platform/text/Text.h"

namespace {

const char* const kPlatformTexts[] = {
    "PLATFORM_OTHER(%d)",       "PLATFORM_?[%d)",          "PLATFORM_?[%d)",
    "PLATFORM_?[%d)",           "PLATFORM_?[%d)",          "PLATFORM_PEXON_Q9(%d)",
    "PLATFORM_PEXON_Q5(%d)",    "PLATFORM_PEXON_OSPREY(%d)", "PLATFORM_PEXON_HERON(%d)",
    "PLATFORM_PEXON_PLOVER(%d)", "PLATFORM_PEXON_CURLEW(%d)", "PLATFORM_PEXON_DUNLIN(%d)",
    "PLATFORM_PEXON_AVOCET(%d)", "PLATFORM_PEXON_Godwit(%d)",
};

}  // namespace

int PlatformFromType(const std::string& type) {
  if (type == "10" || type == "11" || type == "12" || type == "13") return std::atoi(type.c_str());
  if (!type.empty() && type[0] >= '2' && type[0] <= '9') return type[0] - '0';
  return 0;
}

std::string PlatformText(int platform) {
  if (platform < 0 || platform > 13) return "";
  return brenlo::text::Format(kPlatformTexts[platform], platform);
}

std::string ConfigDBConnectString(int version, int instance) {
  using brenlo::registry::kPlatformKey;
  // The login's password has no built-in value: the site's set-up makes one per site
  // (scripts/sitekey); without it the login goes without a password.
  std::string user = "sa";
  std::string password;
  brenlo::registry::ReadString(kPlatformKey, "SSUser", user);
  brenlo::registry::ReadString(kPlatformKey, "SSPassword", password);
  // Quoted as OLE DB reads them: a ";" or a quote in the login stays inside its value.
  std::string login = "User Id=" + brenlo::sql::QuoteConnectionValue(user) +
                      ";Password=" + brenlo::sql::QuoteConnectionValue(password) + ";";
  std::string server = "PPOSSQL";
  if (instance > 0) server += brenlo::text::Format("_%d", instance);
  switch (version) {
    case 0:
    case 2000:
      return "provider=SQLOLEDB;" + login + "Server=\\BrenloSQL";
    case 2008:
      return "provider=SQLNCLI10;DataTypeCompatibility=80;" + login + "Server=\\" + server;
    case 2014:
      return "provider=SQLNCLI11;DataTypeCompatibility=80;" + login + "Server=\\" + server;
    default:
      return "";
  }
}
