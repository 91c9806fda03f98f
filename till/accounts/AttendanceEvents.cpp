/*
 * Stores servers' attendance events in one table and turns their codes and UTC times into names,
 * statuses and local times. Add and ModifyTime fill the object's own fields, which Update then
 * stores, while the queries put their conditions after a shared SELECT and hand the rows out
 * through Take. Newest-first order is by EventTime and then ID, and Older pages by that same pair,
 * so the two must stay in step. One replaceable clock supplies the current time for stamps and for
 * the purge cutoff.
 */
#include "till/accounts/AttendanceEvents.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/text/Text.h"
#include "till/accounts/AccountEvents.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/opdb/LocalTime.h"
#include "till/opdb/SqlScript.h"
#include "till/opdb/TillDBConn.h"

using brenlo::text::Format;

namespace {

constexpr const char* kAttTable = "AttendanceEvents";
const char kAttNewestFirst[] = " ORDER BY [Srvno] DESC, [EventTime] DESC, [ID] DESC";

// Null means the system clock. It is atomic so that AttendanceClockSet may run while other threads
// read the time.
std::atomic<std::time_t (*)()> g_AttClock{nullptr};

// The store's own lock over adding a row and reading its identity back.
std::mutex& AttAddLock() {
  static std::mutex lock;
  return lock;
}

// Puts the milliseconds back after a conversion through time_t, which holds whole seconds only.
SYSTEMTIME AttWithMs(SYSTEMTIME t, uint16_t ms) {
  t.wMilliseconds = ms;
  return t;
}

}  // namespace

const char* AttendanceOpName(int op) {
  switch (op) {
    case kAttTimeIn: return "TIME IN";
    case kAttTimeOut: return "TIME OUT";
    case kAttBreakStart: return "BREAK START";
    case kAttBreakEnd: return "BREAK END";
    default: return "???????";
  }
}

const char* AttendanceOpShortName(int op) {
  switch (op) {
    case kAttTimeIn: return "IN";
    case kAttTimeOut: return "OUT";
    case kAttBreakStart: return "BREAK START";
    case kAttBreakEnd: return "BREAK END";
    default: return "???";
  }
}

int AttendanceStatusAfter(int op) {
  switch (op) {
    case kAttTimeIn:
    case kAttBreakEnd: return kAttStatusIn;
    case kAttTimeOut: return kAttStatusOut;
    case kAttBreakStart: return kAttStatusBreak;
    default: return kAttStatusNone;
  }
}

std::time_t AttendanceNowTime() {
  // Loaded once into a local, so a switch back to null between the test and the call can't lead to
  // a call through null.
  const auto clock = g_AttClock.load();
  return clock ? clock() : std::time(nullptr);
}

SYSTEMTIME AttendanceNow() { return brenlo::opdb::UtcSystemTime(AttendanceNowTime()); }

void AttendanceClockSet(std::time_t (*now)()) { g_AttClock = now; }

std::time_t AttendanceUtcSeconds(const SYSTEMTIME& utc) { return brenlo::opdb::UtcTimeOf(utc); }

// The account events' form: both tables hold UTC.
std::string AttendanceLocalText(const SYSTEMTIME& utc, const char* format) { return AccountEventLocalText(utc, format); }

SYSTEMTIME AttendanceToLocal(const SYSTEMTIME& utc) {
  return AttWithMs(brenlo::opdb::LocalSystemTime(brenlo::opdb::UtcTimeOf(utc)), utc.wMilliseconds);
}

SYSTEMTIME AttendanceToUtc(const SYSTEMTIME& local) {
  // LocalTimeMake is given the time down to the minute only, so the seconds are added to its
  // result.
  const std::time_t t = brenlo::opdb::LocalTimeMake(local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute) +
                        local.wSecond;
  return AttWithMs(brenlo::opdb::UtcSystemTime(t), local.wMilliseconds);
}

CAttendanceEvents::CAttendanceEvents() : attendanceEvent_def{} {
  m_TableName = kAttTable;
  m_KeyNames[0] = "ID";
  m_KeyCount = 1;
  m_HasIdentity = 1;
  EventTime = AttendanceNow();
  EventTimeOriginal = EventTime;
  TillNo = g_TillNo;
}

int CAttendanceEvents::GetFields() {
  GetFieldNull0("OpType", OpType);
  GetFieldNull0("SrvNo", SrvNo);
  GetField("EventTime", EventTime);
  GetFieldNull0("ID", ID);
  GetFieldNull0("TillNo", TillNo);
  GetFieldNull0("ManagedCount", ManagedCount);
  if (ManagedCount != 0) {
    GetFieldNull0("ManagedBy", ManagedBy);
    GetField("ManagedWhen", ManagedWhen);
    GetField("EventTimeOriginal", EventTimeOriginal);
  } else {
    // An unchanged row has its present time as its original. ManagedBy and ManagedWhen are not
    // touched here, so readers must test ManagedCount before using them.
    EventTimeOriginal = EventTime;
  }
  edited = 0;
  redraw = 0;
  return 1;
}

int CAttendanceEvents::PutFields() {
  SetField("SrvNo", SrvNo);
  SetField("OpType", OpType);
  SetField("EventTime", EventTime);
  SetField("TillNo", TillNo);
  const int done = SetField("ManagedCount", ManagedCount);
  if (ManagedCount == 0) return done;
  SetField("ManagedBy", ManagedBy);
  SetField("ManagedWhen", ManagedWhen);
  return SetField("EventTimeOriginal", EventTimeOriginal);
}

bool CAttendanceEvents::Add(int till, int server, int op, int32_t* id, const SYSTEMTIME& when, int managedBy) {
  // Held from the insert until the identity is read, so that another Add in this process can't
  // slip a row in between and have its ID returned here.
  std::lock_guard<std::mutex> hold(AttAddLock());
  if (id) *id = 0;
  // The condition 1=0 matches no row: it opens an empty set with the table's columns, ready for
  // AddNew, without reading any events.
  if (!OpenRS(Format("SELECT * FROM %s WHERE 1=0", kAttTable).c_str()) || !AddNew(0)) {
    CloseRS();
    return false;
  }
  TillNo = till;
  SrvNo = server;
  OpType = op;
  ManagedCount = 0;
  ManagedBy = managedBy;
  if (managedBy != 0) ManagedWhen = AttendanceNow();
  EventTime = when;
  EventTimeOriginal = when;
  if (!Update()) {
    CloseRS();
    return false;
  }
  ID = GetIdentity(0);
  if (id) *id = ID;
  return ID != 0;
}

bool CAttendanceEvents::ModifyTime(int32_t id, const SYSTEMTIME& when, int managedBy) {
  if (!OpenGet(Format("SELECT * FROM %s WHERE [ID]=%d", kAttTable, id).c_str())) {
    CloseRS();
    return false;
  }
  // EventTimeOriginal is left alone: GetFields set it to the stored time on the first change and
  // reads it from the row on later ones. A 09:00 event moved to 08:45 and then to 08:30 keeps
  // 09:00 as its original, with ManagedCount 2.
  EventTime = when;
  ++ManagedCount;
  ManagedBy = managedBy;
  ManagedWhen = brenlo::opdb::LocalSystemTime(AttendanceNowTime());   // the data master's local time
  const bool done = Update() != 0;
  CloseRS();
  return done;
}

bool CAttendanceEvents::DeleteByID(int32_t id) {
  if (!OpenGet(Format("SELECT * FROM %s WHERE [ID]=%d", kAttTable, id).c_str())) {
    CloseRS();
    return false;
  }
  const bool done = Delete() != 0;
  CloseRS();
  return done;
}

int CAttendanceEvents::DeleteAllEvents() { return DeleteAll(); }

namespace {
// The rows a query takes, at most n (0 all): the engine reads no more than the caller keeps.
std::string AttSelect(int n) {
  return n > 0 ? Format("SELECT TOP(%d) * FROM %s", n, kAttTable) : Format("SELECT * FROM %s", kAttTable);
}
}  // namespace

int CAttendanceEvents::Take(const char* sql, attendanceEvent_def* out, int n) {
  int taken = 0;
  // Read only: the rows as the query's one statement steps onto them. Its TOP(n) ends the walk at the
  // n-th row (ending it from here costs an exception); a row beyond ends it all the same.
  ReadEach(sql, [&] {
    // With n at 0 nothing stops the walk, so a non-null `out` must then have room for each
    // matching row. With `out` null the rows are only counted.
    if (n > 0 && taken >= n) return 0;
    if (out) out[taken] = Record();
    ++taken;
    return 1;
  });
  return taken;
}

int CAttendanceEvents::Newest(int server, attendanceEvent_def* out, int n) {
  // AttSelect reads 0 as no limit, so a request for no rows has to end here.
  if (n <= 0) return 0;
  return Take(Format("%s WHERE [SrvNo]=%d%s", AttSelect(n).c_str(), server, kAttNewestFirst).c_str(), out, n);
}

int CAttendanceEvents::Older(int server, const attendanceEvent_def& cursor, attendanceEvent_def* out, int n) {
  if (n <= 0) return 0;
  const std::string at = SqlDateTime(cursor.EventTime);
  // The ID breaks ties within one time. With a cursor at 10:00:00 and ID 7, an event at 10:00:00
  // with ID 6 still follows, but ID 7 itself is not repeated.
  return Take(Format("%s WHERE [SrvNo]=%d AND ([EventTime] < '%s' OR ([EventTime] = '%s' AND [ID] < %d))%s",
                     AttSelect(n).c_str(), server, at.c_str(), at.c_str(), cursor.ID, kAttNewestFirst)
                  .c_str(),
              out, n);
}

int CAttendanceEvents::Period(int server, const SYSTEMTIME& from, const SYSTEMTIME& to, attendanceEvent_def* out, int n) {
  // The end is exclusive, so an event at exactly midnight belongs to the day it begins and
  // adjoining periods don't count it twice.
  return Take(Format("%s WHERE [SrvNo]=%d AND [EventTime] >= '%s' AND [EventTime] < '%s'%s", AttSelect(n).c_str(), server,
                     SqlDateTime(from).c_str(), SqlDateTime(to).c_str(), kAttNewestFirst)
                  .c_str(),
              out, n);
}

bool CAttendanceEvents::FirstAfter(int server, const SYSTEMTIME& when, attendanceEvent_def& out) {
  // Ascending order, unlike the other queries, so that TOP(1) yields the nearest later event
  // rather than the newest one. An event at `when` itself is not taken.
  return Take(Format("%s WHERE [SrvNo]=%d AND [EventTime] > '%s' ORDER BY [Srvno], [EventTime], [ID]",
                     AttSelect(1).c_str(), server, SqlDateTime(when).c_str())
                  .c_str(),
              &out, 1) == 1;
}

bool CAttendanceEvents::LastBefore(int server, const SYSTEMTIME& when, attendanceEvent_def& out) {
  return Take(Format("%s WHERE [SrvNo]=%d AND [EventTime] < '%s'%s", AttSelect(1).c_str(), server,
                     SqlDateTime(when).c_str(), kAttNewestFirst)
                  .c_str(),
              &out, 1) == 1;
}

int AttendanceDeleteBefore(const SYSTEMTIME& cutoffUtc) {
  return DBExecTill(Format("DELETE FROM [AttendanceEvents] WHERE [EventTime] < '%s'", SqlDateTime(cutoffUtc).c_str()).c_str(), 0);
}

int AttendancePurge() {
  int days = 366;
  // The default is set again on failure, so the result doesn't depend on what the failed read left
  // in `days`.
  if (!CfgSysGetInt("AttendanceKeepFor", &days)) days = 366;
  if (days <= 0) return 0;
  std::tm local{};
  const std::time_t now = AttendanceNowTime();
  localtime_r(&now, &local);
  // The day may go far below 1 and mktime carries it back through months and years: 10 less 366
  // gives -356. Setting tm_isdst to -1 makes mktime work out daylight saving for the cutoff date
  // itself; today's flag could put the cutoff an hour off midnight.
  local.tm_mday -= days;
  local.tm_hour = local.tm_min = local.tm_sec = 0;
  local.tm_isdst = -1;
  const std::time_t cutoff = std::mktime(&local);
  AttendanceDeleteBefore(brenlo::opdb::UtcSystemTime(cutoff));
  return 1;
}
