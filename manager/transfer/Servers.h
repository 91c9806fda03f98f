// What the connection to a system PC does without a window: the list of machine names used before
// (per user, application "Brenlo", section "Quil8", keys "ServersMRU0", "ServersMRU1" ...), the share
// probe of a system PC and its recorded SQL Server version and instance ("SSParameters.TXT").
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace brenlo::manager {

inline constexpr char kServersApp[] = "Brenlo";
inline constexpr char kServersSection[] = "Quil8";

// The stored names from key 0 on; the first missing or empty key ends the list.
std::vector<std::string> LoadServersMRU();
// Writes a name under the key of the given number.
bool SaveServersMRU(long number, const std::string& name);
// Deletes the keys 0 to count - 1.
void ClearServersMRU(long count);

// One parameters line "SSVersion=%d,SSInstance=%d": true with both values when the version stands in
// the first item and the instance in the rest, both readable; false otherwise (outputs unchanged).
bool ParseServerParameters(const std::string& line, int16_t& version, int16_t& instance);
// Sets the session's SQL Server version and instance from "SSParameters.TXT" in folder (a system path
// ending with a separator), or to this PC's values when the file or its keys are missing.
void ReadServerParameters(const std::string& folder);

// Whether a trimmed machine name can stand in a share path: no separator, no "..", only the letters,
// digits, "-", "_" and "." of a computer name, at most 63 characters.
bool ValidMachineName(const std::string& name);
// The share probe "\\" + name + "\Tpro\*" of a trimmed name.
std::string SharePattern(const std::string& trimmedName);
// Whether the installation share of that machine can be listed (through platform/paths' share map).
bool ShareReachable(const std::string& trimmedName);

class clsDB;

// The names the servers form shows: loaded from the store, added as typed, cleared.
class ServersMRU {
 public:
  std::vector<std::string> names;
  // Empties the list and reads the store again.
  void Show();
  // Deletes the stored keys 0 to count - 1 and empties the list.
  void Clear();
  // Stores a name not yet in the list (exactly as typed) under the next number and appends it.
  void AddIfMissing(const std::string& typed);
};

// What OK of the servers form came to: nothing (a blank name), the share cannot be reached (the form
// closes), the connection was refused (the form stays, its box emptied), connected (the form closes).
enum class ServersOutcome { Nothing, NotAccessible, NotConnected, Connected };
// The connection sequence for the typed name: stored before any check (unless it cannot stand in a
// share path), the share probed, the parameters read, the session connected and the user logged in
// (logged out when nobody logs in). Boxes through the prompter.
ServersOutcome ServersConnect(const std::string& typed, ServersMRU& mru, clsDB& db);

}  // namespace brenlo::manager
