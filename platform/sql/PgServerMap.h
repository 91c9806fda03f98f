// The server map of the platform values: for a computer name, the PostgreSQL server that stands for
// its SQL Server. One value per computer below kSqlServersKey, written as a connection string:
//   "Host=10.0.0.5;Port=5432;User=brenlo;Prefix=site1_;PassFile=/etc/brenlo/pgpass"
// Host is required; Port defaults to 5432, User to "brenlo". Prefix goes before every database name on
// that server (several sites or test runs share one server). The password never stands here: it comes
// from the connection string or the password file.
#pragma once
#include <string>

namespace brenlo::sql {

inline constexpr const char kSqlServersKey[] = "Software\\PexonFerrow\\Brenlo\\Platform\\SqlServers";

struct PgServer {
  std::string host;
  std::string port = "5432";
  std::string user = "brenlo";
  std::string prefix;
  std::string passFile;
};

// Reads the map entry of a computer; false when the computer is not mapped (or its entry has no host).
bool FindPgServer(const std::string& machine, PgServer& out);
// Parses an entry's text; false without a host, or with a prefix that is not letters, digits and '_'.
bool ParsePgServer(const std::string& text, PgServer& out);
// Writes a computer's entry (the platform values file stays for this user alone).
bool MapPgServer(const std::string& machine, const std::string& entry);

}  // namespace brenlo::sql
