// Session event files of the consolidation queue: a few text lines ("NOSALE 7 1") written as
// "DATA\QLocal\T<till>X<stamp>.TEX" and renamed to TEV once complete, so that the consolidation thread
// only sees whole files. The stamp is the time in seconds as eight upper-case hex digits and one digit
// of a counter that runs 0 to 9. Each name is later than every name given before by any process of the
// installation (a tenth name within one second takes the next second's stamp), and a file is renamed
// to TEV only under a name no file has, so two processes posting in the same second keep both files.
//
// Every writer returns 0 when the consolidation thread took the file within the wait, 22 when it is
// still waiting when the wait ends (at once for a wait of 0, or while no consolidation thread runs in
// this process), 5 when the file cannot be created. While it waits, a caller holding the system lock
// gives it up and takes it again afterwards. `till` 0 is this till.
#pragma once
#include <string>
#include <vector>

namespace brenlo::opdb {

// The clock of the stamps and of the session and day times (seconds since 1970); null restores the
// system clock.
void SessionEventClockSet(long long (*clock)());
long long SessionEventNow();

// Set by the consolidation thread while it runs: writers wait for it only then.
void SessionEventTakerSet(bool running);
bool SessionEventTakerRunning();

// Writes the lines for `till`. `path` receives the queued file's path.
int TillPostEvent(int till, const std::vector<std::string>& lines, int waitMs, std::string* path = nullptr);

// A reason text as it goes into an event line: CR, LF and other control characters become blanks.
std::string EventText(const std::string& text);

// The current local time as the event lines carry it: "%d/%m/%y %H:%M:%S".
std::string EventTime();

}  // namespace brenlo::opdb

// "OPEN <time>", "NEWDAY" when newDay is set, "FLOAT1 %d"/"FLOAT2 %d" for the till's non-zero type 0
// "flot" totals of drawers 1 and 2, "SESSIONID %d". Callers wait 5000 ms.
int TillPostSessOpen(int till, int newDay, int sessionId, int waitMs);
// "CLOSE <time>", then per drawer (1 to the till's "Drawers") and payment slot j 1 to 50 the non-zero
// "DECL j value drawer" (slots 1 to 49, type 0 "CashDeclaration" index j) and "VARIANCE j value drawer"
// (type 0 "VarianceTot" index j-1). Callers wait 5000 ms.
int TillPostSessClose(int till, int waitMs);
// "FLOATCLR" and the float lines. Callers wait 5000 ms.
int TillPostFloatClear(int till, int waitMs);
// "BANK server value drawer". Callers wait 2000 ms.
int TillPostBank(int till, int server, int value, int drawer, int waitMs);
// "NOSALE server drawer". Callers wait 3000 ms.
int TillPostNoSale(int till, int server, int drawer, int waitMs);
// "AGEVERIFY server result level" (result 1 accepted, 0 refused); never waits.
int TillPostAgeVerify(int till, int server, int result, int ageLevel);
// "REASON f text" (f 1 when this till is the master): the text for the reasons log. Callers wait 2000 ms.
int TillPostReason(int till, const char* text, int waitMs);
// "REASON2 f text": a line for the reasons table file on the master. Callers wait 2000 ms.
int TillPostReason2(int till, const char* text, int waitMs);
