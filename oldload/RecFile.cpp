#include "oldload/RecFile.h"

#include <atomic>

namespace brenlo::oldload {
namespace {

std::atomic<RecFileLogFn> g_Log{nullptr};

// The loader is not built: say so once, and answer what a missing file answers.
int NotAvailable(const char* operation) {
  static std::atomic<bool> logged{false};
  RecFileLogFn log = g_Log.load();
  if (log && !logged.exchange(true)) log("%s: old-format record files not available", operation);
  return 0;
}

}  // namespace

void RecFileSetLog(RecFileLogFn log) { g_Log.store(log); }

int RecFileOpen(const char*) { return NotAvailable("RecFileOpen"); }
int RecFileClose() { return NotAvailable("RecFileClose"); }
int RecFileFindAdd(void*, int) { return NotAvailable("RecFileFindAdd"); }
int RecFileFind(int, void*, int) { return NotAvailable("RecFileFind"); }
int RecFileFirst(void*, int) { return NotAvailable("RecFileFirst"); }
int RecFileWrite(const void*, int) { return NotAvailable("RecFileWrite"); }

}  // namespace brenlo::oldload
