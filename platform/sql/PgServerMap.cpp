// The server map: computer names to PostgreSQL servers, kept with the platform values.
#include "platform/sql/PgServerMap.h"

#include <cctype>

#include "platform/registry/Registry.h"
#include "platform/sql/ConnectionString.h"
#include "platform/text/Text.h"

namespace brenlo::sql {

// Fills a local PgServer and copies it to out after the last check, so on false out keeps what the
// caller had in it. Keys match in any case and unknown ones are passed over.
bool ParsePgServer(const std::string& text, PgServer& out) {
  PgServer s;
  for (const auto& [key, value] : ParseConnectionString(text)) {
    // Host, Prefix and PassFile are taken even when empty; an empty Port or User leaves the
    // default of PgServer.
    if (brenlo::text::EqualNoCase(key, "Host")) s.host = value;
    else if (brenlo::text::EqualNoCase(key, "Port") && !value.empty()) s.port = value;
    else if (brenlo::text::EqualNoCase(key, "User") && !value.empty()) s.user = value;
    else if (brenlo::text::EqualNoCase(key, "Prefix")) s.prefix = value;
    else if (brenlo::text::EqualNoCase(key, "PassFile")) s.passFile = value;
  }
  if (s.host.empty()) return false;
  for (char c : s.port)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  // PgSession puts the prefix into database names, so it keeps to the characters allowed there.
  for (char c : s.prefix)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  out = s;
  return true;
}

// An empty computer name is answered without a look at the registry.
bool FindPgServer(const std::string& machine, PgServer& out) {
  if (machine.empty()) return false;
  std::string entry;
  return brenlo::registry::ReadString(kSqlServersKey, machine, entry) && ParsePgServer(entry, out);
}

bool MapPgServer(const std::string& machine, const std::string& entry) {
  return brenlo::registry::WriteString(kSqlServersKey, machine, entry);
}

}  // namespace brenlo::sql
