/*
 * Carries a record's change script from this till to the data master. DB1Distribute appends to the
 * work script, DB1Deliver copies that script under a name with the time in it, and DB1Destination
 * picks the local or the network folder.
 */
#include "till/opdb/Distribute.h"

#include <atomic>
#include <cstdio>
#include <ctime>

#include "db/KWTable.h"
#include "platform/file/FileCopy.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/NetMap.h"
#include "till/base/YQUtil.h"

using brenlo::text::Format;

namespace brenlo::opdb {

namespace {
std::atomic<int64_t (*)()> g_clock{nullptr};
int64_t Now() {
  const auto clock = g_clock.load();
  // The pointer is loaded once, so the test and the call use the same clock.
  return clock ? clock() : static_cast<int64_t>(std::time(nullptr));
}
}  // namespace

void DB1ClockSet(int64_t (*now)()) { g_clock = now; }

std::string DB1WorkScript(const char* name) {
  const std::string folder = paths::Map("WORK");
  paths::MakeDirs(folder);
  return paths::Map(Format("WORK\\%s_%03d.SQL", name, g_TillNo));
}

bool DB1Destination(const std::string& script, std::string& path) {
  const int master = GetDataMasterTill();
  // A master number of 0 or less also counts as local.
  if (master == g_TillNo || master <= 0) {
    paths::MakeDirs(paths::Map("UPDSQL\\NOW"));
    path = paths::Map("UPDSQL\\NOW\\" + script);
    return !path.empty();
  }
  const char* computer = GetTillPCName(master);
  if (!computer || !*computer) return false;
  std::string error;
  if (!paths::Resolve(Format("\\\\%s\\Tpro\\UPDSQL\\NOW\\%s", computer, script.c_str()), path, &error)) {
    LogPrintf("DB1Distribute: %s", error.c_str());
    return false;
  }
  return true;
}

bool DB1Deliver(const char* name, std::string* delivered, bool keepWork) {
  const std::string work = DB1WorkScript(name);
  // CUSTOMER on till 7 at 1700000000 becomes CUSTOMER_007_1700000000.SQL. A second delivery in
  // that same second meets the existing name and stays in WORK.
  const std::string script = Format("%s_%03d_%llu.SQL", name, g_TillNo, static_cast<unsigned long long>(Now()));
  // Filled in before the copy, so a name here does not prove delivery.
  if (delivered) *delivered = script;
  std::string target;
  if (!DB1Destination(script, target)) return false;
  if (!file::CopyFileNoReplace(work, target)) return false;
  if (!keepWork) std::remove(work.c_str());
  return true;
}

bool DB1Distribute(CKWTable& record, const char* name) {
  ScriptFile file;
  if (!file.Open(DB1WorkScript(name), true)) return false;
  file.Printf("-->NOT%03d\n", g_TillNo);
  record.AAScriptRecord(&file);
  // Closed first, so that the copy finds the whole script on disk.
  file.Close();
  DB1Deliver(name);
  return true;
}

}  // namespace brenlo::opdb
