// The server report's text as the data master prints it: a table of days of events (each action, an
// unknown one, tills of one to three digits, a manager's change, a server in at the period's start or
// at its end, a clock change inside the period, several days with their date lines, no events at all)
// in two time zones, each compared whole; and the whole report with its header as the viewer gets it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "till/accounts/AttendanceReports.h"
#include "till/accounts/AttendanceService.h"
#include "till/opdb/LocalTime.h"
#include "till/spooler/SpoolOptions.h"
#include "till/spooler/SpoolWriter.h"
#include "till/spooler/SpoolerHooks.h"
#include "till/transaction/tests/SaleTestSupport.h"

namespace {

using namespace saletest;

// Posts attendance events at given UTC times, renders the server report as text and compares it
// whole, so a changed space or rule line fails a test. Each case sets the process time zone,
// empties the event table and sets the clock before it posts, because local dates, edit stamps and
// hours still running depend on them. The first test builds one server's section in a spool job
// and reads it back; the second runs the full report and catches its text in the viewer hook.
constexpr std::time_t kMarch28 = 1774656000;   // 2026-03-28 00:00 UTC; the clocks go forward in London on the 29th

// The clock function set in SetUp reads this at each call, so a test moves the time by assigning
// to it. It also dates a manager's change: 15:00 UTC on the 30th prints as 16:00 in London.
std::time_t& ReportNow() {
  static std::time_t now = 0;
  return now;
}

// The zone of the test, restored after it.
class ZoneHeld {
 public:
  explicit ZoneHeld(const char* zone) {
    // The value is copied because setenv may invalidate the pointer from getenv. had_ keeps an
    // unset TZ apart from an empty one, so that the destructor can remove it again.
    if (const char* tz = std::getenv("TZ")) saved_ = tz, had_ = true;
    setenv("TZ", zone, 1);
    // The C library takes up the new TZ here; setting the variable alone need not reach every
    // local time function.
    tzset();
  }
  ~ZoneHeld() {
    if (had_) setenv("TZ", saved_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  std::string saved_;
  bool had_ = false;
};

struct ReportEvent {
  int op, till;
  std::time_t at;           // UTC
  // The report prints both times, as in "09:00 - 08:45", and counts the hours from the changed
  // one.
  std::time_t changedTo;    // a manager's change to this time (0: none)
};

class AttendanceReportTest : public SaleTest {
 protected:
  void SetUp() override {
    SaleTest::SetUp();
    SysSetting("DataMasterTill", 3);
    // Only server 7 has a name. Server 8 has no row here, so the report falls back to "Server 8"
    // as its name.
    Sql("INSERT INTO Servers (SrvNo, Name, Auth) VALUES (7, 'Anna', 1)");
    AttendanceReset();
    AttendanceClockSet([] { return ReportNow(); });
  }
  void TearDown() override {
    AttendanceClockSet(nullptr);
    AttendanceReset();
    SaleTest::TearDown();
  }
  static void PostAll(int server, const std::vector<ReportEvent>& events) {
    for (const ReportEvent& e : events) {
      int32_t id = 0;
      ASSERT_TRUE(CAttendance::Post(server, e.till, e.op, &id, brenlo::opdb::UtcSystemTime(e.at)));
      if (e.changedTo) {
        // Modify needs the ID that Post has just returned, and the 4 is the number printed after
        // "EDIT by".
        ASSERT_TRUE(CAttendance::Modify(id, brenlo::opdb::UtcSystemTime(e.changedTo), 4));
      }
    }
  }
};

TEST_F(AttendanceReportTest, ASectionReadsAsPrintedBefore) {
  const std::time_t h = 3600, m = 60;
  // In the first case the time in is 8:03:30 plus 2:30 up to now, printed as 10:33, and the break
  // of 30:59 prints as 00:30. The net of 10:03 is the difference of those printed minutes; the
  // exact one would be 10:02:31. In the London case the break from 00:59 to 02:30 by the clock
  // lasts 31 minutes, because the hour from 01:00 to 02:00 does not exist that night, and the time
  // in counts from midnight, not from 23:30.
  const struct {
    const char* what;
    const char* zone;
    int server;
    std::vector<ReportEvent> events;
    // A server still in or on break is counted up to this time. In the three-day case the break
    // from 12:05 to 16:00 local time gives the 03:55.
    std::time_t now;
    int day, days;   // of March 2026
    // Without it, a server with no events in the period gets no text at all; with it, the section
    // is printed with zero totals.
    bool force;
    // The expected return value, which is not the same as having text: a forced section without
    // events in the period prints, yet returns false.
    bool wrote;
    const char* text;
  } cases[] = {
      {"a day in UTC, in at its end", "UTC", 7,
       {{kAttTimeIn, 3, kMarch28 + 7 * h + 58 * m + 30, 0}, {kAttBreakStart, 12, kMarch28 + 10 * h + 15 * m, 0},
        {kAttBreakEnd, 123, kMarch28 + 10 * h + 45 * m + 59, 0}, {9, 3, kMarch28 + 12 * h, 0},
        {kAttTimeOut, 3, kMarch28 + 16 * h + 2 * m, 0}, {kAttTimeIn, 4, kMarch28 + 18 * h, 0}},
       kMarch28 + 20 * h + 30 * m, 28, 1, true, true,
       "Server 7 Anna\n"
       "  3 TIME IN              07:58\n"
       " 12 BREAK START          10:15\n"
       "123 BREAK END            10:45\n"
       "  3 ???????              12:00\n"
       "  3 TIME OUT             16:02\n"
       "  4 TIME IN              18:00\n"
       "Server is IN at end of report period\n"
       "---------------------------------------\n"
       " TOTAL HOURS IN:                 10:33\n"
       " TOTAL HOURS BREAK:              00:30\n"
       " TOTAL HOURS NET:                10:03\n"
       "----------------------------------------\n"
       "\n"},
      {"in before midnight over the clocks' change", "Europe/London", 7,
       {{kAttTimeIn, 3, kMarch28 + 23 * h + 30 * m, 0}, {kAttBreakStart, 3, kMarch28 + 24 * h + 59 * m, 0},
        {kAttBreakEnd, 3, kMarch28 + 25 * h + 30 * m, 0}, {kAttTimeOut, 3, kMarch28 + 33 * h, 0}},
       kMarch28 + 5 * 24 * h, 29, 1, true, true,
       "Server 7 Anna\n"
       "TIME IN was before midnight\n"
       "  3 BREAK START          00:59\n"
       "  3 BREAK END            02:30\n"
       "  3 TIME OUT             10:00\n"
       "---------------------------------------\n"
       " TOTAL HOURS IN:                 09:00\n"
       " TOTAL HOURS BREAK:              00:31\n"
       " TOTAL HOURS NET:                08:29\n"
       "----------------------------------------\n"
       "\n"},
      {"three days, a manager's change, on break at the end", "Europe/London", 7,
       {{kAttTimeIn, 3, kMarch28 + 9 * h, kMarch28 + 8 * h + 45 * m}, {kAttTimeOut, 3, kMarch28 + 17 * h, 0},
        {kAttTimeIn, 5, kMarch28 + 24 * h + 10 * h, 0}, {kAttTimeOut, 5, kMarch28 + 24 * h + 14 * h + 20 * m, 0},
        {kAttTimeIn, 3, kMarch28 + 48 * h + 6 * h, 0}, {kAttBreakStart, 3, kMarch28 + 48 * h + 11 * h, kMarch28 + 48 * h + 11 * h + 5 * m}},
       kMarch28 + 48 * h + 15 * h, 28, 3, true, true,
       "Server 7 Anna\n"
       "  Saturday  28/03/2026\n"
       "  3 TIME IN              09:00 - 08:45\n"
       "    EDIT by   4 30/03/26 16:00\n"
       "  3 TIME OUT             17:00\n"
       "  Sunday  29/03/2026\n"
       "  5 TIME IN              11:00\n"
       "  5 TIME OUT             15:20\n"
       "  Monday  30/03/2026\n"
       "  3 TIME IN              07:00\n"
       "  3 BREAK START          12:00 - 12:05\n"
       "    EDIT by   4 30/03/26 16:00\n"
       "Server is IN at end of report period\n"
       "---------------------------------------\n"
       " TOTAL HOURS IN:                 21:35\n"
       " TOTAL HOURS BREAK:              03:55\n"
       " TOTAL HOURS NET:                17:40\n"
       "----------------------------------------\n"
       "\n"},
      {"a server of no name and no events", "UTC", 8, {}, kMarch28 + 24 * h, 28, 1, true, false,
       "Server 8 Server 8\n"
       "\n"
       "No registrations found for this server\n"
       "----------------------------------------\n"
       "\n"},
      {"only events before the period, not forced", "UTC", 7,
       {{kAttTimeIn, 3, kMarch28 - 20 * h, 0}, {kAttTimeOut, 3, kMarch28 - 12 * h, 0}}, kMarch28 + 24 * h, 28, 1, false, false,
       ""},
      {"only events before the period, forced", "UTC", 7,
       {{kAttTimeIn, 3, kMarch28 - 20 * h, 0}, {kAttTimeOut, 3, kMarch28 - 12 * h, 0}}, kMarch28 + 24 * h, 28, 1, true, false,
       "Server 7 Anna\n"
       "---------------------------------------\n"
       " TOTAL HOURS IN:                 00:00\n"
       " TOTAL HOURS BREAK:              00:00\n"
       " TOTAL HOURS NET:                00:00\n"
       "----------------------------------------\n"
       "\n"},
  };
  for (const auto& c : cases) {
    // Has to stand before the dates below are made, since they are local midnights in this zone.
    // It ends with each turn, so the next case starts from the original zone.
    ZoneHeld zone(c.zone);
    // Server 7 is used by several cases. Deleting nothing gives 0, which is fine; only a negative
    // result is a failure.
    ASSERT_GE(DBExecTill("DELETE FROM AttendanceEvents", 0), 0);
    ReportNow() = c.now;
    PostAll(c.server, c.events);
    const SYSTEMTIME first = brenlo::opdb::LocalSystemTime(brenlo::opdb::LocalTimeMake(2026, 3, c.day));
    // The last day is inclusive: day 28 with 3 days gives 28 + 3 - 1 = 30.
    const SYSTEMTIME last = brenlo::opdb::LocalSystemTime(brenlo::opdb::LocalTimeMake(2026, 3, c.day + c.days - 1));
    brenlo::spooler::SpoolJob* job = brenlo::spooler::SpoolTextJob();
    EXPECT_EQ(AttendanceServerSection(job, c.server, first, last, c.force), c.wrote) << c.what;
    EXPECT_EQ(brenlo::spooler::SpoolJobText(job), c.text) << c.what;
    // The job was only needed for its text, so it is cancelled here and not left open for the next
    // case.
    brenlo::spooler::spoolw_cancel(job);
  }
}

TEST_F(AttendanceReportTest, TheWholeReportReachesTheViewerWithItsHeader) {
  ZoneHeld zone("Europe/London");
  Sql("INSERT INTO CfgTills (TillNo, PrRpt) VALUES (3, '03REPORT')");
  // 20:00:15 UTC on the 29th, after the clocks went forward, hence 21:00:15 in the header.
  ReportNow() = kMarch28 + 24 * 3600 + 20 * 3600 + 15;
  // From 08:00 on Saturday to 03:00 on Sunday reads as 19 hours, but one was skipped in the night,
  // so the total is 18:00.
  PostAll(7, {{kAttTimeIn, 3, kMarch28 + 8 * 3600, 0}, {kAttTimeOut, 3, kMarch28 + 24 * 3600 + 2 * 3600, 0}});
  // Static so that the hook, a lambda without captures, can write to it. It is cleared because it
  // would keep its text if the test ran again in the same process.
  static std::string shown;
  shown.clear();
  auto& hooks = brenlo::spooler::SpoolHooks();
  const auto saved = hooks;
  hooks.viewJob = [](const std::string& text, bool) {
    shown = text;
    return 1;
  };
  hooks.isMainThread = [] { return true; };
  const int done = AttendanceServerReport(7, 2026, 3, 28, 2);
  // The hooks are shared by the whole process, so they are put back before the checks.
  hooks = saved;
  EXPECT_EQ(done, 1);
  EXPECT_EQ(shown, "\x1b!init\n"
            "Time & Attendance Server Report\n"
            "from:    Saturday  28/03/2026\n"
            " to:     Sunday  29/03/2026\n"
            "Store: 1                Terminal: 3   \n"
            "Report produced at 29/03/2026  21:00:15\n"
            "=======================================\n"
            "Server 7 Anna\n"
            "  Saturday  28/03/2026\n"
            "  3 TIME IN              08:00\n"
            "  Sunday  29/03/2026\n"
            "  3 TIME OUT             03:00\n"
            "---------------------------------------\n"
            " TOTAL HOURS IN:                 18:00\n"
            " TOTAL HOURS BREAK:              00:00\n"
            " TOTAL HOURS NET:                18:00\n"
            "----------------------------------------\n"
            "\n"
            "\x1b!reset\n");
}

}  // namespace
