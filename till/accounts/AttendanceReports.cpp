/*
 * Writes two attendance reports into spool jobs and closes them to the screen: who is in at the
 * moment, and the hours in and on break of one or all servers over a range of days. Events come
 * newest first from CAttendance. The server report fixes its local dates first and then calls
 * AttendanceServerSection for each server, which finds the state at the start of the period and
 * walks the events forward in time to add up the spans. Moments are compared as epoch seconds and
 * become local time for day limits and text.
 */
#include "till/accounts/AttendanceReports.h"

#include <charconv>
#include <cstring>
#include <ctime>
#include <string_view>
#include <vector>

#include "db/records/SiteDefs.h"
#include "platform/text/Text.h"
#include "till/accounts/AttendanceService.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/RecordFacade.h"
#include "till/opdb/LocalTime.h"
#include "till/spooler/SpoolOptions.h"
#include "till/spooler/SpoolWriter.h"

using brenlo::spooler::SpoolJob;
using brenlo::spooler::SpoolWrite;
using brenlo::text::Format;

namespace {

constexpr int kAttReportEvents = 2000;
const char kAttRule[] = "=======================================\n";

// The length is bounded by the array, so a name that fills the field without a terminating zero is
// still read correctly.
std::string AttServerNameOf(const srvr_def& s) { return std::string(s.Name, strnlen(s.Name, sizeof s.Name)); }

// Local text of a moment (epoch seconds).
std::string AttLocal(std::time_t t, const char* format) {
  return AttendanceLocalText(brenlo::opdb::UtcSystemTime(t), format);
}

// Local midnight of a local date, `plus` days on.
std::time_t AttMidnight(int year, int month, int day, int plus = 0) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  // mktime carries a day past the month's end into the next month, so 31 January plus 1 becomes 1
  // February. Adding days this way, not 86,400 seconds each, keeps the result at local midnight
  // across a clock change.
  t.tm_mday = day + plus;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

SpoolJob* AttReportOpen() {
  std::string printer;
  CfgTillGetString("PrRpt", printer);
  return brenlo::spooler::spoolw_open(brenlo::text::TrimRight(printer).c_str());
}

// Closed to the screen: the report viewer shows it.
void AttReportShow(SpoolJob* job) {
  // Screen output is switched on just around the close and off again, so that jobs closed later
  // are not sent to the viewer too.
  brenlo::spooler::SpoolToScreen(1);
  brenlo::spooler::spoolw_close(job, 1);
  brenlo::spooler::SpoolToScreen(0);
}

void AttStoreLine(SpoolJob* job) {
  SpoolWrite(job, Format("Store: %-4d             Terminal: %-4d\n", CfgSysInt("Numb"), g_TillNo));
}

// `text` padded with spaces to `width` on the left (right-aligned) or on the right, as printf's
// "%3d" and "%-20s" pad.
void AttAppendPadded(std::string& out, std::string_view text, size_t width, bool left) {
  // Text longer than `width` is not cut, as with printf. `left` true puts the text first and the
  // spaces after it.
  const size_t pad = text.size() < width ? width - text.size() : 0;
  if (!left) out.append(pad, ' ');
  out.append(text);
  if (left) out.append(pad, ' ');
}

// " HH:MM" of a moment in local time.
void AttAppendLocalHourMinute(std::string& out, const char* before, std::time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  const char digits[] = {static_cast<char>('0' + local.tm_hour / 10), static_cast<char>('0' + local.tm_hour % 10), ':',
                         static_cast<char>('0' + local.tm_min / 10), static_cast<char>('0' + local.tm_min % 10)};
  out.append(before).append(digits, sizeof digits);
}

// An event's line of the server report: "%3d %-20s" of its till and action, its first time " HH:MM",
// and when a manager changed it the time it has now and the change ("    EDIT by %3d dd/mm/yy hh:mm" of
// ManagedWhen as stored). Made by hand: a report has a line for each of up to 2,000 events.
void AttEventLine(std::string& line, const attendanceEvent_def& e, std::time_t u) {
  // The caller reuses one string for all its lines, so the previous event's text has to go first.
  line.clear();
  char number[16];
  const auto till = std::to_chars(number, number + sizeof number, e.TillNo);
  AttAppendPadded(line, std::string_view(number, static_cast<size_t>(till.ptr - number)), 3, false);
  line += ' ';
  AttAppendPadded(line, AttendanceOpName(e.OpType), 20, true);
  // The original time comes first and the present one only after a change: 09:00 moved to 08:45
  // prints " 09:00 - 08:45". `u` must be the event's EventTime in epoch seconds.
  AttAppendLocalHourMinute(line, " ", AttendanceUtcSeconds(e.EventTimeOriginal));
  if (e.ManagedCount != 0) {
    AttAppendLocalHourMinute(line, " - ", u);
    line += '\n';
    const SYSTEMTIME& w = e.ManagedWhen;   // as stored
    line += Format("    EDIT by %3d %02d/%02d/%02d %02d:%02d", e.ManagedBy, w.wDay, w.wMonth, w.wYear % 100, w.wHour,
                   w.wMinute);
  }
  line += '\n';
}

}  // namespace

int AttendanceSpanMinutes(double seconds) {
  // Rounds to the nearest whole second, halves away from zero, and then drops the part minute:
  // 119.6 seconds become 120 and give 2 minutes, 119.4 become 119 and give 1.
  const double rounded = seconds < 0 ? seconds - 0.5 : seconds + 0.5;
  return static_cast<int>(static_cast<long long>(rounded) / 60);
}

int AttendanceStatusReport(int all) {
  if (!AttendanceOnlineCheck(false)) return 0;
  SpoolJob* job = AttReportOpen();
  if (!job) return 0;
  const std::time_t now = AttendanceNowTime();
  SpoolWrite(job, "Time & Attendance Status Report\n");
  SpoolWrite(job, Format("%s\n", AttLocal(now, "%d/%m/%Y  %H:%M:%S").c_str()));
  AttStoreLine(job);
  SpoolWrite(job, kAttRule);
  const std::string today = AttLocal(now, "%d/%m/%Y");
  srvr_def s{};
  for (int r = SrvrFirst0(&s); r == 0; r = SrvrNext0(&s)) {
    attendanceEvent_def e{};
    const bool found = CAttendance::GetEvents(s.SrvNo, &e, 1, nullptr) == 1;
    // The latest event alone decides: anything but a TIME OUT, a break included, counts as
    // present. A server with no events is absent.
    const bool present = found && e.OpType != kAttTimeOut;
    const bool onBreak = found && e.OpType == kAttBreakStart;
    if (!all && !present) continue;
    SpoolWrite(job, Format("Server %d %.30s\n", s.SrvNo, AttServerNameOf(s).c_str()));
    SpoolWrite(job, Format("TIME IN:%15s", ""));
    if (!present) {
      SpoolWrite(job, Format("%11s--:--\n", ""));
      continue;
    }
    attendanceEvent_def in = e;
    // Steps back one event at a time, each serving as the cursor for the next, until the TIME IN
    // that began this attendance. From BREAK END 13:30 it passes BREAK START 13:00 and stops at
    // TIME IN 09:00. If the events run out first, the oldest one found supplies the time.
    while (in.OpType != kAttTimeIn) {
      attendanceEvent_def older{};
      if (CAttendance::GetEvents(s.SrvNo, &older, 1, &in) != 1) break;
      in = older;
    }
    const std::string date = AttendanceLocalText(in.EventTime, "%d/%m/%Y");
    // Ten spaces stand in for today's date, the width of dd/mm/yyyy, so the times stay in one
    // column.
    if (date == today) SpoolWrite(job, Format("%10s", ""));
    else SpoolWrite(job, Format("%s%s", date.c_str(), onBreak ? "B" : ""));
    SpoolWrite(job, Format("%s\n", AttendanceLocalText(in.EventTime, " %H:%M").c_str()));
  }
  SpoolWrite(job, Format("%s\n", std::string(40, '-').c_str()));
  AttReportShow(job);
  return 1;
}

bool AttendanceServerSection(SpoolJob* job, int server, const SYSTEMTIME& first, const SYSTEMTIME& last, bool force) {
  srvr_def s{};
  s.SrvNo = static_cast<uint16_t>(server);
  std::string name = SrvrGet(&s) == 0 ? AttServerNameOf(s) : std::string();
  if (name.empty()) name = Format("Server %d", server);
  const std::time_t su = AttMidnight(first.wYear, first.wMonth, first.wDay);
  const std::time_t lu = AttMidnight(last.wYear, last.wMonth, last.wDay);
  const bool severalDays = su != lu;
  std::time_t end = AttMidnight(last.wYear, last.wMonth, last.wDay, 1);
  const std::time_t now = AttendanceNowTime();
  // A period that reaches past the present ends now, so a server still in is not credited with
  // hours yet to come.
  if (end > now) end = now;
  std::vector<attendanceEvent_def> rows(kAttReportEvents);
  attendanceEvent_def cursor{};
  cursor.EventTime = brenlo::opdb::UtcSystemTime(end);
  // The largest 32-bit ID, so that in an order of time and then ID the events in the cursor's own
  // second count as older and are read too.
  cursor.ID = 2147483647;
  const int read = CAttendance::GetEvents(server, rows.data(), kAttReportEvents, &cursor);
  // Rows run newest first, so this counts those from the period's first midnight on. The row at
  // index `inPeriod`, if there is one, is the last event before the period and shows whether the
  // server was already in or on break.
  int inPeriod = 0;
  while (inPeriod < read && AttendanceUtcSeconds(rows[static_cast<size_t>(inPeriod)].EventTime) >= su) ++inPeriod;
  bool inAtStart = false, breakAtStart = false;
  if (inPeriod < read) {
    const int op = rows[static_cast<size_t>(inPeriod)].OpType;
    inAtStart = op != kAttTimeOut;
    breakAtStart = op == kAttBreakStart;
  }
  // In the report on all servers, one with no events in the period who was not in at its start is
  // left out; `force` prints the section regardless.
  if (!force && inPeriod == 0 && !inAtStart) return false;
  SpoolWrite(job, Format("Server %d %.28s\n", server, name.c_str()));
  if (read == 0) {
    SpoolWrite(job, "\nNo registrations found for this server\n");
  } else if (read >= kAttReportEvents) {
    // A full buffer may have cut off older events, so no lines or totals are printed.
    SpoolWrite(job, Format("\nToo many registrations (>%d) found for this server!\n", kAttReportEvents));
  } else {
    if (inPeriod == 0 && inAtStart) SpoolWrite(job, "TIME IN was before midnight\n");
    double inSpan = 0, breakSpan = 0;
    // Spans already open at the start count from the first midnight: in at 22:00 the evening
    // before and out at 02:00 gives 2 hours, not 4.
    std::time_t inTime = su, breakStart = su;
    bool in = inAtStart, onBreak = breakAtStart;
    std::string headed, line;
    // Going down the newest-first rows takes the events in order of time, which the pairing of
    // starts and ends below depends on.
    for (int i = inPeriod - 1; i >= 0; --i) {
      const attendanceEvent_def& e = rows[static_cast<size_t>(i)];
      const std::time_t u = AttendanceUtcSeconds(e.EventTime);
      if (severalDays) {
        const std::string date = AttLocal(u, "%A  %d/%m/%Y");
        if (date != headed) SpoolWrite(job, Format("  %s\n", date.c_str()));
        headed = date;
      }
      if (i == inPeriod - 1 && inAtStart) SpoolWrite(job, "TIME IN was before midnight\n");
      AttEventLine(line, e, u);
      SpoolWrite(job, line);
      switch (e.OpType) {
        case kAttTimeIn:
          inTime = u;
          in = true;
          break;
        case kAttTimeOut:
          // A TIME OUT adds time only when the server was in, and it ends an open break as well.
          // In at 09:00, break at 13:00 and out at 14:00 makes 5 hours in, 1 on break and 4 net.
          if (in) inSpan += static_cast<double>(u - inTime);
          if (onBreak) breakSpan += static_cast<double>(u - breakStart);
          in = onBreak = false;
          break;
        case kAttBreakStart:
          breakStart = u;
          onBreak = true;
          break;
        case kAttBreakEnd:
          if (onBreak) breakSpan += static_cast<double>(u - breakStart);
          onBreak = false;
          break;
        default: break;
      }
    }
    if (onBreak) breakSpan += static_cast<double>(end - breakStart);
    if (in) {
      inSpan += static_cast<double>(end - inTime);
      SpoolWrite(job, "Server is IN at end of report period\n");
    }
    const int inMinutes = AttendanceSpanMinutes(inSpan), breakMinutes = AttendanceSpanMinutes(breakSpan);
    // Taken from the rounded minutes so that the three printed totals agree: 8:00:30 in and
    // 0:30:50 on break print as 08:00 and 00:30, net 07:30, where the raw seconds would give
    // 07:29.
    const int net = inMinutes - breakMinutes;
    SpoolWrite(job, "---------------------------------------\n");
    SpoolWrite(job, Format(" TOTAL HOURS IN:                 %02d:%02d\n", inMinutes / 60, inMinutes % 60));
    SpoolWrite(job, Format(" TOTAL HOURS BREAK:              %02d:%02d\n", breakMinutes / 60, breakMinutes % 60));
    SpoolWrite(job, Format(" TOTAL HOURS NET:                %02d:%02d\n", net / 60, net % 60));
  }
  SpoolWrite(job, Format("%s\n\n", std::string(40, '-').c_str()));
  return inPeriod != 0 || inAtStart;
}

int AttendanceServerReport(int server, int year, int month, int day, int days) {
  if (days < 1) days = 1;
  const std::time_t first = AttMidnight(year, month, day);
  // The first day counts as one of `days`: 7 days from the 3rd end on the 9th.
  std::time_t last = AttMidnight(year, month, day, days - 1);
  const std::time_t now = AttendanceNowTime();
  if (last > now) last = now;
  SpoolJob* job = AttReportOpen();
  if (!job) return 0;
  SpoolWrite(job, "Time & Attendance Server Report\n");
  if (days > 1) {
    SpoolWrite(job, AttLocal(first, "from:    %A  %d/%m/%Y") + "\n");
    SpoolWrite(job, AttLocal(last, " to:     %A  %d/%m/%Y") + "\n");
  } else {
    SpoolWrite(job, AttLocal(first, "For day: %A  %d/%m/%Y") + "\n");
  }
  AttStoreLine(job);
  SpoolWrite(job, Format("Report produced at %s\n", AttLocal(now, "%d/%m/%Y  %H:%M:%S").c_str()));
  SpoolWrite(job, kAttRule);
  // The section takes its limits as local calendar dates, so the moments are converted to local
  // time here; UTC could name the day before or after.
  const SYSTEMTIME f = brenlo::opdb::LocalSystemTime(first), l = brenlo::opdb::LocalSystemTime(last);
  if (server != 0) {
    AttendanceServerSection(job, server, f, l, true);
  } else {
    srvr_def s{};
    for (int r = SrvrFirst0(&s); r == 0; r = SrvrNext0(&s)) AttendanceServerSection(job, s.SrvNo, f, l, false);
  }
  AttReportShow(job);
  return 1;
}
