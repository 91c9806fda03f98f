/*
 * Answers the att- words of a command line tool, by which time and attendance can be driven and
 * inspected without a till's screen. AttendanceWord chooses the handler; the handler checks its
 * arguments, calls the attendance code, prints plain lines and returns the exit code. Times are
 * typed and printed in local time while the events are stored in UTC, so the handlers convert on
 * the way in and out. The words for a dialog queue every key, touch and answer on the fake screen
 * first and then run the real dialog, which takes them in that order.
 */
#include "till/dialogs/tools/AccdriveAttendance.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <unistd.h>

#include "till/accounts/AttendanceReports.h"
#include "till/accounts/AttendanceService.h"
#include "till/dialogs/AttendanceClock.h"
#include "till/dialogs/AttendanceEdit.h"
#include "till/dialogs/AttendancePastActions.h"
#include "till/screen/testing/FakeTouch.h"
#include "till/spooler/SpoolerHooks.h"
#include "till/base/Globals.h"
#include "till/base/ToolArgs.h"
#include "till/opdb/LocalTime.h"

namespace accdrive {

const char kAttendanceUsage[] =
    "Time and attendance (times YYYY-MM-DDTHH:MM:SS in the till's local time, as the events print too):\n"
    "  att-post SRV OP [TIME]        an action of server SRV (OP 1 in, 2 out, 3 break start, 4 break end)\n"
    "                                at TIME (now): \"id=N\" or \"failed\"\n"
    "  att-postnow SRV OP            the same now\n"
    "  att-events SRV N [TIME ID]    the newest N events (older than the event at TIME with ID), one a line:\n"
    "                                ID|SrvNo|OpType|TillNo|EventTime|ManagedCount|ManagedBy|EventTimeOriginal\n"
    "  att-range SRV FROM TO         the events with FROM <= EventTime < TO, newest first\n"
    "  att-next SRV TIME             the first event after TIME (\"none\" without)\n"
    "  att-prev SRV TIME             the last event before TIME\n"
    "  att-modify ID TIME            the event's time changed by the manager 99: \"done\" or \"failed\"\n"
    "  att-delete ID                 \"done\" or \"failed\"\n"
    "  att-lock take|release         the T&A manager lock for this till: its answer (0 granted or released,\n"
    "                                else the till that holds it; -1 the data master not reached)\n"
    "  att-day SRV DATE              the events of a local day (YYYY-MM-DD) in time order, then \"before ...\"\n"
    "                                the last event before it\n"
    "  att-purge                     the purge of the session opening: \"purged\" or \"kept\" (AttendanceKeepFor)\n"
    "  att-shift SRV                 the minutes SRV worked in the present shift (breaks left out)\n"
    "  att-clock SRV [TAG...]        the clock panel for SRV: its status, total time and buttons (\"button N TAG\n"
    "                                TEXT on|off\"); each TAG (TIMEIN, TIMEOUT, BREAKSTART, BREAKEND) then touched\n"
    "                                and confirmed: \"clock 1 id=N\", the panel shown again after it\n"
    "  att-report status|server SRV DATE DAYS  the status report or SRV's report (0 every server) from the\n"
    "                                local day DATE for DAYS days, as the report viewer shows it\n"
    "  att-slip ID                   the slip of event ID on this till's AttendancePrinter: \"job FILE\"\n"
    "  att-parse-time TEXT           a row's new time as the day editor reads it: \"HH:MM\" or the message\n"
    "  att-parse-date TEXT           the day editor's date (empty text today): \"YYYY-MM-DD\" or \"Invalid Date!\"\n"
    "  att-edit MGR SRV DATE [STEP...]  the T&A manager MGR's \"Edit\" for SRV's day DATE (DD.MM.YY as typed):\n"
    "                                each STEP row:N (touch row N), time:HH.MM (typed, then Enter), answer:CAPTION\n"
    "                                or a button's tag (SAVE RESTORE REPORT EXIT CANCEL DAYPREV DAYNEXT); EXIT\n"
    "                                comes last, ahead of the closing answers; the messages shown, the rows (\"row N TILL|ACTION|TIME|MARK edited\")\n"
    "                                and \"edit N\"\n"
    "  att-add MGR SRV [STEP...]     the T&A manager MGR's \"Advanced edit\" for SRV: each STEP date:TEXT\n"
    "                                (typed, then Enter; date: alone Enter), prev or next (the day before or\n"
    "                                after), time:HH.MM (typed, then Enter), answer:CAPTION or cancel; the\n"
    "                                prompts and messages shown (\"prompt ...\", \"box ...\") and \"add N\"\n"
    "  att-serve SECONDS             answers the other tills (command 97 on the data master) for that long,\n"
    "                                or until Data\\STOP.TXT appears\n";

namespace {

int AttUsage(const char* why) { return ToolUsage("accdrive", why); }

// The whole text has to be a number: for "12x" strtol stops at the x and the text is refused. An
// empty text needs its own test, because strtol stops at its end as it does after a good number.
// On refusal out keeps its value.
bool AttNumber(const std::string& text, int32_t& out) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end) return false;
  out = static_cast<int32_t>(v);
  return true;
}

// A local time as typed; false when it is not one.
bool AttLocal(const std::string& text, SYSTEMTIME& out) {
  // ToolParseNow turns the text into seconds, and these are broken down again into local fields.
  // On refusal out is left as it was.
  long long seconds = 0;
  if (!ToolParseNow(text, seconds)) return false;
  out = brenlo::opdb::LocalSystemTime(static_cast<std::time_t>(seconds));
  return true;
}

// The same form as the words accept, so a printed time can be given back as an argument.
std::string AttText(const SYSTEMTIME& t) {
  char out[64];
  std::snprintf(out, sizeof out, "%04d-%02d-%02dT%02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
  return out;
}

// One record a line; EventTime already local when `local`, else UTC turned local.
void AttPrint(const attendanceEvent_def& e, bool local) {
  // The callers differ in what they hold: rows straight from the event queries are in UTC, those
  // of a day or a neighbour search are already local. A wrong flag would shift both times by the
  // zone's offset.
  const SYSTEMTIME at = local ? e.EventTime : AttendanceToLocal(e.EventTime);
  const SYSTEMTIME original = local ? e.EventTimeOriginal : AttendanceToLocal(e.EventTimeOriginal);
  // ManagedBy counts only for an event a manager has changed; otherwise 0 is printed, whatever the
  // field holds.
  std::printf("%d|%d|%d|%d|%s|%d|%d|%s\n", e.ID, e.SrvNo, e.OpType, e.TillNo, AttText(at).c_str(), e.ManagedCount,
              e.ManagedCount ? e.ManagedBy : 0, AttText(original).c_str());
}

int AttPost(const std::string& op, const std::vector<std::string>& a) {
  int32_t server = 0, action = 0;
  SYSTEMTIME when = AttendanceNow();
  // Only att-post takes a time. A third argument to att-postnow leaves timed false and ends in the
  // usage message, so the time is not silently ignored.
  const bool timed = op == "att-post" && a.size() == 3;
  if (a.size() < 2 || !AttNumber(a[0], server) || !AttNumber(a[1], action) || (a.size() > 2 && !timed))
    return AttUsage((op + " SRV OP" + (op == "att-post" ? " [TIME]" : "")).c_str());
  if (timed) {
    SYSTEMTIME local{};
    if (!AttLocal(a[2], local)) return AttUsage("att-post SRV OP [TIME]");
    // Post takes UTC, as the default from AttendanceNow does, so the typed time is converted
    // before it replaces that default.
    when = AttendanceToUtc(local);
  }
  int32_t id = 0;
  // The event is booked under this till's own number. The new ID is printed so that later words
  // such as att-modify or att-slip can name the event.
  const bool done = CAttendance::Post(server, g_TillNo, action, &id, when);
  if (done) std::printf("id=%d\n", id);
  else std::printf("failed\n");
  return done ? 0 : 1;
}

int AttEvents(const std::vector<std::string>& a) {
  int32_t server = 0, n = 0;
  // Either both parts of the cursor are given or neither. The bounds of 1 to 1000 matter further
  // down, where n becomes the size of the array.
  if ((a.size() != 2 && a.size() != 4) || !AttNumber(a[0], server) || !AttNumber(a[1], n) || n < 1 || n > 1000)
    return AttUsage("att-events SRV N [TIME ID]");
  // The cursor is the event at which the previous page ended; its time and ID are filled in and
  // the rest stays zero. The ID is needed besides the time because two events can have the same
  // time.
  attendanceEvent_def cursor{};
  if (a.size() == 4) {
    SYSTEMTIME local{};
    if (!AttLocal(a[2], local) || !AttNumber(a[3], cursor.ID)) return AttUsage("att-events SRV N [TIME ID]");
    cursor.EventTime = AttendanceToUtc(local);
  }
  std::vector<attendanceEvent_def> rows(static_cast<size_t>(n));
  // The array has exactly n places and n is passed as the limit. Without a cursor the null pointer
  // makes the list begin at the newest event.
  const int got = CAttendance::GetEvents(server, rows.data(), n, a.size() == 4 ? &cursor : nullptr);
  for (int i = 0; i < got; ++i) AttPrint(rows[static_cast<size_t>(i)], false);
  return 0;
}

int AttRange(const std::vector<std::string>& a) {
  int32_t server = 0;
  SYSTEMTIME from{}, to{};
  if (a.size() != 3 || !AttNumber(a[0], server) || !AttLocal(a[1], from) || !AttLocal(a[2], to))
    return AttUsage("att-range SRV FROM TO");
  // A range prints 1000 events at most. The array's size and the limit passed to the query have to
  // stay the same.
  std::vector<attendanceEvent_def> rows(1000);
  const int got = CAttendance::GetEventsRange(server, rows.data(), 1000, AttendanceToUtc(from), AttendanceToUtc(to));
  for (int i = 0; i < got; ++i) AttPrint(rows[static_cast<size_t>(i)], false);
  return 0;
}

int AttNeighbour(const std::string& op, const std::vector<std::string>& a) {
  int32_t server = 0;
  SYSTEMTIME at{};
  if (a.size() != 2 || !AttNumber(a[0], server) || !AttLocal(a[1], at)) return AttUsage((op + " SRV TIME").c_str());
  attendanceEvent_def e{};
  // Unlike the range query, these two take the local time as typed and give the event's time back
  // local.
  const bool found = op == "att-next" ? CAttendance::GetNextEvent(server, at, e) : CAttendance::GetPreviousEvent(server, at, e);
  // Finding no neighbour is an answer and not a failure, so the exit code stays 0.
  if (!found) {
    std::printf("none\n");
    return 0;
  }
  // Only EventTime came back local. For a changed event the original time is converted here; for
  // an unchanged one it is set to the event's time, so that both columns agree and AttPrint can
  // treat the record as local.
  e.EventTimeOriginal = e.ManagedCount ? AttendanceToLocal(e.EventTimeOriginal) : e.EventTime;
  AttPrint(e, true);
  return 0;
}

int AttChange(const std::string& op, const std::vector<std::string>& a) {
  int32_t id = 0;
  SYSTEMTIME at{};
  bool done = false;
  if (op == "att-delete") {
    if (a.size() != 1 || !AttNumber(a[0], id)) return AttUsage("att-delete ID");
    done = CAttendance::Delete(id);
  } else {
    if (a.size() != 2 || !AttNumber(a[0], id) || !AttLocal(a[1], at)) return AttUsage("att-modify ID TIME");
    // 99 is recorded as the manager who made the change, so a later listing shows the event with
    // ManagedBy 99.
    done = CAttendance::Modify(id, AttendanceToUtc(at), 99);
  }
  std::printf("%s\n", done ? "done" : "failed");
  return done ? 0 : 1;
}

int AttLockWord(const std::vector<std::string>& a) {
  if (a.size() != 1 || (a[0] != "take" && a[0] != "release")) return AttUsage("att-lock take|release");
  // The lock's answer is printed and not returned: a lock held by another till is a valid result,
  // and the exit code stays 0.
  std::printf("%d\n", CAttendance::AttLock(g_TillNo, a[0] == "take" ? 1 : 0));
  return 0;
}

int AttDay(const std::vector<std::string>& a) {
  int32_t server = 0;
  SYSTEMTIME day{};
  // The date is completed to noon, well away from midnight and the changes of summer time, so that
  // the moment surely lies in the wanted day.
  if (a.size() != 2 || !AttNumber(a[0], server) || !AttLocal(a[1] + "T12:00:00", day)) return AttUsage("att-day SRV DATE");
  std::vector<attendanceEvent_def> rows;
  attendanceEvent_def before{};
  AttendanceEventsOfDay(server, day, rows, &before);
  for (const attendanceEvent_def& e : rows) AttPrint(e, true);
  // The record was zeroed before the call, so an ID of 0 means there is no earlier event. It is
  // still in UTC, unlike the day's rows, hence the other flag for AttPrint.
  if (before.ID) {
    std::printf("before ");
    AttPrint(before, false);
  }
  return 0;
}

int AttShift(const std::vector<std::string>& a) {
  int32_t server = 0;
  if (a.size() != 1 || !AttNumber(a[0], server)) return AttUsage("att-shift SRV");
  std::printf("%d\n", AttendanceShiftMinutes(server));
  return 0;
}

// Reads the panel back from the fake screen, so it prints what the last AttendanceClockScreen
// drew.
void AttPanelPrint() {
  using brenlo::screen::testing::Fake;
  for (const char* cell : {"STATUS", "TOTALTIME", "PROMPT"})
    std::printf("%s %s\n", cell, Fake().Text(std::string("ATTENDANCE.") + cell, 0).c_str());
  for (int i = 0; i < 3; ++i) {
    const auto* b = Fake().Cell("ATTENDANCE.BUTS", i);
    if (b) std::printf("button %d %s %s %s\n", i, b->tag.c_str(), b->text[0].c_str(), b->enabled ? "on" : "off");
  }
}

int AttClockWord(const std::vector<std::string>& a) {
  using brenlo::screen::testing::Fake;
  int32_t server = 0;
  if (a.empty() || !AttNumber(a[0], server)) return AttUsage("att-clock SRV [TAG...]");
  // The panel is drawn before the first tag, because the tags are looked up on its buttons.
  if (!AttendanceClockScreen(server)) {
    std::printf("no server %d\n", server);
    return 1;
  }
  AttPanelPrint();
  for (size_t i = 1; i < a.size(); ++i) {
    int button = -1;
    // A disabled button counts as missing, so a tag that does not fit the server's status ends the
    // word. The actions of earlier tags have been carried out by then and stay.
    for (int k = 0; k < 3; ++k)
      if (Fake().Cell("ATTENDANCE.BUTS", k)->tag == a[i] && Fake().Cell("ATTENDANCE.BUTS", k)->enabled) button = k;
    if (button < 0) {
      std::printf("no button %s\n", a[i].c_str());
      return 1;
    }
    // Events left from the tag before are dropped, then the touch and its confirmation are queued.
    // Both must be there before AttendanceClock runs, as nothing can be added while it waits.
    Fake().DropEvents();
    Fake().Touch("ATTENDANCE.BUTS", button);
    Fake().Answer("Yes");
    const int done = AttendanceClock(server, 0);
    std::printf("clock %d id=%d\n", done, AttendanceClockRecord().ID);
    // Drawn again after each action, since the buttons change with the status: the next tag has to
    // be looked up among the new ones.
    AttendanceClockScreen(server);
    AttPanelPrint();
  }
  return 0;
}

int AttReport(const std::vector<std::string>& a) {
  // Takes the viewer's place and prints the report to the standard output. Lines beginning with
  // ESC ! set print attributes and carry no text for the reader.
  brenlo::spooler::SpoolHooks().viewJob = [](const std::string& text, bool) {
    // The viewer's text: the attribute lines left out.
    size_t at = 0;
    // Cuts the text at the line feeds. "a\nb" prints a and b; after a closing line feed the
    // position equals the size and the loop ends without an extra empty line.
    while (at < text.size()) {
      const size_t end = text.find('\n', at);
      const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
      if (line.rfind("\x1b!", 0) != 0) std::printf("%s\n", line.c_str());
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return 1;
  };
  brenlo::spooler::SpoolHooks().isMainThread = [] { return true; };
  // The status report needs no server or date, so it is settled before the arguments of the server
  // report are checked.
  if (a.size() == 1 && a[0] == "status") return AttendanceStatusReport(1) ? 0 : 1;
  int32_t server = 0, days = 0;
  SYSTEMTIME day{};
  if (a.size() != 4 || a[0] != "server" || !AttNumber(a[1], server) || !AttLocal(a[2] + "T12:00:00", day) ||
      !AttNumber(a[3], days) || days < 1)
    return AttUsage("att-report status|server SRV DATE DAYS");
  return AttendanceServerReport(server, day.wYear, day.wMonth, day.wDay, days) ? 0 : 1;
}

int AttSlip(const std::vector<std::string>& a, int (*jobDone)(bool)) {
  int32_t id = 0;
  if (a.size() != 1 || !AttNumber(a[0], id)) return AttUsage("att-slip ID");
  CAttendanceEvents row;
  const bool found = row.OpenGet(("SELECT * FROM AttendanceEvents WHERE [ID]=" + std::to_string(id)).c_str()) != 0;
  // The record is copied out before the record set is closed. For an unknown ID the copy is not
  // used.
  const attendanceEvent_def e = row.Record();
  row.CloseRS();
  // Printing is tried only for a row that was found. The caller's jobDone receives the outcome,
  // reports the job and supplies the exit code.
  return jobDone(found && AttendancePrintSlip(e));
}

int AttParseTime(const std::vector<std::string>& a) {
  if (a.size() != 1) return AttUsage("att-parse-time TEXT");
  int hour = 0, minute = 0;
  // The parser returns the message for the operator and an empty text when the time is accepted.
  // Both are printed as the answer, with exit code 0.
  const std::string refused = AttendanceTimeParse(a[0], hour, minute);
  if (refused.empty()) std::printf("%02d:%02d\n", hour, minute);
  else std::printf("%s\n", refused.c_str());
  return 0;
}

int AttParseDate(const std::vector<std::string>& a) {
  if (a.size() > 1) return AttUsage("att-parse-date TEXT");
  int year = 0, month = 0, day = 0;
  // No argument is passed on as an empty text, which the day editor's parser takes as today.
  if (AttendanceDateParse(a.empty() ? std::string() : a[0], year, month, day)) std::printf("%04d-%02d-%02d\n", year, month, day);
  else std::printf("Invalid Date!\n");
  return 0;
}

// A step the dialog never takes (an answer to a box that did not show) would leave it waiting: after 20
// seconds the word fails, saying so.
char g_attStuck[96];
int AttWatched(const char* word, const std::function<int()>& run) {
  // The message is put together before the alarm is set, because a signal handler may call only a
  // few functions: write and _exit are among them, formatted output is not.
  std::snprintf(g_attStuck, sizeof g_attStuck, "accdrive: %s: a step was not taken (an answer to no box?)\n", word);
  std::signal(SIGALRM, [](int) {
    (void)!write(1, g_attStuck, std::strlen(g_attStuck));
    _exit(1);
  });
  alarm(20);
  const int result = run();
  // Cancels the alarm, which would otherwise end the program while the results are being printed.
  alarm(0);
  return result;
}

// The tag's cell on the day editor's panel: the group and cell, false when no cell carries it.
bool AttEditTagged(const std::string& tag, std::string& group, int& cell) {
  using brenlo::screen::testing::Fake;
  if (tag == "CANCEL") {   // Restore's button while a row is selected
    group = "ATTENDEDIT.BUTS";
    cell = 1;
    return true;
  }
  // The tags are compared as they are on the panel now, so the caller has to put them there before
  // the editor has drawn anything. A group may have fewer than four cells; a missing one gives
  // null and is skipped.
  for (const char* g : {"ATTENDEDIT.BUTS", "ATTENDEDIT.BUTS1"})
    for (int k = 0; k < 4; ++k)
      if (const auto* c = Fake().Cell(g, k); c && c->tag == tag) {
        group = g;
        cell = k;
        return true;
      }
  return false;
}

int AttEditWord(const std::vector<std::string>& a) {
  using brenlo::screen::testing::Fake;
  int32_t manager = 0, server = 0;
  if (a.size() < 3 || !AttNumber(a[0], manager) || !AttNumber(a[1], server)) return AttUsage("att-edit MGR SRV DATE [STEP...]");
  // The panel's buttons carry their tags once the editor has drawn them: tag them now so a step finds them.
  static const char* const kButs[] = {"SAVE", "RESTORE", "REPORT", "EXIT"};
  for (int k = 0; k < 4; ++k) Fake().Cell("ATTENDEDIT.BUTS", k)->tag = kButs[k];
  Fake().Cell("ATTENDEDIT.BUTS1", 0)->tag = "DAYPREV";
  Fake().Cell("ATTENDEDIT.BUTS1", 1)->tag = "DAYNEXT";
  Fake().DropEvents();
  // The server's number and the date answer the editor's first two prompts, so they have to be
  // queued ahead of the steps.
  Fake().Keys(std::to_string(server) + "\r");
  Fake().Keys(a[2] + "\r");
  std::vector<std::string> steps(a.begin() + 3, a.end());
  // EXIT ends the steps, ahead of the answers that close them (the question EXIT asks among them).
  auto exitAt = steps.end();
  while (exitAt != steps.begin() && (exitAt - 1)->rfind("answer:", 0) == 0) --exitAt;
  // With the steps row:2, SAVE, answer:Yes the place found is before answer:Yes. SAVE stands ahead
  // of it, so EXIT goes in between and the answer serves its question. An EXIT given at that place
  // is kept and not doubled. The test for the beginning comes first, as there is no step before it
  // to look at.
  if (exitAt == steps.begin() || *(exitAt - 1) != "EXIT") steps.insert(exitAt, "EXIT");
  // The steps are only queued here. An unknown one ends the word before the editor has opened, so
  // no event has been touched by then.
  for (const std::string& step : steps) {
    std::string group;
    int cell = 0;
    if (step.rfind("row:", 0) == 0) {
      Fake().Touch("ATTENDEDIT.COL2", std::atoi(step.c_str() + 4));
    } else if (step.rfind("time:", 0) == 0) {
      Fake().Keys(step.substr(5) + "\r");
    } else if (step.rfind("answer:", 0) == 0) {
      Fake().Answer(step.substr(7));
    } else if (AttEditTagged(step, group, cell)) {
      Fake().Touch(group, cell);
    } else {
      std::printf("no button %s\n", step.c_str());
      return 1;
    }
  }
  // Clears what the fake screen recorded up to now, before the editor runs.
  Fake().TakeWrites();
  const int result = AttWatched("att-edit", [manager] { return AttendanceEdit(manager); });
  // Line feeds at the end are dropped and those inside become blanks, so each message takes one
  // line of output.
  for (std::string text : Fake().TakeBoxTexts()) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    for (char& c : text)
      if (c == '\n') c = ' ';
    std::printf("box %s\n", text.c_str());
  }
  // The rows are read after the editor has closed; the fake screen keeps the cells. Rows count
  // from 1 here, and an empty till column marks a row without an event.
  for (int row = 1; row <= 8; ++row) {
    const std::string till = Fake().Text("ATTENDEDIT.COL1", row);
    if (till.empty()) continue;
    // The editor shows a changed time in colour 3, and that colour is what tells "edited" from
    // "saved" here.
    const auto* time = Fake().Cell("ATTENDEDIT.COL3", row);
    std::printf("row %d %s|%s|%s|%s %s\n", row, till.c_str(), Fake().Text("ATTENDEDIT.COL2", row).c_str(),
                Fake().Text("ATTENDEDIT.COL3", row).c_str(), Fake().Text("ATTENDEDIT.COL4", row).c_str(),
                time && time->fore == 3 ? "edited" : "saved");
  }
  std::printf("edit %d\n", result);
  return result ? 0 : 1;
}

// The manager's past actions played from steps, the prompts and boxes printed in their order.
int AttAddWord(const std::vector<std::string>& a) {
  using brenlo::screen::testing::Fake;
  int32_t manager = 0, server = 0;
  if (a.size() < 2 || !AttNumber(a[0], manager) || !AttNumber(a[1], server)) return AttUsage("att-add MGR SRV [STEP...]");
  Fake().DropEvents();
  // The first prompt asks for the server, so the number goes in ahead of the steps.
  Fake().Keys(std::to_string(server) + "\r");
  for (size_t i = 2; i < a.size(); ++i) {
    const std::string& step = a[i];
    if (step.rfind("date:", 0) == 0 || step.rfind("time:", 0) == 0) {
      // "date:" and "time:" have the same length, so one offset fits both. "date:" with nothing
      // after it leaves only the Enter.
      Fake().Keys(step.substr(5) + "\r");
    } else if (step.rfind("answer:", 0) == 0) {
      Fake().Answer(step.substr(7));
    } else if (step == "prev" || step == "next") {
      // The prompt box has the day before at cell 0 and the day after at cell 2.
      Fake().Touch("PROMPTBOX.BUTS", step == "prev" ? 0 : 2);
    } else if (step == "cancel") {
      // Cancel is an event code and not a character, so it is put into the queue as an event of
      // its own.
      InputEvent e;
      e.code = kCodeCancel;
      Fake().Input(e);
    } else {
      std::printf("no step %s\n", step.c_str());
      return 1;
    }
  }
  // The writes recorded so far are thrown away, so the list read after the run holds only those of
  // the dialog.
  Fake().TakeWrites();
  const int result = AttWatched("att-add", [manager] { return AttendanceAddPastActions(manager); });
  std::string shown[2];   // the last prompt and message printed: a box drawn again prints once
  // A recorded write is the cell's name, a blank and the text. The name holds no blank, so the
  // text starts after the first one. Going through the writes in their order keeps prompts and
  // messages in the sequence the manager would see.
  for (const std::string& w : Fake().TakeWrites()) {
    const bool prompt = w.rfind("PROMPTBOX.MSG[0] ", 0) == 0, box = w.rfind("MSGBOX.MSG[0] ", 0) == 0;
    if (!prompt && !box) continue;
    std::string text = w.substr(w.find(' ') + 1);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    for (char& c : text)
      if (c == '\n') c = ' ';
    // Prompts and messages are remembered apart: when a message comes up over a prompt and the
    // same prompt is drawn again afterwards, the prompt is not printed twice. Empty texts, as from
    // a cell being cleared, are left out.
    if (text.empty() || shown[prompt ? 0 : 1] == text) continue;
    shown[prompt ? 0 : 1] = text;
    std::printf("%s %s\n", prompt ? "prompt" : "box", text.c_str());
  }
  std::printf("add %d\n", result);
  return result ? 0 : 1;
}

}  // namespace

// Returns whether the word was answered here; the exit code goes to rc. A word without the att-
// prefix, or one that matches no branch such as att-serve, gives false and leaves rc untouched, so
// the caller can try it elsewhere. Wrong arguments still count as answered, with the usage code in
// rc.
bool AttendanceWord(const std::string& op, const std::vector<std::string>& a, int& rc, int (*jobDone)(bool)) {
  if (op.rfind("att-", 0) != 0) return false;
  if (op == "att-post" || op == "att-postnow") rc = AttPost(op, a);
  else if (op == "att-events") rc = AttEvents(a);
  else if (op == "att-range") rc = AttRange(a);
  else if (op == "att-next" || op == "att-prev") rc = AttNeighbour(op, a);
  else if (op == "att-modify" || op == "att-delete") rc = AttChange(op, a);
  else if (op == "att-lock") rc = AttLockWord(a);
  else if (op == "att-day") rc = AttDay(a);
  else if (op == "att-shift") rc = AttShift(a);
  else if (op == "att-clock") rc = AttClockWord(a);
  else if (op == "att-report") rc = AttReport(a);
  else if (op == "att-slip") rc = AttSlip(a, jobDone);
  else if (op == "att-parse-time") rc = AttParseTime(a);
  else if (op == "att-parse-date") rc = AttParseDate(a);
  else if (op == "att-edit") rc = AttEditWord(a);
  else if (op == "att-add") rc = AttAddWord(a);
  else if (op == "att-purge") rc = (std::printf("%s\n", AttendancePurge() ? "purged" : "kept"), 0);
  else return false;
  return true;
}

}  // namespace accdrive
