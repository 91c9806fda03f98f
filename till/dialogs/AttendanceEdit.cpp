/*
 * Lets a manager correct the clock times of one server for one day. The editor loads the day's
 * events into a vector, and typed times change only that copy until they are saved, while a move
 * across midnight goes to the store at once. Event times are local in the vector and turned into
 * UTC for each write. Three nested loops carry the control: the outer one loads a day, the middle
 * one paints a page, the inner one handles one input at a time. The manager lock must be held
 * first, which AttendanceEdit does around the prompts and the editor.
 */
#include "till/dialogs/AttendanceEdit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "db/records/SiteDefs.h"
#include "platform/text/Text.h"
#include "till/accounts/AttendanceReports.h"
#include "till/accounts/AttendanceService.h"
#include "till/base/Globals.h"
#include "till/base/RecordFacade.h"
#include "till/base/YQUtil.h"
#include "till/dialogs/AttendanceClock.h"
#include "till/dialogs/DialogInput.h"
#include "till/opdb/LocalTime.h"
#include "till/screen/KWTouch.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/Touch.h"

using brenlo::text::Format;

namespace {

constexpr const char* kAttEditPanel = "ATTENDEDIT";
// Must match the number of names in AttEditColumn, which indexes its table without a check.
constexpr int kAttEditColumns = 4;

std::string AttEditCell(const char* name) { return std::string(kAttEditPanel) + "." + name; }

void AttEditWrite(const char* cell, int n, const std::string& text) {
  TouchApi().KWTCellWrt(AttEditCell(cell).c_str(), n, 0, text.c_str(), 0, 0, 0);
}

// The tag, not the position, tells the editor what was touched, so one button can change its
// meaning: BUTS 1 is Restore with no row selected and Cancel with one.
void AttEditButton(const char* group, int n, const char* text, const char* tag) {
  const std::string cell = AttEditCell(group);
  TouchApi().KWTCellWrt(cell.c_str(), n, 0, text, 0, 0, 0);
  TouchApi().KWTSetTag(cell.c_str(), n, tag);
}

void AttEditEnable(const char* group, int n, bool on) { TouchApi().KWTCellEnable(AttEditCell(group).c_str(), n, on ? 1 : 0); }

const char* AttEditColumn(int c) {
  static const char* const kColumns[] = {"COL1", "COL2", "COL3", "COL4"};
  return kColumns[c];
}

// A row is a line of separate cells, one in each column, so the colour has to be set column by
// column.
void AttendanceRowHighlight(int row, bool on) {
  for (int c = 0; c < kAttEditColumns; ++c) TouchApi().KWTCellBackColor(AttEditCell(AttEditColumn(c)).c_str(), row, on ? 5 : 15);
}

void AttEditClearRow(int row) {
  for (int c = 0; c < kAttEditColumns; ++c) AttEditWrite(AttEditColumn(c), row, "");
}

// Local times as seconds, for comparing and stepping days (mktime normalises a day past the month).
std::time_t AttEditSeconds(const SYSTEMTIME& local) {
  // LocalTimeMake takes no seconds, so they are added here; without them two events within the
  // same minute would compare as equal.
  return brenlo::opdb::LocalTimeMake(local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute) + local.wSecond;
}

// Steps by calendar day and not by 24 hours, so the wanted clock time holds across a daylight
// saving change. A day out of range is normalised: 1 March with plusDays -1 asks for day 0, the
// last of February. The seconds of the result are 0.
SYSTEMTIME AttEditAt(const SYSTEMTIME& local, int plusDays, int hour, int minute) {
  return brenlo::opdb::LocalSystemTime(brenlo::opdb::LocalTimeMake(local.wYear, local.wMonth, local.wDay + plusDays, hour, minute));
}

std::string AttEditHourMinute(const SYSTEMTIME& local) { return Format("%02d:%02d", local.wHour, local.wMinute); }

// The number of leading digits (none reads 0).
int AttEditLeading(const std::string& text) {
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
  }
  return n;
}

bool AttEditValidDate(int year, int month, int day) {
  if (year < 1900 || month < 1 || month > 12 || day < 1) return false;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// Whether the editor may leave the page: unsaved changes are saved, dropped or kept (Cancel).
bool AttEditMayLeave(std::vector<attendanceEvent_def>& events, int count, int manager) {
  if (!AttendanceAnyEdited(events, count)) return true;
  // The answer counts the buttons from 0: Yes saves and leaves, No leaves with the changes
  // unsaved, and anything else keeps the page.
  const int answer = GlobalMsgBox().AskChoice(kAttManagerTitle, "Yes", "No", "Cancel", "%s", "Save the changes?");
  if (answer == 0) AttendanceSaveEdits(events, count, manager);
  return answer == 0 || answer == 1;
}

// Checks that the target minute is free, then rewrites the stored event by its ID. The target
// takes its date from the event itself and not from `day`, which changes only after the write has
// succeeded.
bool AttEditMove(const attendanceEvent_def& event, SYSTEMTIME& day, int manager, int plusDays, int hour, int minute) {
  const SYSTEMTIME target = AttEditAt(event.EventTime, plusDays, hour, minute);
  const SYSTEMTIME from = AttendanceToUtc(target);
  // The range looked up is the 60 seconds from the target, so an event at 23:59:40 also blocks a
  // move to 23:59.
  const SYSTEMTIME to = brenlo::opdb::UtcSystemTime(AttendanceUtcSeconds(from) + 60);
  if (CAttendance::GetEventsRange(event.SrvNo, nullptr, 0, from, to) > 0) return false;   // the minute is taken
  if (!CAttendance::Modify(event.ID, from, manager)) return false;
  // Back to midnight, the form in which the editor keeps its day.
  day = AttEditAt(target, 0, 0, 0);
  return true;
}

}  // namespace

std::string AttendanceTimeParse(const std::string& text, int& hour, int& minute) {
  const size_t n = text.size();
  // Four characters split in the middle, which serves both short forms: "0930" gives 09 and 30,
  // and "9.30" gives "9." and "30", where the reading of the hour stops at the point.
  if (n == 4) {
    hour = AttEditLeading(text.substr(0, 2));
    minute = AttEditLeading(text.substr(2));
  } else if (n > 4 && text[2] == '.' && text.find('.') == 2 && text.find('.', 3) == std::string::npos) {
    // The hour is read up to the point and the minute from the last two characters: "09.30" gives
    // 9 and 30.
    hour = AttEditLeading(text);
    minute = AttEditLeading(text.substr(n - 2));
  } else {
    return "Invalid time. Use HH.MM";
  }
  // Only upper bounds are needed, as AttEditLeading takes digits alone and so cannot give a
  // negative number. The outputs are already set when this refuses, so a caller must look at the
  // returned text first.
  if (hour > 23 || minute > 59) return "Invalid time. Use 00.00 to 23.59";
  return std::string();
}

// The length picks the format: 6 is DDMMYY, 8 is DD.MM.YY or DDMMYYYY, 10 is DD.MM.YYYY. The
// outputs are written only for a valid date, so a refused entry leaves the caller's values alone.
bool AttendanceDateParse(const std::string& text, int& year, int& month, int& day) {
  if (text.empty()) {
    const SYSTEMTIME today = brenlo::opdb::LocalSystemTime(AttendanceNowTime());
    year = today.wYear;
    month = today.wMonth;
    day = today.wDay;
    return true;
  }
  int d = 0, m = 0, y = 0, read = 0, plus = 0;
  const char* s = text.c_str();
  switch (text.size()) {
    case 8:
      // Tried with points first. "05032024" stops after the 05 because a point must follow, so
      // fewer than three numbers are read and the form without points is tried; that one has the
      // full year and adds no century.
      read = std::sscanf(s, "%2d.%2d.%2d", &d, &m, &y);
      plus = 2000;
      if (read < 3) {
        read = std::sscanf(s, "%2d%2d%4d", &d, &m, &y);
        plus = 0;
      }
      break;
    case 6:
      read = std::sscanf(s, "%2d%2d%2d", &d, &m, &y);
      plus = 2000;
      break;
    case 10: read = std::sscanf(s, "%2d.%2d.%4d", &d, &m, &y); break;
    default: return false;
  }
  if (read < 3 || !AttEditValidDate(y + plus, m, d)) return false;
  year = y + plus;
  month = m;
  day = d;
  return true;
}

// Asks until a date reads or the prompt is cancelled; on cancel the outputs stay untouched. The
// number pad is shared, so its visibility and its severalPoints setting are remembered here and
// put back at the end.
bool AttendanceDatePrompt(int& year, int& month, int& day) {
  CNumPad& pad = NumPad();
  const bool wasVisible = pad.IsVisible();
  const bool severalPoints = pad.severalPoints;
  pad.Clear();
  pad.ShowPanel(true);
  // A date such as 05.03.24 holds two points, which the pad must accept while this prompt is open.
  pad.severalPoints = true;
  PromptBox().SetText(kAttManagerTitle, nullptr, "Cancel", nullptr, "Enter date DD.MM.YY\nNo input will use today");
  bool given = false;
  for (;;) {
    const InputEvent e = DialogGetEvent();
    if (e.code == kCodeCancel || e.code == kCodeBut2) break;
    // 13 is the Enter key; other input goes round again while the pad gathers the text.
    if (e.code != 13) continue;
    if (AttendanceDateParse(pad.text, year, month, day)) {
      given = true;
      break;
    }
    GlobalMsgBox().MessageOk(kAttManagerTitle, "%s", "Invalid Date!");
    pad.Clear();
    PromptBox().SetText(kAttManagerTitle, nullptr, "Cancel", nullptr, "Enter date DD.MM.YY\nNo input will use today");
  }
  PromptBox().Close();
  pad.Clear();
  pad.severalPoints = severalPoints;
  if (!wasVisible) pad.ShowPanel(false);
  return given;
}

// Looks the server up before it writes any cell, so an unknown number leaves the panel as it was.
// The editor calls this again for each day it loads.
bool AttendanceEditScreenSetup(int server, const SYSTEMTIME& day) {
  srvr_def s{};
  s.SrvNo = static_cast<uint16_t>(server);
  if (server <= 0 || SrvrGet(&s) != 0) {
    GlobalMsgBox().MessageOk(kAttManagerTitle, "Server %d does not exist", server);
    return false;
  }
  AttEditWrite("TITLE", 0, Format("%s Time & Attendance: Edit", "Pexon POS"));
  // AttendanceLocalText expects UTC, so the local day is converted first.
  AttEditWrite("DATE", 0, AttendanceLocalText(AttendanceToUtc(day), "%A  %d/%m/%Y"));
  // The name is cut at the size of its field, as it need not end in a zero byte when it fills the
  // field.
  AttEditWrite("SERVER", 0, Format("Server %d %s", server, std::string(s.Name, strnlen(s.Name, sizeof s.Name)).c_str()));
  AttEditWrite("COL1", 0, " Till");
  AttEditWrite("COL2", 0, " Action");
  AttEditWrite("COL3", 0, " Time ");
  const bool dataMaster = g_TillNo == GetDataMasterTill();
  AttEditButton("BUTS", 0, "Save", "SAVE");
  AttEditButton("BUTS", 1, "Restore", "RESTORE");
  AttEditButton("BUTS", 2, "Report", "REPORT");
  // The report is offered on the data master till only; the editor repeats this condition whenever
  // it sets the buttons.
  AttEditEnable("BUTS", 2, dataMaster);
  AttEditButton("BUTS", 3, "Exit", "EXIT");
  AttEditButton("BUTS1", 0, "day-", "DAYPREV");
  AttEditButton("BUTS1", 1, "day+", "DAYNEXT");
  return true;
}

// Changes the row in memory only. The new time must lie strictly between its neighbours, which
// keeps the day in order and its times distinct: between 09:00 and 17:00 it accepts 09:01 to
// 16:59. The last row has no follower and is bounded by the present time instead.
bool AttendanceEditRowTime(std::vector<attendanceEvent_def>& events, int index, int count) {
  const std::string text = NumPad().text;
  if (text.empty() || index < 0 || index >= count) return false;
  int hour = 0, minute = 0;
  const std::string refused = AttendanceTimeParse(text, hour, minute);
  if (!refused.empty()) {
    GlobalMsgBox().MessageOk(kAttManagerTitle, "%s", refused.c_str());
    return false;
  }
  attendanceEvent_def& e = events[index];
  // Keeps the event's own date, so a typed time cannot carry it into another day; the two move
  // functions do that.
  const SYSTEMTIME changed = AttEditAt(e.EventTime, 0, hour, minute);
  const std::time_t at = AttEditSeconds(changed);
  if (index + 1 < count) {
    if (at >= AttEditSeconds(events[index + 1].EventTime)) {
      GlobalMsgBox().MessageOk(kAttManagerTitle, "Entered time must be earlier than\nthe following entry (%s)",
                               AttEditHourMinute(events[index + 1].EventTime).c_str());
      return false;
    }
  } else if (at >= AttendanceNowTime()) {
    GlobalMsgBox().MessageOk(kAttManagerTitle, "%s", "Entered time must be in the past!\n");
    return false;
  }
  if (index > 0 && at <= AttEditSeconds(events[index - 1].EventTime)) {
    GlobalMsgBox().MessageOk(kAttManagerTitle, "Entered time must be later than\nthe preceding entry (%s)",
                             AttEditHourMinute(events[index - 1].EventTime).c_str());
    return false;
  }
  // The original time is kept on the first change only, so later corrections do not overwrite it.
  // The count also puts the "*" in the fourth column.
  if (e.ManagedCount == 0) e.EventTimeOriginal = e.EventTime;
  ++e.ManagedCount;
  e.EventTime = changed;
  e.redraw = 1;
  e.edited = 1;
  return true;
}

// The editor offers this for the first row of the day only, so no other event of the day is passed
// over.
bool AttendanceMoveToPrevDay(const attendanceEvent_def& event, SYSTEMTIME& day, int manager) {
  return AttEditMove(event, day, manager, -1, 23, 59);
}

// The counterpart for the last row of the day.
bool AttendanceMoveToNextDay(const attendanceEvent_def& event, SYSTEMTIME& day, int manager) {
  return AttEditMove(event, day, manager, 1, 0, 0);
}

// Rows are written one by one, so a failure does not hold up the rest. A written row is marked for
// redraw, which takes it out of the edited colour.
int AttendanceSaveEdits(std::vector<attendanceEvent_def>& events, int count, int manager) {
  for (int i = 0; i < count; ++i) {
    attendanceEvent_def& e = events[i];
    // The edited mark is tested first, so an unchanged row causes no write.
    if (!e.edited || !CAttendance::Modify(e.ID, AttendanceToUtc(e.EventTime), manager)) continue;
    e.edited = 0;
    e.redraw = 1;
  }
  return 1;
}

bool AttendanceAnyEdited(const std::vector<attendanceEvent_def>& events, int count) {
  for (int i = 0; i < count; ++i)
    if (events[i].edited) return true;
  return false;
}

// Drops the marks but not the changed times; Restore therefore loads the day again straight
// afterwards.
void AttendanceClearEdits(std::vector<attendanceEvent_def>& events, int count) {
  for (int i = 0; i < count; ++i) events[i].edited = 0;
}

// Each turn of the outer loop loads a day afresh, which is also how unsaved changes are dropped.
// `g` is the index of the first event on the page, so row r shows events[g + r - 1]; `selected` is
// a row number from 1, 0 for none.
int AttendanceDayEditor(int server, const SYSTEMTIME& date, int manager) {
  CNumPad& pad = NumPad();
  const bool dataMaster = g_TillNo == GetDataMasterTill();
  SYSTEMTIME day = AttEditAt(date, 0, 0, 0);
  for (;;) {
    if (!AttendanceEditScreenSetup(server, day)) return 0;
    // Cell 0 of each column holds the heading, so events start at row 1.
    const int rows = std::max(TouchApi().KWTGetCells(AttEditCell("COL1").c_str()) - 1, 0);
    for (int row = 1; row <= rows; ++row) AttEditClearRow(row);
    TouchApi().KWTShowPanel(kAttEditPanel, 0);
    std::vector<attendanceEvent_def> events;
    const int count = AttendanceEventsOfDay(server, day, events, nullptr);
    int g = 0;
    bool exit = false, reload = false;
    while (!exit && !reload) {
      if (g < 0) g = 0;
      for (int row = 1; row <= rows; ++row) {
        // A new page shows other events in the same rows, so each is marked for redraw and the
        // rows past the last event are emptied.
        if (g + row - 1 < count) events[g + row - 1].redraw = 1;
        else AttEditClearRow(row);
      }
      AttEditEnable("BUTS", 0, false);
      AttEditEnable("BUTS", 1, true);
      AttEditEnable("BUTS", 2, dataMaster);
      AttEditEnable("BUTS", 3, true);
      const bool padWas = pad.IsVisible();
      const int pageStart = g;
      int selected = 0, pending = 0;
      while (!exit && !reload && g == pageStart) {
        // `pending` names a row to toggle: the selected row itself lets the selection go, another
        // row takes it over. Setting it to `selected` is thus how the code below deselects.
        if (pending) {
          if (selected) AttendanceRowHighlight(selected, false);
          selected = pending == selected ? 0 : pending;
          if (selected) AttendanceRowHighlight(selected, true);
          pending = 0;
        }
        for (int row = 1; row <= rows && g + row - 1 < count; ++row) {
          attendanceEvent_def& e = events[g + row - 1];
          // Only rows marked since the last pass are written again.
          if (!e.redraw) continue;
          AttEditWrite("COL1", row, Format(" %d", e.TillNo));
          AttEditWrite("COL2", row, Format(" %s", AttendanceOpName(e.OpType)));
          AttEditWrite("COL3", row, AttEditHourMinute(e.EventTime) + " ");
          AttEditWrite("COL4", row, e.ManagedCount ? "*" : "");
          TouchApi().KWTCellForeColor(AttEditCell("COL3").c_str(), row, e.edited ? 3 : 0);
          e.redraw = 0;
        }
        const int index = selected ? g + selected - 1 : -1;
        const bool first = selected && index == 0, last = selected && index == count - 1;
        const bool edited = AttendanceAnyEdited(events, count);
        if (selected) {
          AttEditButton("BUTS", 1, "Cancel", "CANCEL");
          AttEditWrite("PROMPT", 0, std::string("Enter new time as HH.MM then enter, ") + (first ? "day-, " : "") +
                                        (last ? "day+, " : "") + "or CANCEL");
          pad.ShowPanel(true);
        } else {
          AttEditButton("BUTS", 1, "Restore", "RESTORE");
          AttEditWrite("PROMPT", 0, "Touch a row to modify time");
          if (!padWas) pad.ShowPanel(false);
        }
        // day+ is offered only once the following day has begun, so the editor does not step into
        // the future. With a row selected the day buttons mean a move, open to the first or last
        // event alone.
        const bool nextBegun = AttEditSeconds(AttEditAt(day, 1, 0, 0)) < AttendanceNowTime();
        AttEditEnable("BUTS", 0, !selected && edited);
        AttEditEnable("BUTS", 1, selected || edited);
        AttEditEnable("BUTS", 2, !selected && dataMaster);
        AttEditEnable("BUTS", 3, !selected);
        AttEditEnable("BUTS1", 0, !selected || first);
        AttEditEnable("BUTS1", 1, (!selected && nextBegun) || last);
        TouchApi().KWTSetCellVisible(AttEditCell("PAGE").c_str(), 0, !selected && g >= 1);
        TouchApi().KWTSetCellVisible(AttEditCell("PAGE").c_str(), 1, !selected && g + rows < count);

        InputEvent e;
        {
          // The inner block ends the life of `asked` as soon as an input has come in, before any
          // message box below opens.
          ScreenQuestionScope asked(ScreenQuestion{kAttEditPanel, ExpandTitle(kAttManagerTitle), "Touch a row to modify time"});
          e = DialogGetEvent();
        }
        // The input layer reads a touch of the button tagged EXIT as the cancel key: with a row selected
        // it lets the row go, as CANCEL does, else it leaves as Exit does.
        const bool cancelKey = e.code == kCodeCancel;
        const bool touched = !cancelKey && DialogIsTouch() && DialogTouchedPanel() == kAttEditPanel;
        const std::string cell = touched ? DialogTouchedCell() : std::string();
        const std::string tag = cancelKey ? std::string(selected ? "CANCEL" : "EXIT") : touched ? KWTouch().TouchedTag() : std::string();
        if (e.code == 13 && selected) {
          // A refused time leaves the row selected for another try.
          if (AttendanceEditRowTime(events, index, count)) pending = selected;   // deselects
          pad.Clear();
        } else if (touched && cell.rfind("COL", 0) == 0) {
          const int row = DialogTouchedNumber();
          // Touches on the heading or on empty rows are ignored: with g 10 and 12 events, rows 1
          // and 2 count and row 3 does not.
          if (row >= 1 && row <= rows && g + row <= count) pending = row;
          pad.Clear();
        } else if ((touched || cancelKey) && selected) {
          if (tag == "CANCEL") {
            pending = selected;
          } else if ((tag == "DAYPREV" && first) || (tag == "DAYNEXT" && last)) {
            const bool back = tag == "DAYPREV";
            // The selection is let go whatever the manager answers.
            pending = selected;
            if (GlobalMsgBox().AskYesNo(kAttClockTitle, "%s",
                                        back ? "Move the selected action to 23.59 on previous day? (time can then be changed)"
                                             : "Move the selected action to 00.00 on next day? (time can then be changed)")) {
              // The move works on a copy of the day, so the page changes only when the move
              // succeeded and the manager agrees to leave it.
              SYSTEMTIME moved = day;
              const bool done = back ? AttendanceMoveToPrevDay(events[index], moved, manager)
                                     : AttendanceMoveToNextDay(events[index], moved, manager);
              if (!done) {
                GlobalMsgBox().MessageOk(kAttManagerTitle, "%s", back ? "Move failed, is 23.59 already occupied?)?"
                                                                      : "Move failed, is 00.00 already occupied?)?");
              } else if (AttEditMayLeave(events, count, manager)) {
                day = moved;
                reload = true;
              }
            }
          }
        } else if (touched && cell == "PAGE") {
          const int k = DialogTouchedNumber();
          // A changed `g` ends the inner loop, and the middle loop paints the new page. The vector
          // is kept, so unsaved changes survive paging.
          if (k == 1 && g + rows < count) g += rows;
          else if (k == 0 && g >= 1) g -= rows;
        } else if (touched && tag == "RESTORE") {
          AttendanceClearEdits(events, count);
          // Loads the day from the store again.
          reload = true;
        } else if (touched && tag == "SAVE") {
          AttendanceSaveEdits(events, count, manager);
        } else if ((touched || cancelKey) && tag == "EXIT") {
          exit = AttEditMayLeave(events, count, manager);
        } else if (touched && tag == "REPORT" && dataMaster) {
          AttendanceServerReport(server, day.wYear, day.wMonth, day.wDay, 1);
        } else if (touched && (tag == "DAYPREV" || tag == "DAYNEXT")) {
          if (AttEditMayLeave(events, count, manager)) {
            day = AttEditAt(day, tag == "DAYPREV" ? -1 : 1, 0, 0);
            reload = true;
          }
        }
      }
      // A move that reloads the day leaves the inner loop before `pending` is handled, so the
      // highlight is removed here.
      if (selected) AttendanceRowHighlight(selected, false);
      pad.ShowPanel(padWas);
    }
    if (exit) {
      TouchApi().KWTRemovePanel(kAttEditPanel, 1);
      return 1;
    }
  }
}

// AttLock gives 0 when the lock is taken, kAttLockFailed when it could not be asked for, else the
// till that holds it. A caller that gets true must release the lock itself.
bool AttendanceManagerLockTake() {
  const int holder = CAttendance::AttLock(g_TillNo, 1);
  if (holder == kAttLockFailed) GlobalMsgBox().MessageOk(kAttClockTitle, "%s", "Master till inaccessible");
  else if (holder != 0) GlobalMsgBox().MessageOk(kAttClockTitle, "T&A Manager in use at till %d", holder);
  return holder == 0;
}

// The lock is taken before the first prompt, so two managers do not edit at the same time.
int AttendanceEdit(int manager) {
  if (!AttendanceManagerLockTake()) return 0;
  int result = 0;
  int year = 0, month = 0, day = 0;
  // A cancelled server prompt gives 0 and skips the date prompt; the result then stays 0.
  if (const int server = AttendanceIdentify(nullptr, true); server && AttendanceDatePrompt(year, month, day)) {
    SYSTEMTIME date{};
    date.wYear = static_cast<uint16_t>(year);
    date.wMonth = static_cast<uint16_t>(month);
    date.wDay = static_cast<uint16_t>(day);
    result = AttendanceDayEditor(server, date, manager);
  }
  // Reached after a cancelled prompt as well as after the editor, so the lock does not stay
  // behind.
  CAttendance::AttLock(g_TillNo, 0);
  return result;
}
