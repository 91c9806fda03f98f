// The account events on the accounts master's own table: the record class, the queries, the posting
// rule (balances, open amounts, allocation of money received to the oldest open charges), the add with
// its backups, and the copies kept for the master backup till.
#include "till/accounts/AccountEvents.h"

#include <atomic>
#include <cstring>
#include <ctime>
#include <mutex>
#include <vector>

#include "platform/file/FileMeta.h"
#include "platform/paths/Paths.h"
#include "platform/text/Text.h"
#include "till/accounts/AccountEventsLocal.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/InitialValues.h"
#include "till/base/Log.h"
#include "till/opdb/LocalTime.h"

using brenlo::text::Format;

namespace {

std::atomic<std::time_t (*)()> g_eventsClock{nullptr};

// Serialises Add and every Post (read the balance, allocate, add) and the clearing of the reservations.
std::recursive_mutex& EventsLock() {
  static std::recursive_mutex lock;
  return lock;
}
// Serialises the rotation, the append to the pending file and the hand-over of the full copy.
std::mutex& ReplicationLock() {
  static std::mutex lock;
  return lock;
}

constexpr const char* kTable = "AccountEvents";

std::string Head(int32_t type, int32_t id) {
  return Format("SELECT * FROM %s WHERE [AccountType]=%d AND [AccountID]=%d", kTable, type, id);
}

// --- Replication to the master backup till ---------------------------------------------------------

struct ReplicationPaths {
  bool built = false;
  int till = 0;
  std::string root, folder, pending, ready;
};
ReplicationPaths g_paths;   // under ReplicationLock

// Below the installation root.
std::string FolderOf(int till) { return Format("DistSQL\\Till%03d\\DB2", till); }

// The first call of the process builds the paths and makes the folder; every later one hands the
// pending file over as the ready file, which fails while the backup till has not taken the last one.
void RotateLocked(int till) {
  if (!g_paths.built || g_paths.till != till || g_paths.root != brenlo::paths::InstallRoot()) {
    g_paths.built = true;
    g_paths.till = till;
    g_paths.root = brenlo::paths::InstallRoot();
    g_paths.folder = brenlo::paths::Map(FolderOf(till));
    g_paths.pending = brenlo::paths::Map(FolderOf(till) + "\\AccountEvents.SQY");
    g_paths.ready = brenlo::paths::Map(FolderOf(till) + "\\AccountEvents.SQL");
    brenlo::paths::MakeDirs(g_paths.folder);
    return;
  }
  if (!brenlo::paths::FileExists(g_paths.pending) || brenlo::paths::FileExists(g_paths.ready)) return;
  brenlo::file::FileRename(g_paths.pending, g_paths.ready);
}

int BackupTill() { return CfgSysInt("MasterBackupTill"); }

}  // namespace

SYSTEMTIME AccountEventsNow() {
  const auto clock = g_eventsClock.load();
  return brenlo::opdb::UtcSystemTime(clock ? clock() : std::time(nullptr));
}

void AccountEventsClockSet(std::time_t (*now)()) { g_eventsClock = now; }

std::string AccountEventLocalText(const SYSTEMTIME& utc, const char* format) {
  const std::time_t t = brenlo::opdb::UtcTimeOf(utc);
  std::tm tm{};
  localtime_r(&t, &tm);
  char out[64];
  if (std::strftime(out, sizeof out, format, &tm) == 0) return std::string();
  return out;
}

// --- The record class ------------------------------------------------------------------------------

CAccountEvents::CAccountEvents() : accountEvent_def{} {
  m_TableName = tillinit::kRtbuAccountEventsTable;
  m_KeyNames[0] = "ID";
  m_KeyCount = 1;
  m_HasIdentity = 1;
  EventTime = AccountEventsNow();
}

CAccountEvents::CAccountEvents(const accountEvent_def& record) : CAccountEvents() {
  static_cast<accountEvent_def&>(*this) = record;
  EventTime = AccountEventsNow();
}

RTBUControl& CAccountEvents::Control() {
  static RTBUControl control(tillinit::kRtbuAccountEventsFile, tillinit::kRtbuAccountEventsTable);
  return control;
}

int CAccountEvents::GetFields() {
  GetFieldNull0("ID", ID);
  GetFieldNull0("AccountType", AccountType);
  GetFieldNull0("AccountID", AccountID);
  GetFieldNull0("EventType", EventType);
  GetField("EventTime", EventTime);
  GetFieldCents("BalanceBefore", BalanceBefore);
  GetFieldCents("BalanceAfter", BalanceAfter);
  GetFieldNull0("Trnno", Trnno);
  GetFieldNull0("TrnTill", TrnTill);
  GetFieldNull0("AmountOpen", AmountOpen);
  GetFieldNull0("XInfo1", XInfo1);
  GetFieldNull0("Status", Status);
  return 1;
}

int CAccountEvents::PutFields() {
  SetField("AccountType", AccountType);
  SetField("AccountID", AccountID);
  SetField("EventType", EventType);
  SetField("EventTime", EventTime);
  SetFieldCents("BalanceBefore", BalanceBefore);
  SetFieldCents("BalanceAfter", BalanceAfter);
  SetField("Trnno", Trnno);
  SetField("TrnTill", TrnTill);
  SetField("AmountOpen", AmountOpen);
  SetField("XInfo1", XInfo1);
  return SetField("Status", Status);
}

int CAccountEvents::BuildKey() {
  m_KeyQuery = Format("SELECT * FROM %s WHERE [ID]=%d", kTable, ID);
  return 1;
}

int CAccountEvents::Update() {
  const int done = CKWTotTable::Update();
  if (done) ScriptForBackup(2);
  return done;
}

int CAccountEvents::Add() {
  std::lock_guard<std::recursive_mutex> hold(EventsLock());
  // No row is read for the add: the new row is all this recordset holds.
  if (!OpenRS(Format("SELECT * FROM %s WHERE 1=0", kTable).c_str())) return 0;
  if (!AddNew(0) || !CKWTotTable::Update()) {
    CloseRS();
    return 0;
  }
  ID = GetIdentity(0);
  CloseRS();
  const int backupTill = BackupTill();
  if (BackupEnabled() || backupTill != 0) {
    BuildKey();
    const bool readBack = OpenGet(m_KeyQuery.c_str()) != 0;
    if (readBack && BackupEnabled()) ScriptForBackup(1);
    if (backupTill != 0) {
      if (!readBack) {
        LogPrintf("CAccountEvents::Add Equ after Add fail");
        CloseRS();
        return 0;
      }
      std::lock_guard<std::mutex> files(ReplicationLock());
      RotateLocked(backupTill);
      brenlo::text::TextFileWriter file;
      if (!file.Open(g_paths.pending, true)) {
        LogPrintf("CAccountEvents::Add Open AccountsEvents.SQY ** fail ** %d", errno);
      } else {
        ScriptInsert(file, 1);
        file.Close();
      }
      RotateLocked(backupTill);
    }
    CloseRS();
  }
  return 1;
}

int CAccountEvents::DeleteAllEvents() {
  const int done = DeleteAll();
  RTBURequestFull();
  return done;
}

void CAccountEvents::ReplicationRotate() {
  const int backupTill = BackupTill();
  if (backupTill == 0) return;
  std::lock_guard<std::mutex> files(ReplicationLock());
  RotateLocked(backupTill);
}

bool CAccountEvents::MasterBackupBackup(int* progress) {
  int ignored = 0;
  int& code = progress ? *progress : ignored;
  code = 1;
  AccountEventsInit();
  if (!AccountsIsMaster()) return false;
  code = 2;
  const int backupTill = BackupTill();
  if (backupTill == 0 || backupTill == g_TillNo) return true;
  code = 20;
  brenlo::paths::MakeDirs(brenlo::paths::Map(FolderOf(backupTill)));
  code = 25;
  const std::string full = FolderOf(backupTill) + "\\AccountEvents.SQX";
  CAccountEvents table;
  if (!table.ScriptAll(full.c_str())) return false;
  code = 30;
  std::lock_guard<std::mutex> files(ReplicationLock());
  const std::string ready = brenlo::paths::Map(FolderOf(backupTill) + "\\AccountEvents.SQL");
  if (brenlo::paths::FileExists(ready)) return false;
  return brenlo::file::FileRename(brenlo::paths::Map(full), ready) == 0;
}

// --- The queries on the local table ----------------------------------------------------------------

namespace accountslocal {

int32_t Balance(int32_t type, int32_t id) {
  // Two events in one second: the later ID is the newer balance.
  CAccountEvents ev;
  if (!ev.MoveFirst((Head(type, id) + " ORDER BY [EventTime] DESC, [ID] DESC").c_str())) return 0;
  const int32_t balance = ev.BalanceAfter;
  ev.CloseRS();
  return balance;
}

namespace {

bool FirstInto(const std::string& sql, accountEvent_def& out) {
  CAccountEvents ev;
  if (!ev.MoveFirst(sql.c_str())) return false;
  out = ev.Record();
  ev.CloseRS();
  return true;
}

int32_t FirstID(const std::string& sql, int32_t none) {
  CAccountEvents ev;
  if (!ev.MoveFirst(sql.c_str())) return none;
  const int32_t id = ev.ID;
  ev.CloseRS();
  return id;
}

// Up to count rows of an open query from the current row on; more when a row follows.
int CopyRows(CAccountEvents& ev, accountEvent_def* rows, int count, int* more) {
  int n = 0;
  bool landed = true;
  while (landed && n < count) {
    rows[n++] = ev.Record();
    landed = ev.MoveNext(1) != 0;
  }
  if (more) *more = landed ? 1 : 0;
  ev.CloseRS();
  return n;
}

int ReadFrom(const std::string& sql, accountEvent_def* rows, int count, int* more) {
  if (count <= 0) return 0;
  CAccountEvents ev;
  if (!ev.MoveFirst(sql.c_str())) {
    if (more) *more = 0;
    return 0;
  }
  return CopyRows(ev, rows, count, more);
}

// The ID count-1 rows older than the newest of a newest-first query (the oldest when fewer), and
// whether that many stand there; 0 when the query has no row.
int32_t PageStart(const std::string& newestFirst, int count, bool* full) {
  CAccountEvents ev;
  *full = false;
  if (!ev.MoveFirst(newestFirst.c_str())) return 0;
  int32_t id = ev.ID;
  int stepped = 0;
  while (stepped < count - 1 && ev.MoveNext(1)) {
    id = ev.ID;
    ++stepped;
  }
  *full = stepped == count - 1;
  ev.CloseRS();
  return id;
}

}  // namespace

bool LastEvent(accountEvent_def& record) {
  return FirstInto(Head(record.AccountType, record.AccountID) + " ORDER BY [ID] DESC", record);
}

bool RoomOpened(int32_t room, accountEvent_def& out) {
  return FirstInto(Head(kAccountRoom, room) + Format(" AND [EventType]=%d ORDER BY [ID] DESC", kEventRoomOpened), out);
}

bool Fetch(CAccountEvents& into, int32_t id) {
  if (!into.MoveFirst(Format("SELECT * FROM %s WHERE [ID]=%d", kTable, id).c_str())) return false;
  into.CloseRS();
  return true;
}

int32_t RecentID(int32_t type, int32_t id) {
  return FirstID(Head(type, id) + Format(" AND [EventType]=%d AND [BalanceAfter]<=0  ORDER BY [ID] DESC", kEventReceived), 0);
}

int32_t PeriodIDBack(int32_t type, int32_t id, int32_t beforeID) {
  return FirstID(Head(type, id) + Format(" AND [EventType]=%d AND [ID]<%d ORDER BY [ID] DESC", kEventRoomOpened, beforeID), 0);
}

int32_t PeriodIDFore(int32_t type, int32_t id, int32_t afterID) {
  return FirstID(Head(type, id) + Format(" AND [EventType]=%d AND [ID]>%d ORDER BY [ID]", kEventRoomOpened, afterID),
                 2147483647);
}

int EventsFore(int32_t type, int32_t id, accountEvent_def* rows, int count, int* more, int32_t afterID, int32_t uptoID) {
  std::string sql = Head(type, id) + Format("  AND [ID]>%d ", afterID);
  if (uptoID != 0) sql += Format(" AND [ID]<=%d ", uptoID);
  sql += " ORDER BY [ID]";
  return ReadFrom(sql, rows, count, more);
}

int EventsBack(int32_t type, int32_t id, accountEvent_def* rows, int count, int* more, int32_t beforeID) {
  if (count <= 0) return 0;
  bool full = false;
  int32_t start = PageStart(Head(type, id) + Format(" AND [ID]<%d ORDER BY [ID] DESC", beforeID), count, &full);
  if (more) *more = full ? 1 : 0;
  if (start == 0) start = beforeID;
  return ReadFrom(Head(type, id) + Format(" AND [ID]>=%d ORDER BY [ID]", start), rows, count, nullptr);
}

int PeriodFore(int32_t type, int32_t id, accountEvent_def* rows, int32_t belowID, int count, int* more, int32_t fromID) {
  return ReadFrom(Head(type, id) + Format("  AND [ID]>=%d  AND [ID]<%d  ORDER BY [ID]", fromID, belowID), rows, count, more);
}

int PeriodBack(int32_t type, int32_t id, accountEvent_def* rows, int32_t fromID, int count, int* more, int32_t belowID) {
  if (count <= 0) return 0;
  bool full = false;
  const int32_t start =
      PageStart(Head(type, id) + Format(" AND [ID]>=%d AND [ID]<%d ORDER BY [ID] DESC", fromID, belowID), count, &full);
  if (start == 0) return 0;
  if (more) *more = full ? 1 : 0;
  return ReadFrom(Head(type, id) + Format(" AND [ID]>=%d AND [ID]<%d ORDER BY [ID]", start, belowID), rows, count, nullptr);
}

// --- Posting --------------------------------------------------------------------------------------

namespace {

// Money received (or a refund) paid into the unbroken run of open charges that ends at the newest
// charge, oldest first. What is left to allocate; `anyCharge` whether the account has a charge at all.
int32_t Allocate(int32_t type, int32_t id, int32_t toAllocate, bool* anyCharge) {
  struct Open {
    int32_t id, open;
  };
  std::vector<Open> run;   // newest first
  {
    CAccountEvents charges;
    *anyCharge = charges.MoveFirst((Head(type, id) + Format(" AND [EventType]=%d ORDER BY [ID] DESC", kEventCharge)).c_str());
    for (bool landed = *anyCharge; landed && charges.AmountOpen > 0; landed = charges.MoveNext(1))
      run.push_back({charges.ID, charges.AmountOpen});
    charges.CloseRS();
  }
  for (auto it = run.rbegin(); it != run.rend() && toAllocate != 0 && it->open >= 1; ++it) {
    const int32_t left = it->open - toAllocate < 0 ? 0 : it->open - toAllocate;
    CAccountEvents charge;
    if (!charge.OpenGet(Format("SELECT * FROM %s WHERE [ID]=%d", kTable, it->id).c_str())) {
      LogPrintf("CAccountEvents::Post: charge %d could not be read", it->id);
      break;
    }
    charge.AmountOpen = left;
    if (!charge.Update()) {
      charge.CloseRS();
      break;
    }
    charge.CloseRS();
    toAllocate -= it->open - left;
  }
  return toAllocate;
}

}  // namespace

bool Post(CAccountEvents& ev) {
  std::lock_guard<std::recursive_mutex> hold(EventsLock());
  ev.BalanceBefore = Balance(ev.AccountType, ev.AccountID);
  ev.BalanceAfter = ev.BalanceBefore + ev.Amount;
  const bool credit = (ev.EventType == kEventCharge && ev.Amount >= 0) || (ev.EventType == kEventReceived && ev.Amount > 0);
  const bool debit = (ev.EventType == kEventCharge && ev.Amount < 0) || (ev.EventType == kEventReceived && ev.Amount <= 0);
  if (credit) {
    ev.AmountOpen = ev.Amount;
    if (ev.BalanceBefore < 0) ev.AmountOpen = ev.BalanceBefore + ev.Amount < 0 ? 0 : ev.BalanceBefore + ev.Amount;
  } else if (debit) {
    ev.AmountOpen = 0;
    bool anyCharge = false;
    const int32_t left = Allocate(ev.AccountType, ev.AccountID, -ev.Amount, &anyCharge);
    if (anyCharge && ev.EventType == kEventCharge && left != 0) ev.AmountOpen = -left;
  }
  if (ev.AccountType == kAccountRoom && ev.EventType == kEventReceived && ev.Amount <= 0 && ev.BalanceAfter <= 0) {
    ev.Status = 0;
    ev.AmountOpen = 0;
    ev.BalanceAfter = 0;
  }
  ev.EventTime = AccountEventsNow();
  return ev.Add() != 0;
}

}  // namespace accountslocal
