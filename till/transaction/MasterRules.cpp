/*
 * Takes three promotion settings from the master in one go and then answers from memory. Until
 * they are taken, reads fall through to this till's own settings file. The kept values and their
 * flag share one lock.
 */
#include "till/transaction/MasterRules.h"

#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/text/Text.h"
#include "till/base/Settings.h"
#include "till/network/ParamMaster.h"
#include "till/transaction/MixMatch.h"
#include "till/transaction/TranSettings.h"

namespace {

constexpr const char* kKeys[] = {"PROMORULES2017", "PROMORULES2018", "MMACTIONS_BREAKDOWN"};

struct Taken {
  std::mutex lock;
  bool taken = false;
  std::map<std::string, std::string> values;   // the settings the master holds
};

Taken& Kept() {
  static Taken t;
  return t;
}

// The setting's text: kept when taken, else this till's file; false when not there.
bool Lookup(const char* key, std::string& out) {
  Taken& t = Kept();
  {
    std::lock_guard<std::mutex> hold(t.lock);
    if (t.taken) {
      const auto it = t.values.find(key);
      // Once taken, a missing key means not set; this till's file is not asked, or tills could
      // price differently.
      if (it == t.values.end()) return false;
      out = it->second;
      return true;
    }
  }
  return IniGetString(nullptr, key, out) == 0;
}

}  // namespace

void MasterRulesTake() {
  // Filled without the lock, since a setting may cost a network exchange.
  std::map<std::string, std::string> values;
  for (const char* key : kKeys) {
    std::string text;
    if (brenlo::network::ParamGetMaster(key, text)) values[key] = text;
  }
  {
    Taken& t = Kept();
    std::lock_guard<std::mutex> hold(t.lock);
    t.values = std::move(values);
    t.taken = true;
  }
  // Called after the block, because the mutex is not recursive and a reload may come back through
  // Lookup.
  TranSettingsLoad();
  MMSettingsReload();
}

int MasterRulesInt(const char* key, int preset) {
  std::string text;
  long long value = 0;
  if (!Lookup(key, text) || !brenlo::text::ParseInt(brenlo::text::TrimBlanks(text), value)) return preset;
  return static_cast<int>(value);
}

bool MasterRulesText(const char* key, std::string& out) { return Lookup(key, out); }

void MasterRulesForget() {
  Taken& t = Kept();
  std::lock_guard<std::mutex> hold(t.lock);
  t.taken = false;
  t.values.clear();
}
