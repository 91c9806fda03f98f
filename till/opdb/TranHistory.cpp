/*
 * Archives transactions as a file plus a table row, finds them again and ages both out. PutAway is
 * the way in: it copies the queue file through CopyToHistory and then inserts the row. FindTrnno
 * loads a row into the shared Row record, which DeleteArchived relies on, while HasTrnno only
 * tests for one. ClearOut removes by age but moves account files to the keep folder, and
 * TranHistPath looks in both places.
 */
#include "till/opdb/TranHistory.h"

#include <ctime>
#include <utility>
#include <vector>

#include "platform/file/FileCopy.h"
#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/sql/Recordset.h"
#include "platform/sql/SqlError.h"
#include "platform/text/Text.h"
#include "till/base/Log.h"
#include "till/base/Settings.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/TillRoutines.h"

using brenlo::sql::Variant;
using brenlo::text::Format;

namespace {

std::string HistoryDir() { return brenlo::paths::Map("TRANHIST"); }
std::string KeepDir() { return HistoryDir() + "/Keeps"; }

// The setting is read once, on the first call, and kept for the life of the process, so a changed
// THOFFTEST takes effect only after a restart.
bool ArchivingOff() {
  static const bool off = [] {
    int v = 0;
    IniGetInt(nullptr, "THOFFTEST", &v);
    if (v) LogPrintf("CTranHistory::PutAway turned off THOFFTEST=1");
    return v != 0;
  }();
  return off;
}

}  // namespace

CTranHistory::CTranHistory() {
  m_TableName = "TranHistory";
  m_CursorType = 3;
  SetDefaultTill();
}

int CTranHistory::GetFields() {
  GetField("DateTime", Row.DateTime);
  GetField("TradingDate", Row.TradingDate);
  GetField("TrnIndex", Row.TrnIndex);
  GetField("TrnNo", Row.TrnNo);
  GetField("TblNo", Row.TblNo);
  GetField("Split", Row.Split);
  GetField("SrvNo", Row.SrvNo);
  GetField("PymNo", Row.PymNo);
  GetField("Vip", Row.Vip);
  GetField("Refund", Row.Refund);
  GetField("AccountTran", Row.AccountTran);
  GetFieldCents("TotValue", Row.TotValue);
  GetField("BookingId", Row.BookingId);
  GetField("VoidTran", Row.VoidTran);
  GetField("Wastage", Row.Wastage);
  return 1;
}

int CTranHistory::PutFields() {
  SetField("DateTime", Row.DateTime);
  SetField("TradingDate", Row.TradingDate);
  SetField("TrnIndex", Row.TrnIndex);
  // Transaction numbers are unsigned in memory but signed in the table: 4294967295 is stored as
  // -1. BuildKey and HasTrnno make the same cast, so all three must change together or the numbers
  // from 2147483648 up are no longer found.
  SetField("TrnNo", static_cast<int32_t>(Row.TrnNo));
  SetField("TblNo", Row.TblNo);
  SetField("Split", Row.Split);
  SetField("SrvNo", Row.SrvNo);
  SetField("PymNo", Row.PymNo);
  SetField("Vip", Row.Vip != 0);
  SetField("Refund", Row.Refund != 0);
  SetField("AccountTran", Row.AccountTran);
  SetFieldCents("TotValue", Row.TotValue);
  SetField("BookingId", static_cast<uint64_t>(Row.BookingId));
  SetField("VoidTran", Row.VoidTran);
  SetField("Wastage", Row.Wastage);
  return 1;
}

int CTranHistory::BuildKey() {
  m_KeyQuery = Format("SELECT * FROM [%s] WHERE [TrnNo]=%d", m_TableName.c_str(), static_cast<int32_t>(m_TrnNo));
  return 1;
}

int CTranHistory::FindTrnno(uint32_t number) {
  m_TrnNo = number;
  BuildKey();
  const int found = OpenGet(m_KeyQuery.c_str());
  CloseRS();
  return found;
}

int CTranHistory::CopyToHistory(const std::string& queueFile, std::vector<std::string>* unsynced,
                                const brenlo::file::KnownBytes* known) {
  if (ArchivingOff()) return 1;
  const size_t slash = queueFile.find_last_of("\\/");
  const std::string name = slash == std::string::npos ? queueFile : queueFile.substr(slash + 1);
  // Eight digits, a dot and a three-character extension make 12. The first nine characters are
  // kept below and only the extension changes, so 0000002a.xyz is archived as 0000002a.TRN, the
  // name TranHistPath builds for transaction 42.
  if (name.size() != 12) return 0;
  // The queue file's path is already a path of this machine, and the history folder is mapped only when
  // the copy cannot be made in it as written: mapping a name inside the history folder (or the queue)
  // would read that whole folder each time.
  const std::string source = !queueFile.empty() && queueFile[0] == '/' ? queueFile : brenlo::paths::Map(queueFile);
  std::string target;
  // The known bytes have an effect only together with unsynced; the synced copy is not given them.
  const bool copied = !source.empty() && brenlo::paths::InFolder("TRANHIST", [&](const std::string& folder) {
    target = folder + "/" + name.substr(0, 9) + "TRN";
    return unsynced ? brenlo::file::CopyFileReplacingUnsynced(source, target, known)
                    : brenlo::file::CopyFileReplacing(source, target);
  });
  if (!copied) {
    LogPrintf("CTranHistory::PutAway copy %s failed", name.c_str());
    return 0;
  }
  if (unsynced) unsynced->push_back(target);
  return 1;
}

int CTranHistory::HasTrnno(uint32_t number) {
  tilldb::CDBConn* conn = tilldb::CDBConn::GetConnection(1, m_Till);
  if (!conn) return 0;
  try {
    return conn->Connection()
                   .QueryValue("SELECT 1 FROM TranHistory WHERE TrnNo=?", {Variant::FromI4(static_cast<int32_t>(number))})
                   .IsEmpty()
               ? 0
               : 1;
  } catch (const brenlo::sql::SqlError& e) {
    LogError(e, 5);
    return 0;
  }
}

int CTranHistory::PutAway(const tranhist_def& row, const std::string& queueFile, std::vector<std::string>* unsynced,
                          const brenlo::file::KnownBytes* known) {
  if (ArchivingOff()) return 1;
  // The file goes first: a failed copy ends here with no row added. If the insert below throws,
  // the copied file stays in the folder and its path stays in unsynced.
  if (!CopyToHistory(queueFile, unsynced, known)) return 0;
  tilldb::CDBConn* conn = tilldb::CDBConn::GetConnection(1, m_Till);
  if (!conn) return 0;
  Row = row;
  m_TrnNo = row.TrnNo;
  CloseRS();
  try {
    // The row a keyed recordset's AddNew and Update would add, by one kept statement.
    InsertWritten(conn, {});
  } catch (const brenlo::sql::SqlError& e) {
    LogError(e, 12);
    throw;
  }
  return 1;
}

int CTranHistory::ClearOut(int days, bool (*isAccount)(const std::string& path)) {
  int afterMidnight = 0;
  IniGetInt(nullptr, "TRANHISTDELAFTERMIDNIGHT", &afterMidnight);
  std::time_t cut = std::time(nullptr);
  // Run at 14:30 with 7 days, the cut is normally 14:30 a week ago, which splits that day. With
  // the setting it counts from today's midnight, so that whole day is kept.
  if (afterMidnight) {
    std::tm parts{};
    localtime_r(&cut, &parts);
    parts.tm_hour = parts.tm_min = parts.tm_sec = 0;
    cut = std::mktime(&parts);
  }
  cut -= static_cast<std::time_t>(days) * 86400;
  LogPrintf("CTranHistory::ClearOut %d days", days);
  std::tm parts{};
  localtime_r(&cut, &parts);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d %H%M%S", &parts);
  Exec((std::string("DELETE FROM TranHistory WHERE [DateTime] < '") + stamp + "'").c_str());

  const std::string dir = HistoryDir(), sql = dir + "/SQL";
  const std::string keep = KeepDir(), keepSql = keep + "/SQL";
  brenlo::paths::MakeDirs(keepSql);
  std::vector<std::pair<std::string, uint32_t>> files, scripts;
  brenlo::file::FileList(dir, "*.TRN", [&](const std::string& name, uint32_t t) { files.emplace_back(name, t); });
  for (const auto& [name, written] : files) {
    if (static_cast<std::time_t>(written) >= cut) continue;
    const std::string path = dir + "/" + name, stem = name.substr(0, name.size() - 4);
    // Without an isAccount callback every expired file takes the delete branch. The .SQL script of
    // a kept transaction is not moved along; it stays subject to the sweep of the SQL folder
    // below.
    if (isAccount && isAccount(path)) {
      brenlo::file::FileRename(path, keep + "/" + name);
      if (brenlo::paths::FileExists(sql + "/" + stem + ".RCT"))
        brenlo::file::FileRename(sql + "/" + stem + ".RCT", keepSql + "/" + stem + ".RCT");
    } else {
      brenlo::file::FileRemove(path);
      brenlo::file::FileRemove(sql + "/" + stem + ".RCT");
      brenlo::file::FileRemove(sql + "/" + stem + ".SQL");
    }
  }
  // This sweep must come after the loop above: it deletes whatever has expired in the SQL folder,
  // which would include receipts not yet moved to the keep folder. It also catches scripts whose
  // .TRN file is already gone.
  brenlo::file::FileList(sql, "*", [&](const std::string& name, uint32_t t) { scripts.emplace_back(name, t); });
  for (const auto& [name, written] : scripts)
    if (static_cast<std::time_t>(written) < cut) brenlo::file::FileRemove(sql + "/" + name);
  return 1;
}

int CTranHistory::DeleteArchived() {
  // Row must already hold the wanted transaction, for example from FindTrnno. The result of the
  // file removal is ignored, so a missing file does not stop the row delete.
  brenlo::file::FileRemove(TranHistPath(Row.TrnNo));
  return Delete();
}

int CTranHistory::ClearAll() {
  const std::string dir = HistoryDir();
  for (const std::string& folder : {dir, dir + "/SQL"}) {
    std::vector<std::string> names;
    brenlo::file::FileList(folder, "*", [&](const std::string& name, uint32_t) { names.push_back(name); });
    for (const std::string& name : names) brenlo::file::FileRemove(folder + "/" + name);
  }
  Exec("DELETE FROM TranHistory");
  return 1;
}

void TranHistCreateFolders() {
  brenlo::paths::MakeDirs(HistoryDir() + "/SQL");
  brenlo::paths::MakeDirs(KeepDir() + "/SQL");
}

// Only the history folder is tested; the keep path is returned untested, so a caller must be
// prepared for a path with no file behind it.
std::string TranHistPath(uint32_t trnNo) {
  const std::string name = Format("/%08x.TRN", trnNo);
  const std::string main = HistoryDir() + name;
  return brenlo::paths::FileExists(main) ? main : KeepDir() + name;
}
