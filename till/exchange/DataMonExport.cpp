// The end-of-day export of the data monitor: the files the system settings ask for, under their name
// rules, into the export day folder; their hand-over to FTP; and the clearing of old export backups.
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/file/FileCopy.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/exchange/BackOfficeExport.h"
#include "till/exchange/DataMon.h"
#include "till/exchange/ExportFile.h"
#include "till/exchange/ExchangeHooks.h"
#include "till/exchange/OutReach.h"
#include "till/exchange/YQUtil.h"
#include "till/transaction/TransactionHooks.h"

using brenlo::text::Format;

namespace {

bool IsEightDigits(const std::string& name) {
  return name.size() == 8 && name.find_first_not_of("0123456789") == std::string::npos;
}

// "ExpoPath" with "${DATE}" as the export date: the remote folder of the uploads.
std::string RemoteFolder() {
  std::string folder;
  CfgSysGetString("ExpoPath", folder);
  folder = brenlo::exchange::TrimmedText(folder);
  const std::string date = Format("%08ld", brenlo::exchange::DataMonExportDate());
  for (size_t at; (at = folder.find("${DATE}")) != std::string::npos;) folder.replace(at, 7, date);
  return folder;
}

// Every file of a folder matching the pattern copied into another under the unique-name rule.
void CopyUnique(const std::string& from, const std::string& pattern, const std::string& to) {
  std::vector<std::string> names;
  brenlo::file::FileNames(from, pattern, [&](const std::string& name) { names.push_back(name); });
  for (const std::string& name : names) {
    std::string target = to + "/" + name;
    UniqueExportName(target);
    if (!brenlo::file::CopyFileReplacingUnsynced(from + "/" + name, target))
      LogPrintf("CDataMon::ExportDo could not copy %s to %s", name.c_str(), target.c_str());
  }
}

}  // namespace

void UniqueExportName(std::string& path) {
  if (path.empty() || !brenlo::paths::FileExists(path)) return;
  const std::string first = path;
  for (char c = '1'; c <= '9'; ++c) {
    path.back() = c;
    if (!brenlo::paths::FileExists(path)) return;
  }
  path = first;
}

void MulticonExportName(std::string& path, int multicon, int exportSet) {
  if (multicon && exportSet > 0 && exportSet <= 9 && !path.empty()) path.back() = static_cast<char>('0' + exportSet);
}

int CDataMon::ExportDo() {
  int numb = 0;
  if (!CfgSysGetInt("Numb", &numb)) return 0;
  const bool ftp = CfgSysInt("ExportUseFtp") != 0;
  int flags = 0;
  CfgSysGetInt("SysFlags", &flags);
  if (ftp) OutReachHold(3, 1);
  brenlo::paths::MakeDirs(exportDayFolder);
  int failed = 0;
  // The file of a writer in the day folder (or another folder) under its name rule.
  enum Rule { kNone, kUnique, kSet };
  auto write = [&](const std::string& folder, const char* name, Rule rule, auto&& writer) {
    std::string path = folder + "/" + name;
    if (rule == kUnique) UniqueExportName(path);
    if (rule == kSet) MulticonExportName(path, multicon, exportSet);
    if (writer(path.c_str())) return;
    LogPrintf("CDataMon::ExportDo %s not written", path.c_str());
    ++failed;
  };
  const std::string& day = exportDayFolder;
  if (flags & 0x08) {
    auto name = brenlo::transaction::TranHooks().loyaltyConFileName;
    write(day, name ? name().c_str() : "LOYALTY.CON", kNone, ExportLoyaltyCon);
  }
  if (flags & 0x800) write(day, "CFGT999.CSV", kUnique, ExportTotalsCsv);
  if (CfgSysInt("SysExportX1")) {
    write(exportFolder, "CFGT1000.CSV", kNone, ExportTotalsHistory);
    write(day, "CFGT1000.CSV", kUnique, ExportTotalsHistory);
  }
  if (flags & 0x02) write(day, "CFGT999.CON", kSet, ExportTotalsCon);
  if (flags & 0x4000) write(day, "SERVER.CSV", kUnique, ExportServersCsv);
  if (flags & 0x40) write(day, "SERVER.CON", kSet, ExportServersCon);
  if (flags & 0x80) {
    const int full = CfgSysInt("ExportPriceBandFull") != 0;
    write(day, full ? "PRODEXT13.CSV" : "PRODEXT.CSV", kUnique, [full](const char* p) { return ExportProductSalesCsv(p, full); });
  }
  if (flags & 0x10) write(day, "PRDSALES.CON", kSet, ExportProductSalesCon);
  if (flags & 0x1000) write(day, "DPTSALES.CSV", kUnique, ExportDeptSalesCsv);
  if (flags & 0x20000) write(day, "REASONS.CON", kNone, ExportReasonsCon);
  if (flags & 0x2000) write(day, "GRPSALES.CSV", kUnique, ExportGroupSalesCsv);
  if (CfgSysInt("SysExportX2")) {
    write(exportFolder, "GRPS1000.CSV", kNone, ExportGroupSalesHistory);
    write(day, "GRPS1000.CSV", kUnique, ExportGroupSalesHistory);
  }
  if (flags & 0x10000 && !ExportCovers(day.c_str())) {
    LogPrintf("CDataMon::ExportDo %s covers not written", day.c_str());
    ++failed;
  }
  if (flags & 0x100) write(day, "ACCTEXT.DAT", kNone, ExportAccounts);
  if (CfgSysInt("SysExportPaymentsByGroup")) write(day, "PAYMSGROUP.CSV", kUnique, ExportPaymentsByGroup);
  if (CfgSysInt("SysExportReasonsCSV")) write(day, "REASONS.CSV", kNone, ExportReasonsCsv);

  if (ftp) {
    const std::string ftpFolder = brenlo::paths::Map("Commsout");
    const std::string ftpDay = ftpFolder + Format("/%08ld", brenlo::exchange::DataMonExportDate());
    if (!backupDayFolder.empty()) {
      brenlo::paths::MakeDirs(backupDayFolder);
      if (brenlo::paths::FileExists(backupDayFolder) && !brenlo::file::IsRegularFile(backupDayFolder))
        CopyUnique(ftpDay, "*", backupDayFolder);
      else
        LogPrintf("CDataMon::ExportDo could not open %s for copy", backupDayFolder.c_str());
      CopyUnique(ftpFolder, "CFGT1000.*", backupFolder);
      CopyUnique(ftpFolder, "GRPS1000.*", backupFolder);
    }
    const std::string remote = RemoteFolder();
    OutReachSetXferTo(ftpFolder.c_str(), nullptr, remote.c_str(), 3, 0);
    OutReachSetXferTo(ftpDay.c_str(), nullptr, remote.c_str(), 3, 0x110);
    OutReachHold(3, 0);
  }
  // The day's staff credits for the back office (none imported: no file).
  if (auto staffEnd = brenlo::exchange::ExchHooks().loyaltyStaffEndExport) staffEnd(day.c_str());
  if (!ExportFixedData(0, 1)) {
    std::string fixPath;
    // A site that exports no fixed data has no folder for it: that is not a failure of the day end.
    if (CfgSysGetString("ExpoFixPath", fixPath) && !brenlo::exchange::TrimmedText(fixPath).empty()) {
      LogPrintf("CDataMon::ExportDo the fixed-data export failed");
      ++failed;
    }
  }
  return failed ? 0 : 1;
}

int CDataMon::ClearOldExports() {
  if (backupFolder.empty()) return 0;
  int days = 0;
  IniGetInt(nullptr, "EXPORTCLEARDAYS", &days);
  if (days <= 9) return 1;
  const long today = brenlo::exchange::DataMonToday();
  std::tm t{};
  t.tm_year = static_cast<int>(today / 10000) - 1900, t.tm_mon = static_cast<int>(today / 100 % 100) - 1;
  t.tm_mday = static_cast<int>(today % 100) - days, t.tm_hour = 12, t.tm_isdst = -1;
  std::mktime(&t);
  const long cutOff = (t.tm_year + 1900) * 10000L + (t.tm_mon + 1) * 100L + t.tm_mday;
  std::vector<std::string> old;
  brenlo::file::FolderList(backupFolder, "*", [&](const std::string& name) {
    // Only the day folders: a folder named otherwise is not the export's to delete.
    if (IsEightDigits(name) && std::atol(name.c_str()) < cutOff) old.push_back(name);
  });
  for (const std::string& name : old) CYQUtil::DeleteWholeFolder(backupFolder + "/" + name, 1);
  return 1;
}

namespace brenlo::exchange {

int ExportFtpFolders() {
  if (!CfgSysInt("ExportUseFtp")) return 0;
  const std::string ftpFolder = paths::Map("Commsout");
  const std::string remote = RemoteFolder();
  std::vector<std::string> days;
  file::FolderList(ftpFolder, "*", [&](const std::string& name) {
    if (name.size() == 8) days.push_back(name);
  });
  for (const std::string& name : days) {
    const std::string folder = ftpFolder + "/" + name;
    bool any = false;
    file::FileNames(folder, "*", [&](const std::string&) { any = true; });
    if (any) OutReachSetXferTo(folder.c_str(), nullptr, remote.c_str(), 4, 0x110);
    else file::FolderRemove(folder);
  }
  return 1;
}

}  // namespace brenlo::exchange
