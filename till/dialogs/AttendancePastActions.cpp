#include "till/dialogs/AttendancePastActions.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "till/base/Log.h"
#include "platform/text/Text.h"
#include "till/accounts/AttendanceService.h"
#include "till/base/Globals.h"
#include "till/dialogs/AttendanceClock.h"
#include "till/dialogs/AttendanceEdit.h"
#include "till/dialogs/DialogInput.h"
#include "till/opdb/LocalTime.h"
#include "till/screen/MsgBox.h"
#include "till/screen/NumPad.h"
#include "till/screen/Touch.h"

using brenlo::text::Format;

namespace {

constexpr const char* kPastBoxButtons = "PROMPTBOX.BUTS";

// Local days and times as seconds; a day is its midnight.
std::time_t PastDay(const SYSTEMTIME& local, int plusDays = 0) {
  return brenlo::opdb::LocalTimeMake(local.wYear, local.wMonth, local.wDay + plusDays);
}

std::time_t PastAt(std::time_t day, int hour, int minute) {
  const SYSTEMTIME d = brenlo::opdb::LocalSystemTime(day);
  return brenlo::opdb::LocalTimeMake(d.wYear, d.wMonth, d.wDay, hour, minute);
}

std::time_t PastToday() { return PastDay(brenlo::opdb::LocalSystemTime(AttendanceNowTime())); }

std::string PastText(std::time_t local, const char* format) {
  return AttendanceLocalText(brenlo::opdb::UtcSystemTime(local), format);
}

// Whole minutes from a to b.
long PastMinutes(std::time_t a, std::time_t b) { return static_cast<long>(b - a) / 60; }

int PastComplement(int op) {
  switch (op) {
    case kAttTimeIn: return kAttTimeOut;
    case kAttTimeOut: return kAttTimeIn;
    case kAttBreakStart: return kAttBreakEnd;
    default: return kAttBreakStart;
  }
}

const char* PastSecondNotice(int first) {
  switch (first) {
    case kAttTimeIn: return "Now the date/time of the OUT action must be set...";
    case kAttTimeOut: return "Now the date/time of the IN action must be set...";
    case kAttBreakStart: return "Now the date/time of the BREAK END action must be set...";
    default: return "Now the date/time of the BREAK START action must be set...";
  }
}

// The pad as the prompts use it, put back as it was when they end.
class PastPad {
 public:
  PastPad() : pad_(NumPad()), wasVisible_(pad_.IsVisible()), severalPoints_(pad_.severalPoints) {
    pad_.Clear();
    pad_.ShowPanel(true);
    pad_.severalPoints = true;
  }
  ~PastPad() {
    PromptBox().Close();
    pad_.Clear();
    pad_.severalPoints = severalPoints_;
    pad_.ShowPanel(wasVisible_);
  }
  PastPad(const PastPad&) = delete;
  PastPad& operator=(const PastPad&) = delete;
  CNumPad& pad() { return pad_; }

 private:
  CNumPad& pad_;
  bool wasVisible_, severalPoints_;
};

enum PastRound { kPastEnd, kPastDone, kPastAgain };

// The first action's time and the server's status then; false cancelled.
bool PastFirstTime(int server, std::time_t day, std::time_t& t1, int& status) {
  const std::string dayText = PastText(day, "%A  %d/%m/%Y");
  const std::string prompt = dayText + "\nEnter time of new action HH.MM (24hr)";
  for (;;) {
    int hour = 0, minute = 0;
    if (!AttendanceTimePrompt(hour, minute, prompt.c_str())) return false;
    t1 = PastAt(day, hour, minute);
    if (PastMinutes(t1, AttendanceNowTime()) < 2) {
      GlobalMsgBox().MessageOk(kAttManagerTitle, "%s", "You may only enter times in the past!");
      continue;
    }
    std::vector<attendanceEvent_def> events;
    attendanceEvent_def previous{};
    const int count = AttendanceEventsOfDay(server, brenlo::opdb::LocalSystemTime(day), events, &previous);
    const attendanceEvent_def* last = previous.OpType ? &previous : nullptr;
    const attendanceEvent_def* same = nullptr;
    for (int i = 0; i < count && !same; ++i) {
      const int at = events[i].EventTime.wHour * 60 + events[i].EventTime.wMinute;
      if (at < hour * 60 + minute) last = &events[i];
      else if (at == hour * 60 + minute) same = &events[i];
    }
    if (same) {
      GlobalMsgBox().MessageOk(kAttManagerTitle, "There is already an action (%s) at this time\n%s",
                               AttendanceOpShortName(same->OpType),
                               (dayText + Format(" %02d.%02d", hour, minute)).c_str());
      continue;
    }
    status = last ? AttendanceStatusAfter(last->OpType) : kAttStatusOut;
    if (status == kAttStatusNone) status = kAttStatusOut;
    return true;
  }
}

// The action the manager picks for the status: 0 cancelled.
int PastChooseAction(int status) {
  if (status == kAttStatusIn) {
    const int k = GlobalMsgBox().AskChoice(kAttManagerTitle, "Out", "Cancel", "Break", "%s",
                                           "Status at this time is IN\nSelect desired action.");
    return k == 0 ? kAttTimeOut : k == 2 ? kAttBreakStart : 0;
  }
  if (status == kAttStatusBreak) {
    const int k = GlobalMsgBox().AskChoice(kAttManagerTitle, "Out", "Cancel", "Break End", "%s",
                                           "Status at this time is BREAK\nSelect desired action.");
    return k == 0 ? kAttTimeOut : k == 2 ? kAttBreakEnd : 0;
  }
  const int k = GlobalMsgBox().AskChoice(kAttManagerTitle, "In", nullptr, "Cancel", "%s",
                                         "Status at this time is OUT\nConfirm action IN");
  return k == 0 ? kAttTimeIn : 0;
}

// The complement's time, between the first action and the next event; false cancelled.
bool PastSecondTime(int first, int second, std::time_t t1, std::time_t day, const attendanceEvent_def& next,
                    std::time_t& t2) {
  GlobalMsgBox().MessageOk(kAttManagerTitle, "%s", PastSecondNotice(first));
  SYSTEMTIME d2 = brenlo::opdb::LocalSystemTime(day);
  if (PastDay(next.EventTime) != day) {
    const SYSTEMTIME lower = d2;
    SYSTEMTIME chosen = d2;
    if (AttendanceDateChooser(chosen, &lower, &next.EventTime)) d2 = chosen;
  }
  const std::time_t day2 = PastDay(d2);
  const std::string prompt = Format("Action 1: %s at \n%s\nAction 2: %s at \n%s", AttendanceOpName(first),
                                    PastText(t1, "%A %d/%m/%Y %H:%M").c_str(), AttendanceOpName(second),
                                    PastText(day2, "%A %d/%m/%Y").c_str()) +
                             "\nEnter time of 2nd action (HH.MM)";
  const std::time_t nextTime = brenlo::opdb::LocalTimeMake(next.EventTime.wYear, next.EventTime.wMonth, next.EventTime.wDay,
                                                           next.EventTime.wHour, next.EventTime.wMinute) +
                               next.EventTime.wSecond;
  for (;;) {
    int hour = 0, minute = 0;
    if (!AttendanceTimePrompt(hour, minute, prompt.c_str())) return false;
    t2 = PastAt(day2, hour, minute);
    if (PastMinutes(t2, AttendanceNowTime()) < 2) {
      GlobalMsgBox().MessageOk(kAttManagerTitle, "%s", "You may only enter times in the past!");
    } else if (PastMinutes(t1, t2) < 1) {
      GlobalMsgBox().MessageOk(kAttManagerTitle, "%s", "Time must be later than that of 1st action!");
    } else if (PastMinutes(t2, nextTime) < 1) {
      GlobalMsgBox().MessageOk(kAttManagerTitle, "Time must be before that of next action!\n'%s' at %02d.%02d",
                               AttendanceOpName(next.OpType), next.EventTime.wHour, next.EventTime.wMinute);
    } else {
      return true;
    }
  }
}

bool PastPost(int server, int op, std::time_t local, int32_t* id) {
  return CAttendance::Post(server, g_TillNo, op, id, AttendanceToUtc(brenlo::opdb::LocalSystemTime(local)));
}

// One round on the day: the first action, its complement when a later action exists, the confirmation
// and the posts.
PastRound PastAddRound(int server, std::time_t day) {
  std::time_t t1 = 0;
  int status = 0;
  if (!PastFirstTime(server, day, t1, status)) return kPastEnd;
  const int first = PastChooseAction(status);
  if (!first) return kPastEnd;
  attendanceEvent_def next{};
  const bool hasNext = CAttendance::GetNextEvent(server, brenlo::opdb::LocalSystemTime(t1), next);
  const int second = hasNext ? PastComplement(first) : 0;
  std::time_t t2 = 0;
  if (hasNext && !PastSecondTime(first, second, t1, day, next, t2)) return kPastAgain;
  const std::string text =
      hasNext ? Format("Action 1: %s at \n%s\nAction 2: %s at \n%s", AttendanceOpName(first),
                       PastText(t1, "%A %d/%m/%Y %H:%M").c_str(), AttendanceOpName(second),
                       PastText(t2, "%A %d/%m/%Y %H:%M").c_str())
              : Format("Action: %s at %s", AttendanceOpName(first), PastText(t1, "%A %d/%m/%Y %H:%M").c_str());
  if (GlobalMsgBox().AskChoice(kAttManagerTitle, "Confirm", nullptr, "Cancel", "%s", text.c_str()) != 0) return kPastAgain;
  int32_t id1 = 0, id2 = 0;
  if (!PastPost(server, first, t1, &id1)) {
    GlobalMsgBox().MessageOk(kAttManagerTitle, "%s", "Adding action 1 failed");
    return kPastAgain;
  }
  if (hasNext && !PastPost(server, second, t2, &id2)) {
    // Both or neither: the first goes again (a failure to remove it is left for the day editor).
    if (!CAttendance::Delete(id1)) LogPrintf("AttendanceAddPastActions: action %d could not be removed", id1);
    GlobalMsgBox().MessageOk(kAttManagerTitle, "%s", "Adding action 2 failed");
    return kPastAgain;
  }
  const int added = hasNext ? 2 : 1;
  if (!GlobalMsgBox().AskYesNo(kAttManagerTitle, "Adding %d action%s\nsucceeded\nMore for this server?", added,
                               added == 2 ? "s" : ""))
    return kPastDone;
  return kPastAgain;
}

int PastAddFor(int server) {
  SYSTEMTIME date = brenlo::opdb::LocalSystemTime(PastToday());
  SYSTEMTIME today = date;
  if (!AttendanceDateChooser(date, nullptr, &today)) return 0;
  for (;;) {
    switch (PastAddRound(server, PastDay(date))) {
      case kPastEnd: return 0;
      case kPastDone: return 1;
      case kPastAgain: break;
    }
    today = brenlo::opdb::LocalSystemTime(PastToday());
    date = brenlo::opdb::LocalSystemTime(PastDay(date));
    if (!AttendanceDateChooser(date, nullptr, &today)) return 0;
  }
}

}  // namespace

int AttendanceAddPastActions(int /*manager: the actions are recorded without one*/) {
  if (!AttendanceManagerLockTake()) return 0;
  const int server = AttendanceIdentify(nullptr, true);
  const int result = server ? PastAddFor(server) : 0;
  CAttendance::AttLock(g_TillNo, 0);
  return result;
}

bool AttendanceDateChooser(SYSTEMTIME& date, const SYSTEMTIME* lower, const SYSTEMTIME* upper) {
  PastPad pad;
  const std::time_t low = lower ? PastDay(*lower) : 0, high = upper ? PastDay(*upper) : 0;
  std::time_t d = PastDay(date);
  auto& touch = TouchApi();
  bool accepted = false, done = false;
  while (!done) {
    const bool back = !lower || PastDay(brenlo::opdb::LocalSystemTime(d), -1) >= low;
    const bool forward = !upper || d < high;
    touch.KWTCellEnable(kPastBoxButtons, 0, back ? 1 : 0);
    touch.KWTCellEnable(kPastBoxButtons, 2, forward ? 1 : 0);
    const std::string text = "'Enter' to use " + PastText(d, "%A  %d/%m/%Y") + "\n or enter date DD.MM.YY";
    PromptBox().SetText(kAttManagerTitle, "Previous\nday", nullptr, "Next\nday", text.c_str());
    const InputEvent e = DialogGetEvent();
    if (e.code == kCodeCancel) break;
    if (e.code == kCodeBut1 && back) d = PastDay(brenlo::opdb::LocalSystemTime(d), -1);
    else if (e.code == kCodeBut2) d = PastToday();
    else if (e.code == kCodeBut3 && forward) d = PastDay(brenlo::opdb::LocalSystemTime(d), 1);
    if (e.code != 13) continue;
    const std::string typed = pad.pad().text;
    pad.pad().Clear();
    if (typed.empty()) {
      accepted = done = true;
      continue;
    }
    int year = 0, month = 0, day = 0;
    if (!AttendanceDateParse(typed, year, month, day)) {
      GlobalMsgBox().MessageOk(kAttManagerTitle, "%s", "Invalid Date!");
      continue;
    }
    const std::time_t chosen = brenlo::opdb::LocalTimeMake(year, month, day);
    if (lower && chosen < low) {
      GlobalMsgBox().MessageOk(kAttManagerTitle, "Date must not be before\n%s", PastText(low, "%d/%m/%Y").c_str());
    } else if (upper && chosen > high) {
      GlobalMsgBox().MessageOk(kAttManagerTitle, "Date must not be after\n%s", PastText(high, "%d/%m/%Y").c_str());
    } else {
      d = chosen;
      accepted = done = true;
    }
  }
  for (int k = 0; k < 3; ++k) touch.KWTCellEnable(kPastBoxButtons, k, 1);
  if (accepted) date = brenlo::opdb::LocalSystemTime(d);
  return accepted;
}

bool AttendanceTimePrompt(int& hour, int& minute, const char* text) {
  PastPad pad;
  const char* prompt = text ? text : "Enter time HH.MM (24hr)";
  for (;;) {
    PromptBox().SetText(kAttManagerTitle, nullptr, "Cancel", nullptr, prompt);
    const InputEvent e = DialogGetEvent();
    if (e.code == kCodeCancel || e.code == kCodeBut2) return false;
    if (e.code != 13) continue;
    const std::string typed = pad.pad().text;
    pad.pad().Clear();
    int h = -1, m = -1;
    if (typed.size() == 5 && std::sscanf(typed.c_str(), "%2d.%2d", &h, &m) == 2 && h >= 0 && h <= 23 && m >= 0 && m <= 59) {
      hour = h;
      minute = m;
      return true;
    }
    GlobalMsgBox().MessageOk(kAttManagerTitle, "%s", "Invalid Time!");
  }
}
