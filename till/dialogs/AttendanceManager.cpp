/*
 * Runs the manager's menu and, for reports, the choice of a period. The menu hands each choice to
 * the editor, the clock, the past actions or the report and comes back until it is left. Report
 * dates are held as local midnights in time_t, so they can be compared directly and stepped by
 * calendar day. The period last confirmed is offered again for the next report of the same choice.
 */
#include "till/dialogs/AttendanceManager.h"

#include <ctime>
#include <string>

#include "till/accounts/AttendanceReports.h"
#include "till/accounts/AttendanceService.h"
#include "till/base/Globals.h"
#include "till/base/YQUtil.h"
#include "till/dialogs/AttendanceClock.h"
#include "till/dialogs/AttendanceEdit.h"
#include "till/dialogs/AttendancePastActions.h"
#include "till/dialogs/DialogInput.h"
#include "till/opdb/LocalTime.h"
#include "till/screen/MsgBox.h"
#include "till/screen/Touch.h"

namespace {

constexpr const char* kAttDatesPanel = "ATTENDREPDATES";

// Local midnight of the date; tm_isdst -1 lets mktime work out whether daylight saving applies.
std::time_t AttDay(int year, int month, int day) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

// Steps the day of the month instead of adding 86400 seconds, so the result is midnight even after
// a day of 23 or 25 hours. A step of 0 cuts a time down to its midnight.
std::time_t AttDayPlus(std::time_t day, int plus) {
  std::tm t{};
  localtime_r(&day, &t);
  t.tm_mday += plus;
  t.tm_hour = t.tm_min = t.tm_sec = 0;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

void AttDateWrite(const char* cell, std::time_t day) {
  const std::string text = AttendanceLocalText(brenlo::opdb::UtcSystemTime(day), "%A %d/%m/%Y");
  TouchApi().KWTCellWrt((std::string(kAttDatesPanel) + "." + cell).c_str(), 0, 0, text.c_str(), 0, 0, 0);
}

}  // namespace

// Keeps start <= end <= today through every step. `state` and the outputs change only on
// confirmation.
int AttendanceReportDates(AttendancePeriod& state, int& year, int& month, int& day, int& days) {
  const std::time_t today = AttDayPlus(AttendanceNowTime(), 0);
  std::time_t start = state.year ? AttDay(state.year, state.month, state.day) : today;
  // The period includes both ends: 7 days from 1 March end on 7 March.
  std::time_t end = state.year ? AttDayPlus(start, state.days - 1) : start;
  TouchApi().KWTCellWrt((std::string(kAttDatesPanel) + ".TITLE").c_str(), 0, 0, "Enter start/end dates", 0, 0, 0);
  AttDateWrite("DATESTART", start);
  AttDateWrite("DATEEND", end);
  TouchApi().KWTShowPanel(kAttDatesPanel, 0);
  static const int kSteps[] = {-1, 1, -7, 7};
  int confirmed = -1;
  while (confirmed < 0) {
    const InputEvent e = DialogWaitEvent();
    if (e.code == kCodeCancel) {
      confirmed = 0;
      break;
    }
    if (!DialogIsTouch() || DialogTouchedPanel() != kAttDatesPanel) continue;
    const std::string cell = DialogTouchedCell();
    const int k = DialogTouchedNumber();
    if (cell == "STARTBUTS" && k >= 0 && k < 4) {
      start = AttDayPlus(start, kSteps[k]);
      if (start > today) start = today;
      // A step too far is cut back, not refused: with the end on the 10th, a start on the 8th
      // moved by 7 days stops at the 10th.
      if (start > end) start = end;
      AttDateWrite("DATESTART", start);
    } else if (cell == "ENDBUTS" && k >= 0 && k < 4) {
      end = AttDayPlus(end, kSteps[k]);
      if (end > today) end = today;
      if (end < start) end = start;
      AttDateWrite("DATEEND", end);
    } else if (cell == "ENDSTART") {
      end = start;
      AttDateWrite("DATEEND", end);
    } else if (cell == "BUTS" && (k == 0 || k == 1)) {
      // Button 0 cancels and button 1 confirms, so its number is the result.
      confirmed = k;
    }
  }
  TouchApi().KWTRemovePanel(kAttDatesPanel, 1);
  if (!confirmed) return 0;
  std::tm s{};
  localtime_r(&start, &s);
  year = s.tm_year + 1900;
  month = s.tm_mon + 1;
  day = s.tm_mday;
  days = 1;
  // Counted by stepping, as dividing seconds would go wrong over a daylight saving change. From
  // the 1st to the 3rd it steps twice and gives 3.
  for (std::time_t d = start; AttDayPlus(d, 1) <= end; d = AttDayPlus(d, 1)) ++days;
  state.year = year;
  state.month = month;
  state.day = day;
  state.days = days;
  return 1;
}

int AttendanceManagerMenu(int manager) {
  if (!AttendanceOnlineCheck(false)) return 0;
  const bool dataMaster = g_TillNo == GetDataMasterTill();
  static const char* const kItems[] = {"Report (all)", "Report (single)", "Edit", "Action", "", "Advanced edit", "Exit", nullptr};
  // One entry for each caption; the empty fifth one is off, and both reports need the data master
  // till.
  const int enabled[] = {dataMaster, dataMaster, 1, 1, 0, 1, 1};
  for (;;) {
    // Made anew for each menu turn, so a new report choice starts from today.
    AttendancePeriod period;
    PickerRequest request;
    request.captions = kItems;
    request.enabled = enabled;
    request.title = "Time&Attendance Control";
    request.prompt = "Choose a function";
    request.promptTitle = "Time&Attendance Control";
    const int chosen = PickerChoose(request);
    // Choices count from 1, so 7 is Exit; 0 means that nothing was chosen.
    if (chosen == 0 || chosen == 7) return 1;
    if (chosen == 1 || chosen == 2) {
      int server = 0;
      // Server 0 stands for all servers in the report, so a cancelled identification must return
      // to the menu and not fall through.
      if (chosen == 2 && (server = AttendanceIdentify(nullptr, true)) == 0) continue;
      int year = 0, month = 0, day = 0, days = 1;
      while (AttendanceReportDates(period, year, month, day, days)) AttendanceServerReport(server, year, month, day, days);
    } else if (chosen == 3) {
      AttendanceEdit(manager);
    } else if (chosen == 4) {
      // No password is asked, as the manager acts for the server.
      if (const int server = AttendanceIdentify(nullptr, true)) AttendanceClock(server, 0);
    } else if (chosen == 6) {
      AttendanceAddPastActions(manager);
    }
  }
}
