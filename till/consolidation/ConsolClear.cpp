// "Clear All Sales Data": the requester asks the consolidation thread, which clears between two files,
// and waits for the result. The counters and numbers a till goes on from are kept, and so is what
// waits for the master on a till that is not the master.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/consolidation/Consol.h"
#include "till/opdb/ConsolQueue.h"
#include "till/opdb/TillDBConn.h"

namespace brenlo::consolidation {
namespace {

std::atomic<bool> g_ClearRequested{false};
std::atomic<bool> g_ClearStarted{false};
std::atomic<int> g_ClearResult{0};
std::atomic<long long (*)()> g_Clock{nullptr};

long long Now() {
  auto clock = g_Clock.load();
  return clock ? clock() : static_cast<long long>(std::time(nullptr));
}

void Pause() {
  // A test's clock moves on by itself; the real one is waited for.
  if (!g_Clock.load()) std::this_thread::sleep_for(std::chrono::seconds(1));
}

// Till variables a till goes on numbering from after a clear.
constexpr const char* kKeptVariables[] = {"TrnnoNext", "DaySeqNo", "EftSeqno", "DrawerSeqNo", "SpoolNo"};

void RemoveFiles(const std::string& folder) {
  std::vector<std::string> names;
  brenlo::file::FileList(folder, "*", [&](const std::string& name, uint32_t) { names.push_back(name); });
  for (const std::string& name : names) brenlo::file::FileRemove(folder + "/" + name);
}

}  // namespace

void ConsolClockSet(long long (*clock)()) { g_Clock = clock; }

int ConsolClearAll() {
  int result = 0;
  const struct {
    const char* table;
    int bit;
  } tables[] = {{"DeptSales", 1}, {"GrpSales", 2}, {"MoreTotals", 4}, {"ProdSales", 8}, {"SrvrSales", 16},
                {"TillTotals", 32}};
  for (const auto& t : tables)
    if (TillDBExec((std::string("DELETE FROM ") + t.table).c_str()) != 0) result |= t.bit;
  std::string keep = "DELETE FROM TillVars WHERE [FieldName] NOT LIKE 'BillBoard%'";
  for (const char* name : kKeptVariables) keep += " AND [FieldName] <> '" + std::string(name) + "'";
  TillDBExec(keep.c_str());
  if (g_IsMaster) {
    if (TillDBExec("DELETE FROM TranHistory") != 0) result |= 64;
    TillDBExec("DELETE FROM Products86");
    TillDBExec("DELETE FROM ClosedTrans");
  }
  RemoveFiles(ConsolQueueFolder());
  if (g_IsMaster) RemoveFiles(brenlo::paths::Map("DATA\\QMaster"));
  LogPrintf("ConsolClearAll: result %d; kept TrnnoNext, DaySeqNo, EftSeqno, DrawerSeqNo, SpoolNo%s", result,
            g_IsMaster ? "" : " and the files waiting for the master");
  return result;
}

void ConsolClearPending() {
  if (!g_ClearRequested.load()) return;
  g_ClearStarted = true;
  g_ClearResult = ConsolClearAll();
  g_ClearRequested = false;
}

int ConsolClearTotals() {
  g_ClearStarted = false;
  g_ClearRequested = true;
  const long long start = Now();
  while (!g_ClearStarted.load()) {
    if (Now() - start >= 60) {
      g_ClearRequested = false;
      LogPrintf("ConsolClearTotals: the consolidation did not start the clear within 60 seconds");
      return -3;
    }
    Pause();
  }
  while (g_ClearRequested.load()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return g_ClearResult.load();
}

}  // namespace brenlo::consolidation
