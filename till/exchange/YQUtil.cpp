#include "till/exchange/YQUtil.h"

#include <cerrno>
#include <ctime>
#include <string>

#include "db/KWTable.h"
#include "platform/file/FileCopy.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/YQUtil.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/TillVars.h"

namespace {

// The on-disk path of a file on a till's share; false when the till or its share is unknown.
bool SharePath(int till, const char* remotePath, std::string& disk) {
  char name[64] = {};
  if (tilldb::GetComputerNameOfTill(till, name, static_cast<int>(sizeof name) - 1) != 0 || !name[0]) return false;
  std::string rest = remotePath ? remotePath : "";
  if (rest.size() >= 2 && rest[1] == ':') rest.erase(0, 2);   // a drive letter never reaches another computer
  if (rest.empty() || (rest[0] != '\\' && rest[0] != '/')) rest.insert(0, "\\");
  return brenlo::paths::Resolve(std::string("\\\\") + name + rest, disk);
}

bool Copy(const std::string& from, const std::string& to, int* systemError) {
  errno = 0;
  if (brenlo::file::CopyFileReplacing(from, to)) {
    if (systemError) *systemError = 0;
    return true;
  }
  if (systemError) *systemError = errno ? errno : EIO;
  return false;
}

// One copy between this till's file and the same file on another till's share.
bool ShareCopy(int till, const char* remotePath, const char* localPath, bool toRemote, int* systemError) {
  std::string remote;
  const std::string local = brenlo::paths::Map(localPath ? localPath : "");
  if (!SharePath(till, remotePath, remote) || local.empty()) {
    if (systemError) *systemError = EHOSTUNREACH;
    return false;
  }
  return toRemote ? Copy(local, remote, systemError) : Copy(remote, local, systemError);
}

}  // namespace

bool CYQUtil::GetFile(int till, const char* remotePath, const char* localPath, int* systemError) {
  return ShareCopy(till, remotePath, localPath, false, systemError);
}

bool CYQUtil::PutFile(int till, const char* localPath, const char* remotePath, int* systemError) {
  return ShareCopy(till, remotePath, localPath, true, systemError);
}

void CYQUtil::SetDBLoadInfo(const char* source, const char* path, const char* file) {
  const std::string where = path ? path : "";
  std::string name = file ? file : "";
  if (name.empty()) {
    const size_t slash = where.rfind('\\');
    name = slash == std::string::npos ? where : where.substr(slash + 1);
  }
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  std::strftime(stamp, sizeof stamp, "%d.%m.%y %H:%M:%S", &t);
  CTillVars vars;
  vars.Set("DBLoadPath", 0, where.c_str());
  vars.Set("DBLoadFile", 0, name.c_str());
  vars.Set("DBLoadSource", 0, source ? source : "");
  vars.Set("DBLoadTime", 0, stamp);
}

int CYQUtil::SqlUpdateFile(CKWTable& record, const char* tableName) {
  const std::string table = tableName ? tableName : "";
  const int till = g_TillNo;
  const std::string work = brenlo::paths::Map(brenlo::text::Format("WORK\\%s_%03d.SQL", table.c_str(), till));
  brenlo::paths::MakeDirs(work.substr(0, work.rfind('/')));
  {
    brenlo::text::TextFileWriter out;
    if (!out.Open(work, true)) {
      LogPrintf("CYQUtil::SqlUpdateFile %s open fail", work.c_str());
      return 0;
    }
    out.WriteLine(brenlo::text::Format("-->NOT%03d", till));
    const bool scripted = record.AAScriptRecord(&out) != 0;
    if (!out.Close() || !scripted) {
      LogPrintf("CYQUtil::SqlUpdateFile %s write fail", work.c_str());
      return 0;
    }
  }
  // The data master's update folder: its share when it is another till whose name is known.
  std::string folder;
  const int dataMaster = GetDataMasterTill();
  char name[64] = {};
  if (dataMaster && dataMaster != till &&
      tilldb::GetComputerNameOfTill(dataMaster, name, static_cast<int>(sizeof name) - 1) == 0 && name[0]) {
    if (!brenlo::paths::Resolve(std::string("\\\\") + name + "\\Tpro\\UPDSQL", folder)) folder.clear();
  } else {
    folder = brenlo::paths::Map("UPDSQL");
  }
  const std::string target = brenlo::text::Format("%s_%03d_%llu.SQL", table.c_str(), till,
                                                  static_cast<unsigned long long>(std::time(nullptr)));
  // Written whole beside the update folder's "NOW" (which the monitor does not read), then given its
  // name there, so that the monitor never takes half a script.
  const std::string staged = folder + "/" + target + ".TMP", final = folder + "/NOW/" + target;
  bool sent = !folder.empty() && !brenlo::paths::FileExists(final) && brenlo::paths::MakeDirs(folder + "/NOW") &&
              brenlo::file::CopyFileReplacing(work, staged) && brenlo::file::FileLink(staged, final) == 0;
  if (!folder.empty()) brenlo::file::FileRemove(staged);
  if (!sent) {
    LogPrintf("CYQUtil::SqlUpdateFile copy to %s fail, kept %s", folder.empty() ? "the data master" : final.c_str(),
              work.c_str());
    return 0;
  }
  brenlo::file::FileRemove(work);
  return 1;
}
