// The T&A manager's day editor on the panel "ATTENDEDIT": one server's actions of one day, whose times
// the manager changes (kept on the screen until saved), moves across midnight (written at once), saves,
// restores from the store or prints as the day's report. The editor runs under the T&A manager lock.
#pragma once
#include <string>
#include <vector>

#include "till/accounts/AttendanceEvents.h"

// The editor for a server named by number and a date asked: its result, 0 when the lock is held
// elsewhere (or the data master was not reached) or the input was cancelled.
int AttendanceEdit(int manager);
// The T&A manager lock taken for this till; false (with the holder's till or "Master till inaccessible"
// shown) when it is not.
bool AttendanceManagerLockTake();
// "Enter date DD.MM.YY": true with the date given (an empty entry is today).
bool AttendanceDatePrompt(int& year, int& month, int& day);
// The date typed on the prompt (empty is today's): false when it is not a date.
bool AttendanceDateParse(const std::string& text, int& year, int& month, int& day);
// The time typed for a row, HH.MM or HHMM: an empty text when it reads, else the message to show.
std::string AttendanceTimeParse(const std::string& text, int& hour, int& minute);
// The editor of the server's day (local date `day`, its time ignored): 1 when left, 0 when the server
// does not exist.
int AttendanceDayEditor(int server, const SYSTEMTIME& day, int manager);
// The panel's texts and buttons; false when the server does not exist.
bool AttendanceEditScreenSetup(int server, const SYSTEMTIME& day);
// The time on the pad applied to events[index] (its neighbours bound it): false when refused.
bool AttendanceEditRowTime(std::vector<attendanceEvent_def>& events, int index, int count);
// The event moved to 23:59 of the day before / 00:00 of the day after, written at once unless that
// minute holds an event; `day` becomes the new day.
bool AttendanceMoveToPrevDay(const attendanceEvent_def& event, SYSTEMTIME& day, int manager);
bool AttendanceMoveToNextDay(const attendanceEvent_def& event, SYSTEMTIME& day, int manager);
// Writes every changed row; a row whose write failed stays marked. 1.
int AttendanceSaveEdits(std::vector<attendanceEvent_def>& events, int count, int manager);
bool AttendanceAnyEdited(const std::vector<attendanceEvent_def>& events, int count);
void AttendanceClearEdits(std::vector<attendanceEvent_def>& events, int count);
