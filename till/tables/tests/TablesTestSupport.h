// A site for the table tests: a fresh root opened as till 1 (the master) with tables 1 to 12, a clock
// the test sets, and the store started.
#pragma once
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>

#include "db/KWDB8.h"
#include "platform/paths/TempRoot.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Settings.h"
#include "platform/file/File.h"
#include "platform/paths/Paths.h"
#include "till/network/MasterState.h"
#include "till/opdb/ToolSite.h"
#include "till/tables/TableStates.h"

namespace tablestest {

// Inline, so every test source that includes this header shares one clock. It stands still until a
// test moves it.
inline std::time_t g_now = 0;
inline std::time_t TestClock() { return g_now; }

// Local time of "YYYY-MM-DD HH:MM".
inline std::time_t At(int y, int mo, int d, int h, int mi) {
  // std::tm counts years from 1900 and months from 0, so March 2025 is 125 and 2. With tm_isdst at
  // -1, mktime works out itself whether summer time applies.
  std::tm parts{};
  parts.tm_year = y - 1900;
  parts.tm_mon = mo - 1;
  parts.tm_mday = d;
  parts.tm_hour = h;
  parts.tm_min = mi;
  parts.tm_isdst = -1;
  return std::mktime(&parts);
}

// Opens the site but does not start the store; derived fixtures do that once their SetUp has
// called this one, so the store loads a database that already has its tables.
class TablesSite : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::make_unique<brenlo::paths::TempRoot>();
    // The site's databases are made once for this build of the program, then copied.
    static const std::string prepared = brenlo::paths::PreparedRoot("tables_db_template", [] {
      const bool made = ToolOpenSite("TablesTest", 1);
      // Closed again before anything is copied, so that the tests start from database files no
      // longer in use.
      ToolCloseSite();
      return made;
    });
    ASSERT_TRUE(brenlo::paths::CopyPrepared(prepared, "SQLDATA", *root_)) << "database set-up failed";
    ASSERT_TRUE(ToolOpenSite("TablesTest", 1));
    ASSERT_EQ(DBExec("DELETE FROM [CfgSys]"), 1);
    ASSERT_EQ(DBExec("INSERT [CfgSys] ([Numb],[Name1],[Name2],[Vatr],[Vatv1],[Vatv2],[Vatv3],[Tills],[Master],[TblMax])"
                     " VALUES (1, 'Site', '', 'ABCDEF', 20, 5, 0, 3, 1, 100)"),
              1);
    // Must follow the INSERT, since the cached configuration would not have the new row otherwise.
    CfgSysCacheLoad();
    g_TillNo = 1;
    g_IsMaster = 1;
    brenlo::network::SetMasterTillOverride(1);
    g_now = At(2025, 3, 1, 9, 0);
    // Set before a store exists, so the times it records come from the test's clock from the
    // start.
    TableStatesSetClock(&TestClock);
    Tables(1, 12);
  }
  // Goes from the user to the used: the store stops before its clock, net and database go, and the
  // root that holds the databases is removed last.
  void TearDown() override {
    TableStatesStop();
    TableStatesSetClock(nullptr);
    TableStatesBindNet(nullptr);
    brenlo::network::SetMasterTillOverride(0);
    brenlo::network::g_OfflineFromMaster = 0;
    g_IsMaster = 0;
    g_TillNo = 0;
    CachedCfgSys = cfgsys_def{};
    ToolCloseSite();
    root_.reset();
  }
  // Both ends are included.
  void Tables(int from, int to) {
    for (int t = from; t <= to; ++t)
      ASSERT_EQ(DBExec(brenlo::text::Format("INSERT INTO Tables (TblNo, Name) VALUES (%d, 'T%d')", t, t).c_str()), 1);
  }
  // The till's settings file, whole.
  static void WriteSettings(const std::string& text) {
    const std::string path = TillSettingsPath();
    brenlo::paths::MakeDirs(path.substr(0, path.find_last_of('/')));
    ASSERT_TRUE(brenlo::file::WriteFileAtomic(path, text.data(), text.size())) << path;
  }
  // Deletes any earlier value first, so a test can set the same name and index repeatedly and
  // still have one row.
  static void SysValue(const char* name, int index, int value) {
    DBExec(brenlo::text::Format("DELETE FROM SysValues WHERE FieldName='%s' AND FieldIndex=%d", name, index).c_str());
    ASSERT_EQ(DBExec(brenlo::text::Format("INSERT INTO SysValues (FieldName, FieldIndex, iValue) VALUES ('%s', %d, %d)",
                                          name, index, value)
                         .c_str()),
              1);
  }
  // Returns a copy that does not follow later changes. A missing record fails the test but does
  // not stop it, so the checks after it still run.
  static CTableStates::tabstat Rec(int table, int split) {
    CTableStates::tabstat r{};
    r.TblNo = table;
    r.Split = split;
    EXPECT_TRUE(TableStatesGet(r)) << table << "." << split;
    return r;
  }
  std::unique_ptr<brenlo::paths::TempRoot> root_;
};

}  // namespace tablestest
