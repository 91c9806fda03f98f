#include "till/exchange/ProductExport.h"

#include <atomic>

#include "till/base/Log.h"

// The export writers come with the back-office exports; until then nothing is written.
int ExportProductCSV(const char*, uint64_t, int) {
  static std::atomic<bool> logged{false};
  if (!logged.exchange(true)) LogPrintf("ExportProductCSV: product export not available");
  return 0;
}
