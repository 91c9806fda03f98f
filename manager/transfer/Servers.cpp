// The connection to a system PC: MRU store, share probe, parameters file.
#include "manager/transfer/Servers.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "manager/shell/core/General.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/core/UserSettings.h"
#include "manager/shell/core/clsDB.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

namespace {

std::string MruKey(long n) { return "ServersMRU" + std::to_string(n); }

}  // namespace

std::vector<std::string> LoadServersMRU() {
  std::vector<std::string> out;
  for (long n = 0;; ++n) {
    std::string name = GetSetting(kServersApp, kServersSection, MruKey(n), "");
    if (name.empty()) break;
    out.push_back(name);
  }
  return out;
}

bool SaveServersMRU(long number, const std::string& name) {
  return SaveSetting(kServersApp, kServersSection, MruKey(number), name);
}

void ClearServersMRU(long count) {
  for (long n = 0; n < count; ++n) DeleteSetting(kServersApp, kServersSection, MruKey(n));
}

bool ParseServerParameters(const std::string& line, int16_t& version, int16_t& instance) {
  std::string rest(brenlo::text::TrimBlanks(line));
  const std::string first = General::NextCsvItem(rest);
  const size_t v = first.find("SSVersion=");
  if (v == std::string::npos) return false;
  int16_t ver = 0, inst = 0;
  if (!General::LeadingValue16(first.substr(v + 10), ver)) return false;
  const size_t n = rest.find("SSInstance=");
  if (n == std::string::npos) return false;
  if (!General::LeadingValue16(rest.substr(n + 11), inst)) return false;
  version = ver;
  instance = inst;
  return true;
}

void ReadServerParameters(const std::string& folder) {
  Module1State& m = Module1();
  m.SSVersion = m.PlatformSSVersion;
  m.SSInstance = m.PlatformSSInstance;
  std::vector<std::string> lines;
  const std::string disk = brenlo::paths::Map(folder + "SSParameters.TXT");
  if (disk.empty() || !brenlo::text::ReadLines(disk, lines) || lines.empty()) return;
  int16_t version = 0, instance = 0;
  if (!ParseServerParameters(lines.front(), version, instance)) return;
  m.SSVersion = version;
  m.SSInstance = instance;
}

bool ValidMachineName(const std::string& name) {
  if (name.empty() || name.size() > 63 || name.find("..") != std::string::npos) return false;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '-' && c != '_' && c != '.') return false;
  }
  return true;
}

std::string SharePattern(const std::string& trimmedName) { return "\\\\" + trimmedName + "\\Tpro\\*"; }

bool ShareReachable(const std::string& trimmedName) {
  if (!ValidMachineName(trimmedName)) return false;
  const std::string disk = brenlo::paths::Map("\\\\" + trimmedName + "\\Tpro");
  std::error_code ec;
  return !disk.empty() && std::filesystem::is_directory(disk, ec);
}

void ServersMRU::Show() { names = LoadServersMRU(); }

void ServersMRU::Clear() {
  ClearServersMRU(static_cast<long>(names.size()));
  names.clear();
}

void ServersMRU::AddIfMissing(const std::string& typed) {
  for (const std::string& n : names)
    if (n == typed) return;
  if (!SaveServersMRU(static_cast<long>(names.size()), typed)) LogPrintf("Servers: \"%s\" not stored", typed.c_str());
  names.push_back(typed);
}

ServersOutcome ServersConnect(const std::string& typed, ServersMRU& mru, clsDB& db) {
  const std::string name(brenlo::text::TrimBlanks(typed));
  if (name.empty()) return ServersOutcome::Nothing;
  const std::string pattern = SharePattern(name);
  // A name that is no computer name would make another path of the share: refused before it is kept.
  if (!ValidMachineName(name)) {
    LogPrintf("Servers: \"%s\" is no computer name", name.c_str());
    Prompt().Box("Server path " + pattern + " is not accessible", MB_OK | MB_ICONEXCLAMATION);
    return ServersOutcome::NotAccessible;
  }
  mru.AddIfMissing(typed);
  Pump().SetBusy(true);
  if (!ShareReachable(name)) {
    Prompt().Box("Server path " + pattern + " is not accessible", MB_OK | MB_ICONEXCLAMATION);
    Pump().SetBusy(false);
    return ServersOutcome::NotAccessible;
  }
  ReadServerParameters("\\\\" + name + "\\Tpro\\");
  if (!db.ServerConnect(typed)) {
    Pump().SetBusy(false);
    Prompt().Box("Could not connect to " + typed, MB_OK | MB_ICONEXCLAMATION);
    return ServersOutcome::NotConnected;
  }
  Prompt().Box("You are now connected to " + typed, MB_OK);
  if (!db.LoginDo()) db.Logout();
  Pump().SetBusy(false);
  return ServersOutcome::Connected;
}

}  // namespace brenlo::manager
