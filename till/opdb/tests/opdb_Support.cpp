/*
 * Gives each test a till installation of its own: SetUp makes a temporary root, builds the
 * operational database below it, opens the log and keeps the connection string. A second till gets
 * its root and database the same way and is reached by computer name through the share map. The
 * install root, computer name, connections and name source are shared by the whole process, so
 * set-up and tear-down must replace or clear them in order.
 */
#include "till/opdb/tests/opdb_Support.h"

#include <stdlib.h>

#include <filesystem>
#include <sstream>

#include "db/KWDB8.h"
#include "db/setup/SetupDB.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/TillData.h"

namespace opdbtest {

const char* const kConnect = "Provider=SQLOLEDB;Server=\\BRENLOSQL";

void CreateOpDb() {
  ASSERT_EQ(DBConnect(kConnect, "", "", "BRENLODB81"), 1);
  ASSERT_EQ(DBSetupDB2(), 1);
  DBClose();
}

void OpdbTest::SetUp() {
  // Connections another fixture of this process left open belong to its root.
  DBConnMapClear();
  DBClose();
  root_ = std::make_unique<brenlo::paths::TempRoot>();
  brenlo::paths::SetComputerName("TILL1");
  g_TillNo = 1;
  CreateOpDb();
  // The ASSERTs in CreateOpDb return from that function only, so its failure has to be looked for
  // here.
  if (HasFatalFailure()) return;
  LogOpen();
  tilldb::SetTillNameSource(&TestTillNames);
  TillStateCacheClear();
  ASSERT_NE(DBConnInit(kConnect), 0) << DBConnLastError();
}

void OpdbTest::TearDown() {
  DBConnMapClear();
  DBClose();
  tilldb::SetTillNameSource(nullptr);
  LogClose();
  brenlo::paths::ClearShareMap();
  root_.reset();
}

std::string OpdbTest::LogText() const { return root_->Read("DATA/LOG/CURRENT.TXT"); }

int OpdbTest::LogCount(const std::string& text) const {
  std::istringstream in(LogText());
  std::string line;
  int n = 0;
  while (std::getline(in, line))
    if (line.find(text) != std::string::npos) ++n;
  return n;
}

OtherTillRoot::OtherTillRoot(const std::string& computer) {
  const std::string own = brenlo::paths::InstallRoot();
  std::string name = (std::filesystem::temp_directory_path() / "brenloTillXXXXXX").string();
  if (::mkdtemp(name.data())) root_ = name;
  brenlo::paths::SetInstallRoot(root_);
  // CreateOpDb builds below the selected install root, which is why the root is switched just for
  // this call and then put back.
  CreateOpDb();
  brenlo::paths::SetInstallRoot(own);
  brenlo::paths::SetShareRoot(computer, root_);
}

OtherTillRoot::~OtherTillRoot() {
  std::error_code ec;
  if (!root_.empty()) std::filesystem::remove_all(root_, ec);
}

int TestTillNames(int till, char* buffer, int length) {
  if (till != 2 && till != 3) return 1;
  // The buffer has room for length characters and the closing zero.
  std::snprintf(buffer, static_cast<size_t>(length) + 1, "TILL%d", till);
  return 0;
}

}  // namespace opdbtest
