// The benchmarks' site with both databases.
#include "till/opdb/bench/BenchSite.h"

#include <cstdio>
#include <cstdlib>

#include "db/KWDB8.h"
#include "platform/paths/Paths.h"
#include "platform/sql/PgServerMap.h"
#include "till/base/Globals.h"
#include "till/opdb/TillDBConn.h"

namespace brenlo::opdb {

namespace {
// Built on first use and empty until BenchSiteOnServer fills it; an empty entry means that no
// server is mapped.
std::string& ServerEntry() {
  static std::string entry;
  return entry;
}
}  // namespace

void BenchSiteOnServer(const std::string& mapEntry) { ServerEntry() = mapEntry; }

paths::TempRoot& BenchSite() {
  // The root before the databases, so that it outlives them when the program ends.
  static paths::TempRoot root;
  // The static's initialiser runs the set-up once, on the first call; later calls only return the
  // root, so an entry given after that call changes nothing.
  static const bool made = [] {
    // The mapping comes before DBConnect because it decides where the databases are made.
    if (!ServerEntry().empty() && !sql::MapPgServer(paths::ComputerName(), ServerEntry())) {
      std::fprintf(stderr, "cannot map the benchmark's server below %s\n", root.Root().c_str());
      std::exit(1);
    }
    const char* const connect = "Provider=SQLOLEDB;Server=\\BRENLOSQL";
    g_TillNo = 1;
    // The chain stops at its first failing step, so each step can count on those before it.
    if (!DBConnect(connect, "", "", "BRENLODB81") || !DBSetupDB() || !DBSetupDB2() ||
        !DBSetDefaultDB("BRENLODB81") || !DBConnInit(connect)) {
      std::fprintf(stderr, "cannot make the benchmark's databases below %s\n", root.Root().c_str());
      std::exit(1);
    }
    return true;
  }();
  (void)made;
  return root;
}

}  // namespace brenlo::opdb
