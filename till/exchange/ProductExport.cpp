#include "till/exchange/ProductExport.h"

#include "till/base/Log.h"

// The export writers come with the back-office exports; until then nothing is written.
int ExportProductCSV(const char*, uint64_t, int) {
  if (LogOnce("ExportProductCSV")) LogPrintf("ExportProductCSV: product export not available");
  return 0;
}
