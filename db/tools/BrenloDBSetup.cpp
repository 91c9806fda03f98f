// BrenloDBSetup: makes the installation root (BRENLO_ROOT or ./site), connects, creates or upgrades
// the configuration and operational databases with their seed rows, and says what it made. Exit code
// 0 on success.
#include <dirent.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "db/DBConn.h"
#include "db/KWDB5App.h"
#include "db/KWDB8.h"
#include "db/setup/SetupDB.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"

namespace {

brenlo::text::TextFileWriter g_setupLog;

// The library's lines go to DATA\LOG\DBSETUP.TXT below the root.
void WriteSetupLog(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  const std::string line = brenlo::text::FormatV(fmt, args);
  va_end(args);
  std::string trimmed = line;
  while (!trimmed.empty() && (trimmed.back() == '\n' || trimmed.back() == '\r')) trimmed.pop_back();
  g_setupLog.WriteLine(trimmed);
}

// Names of the databases below the root (one file each).
std::vector<std::string> DatabaseNames(const std::string& root) {
  std::vector<std::string> names;
  if (DIR* dir = opendir((root + "/SQLDATA").c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string file = entry->d_name;
      if (file.size() > 3 && brenlo::text::EqualNoCase(file.substr(file.size() - 3), ".db"))
        names.push_back(file.substr(0, file.size() - 3));
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Table names of one database file (read straight from the file, read-only).
bool TableNames(const std::string& file, std::vector<std::string>& names) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return false;
  }
  sqlite3_stmt* list = nullptr;
  const bool ok = sqlite3_prepare_v2(db,
                                     "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                     "'sqlite%' AND name NOT LIKE 'brenlo$%' ORDER BY name",
                                     -1, &list, nullptr) == SQLITE_OK;
  while (ok && sqlite3_step(list) == SQLITE_ROW)
    names.push_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
  sqlite3_finalize(list);
  sqlite3_close(db);
  return ok;
}

const char kHelp[] =
    "usage: BrenloDBSetup\n"
    "Makes the installation root (BRENLO_ROOT, else ./site) with its DATA\\LOG folder, creates or upgrades\n"
    "the configuration and operational databases there with their seed rows, and lists the databases\n"
    "and tables it finds. Its library's lines go to DATA\\LOG\\DBSETUP.TXT. Exit status 0 on success.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    const std::string a = argv[1];
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    std::fprintf(stderr, "BrenloDBSetup: unknown argument %s\n%s", a.c_str(), kHelp);
    return 2;
  }
  const std::string root = brenlo::paths::InstallRoot();
  if (!brenlo::paths::MakeDirs(root + "/DATA/LOG")) {
    std::fprintf(stderr, "BrenloDBSetup: cannot make the installation root %s\n", root.c_str());
    return 1;
  }
  if (g_setupLog.Open(root + "/DATA/LOG/DBSETUP.TXT", true)) DBSetLog(&WriteSetupLog);
  std::printf("Installation root: %s\n", root.c_str());

  if (!DBConnect("Provider=SQLOLEDB;Server=\\BRENLOSQL", "", "", "BRENLODB81")) {
    std::fprintf(stderr, "BrenloDBSetup: cannot connect (see DATA/LOG/DBSETUP.TXT)\n");
    return 1;
  }
  const int ok = DBSetupDB();
  std::printf("Configuration database: %s\n", !ok ? "FAILED" : DBIsNew() ? "created" : "upgraded (it existed)");
  if (ok) {
    // The rows the till and the manager need, in the order the till's start-up adds them.
    DBSetMustHaveData();
    DBSetFixedData();
  }

  int status = ok ? 0 : 1;
  CDBConn* conn = KWDBApp().GetConnection(0);
  for (const std::string& db : DatabaseNames(root)) {
    std::vector<std::string> names;
    if (!conn || !TableNames(root + "/SQLDATA/" + db + ".db", names)) {
      std::printf("Database %s: cannot be read\n", db.c_str());
      status = 1;
      continue;
    }
    std::vector<std::pair<std::string, long long>> filled;
    long long rows = 0;
    try {
      conn->Connection().UseDatabase(db);
      for (const std::string& name : names) {
        const long long n =
            conn->Connection().QueryValue("SELECT COUNT(*) FROM " + brenlo::sql::QuoteName(name)).AsI8();
        rows += n;
        if (n) filled.emplace_back(name, n);
      }
    } catch (const brenlo::sql::SqlError& e) {
      std::printf("Database %s: cannot be counted (%s)\n", db.c_str(), e.what());
      status = 1;
      continue;
    }
    std::printf("Database %s: %zu tables, %lld rows\n", db.c_str(), names.size(), rows);
    for (const auto& t : filled) std::printf("  %-24s %6lld rows\n", t.first.c_str(), t.second);
  }
  DBClose();
  DBSetLog(nullptr);
  g_setupLog.Close();
  return status;
}
