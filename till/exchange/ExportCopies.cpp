// Copies for the back office of files that others keep in "DATA": the consolidation's reasons files
// and the loyalty connection file.
#include <string>

#include "platform/file/FileCopy.h"
#include "platform/paths/Paths.h"
#include "till/exchange/BackOfficeExport.h"
#include "till/exchange/ExchangeHooks.h"
#include "till/exchange/ExportFile.h"
#include "till/transaction/TransactionHooks.h"

namespace {

// A file that is not there holds nothing yet (a day without reasons): the copy is an empty file.
int CopyOf(const std::string& from, const char* path) {
  if (!brenlo::paths::FileExists(from)) return brenlo::file::WriteFileAtomicUnsynced(path, "", 0) ? 1 : 0;
  return brenlo::file::CopyFileReplacingUnsynced(from, path) ? 1 : 0;
}

}  // namespace

int ExportReasonsCon(const char* path) { return CopyOf(brenlo::exchange::DataFile("REASONS.CON"), path); }

int ExportReasonsCsv(const char* path) { return CopyOf(brenlo::exchange::DataFile("REASONS.CSV"), path); }

int ExportLoyaltyCon(const char* path) {
  auto name = brenlo::transaction::TranHooks().loyaltyConFileName;
  if (!name) return 0;
  return CopyOf(brenlo::exchange::DataFile(name().c_str()), path);
}

int ExportAccounts(const char* path) {
  if (auto write = brenlo::exchange::ExchHooks().exportAccounts) return write(path);
  brenlo::exchange::NotAvailable("ExportAccounts: the open account tables' export");
  return 0;
}
