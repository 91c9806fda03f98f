// BrenloQuery: one SQL statement through the system's SQL layer on a database of an installation root,
// its rows printed as "a|b|c" lines (MONEY with four decimals, DECIMAL with its scale, a bit as 1 or 0,
// texts without trailing blanks, NULL as an empty field). "BrenloQuery --help" says how.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/paths/Paths.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Recordset.h"
#include "platform/sql/SqlError.h"
#include "platform/sql/Variant.h"
#include "platform/text/Text.h"

namespace {

const char kHelp[] =
    "usage: BrenloQuery [--root DIR] [--server COMPUTER] [--db NAME] STATEMENT\n"
    "Runs one statement on database NAME (default BRENLODB82, the operational database) below DIR\n"
    "(default: BRENLO_ROOT or ./site), or on the SQL Server of COMPUTER as the root's share map or server\n"
    "map names it. A SELECT prints its rows as \"a|b\" lines; any other statement\n"
    "prints the number of rows it changed. Exit status 0 done, 1 database error, 2 usage error.\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string database = "BRENLODB82";
  std::string server;
  size_t i = 0;
  for (; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (args[i] == "--root" && i + 1 < args.size()) brenlo::paths::SetInstallRoot(args[++i]);
    else if (args[i] == "--db" && i + 1 < args.size()) database = args[++i];
    else if (args[i] == "--server" && i + 1 < args.size()) server = args[++i];
    else break;
  }
  if (i + 1 != args.size()) {
    std::fprintf(stderr, "BrenloQuery: one statement expected (see --help)\n");
    return 2;
  }
  const std::string statement = args[i];
  brenlo::sql::Connection conn;
  try {
    conn.Open("Provider=SQLOLEDB;Server=" + server + "\\BRENLOSQL;Database=" + database);
    if (!conn.DatabaseExists(database)) {
      std::fprintf(stderr, "BrenloQuery: no database %s below %s\n", database.c_str(),
                   brenlo::paths::InstallRoot().c_str());
      return 1;
    }
    conn.UseDatabase(database);
    const std::string head = brenlo::text::ToUpper(brenlo::text::TrimBlanks(statement).substr(0, 6));
    if (head != "SELECT") {
      std::printf("%ld\n", conn.Execute(statement));
      return 0;
    }
    brenlo::sql::Recordset rs;
    rs.Open(conn, statement, brenlo::sql::CursorType::Static, false);
    for (; !rs.IsEOF(); rs.MoveNext()) {
      std::string line;
      for (int c = 0; c < rs.FieldCount(); ++c) {
        if (c) line += '|';
        // A bit as the database holds it and SQL Server's clients print it, 1 or 0 (the SQL layer gives a
        // set bit as a true, -1).
        const brenlo::sql::Variant v = rs.GetValue(c);
        line += v.Type() == brenlo::sql::VarType::Bool ? std::string(v.RawInt() ? "1" : "0") : brenlo::sql::DisplayText(v);
      }
      std::printf("%s\n", line.c_str());
    }
  } catch (const brenlo::sql::SqlError& e) {
    std::fprintf(stderr, "BrenloQuery: %s\n", e.what());
    return 1;
  }
  return 0;
}
