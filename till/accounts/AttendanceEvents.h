// Time and attendance: what servers do with their working time, one row of AttendanceEvents a time in,
// time out, break start or break end. The table lives on the data master only; other tills reach it
// through CAttendance (till/accounts/AttendanceService.h). Times in the table are UTC.
#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

#include "db/SysTime.h"
#include "till/opdb/TotTable.h"

enum : int32_t { kAttTimeIn = 1, kAttTimeOut = 2, kAttBreakStart = 3, kAttBreakEnd = 4 };
// The server's status after an action: 1 in, 2 out, 3 on break, 0 none.
enum : int { kAttStatusNone = 0, kAttStatusIn = 1, kAttStatusOut = 2, kAttStatusBreak = 3 };

// One attendance event: the table's row and the record of command 97 (a wire format: little-endian,
// 80 bytes). The last two fields are the screens' own, 0 in every record read from the table.
struct attendanceEvent_def {
  int32_t SrvNo;
  int32_t OpType;
  SYSTEMTIME EventTime;
  int32_t ID;             // 0 before the row is stored
  int32_t TillNo;
  int32_t ManagedCount;   // changes a manager made to EventTime
  int32_t ManagedBy;      // the manager of the last change (while ManagedCount is not 0)
  SYSTEMTIME ManagedWhen;
  SYSTEMTIME EventTimeOriginal;   // EventTime before the first change
  int32_t edited;         // an unsaved change on the day editor
  int32_t redraw;         // to be drawn again
};
static_assert(sizeof(attendanceEvent_def) == 80, "attendanceEvent_def is the 80-byte record of command 97");
static_assert(offsetof(attendanceEvent_def, EventTime) == 8 && offsetof(attendanceEvent_def, ID) == 24 &&
                  offsetof(attendanceEvent_def, TillNo) == 28 && offsetof(attendanceEvent_def, ManagedBy) == 36 &&
                  offsetof(attendanceEvent_def, ManagedWhen) == 40 &&
                  offsetof(attendanceEvent_def, EventTimeOriginal) == 56 && offsetof(attendanceEvent_def, edited) == 72 &&
                  offsetof(attendanceEvent_def, redraw) == 76,
              "the record's layout is that of command 97");

// "TIME IN", "TIME OUT", "BREAK START", "BREAK END"; "???????" for any other code.
const char* AttendanceOpName(int op);
// "IN", "OUT", "BREAK START", "BREAK END"; "???".
const char* AttendanceOpShortName(int op);
int AttendanceStatusAfter(int op);

// The clock of time and attendance (UTC); a test or driver may fix it.
std::time_t AttendanceNowTime();
SYSTEMTIME AttendanceNow();
void AttendanceClockSet(std::time_t (*now)());
// A UTC time as the till's local time (its TZ) and back; milliseconds kept.
SYSTEMTIME AttendanceToLocal(const SYSTEMTIME& utc);
SYSTEMTIME AttendanceToUtc(const SYSTEMTIME& local);
// The moment of a SYSTEMTIME in UTC, whole seconds.
std::time_t AttendanceUtcSeconds(const SYSTEMTIME& utc);
// A UTC time as local time in a strftime format ("" when it does not fit).
std::string AttendanceLocalText(const SYSTEMTIME& utc, const char* format);

class CAttendanceEvents : public CKWTotTable, public attendanceEvent_def {
 public:
  // SrvNo and OpType 0, EventTime now, TillNo this till's.
  CAttendanceEvents();

  int GetFields() override;   // ManagedBy, ManagedWhen, EventTimeOriginal only while ManagedCount is not 0
  int PutFields() override;   // ID never written
  int BuildKey() override { return 1; }
  void SetDefaultTill() override { m_Till = 0; }

  const attendanceEvent_def& Record() const { return *this; }

  // Row operations on this till's table.
  // A new row (under the store's lock); *id its identity, 0 when it was not stored.
  bool Add(int till, int server, int op, int32_t* id, const SYSTEMTIME& when, int managedBy);
  // EventTime changed by a manager: ManagedCount counted up, EventTimeOriginal kept from the first
  // change, ManagedWhen this till's local time.
  bool ModifyTime(int32_t id, const SYSTEMTIME& when, int managedBy);
  bool DeleteByID(int32_t id);
  int DeleteAllEvents();

  // Queries, newest first unless said; each returns the rows taken.
  int Newest(int server, attendanceEvent_def* out, int n);
  // Older than the cursor: an earlier EventTime, or the same second with a smaller ID.
  int Older(int server, const attendanceEvent_def& cursor, attendanceEvent_def* out, int n);
  // from <= EventTime < to; every row when n is 0; counted only when out is null.
  int Period(int server, const SYSTEMTIME& from, const SYSTEMTIME& to, attendanceEvent_def* out, int n);
  bool FirstAfter(int server, const SYSTEMTIME& when, attendanceEvent_def& out);
  bool LastBefore(int server, const SYSTEMTIME& when, attendanceEvent_def& out);

 private:
  int Take(const char* sql, attendanceEvent_def* out, int n);
};

// Events before local midnight AttendanceKeepFor days back removed (366 when unreadable); 0 when the
// setting is 0 or less (nothing removed), else 1.
int AttendancePurge();
int AttendanceDeleteBefore(const SYSTEMTIME& cutoffUtc);
