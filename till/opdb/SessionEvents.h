// Session event files of the consolidation queue: a few text lines ("NOSALE 7 1") written as
// "DATA\QLocal\T<till>X<stamp>.TEX" and renamed to TEV once complete, so that the consolidation thread
// only sees whole files. The stamp is the time in seconds as eight upper-case hex digits and one digit
// of a counter that runs 0 to 9.
#pragma once
#include <string>
#include <vector>

namespace brenlo::opdb {

// The clock of the stamps and of the session and day times (seconds since 1970); null restores the
// system clock.
void SessionEventClockSet(long long (*clock)());
long long SessionEventNow();

// Writes the lines for `till` (this till when 0). 0 when the file was taken in time, 22 when it is still
// waiting when the wait ends (always so while no consolidation thread takes files), 5 when the file
// cannot be created. `path` receives the queued file's path.
int TillPostEvent(int till, const std::vector<std::string>& lines, int waitMs, std::string* path = nullptr);

}  // namespace brenlo::opdb

// "NOSALE server drawer".
int TillPostNoSale(int till, int server, int drawer, int waitMs);
// "REASON f text" (f 1 when written on the master) and "REASON2 f text": a line of the reasons log and
// of the reasons table file.
int TillPostReason(int till, const char* text, int waitMs);
int TillPostReason2(int till, const char* text, int waitMs);
