/*
 * Keeps a stock of Wi-Fi access codes and moves them from free to reserved to used. LoadFromFile
 * fills the table, GetCodeNext hands out a code with its ID, and MarkUsed takes that ID back with
 * the transaction number. On the data master these two go straight to ReserveLocal and
 * MarkUsedLocal; on another till they become requests to it. A reserved code is left in the
 * record's own members, which the network handler reads too.
 */
#include "till/opdb/WiFiMan.h"

#include <ctime>
#include <mutex>

#include "platform/paths/Paths.h"
#include "platform/sql/Connection.h"
#include "platform/sql/ServerError.h"
#include "platform/text/Text.h"
#include "till/opdb/LocalTime.h"
#include "till/opdb/TillDBConn.h"
#include "till/opdb/WifiCommand.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"
#include "till/base/YQUtil.h"

using brenlo::sql::SqlError;
using brenlo::sql::Variant;

namespace {

// Import, reservation and marking of this process run one at a time.
std::mutex& WifiLock() {
  // Built on first use. The mutex is not recursive, so a method that holds it must not call
  // another one that takes it.
  static std::mutex lock;
  return lock;
}

SYSTEMTIME LocalNow() { return brenlo::opdb::LocalSystemTimeNow(); }

}  // namespace

bool WifiIsDataMaster() {
  // A configured till number decides alone: with 3 set, till 5 is not the data master even if
  // g_IsMaster is set.
  const int dataMaster = GetDataMasterTill();
  if (dataMaster > 0) return dataMaster == g_TillNo;
  return g_IsMaster != 0 || g_IsDataMaster != 0;   // no master known yet: this till's own role
}

CResourceGeneral::CResourceGeneral() {
  m_TableName = "ResourceGeneral";
  m_OrderColumn = "ID";
  m_KeyNames[0] = "ID";
  m_KeyCount = 1;
  m_HasIdentity = 1;
  SetDefaultTill();
}

void CResourceGeneral::SetDefaultTill() {
  // The codes live on the data master; its own database is this till's.
  m_Till = 0;
}

int CResourceGeneral::GetFields() {
  GetFieldNull0("ID", ID);
  GetFieldNull0("State", State);
  GetFieldNull0("Type", Type);
  GetField("CreationTime", CreationTime);
  std::string data;
  GetField("Data", data);
  Data = data.substr(0, kDataMax);
  GetFieldNull0("UsedInTrnno", UsedInTrnno);
  return 1;
}

// ID is left out because the column is an identity, which the database numbers itself.
int CResourceGeneral::PutFields() {
  SetField("Type", Type);
  SetField("State", State);
  SetField("CreationTime", CreationTime);
  SetField("Data", Data);
  SetField("UsedInTrnno", UsedInTrnno);
  return 1;
}

bool CWiFiMan::LoadFromFile(const std::string& path) {
  std::vector<std::string> lines;
  if (!brenlo::text::ReadLines(path, lines)) {
    // A missing file is the usual case (nothing to import); one that is there but unreadable is not.
    if (brenlo::paths::FileExists(path)) LogPrintf("CWiFiMan::LoadFromFile cannot read %s", path.c_str());
    return false;
  }
  int added = 0, failed = 0;
  {
    std::lock_guard<std::mutex> hold(WifiLock());
    double created = 0;
    SystemTimeToOleDate(LocalNow(), created);
    for (const std::string& raw : lines) {
      // The cut to 100 characters comes before the trimming, so leading blanks use up part of the
      // limit: 3 blanks and 100 characters give a code of 97. The star test sees the untrimmed
      // line, so only a star in the first column skips it.
      std::string line = raw.substr(0, kDataMax);
      if (line.empty() || line[0] == '*') continue;
      const size_t b = line.find_first_not_of(" \t\n\f\r");
      if (b == std::string::npos) continue;
      const size_t e = line.find_last_not_of(" \t\n\f\r");
      const std::string code = line.substr(b, e - b + 1);
      long n = 0;
      if (ExecBound("INSERT INTO ResourceGeneral ([Type], [State], [CreationTime], [Data], [UsedInTrnno]) "
                    "VALUES (?, ?, ?, ?, 0)",
                    {Variant::FromI4(kTypeWifi), Variant::FromI4(kStateFree), Variant::FromDate(created),
                     Variant::FromText(code)},
                    &n) &&
          n == 1)
        ++added;
      else
        ++failed;
    }
  }
  std::remove(path.c_str());
  LogPrintf("CWiFiMan::LoadFromFile %d added, %d failed", added, failed);
  return true;
}

int CWiFiMan::ReserveLocal() {
  std::lock_guard<std::mutex> hold(WifiLock());
  // A row is ours only when our one statement moved it from free to reserved; another process that
  // shares the database may take the row we looked at first, so look again.
  for (int attempt = 0; attempt < 20; ++attempt) {
    const std::string sql = brenlo::text::Format(
        "SELECT TOP(1) * FROM %s WHERE [Type]=%d AND [State]=%d ORDER BY [ID]", m_TableName.c_str(), kTypeWifi,
        kStateFree);
    const int found = OpenGet(sql.c_str());
    CloseRS();
    if (!found) return kWifiNoFreeCode;
    long n = 0;
    // The state in the WHERE clause decides the race. If two processes both read ID 7 as free, the
    // first update changes one row and the second none; the loser loops and reads the next free
    // ID.
    if (!ExecBound("UPDATE ResourceGeneral SET [State]=? WHERE [ID]=? AND [Type]=? AND [State]=?",
                   {Variant::FromI4(kStateReserved), Variant::FromI4(ID), Variant::FromI4(kTypeWifi),
                    Variant::FromI4(kStateFree)},
                   &n))
      return kWifiRowFailed;
    if (n == 1) {
      // The record was read while the row was still free; this brings it in line with the table
      // before WifiNetHandler copies it.
      State = kStateReserved;
      return 0;
    }
  }
  return kWifiNoFreeCode;
}

int CWiFiMan::MarkUsedLocal(int32_t id, uint32_t trnNo) {
  std::lock_guard<std::mutex> hold(WifiLock());
  // The row is read first so that the record is complete for the handler's reply; the update alone
  // would leave only the two members set at the end.
  const std::string sql =
      brenlo::text::Format("SELECT * FROM %s WHERE [Type]=%d AND [ID]=%d", m_TableName.c_str(), kTypeWifi, id);
  const int found = OpenGet(sql.c_str());
  CloseRS();
  if (!found) return kWifiRowFailed;
  long n = 0;
  if (!ExecBound("UPDATE ResourceGeneral SET [UsedInTrnno]=?, [State]=? WHERE [ID]=? AND [Type]=?",
                 {Variant::FromI4(static_cast<int32_t>(trnNo)), Variant::FromI4(kStateUsed), Variant::FromI4(id),
                  Variant::FromI4(kTypeWifi)},
                 &n) ||
      n != 1)
    return kWifiRowFailed;
  UsedInTrnno = static_cast<int32_t>(trnNo);
  State = kStateUsed;
  return 0;
}

bool CWiFiMan::GetCodeNext() {
  if (WifiIsDataMaster()) return ReserveLocal() == 0;
  WifiReply reply;
  const int error = WifiRequestDataMaster(kWifiReserve, 0, 0, reply);
  if (error != 0) {
    LogPrintf("CWiFiMan::GetCodeNext error %d", error);
    return false;
  }
  // Here the request got through but the data master could not serve it, for example 777 with no
  // code left. The record then stays as it was.
  if (reply.status != 0) return false;
  ID = reply.id;
  Type = reply.type;
  State = reply.state;
  CreationTime = reply.creationTime;
  Data = reply.code;
  UsedInTrnno = reply.usedInTrnno;
  return true;
}

bool CWiFiMan::GetCodeNext(std::string& code, int32_t& id) {
  if (!GetCodeNext()) return false;
  code = Data;
  id = ID;
  return true;
}

bool CWiFiMan::MarkUsed(int32_t id, uint32_t trnNo) {
  if (WifiIsDataMaster()) return MarkUsedLocal(id, trnNo) == 0;
  WifiReply reply;
  const int error = WifiRequestDataMaster(kWifiMarkUsed, id, trnNo, reply);
  if (error != 0) {
    LogPrintf("CWiFiMan::GetCodeNext error %d", error);
    return false;
  }
  return reply.status == 0;
}

// Reserved codes stay. A run that finds nothing to delete still counts as success, and no request
// goes to the data master from here.
bool CWiFiMan::DeleteUsed() {
  std::lock_guard<std::mutex> hold(WifiLock());
  return ExecBound("DELETE FROM ResourceGeneral WHERE [Type]=? AND [State]=?",
                   {Variant::FromI4(kTypeWifi), Variant::FromI4(kStateUsed)}, nullptr) != 0;
}
