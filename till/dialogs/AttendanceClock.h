// The attendance clock: a server records time in, time out and breaks on the panel "ATTENDANCE", which
// shows the present status and the time worked in the shift and offers only the actions that continue
// the server's day; the action is stored on the data master and a slip printed. Also the ways a server
// identifies for it (number and password, finger, swipe, server key, smart card) and the checks that
// gate it.
#pragma once
#include <cstdint>

#include "till/accounts/AttendanceService.h"

struct srvr_def;

// The server identified (0 cancelled); *typed set when the number was typed. byNumber asks for the
// number, else a finger, swipe, server key or card.
int AttendanceIdentify(int* typed, bool byNumber);
// The server's password, three tries (a finger, card, swipe or key of the same server proves it too).
bool AttendancePasswordCheck(int server);
bool AttendanceIsSystemServer(int server, srvr_def* out);   // Auth at least function 43's
bool AttendanceIsTAManager(int server, srvr_def* out);      // Auth at least function 46's
// At the logon screen: the server who uses the clock (a T&A manager may name another), 0 none.
int AttendanceLogonIdentify();
// Whole minutes worked since the server's last time in, breaks left out, up to now.
int AttendanceShiftMinutes(int server);
// The clock panel for the server; false when there is no such server.
bool AttendanceClockScreen(int server);
// The clock for the server (its password asked when askPassword): 1 done or nothing to do, 0 refused.
int AttendanceClock(int server, int askPassword);
// The slip of an action on this till's AttendancePrinter (1 report, 2 receipt, 3 bill, 4 voucher): 1
// printed.
int AttendancePrintSlip(const attendanceEvent_def& action);
// At a server's logon: the clock unless the server is working already; 1 when not needed.
int AttendanceLogonHook(int server, int askPassword);
// The till as a time clock until a server with the SYSTEM right leaves it; that server's record out.
void AttendanceSecureMode(srvr_def* out);
// The event this till's clock handled last.
attendanceEvent_def& AttendanceClockRecord();
