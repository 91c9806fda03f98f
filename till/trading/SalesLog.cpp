/*
 * Writes one text line per item to this till's sales file and keeps the file open between calls.
 * The state sits in one global struct under a mutex: the three public functions take the lock, and
 * the helpers rely on their caller holding it. The first write decides whether logging is on, and
 * opening tries the current folder before the other, remembering the one that worked.
 */
#include "till/trading/SalesLog.h"

#include <cinttypes>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>

#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/NetSettings.h"
#include "till/transaction/TrnRecords.h"

namespace {

struct SalesLogState {
  int enabled = -1;   // decided at the first write
  int folder = 0;     // 0 "PLSAL1", 1 "PLSAL2"
  std::unique_ptr<brenlo::text::TextFileWriter> file;
};

std::mutex g_SalesLock;
SalesLogState g_Sales;

const std::string& Folder(int which) { return which == 0 ? g_NetSettings.plSal1 : g_NetSettings.plSal2; }

std::string FileOf(int which) {
  return brenlo::paths::Map(brenlo::text::Format("%s\\PLUSALES.%03d", Folder(which).c_str(), g_TillNo));
}

// The new writer replaces the stored one only after it has opened, so a failed try leaves the
// state unchanged.
bool OpenIn(int which) {
  auto file = std::make_unique<brenlo::text::TextFileWriter>();
  const std::string path = FileOf(which);
  if (path.empty() || !file->Open(path, true)) return false;
  g_Sales.file = std::move(file);
  return true;
}

// Opens the current folder's file, else the other folder's; false when neither opens.
bool Open() {
  if (OpenIn(g_Sales.folder)) return true;
  LogPrintf("Sales file: 1st open fail: %s", FileOf(g_Sales.folder).c_str());
  const int other = 1 - g_Sales.folder;
  if (!Folder(other).empty() && OpenIn(other)) {
    g_Sales.folder = other;
    return true;
  }
  LogPrintf("Sales file: open fail");
  // With both folders failing, the next write starts again from the first.
  g_Sales.folder = 0;
  return false;
}

}  // namespace

int SalesLogWrite(const item5_def& item, int server, char action) {
  std::lock_guard<std::mutex> hold(g_SalesLock);
  // The decision holds until SalesLogReset. The first folder alone counts: if it is empty the log
  // is off, even with a second folder set.
  if (g_Sales.enabled < 0) g_Sales.enabled = g_NetSettings.plSal1.empty() ? 0 : 1;
  if (!g_Sales.enabled) return 0;
  if (!g_Sales.file && !Open()) return -1;
  // A voided refund with action 'E' gives "RVE", a plain sale "N".
  std::string letters = (item.LineFlags & itemflags::kRefund) ? "R" : "N";
  if (item.LineFlags & itemflags::kVoid) letters += 'V';
  if (action) letters += action;
  char date[16], time[16];
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  std::strftime(date, sizeof date, "%d.%m.%Y", &t);
  std::strftime(time, sizeof time, "%H:%M:%S", &t);
  const std::string line =
      brenlo::text::Format("$PLS,%d,%08" PRIu64 ",%s,%.7g,%d,%s,%s", server, static_cast<uint64_t>(item.PluID),
                           letters.c_str(), static_cast<double>(item.Quantity), item.Price, date, time);
  // Flushing after the line moves it out of the process's buffer before success is reported.
  if (g_Sales.file->WriteLine(line) && std::fflush(g_Sales.file->Handle()) == 0) return 0;
  if (Folder(1).empty()) return 1;
  g_Sales.file.reset();
  // The failed writer is dropped first; Open then tries the same folder again before changing to
  // the other.
  if (!Open()) return 1;
  return g_Sales.file->WriteLine(line) ? 0 : 1;
}

// The decision and the folder survive closing, so the next write reopens the file where it was.
void SalesLogClose() {
  std::lock_guard<std::mutex> hold(g_SalesLock);
  if (g_Sales.file) g_Sales.file->Close();
  g_Sales.file.reset();
}

void SalesLogReset() {
  std::lock_guard<std::mutex> hold(g_SalesLock);
  g_Sales = SalesLogState{};
}
