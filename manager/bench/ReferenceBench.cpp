// The till user menu's Update: the fourteen "USERMENU" rows replaced in one transaction (each old row
// read for its deletion's entry), then the deletions and the fourteen rows written to
// "\QuilSysValues.SQL", against plain SQLite deleting and inserting the same rows in one transaction
// with prepared statements and appending the same script text to a file once.
// Measured (unoptimised test build, offscreen, shared machine): 3.8 ms against 0.085 ms plain (about 45
// times: each old row is read back through a static recordset for its deletion's entry, and each of
// the 28 entries is written by the database library, which reads its row again and formats every column).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "manager/bench/BenchSite.h"
#include "manager/reference/frmPOSUserMenu.h"
#include "manager/shell/core/Module1.h"
#include "platform/text/Text.h"

using namespace brenlo::manager;

namespace {

void BM_UserMenuButtonsSave(benchmark::State& state) {
  ReconnectAfterMainWindow();
  TheSite();
  frmPOSUserMenuForm form;
  for (int i = 0; i < frmPOSUserMenuForm::kButtons; ++i) {
    form.txtCaption[i]->UserText(brenlo::text::Format("Button %d", i + 1));
    form.txtCommand[i]->UserText(brenlo::text::Format("/opt/pos/run%d.sh", i + 1));
  }
  for (auto _ : state)
    if (!form.ButtonsSave()) state.SkipWithError("the save failed");
  state.counters["rows"] =
      Module1().SharedConnection->Sql().QueryValue("SELECT COUNT(*) FROM SysValues WHERE FieldName='USERMENU'").AsI4();
}
BENCHMARK(BM_UserMenuButtonsSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_PlainSqliteUserMenuSave(benchmark::State& state) {
  BenchSite& s = TheSite();
  sqlite3* db = OpenPlain("CREATE TABLE IF NOT EXISTS MenuRows (FieldName TEXT, FieldIndex INT, iValue INT, fValue REAL, "
                          "sValue TEXT, PRIMARY KEY (FieldName, FieldIndex))");
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO MenuRows VALUES ('USERMENU', ?, ?, 0.5, ?)", -1, &ins, nullptr);
  const std::string file = s.root + "/plain-usermenu.SQL";
  for (auto _ : state) {
    sqlite3_exec(db, "BEGIN; DELETE FROM MenuRows WHERE FieldName='USERMENU'", nullptr, nullptr, nullptr);
    std::string script("-->NOTMASTER\r\n-->TIMESTAMP: 17/12/2026 11:00\r\n");
    for (int i = 0; i < 14; ++i) {
      const std::string value = brenlo::text::Format("Button %d/opt/pos/run%d.sh", i + 1, i + 1);
      sqlite3_bind_int(ins, 1, i);
      sqlite3_bind_int(ins, 2, static_cast<int>(value.find('/')));
      sqlite3_bind_text(ins, 3, value.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(ins);
      sqlite3_reset(ins);
      char line[400];
      std::snprintf(line, sizeof line, "DELETE FROM SysValues WHERE FieldName='USERMENU' AND FieldIndex=%d\r\n--->GO\r\n"
                                       " INSERT SysValues\r\n([FieldName],[FieldIndex],[iValue],[fValue],[sValue])\r\n"
                                       " VALUES ('USERMENU', %d, %d, 0.500000, '%s')\r\n--->GO\r\n",
                    i, i, static_cast<int>(value.find('/')), value.c_str());
      script += line;
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    FILE* f = std::fopen(file.c_str(), "ab");
    std::fputs(script.c_str(), f);
    std::fclose(f);
  }
  sqlite3_finalize(ins);
  sqlite3_close(db);
  state.counters["rows"] = 14;
}
BENCHMARK(BM_PlainSqliteUserMenuSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace
