// The background tick: the cooperative poll that every wait of the trading thread runs (passes of at
// least 10 ms), with the till's periodic housekeeping; and the work thread's housekeeping.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/Poller.h"

void BackgroundTick();
// The jobs of one pass (takes the system lock itself); 1 when the ten-second jobs ran.
int TickHousekeeping(int ms);
// The jobs of the work thread's 10 ms timer; 0.
int WorkHousekeeping(int ms);
// Between two ticks the work thread also waits on what the card driver watches (its sockets, its
// wake-up; `dueInMs` lowered to when its next step is due), and when that wait ends before the tick it
// runs the driver's timer at once (WorkWoken) if the driver has work due, instead of at the tick.
void WorkWaitsAdd(std::vector<brenlo::net::Poller::Ready>& fds, int& dueInMs);
void WorkWoken();

// Milliseconds left of the current wait, counted down by the tick.
void TickSetWait(int ms);
int TickWait();

// Millisecond clock of the tick (a monotonic clock; replaceable for tests and simulations).
void TickSetClock(int64_t (*clock)());

// The stop file "DATA\STOP.TXT" is looked for every 200 ms. While the till is idle at the management
// logon it is always obeyed; watched always (the till program), it stops the till from any screen.
void StopFileWatch(bool always);
// A stop file written before `started` (seconds since 1970) is left from an earlier run: removed and
// logged, never obeyed. True when one was removed.
bool StopFileRemoveStale(int64_t started);

// Set every five seconds; read by the log's users.
extern int g_LogSaveRequested;
// Set by the spooler when it has an operation that the tick must drive to its end.
extern int g_SpoolerPending;
