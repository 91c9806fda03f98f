// CAttendance: the one door to the attendance events from any till. On the data master each operation
// runs on its table; on every other till it is inter-till command 97 to the data master, whose
// handler runs the same operation there. The same command carries the T&A manager lock, which lets one
// till at a time run the attendance editors. Times are UTC unless said.
#pragma once
#include <cstdint>
#include <vector>

#include "till/accounts/AttendanceEvents.h"

namespace brenlo::network {
class CYQNet;
}

// The most records one reply of command 97 carries.
constexpr int kAttMaxRecords = 17;
// AttLock's answer when the data master could not be asked.
constexpr int kAttLockFailed = -1;

class CAttendance {
 public:
  virtual ~CAttendance() = default;

  // Stores the action; *id the new row's ID (0 when not stored). A failure is logged as
  // "CAttendance::Post error %d".
  static bool Post(int server, int till, int op, int32_t* id, const SYSTEMTIME& when);
  static bool PostNow(int server, int till, int op, int32_t* id);
  // At most n events, newest first: the newest, or those older than the cursor. Another till gets at
  // most 17.
  static int GetEvents(int server, attendanceEvent_def* out, int n, const attendanceEvent_def* cursor);
  // Events with from <= EventTime < to, newest first; copied only when out is given (n 0: no limit
  // on the data master, 17 from another till).
  static int GetEventsRange(int server, attendanceEvent_def* out, int n, const SYSTEMTIME& from, const SYSTEMTIME& to);
  // The first event after / the last before a local time, its EventTime in local time.
  static bool GetNextEvent(int server, const SYSTEMTIME& local, attendanceEvent_def& out);
  static bool GetPreviousEvent(int server, const SYSTEMTIME& local, attendanceEvent_def& out);
  // True when the row was deleted or changed on the data master.
  static bool Delete(int32_t id);
  static bool Modify(int32_t id, const SYSTEMTIME& when, int managedBy);
  // The T&A manager lock for `till`, take 1 or release 0: 0 granted or released, else the till that
  // holds it; kAttLockFailed when the data master could not be asked.
  static int AttLock(int till, int take);
};

// The events of a server's local day (date of `local`), in time order, EventTime in local time and
// each marked to be drawn; `previous` (when given) the last event before that day, zeroed without one.
int AttendanceEventsOfDay(int server, const SYSTEMTIME& local, std::vector<attendanceEvent_def>& out,
                          attendanceEvent_def* previous);

// CfgSys AttendanceEnable.
int AttendanceEnabled();
// The box titles of the clock and the manager's side.
extern const char kAttClockTitle[];     // "${N} Time & Attendance"
extern const char kAttManagerTitle[];   // "${N} Time & Attendance Management"
// This till's CfgTills AttendanceEnable; otherwise "Time & Attendance not enabled on this till!".
bool AttendanceTillCheck();
// True on the data master or while the till is not off-line; otherwise (unless silent) "Not available
// in off-line mode!".
bool AttendanceOnlineCheck(bool silent);

// Command 97's handler; registered once, on the data master only.
uint16_t AttendanceNetHandler(uint16_t source, const uint8_t* request, uint8_t* reply, uint16_t* replyLength);
void AttendanceRegisterHandler();
// The inter-till service the requests go through (tests, drivers); null: the till's own.
void AttendanceBindNet(brenlo::network::CYQNet* net);
// The lock freed and the data master chosen again (tests).
void AttendanceReset();
