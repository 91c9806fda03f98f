// Shared state, command line and platform values of the manager.
#include "manager/shell/core/Module1.h"

#include "db/KWDB8.h"
#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/Services.h"
#include "platform/registry/Registry.h"
#include "platform/text/Text.h"

#ifndef QUIL8_VERSION
#define QUIL8_VERSION "4.0.0.1"
#endif

namespace brenlo::manager {

namespace {
// Both pointers are plain references held for the other windows. The setters only store the
// pointer and delete nothing, so whoever created the object must keep it alive until another
// pointer or null is set.
clsDB* g_session = nullptr;
clsDBTable* g_current = nullptr;
}  // namespace

// The state is built on the first call, and later calls return the same object, so a reference
// taken here stays good while the program runs.
Module1State& Module1() {
  static Module1State state;
  return state;
}

clsDB* Session() { return g_session; }
void SetSession(clsDB* db) { g_session = db; }
clsDBTable* CurrentTable() { return g_current; }
void SetCurrentTable(clsDBTable* table) { g_current = table; }

// Each call replaces the earlier tokens. Blanks are the sole separator and quotes have no meaning,
// so a value containing a blank arrives as two tokens.
void ParseCommandLine(const std::string& commandLine) {
  Module1State& m = Module1();
  m.CommandTokens.clear();
  size_t i = 0, dropped = 0;
  while (i < commandLine.size()) {
    while (i < commandLine.size() && commandLine[i] == ' ') ++i;
    size_t b = i;
    while (i < commandLine.size() && commandLine[i] != ' ') ++i;
    // Trailing blanks bring the scan to the end with nothing collected; without this break an
    // empty token would be stored.
    if (i == b) break;
    // Tokens past the bound are still scanned so that the log line can give their number: 105
    // tokens keep 101 and report 4.
    if (static_cast<int>(m.CommandTokens.size()) < Module1State::kMaxTokens) m.CommandTokens.push_back(commandLine.substr(b, i - b));
    else ++dropped;
  }
  m.CommandTokenCount = static_cast<int16_t>(m.CommandTokens.size());
  if (dropped) LogPrintf("Command line: %zu tokens after the first %d dropped", dropped, Module1State::kMaxTokens);
}

// Joins the arguments with blanks, leaving out argv[0], and splits them again. An argument such as
// "a b" therefore becomes two tokens, just as in the one-string form.
void ParseCommandLine(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  ParseCommandLine(line);
}

// The first matching token wins and case counts. The next token is taken as it stands, even if it
// is a switch itself: with "-a -b", asking for "a" gives "-b".
bool GetCommandSwitch(const std::string& name, std::string& value) {
  const Module1State& m = Module1();
  value.clear();
  for (size_t i = 0; i < m.CommandTokens.size(); ++i) {
    const std::string& t = m.CommandTokens[i];
    if (t.size() == name.size() + 1 && (t[0] == '-' || t[0] == '/') && t.compare(1, std::string::npos, name) == 0) {
      if (i + 1 < m.CommandTokens.size()) value = m.CommandTokens[i + 1];
      return true;
    }
  }
  return false;
}

// No sign is read, so "-5" gives 0, while "2008 R2" gives 2008. Stopping after nine digits keeps
// the sum far inside a long long.
int16_t LeadingNumber(const std::string& text) {
  std::string s = text.substr(0, text.find('\0'));
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  long long v = 0;
  size_t b = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - b < 9) v = v * 10 + (s[i++] - '0');
  return static_cast<int16_t>(v);
}

void ReadPlatformValues() {
  // The file holds the SQL login: for the manager's user alone, as the till keeps it.
  brenlo::registry::NarrowRegistryFile(&LogPrintf);
  Module1State& m = Module1();
  // The defaults go in first, so a failed read leaves 2000 and 0 even when an earlier call had
  // found other values. A text that is read but has no leading digits gives 0, not the default.
  m.PlatformSSVersion = 2000;
  m.PlatformSSInstance = 0;
  std::string value;
  if (brenlo::registry::ReadString(brenlo::registry::kPlatformKey, "SSVersion", value)) {
    if (value.size() > 500) value.resize(500);
    m.PlatformSSVersion = LeadingNumber(value);
    std::string instance;
    if (brenlo::registry::ReadString(brenlo::registry::kPlatformKey, "SSInstance", instance)) {
      if (instance.size() > 500) instance.resize(500);
      m.PlatformSSInstance = LeadingNumber(instance);
    }
  }
  m.SSVersion = m.PlatformSSVersion;
  m.SSInstance = m.PlatformSSInstance;
}

void CloseDatabaseLibrary() {
  if (Module1().LibraryOpen) DBClose();
}

std::string VersionLine() {
  // File version a.b.c.d reads "Version a.b.d".
  std::string v = QUIL8_VERSION;
  std::vector<std::string> parts;
  size_t p = 0;
  while (true) {
    size_t dot = v.find('.', p);
    parts.push_back(v.substr(p, dot - p));
    if (dot == std::string::npos) break;
    p = dot + 1;
  }
  while (parts.size() < 4) parts.push_back("0");
  return "Version " + parts[0] + "." + parts[1] + "." + parts[3];
}

}  // namespace brenlo::manager
