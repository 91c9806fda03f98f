// Values of the trading layer that the shell's tick and threads read and set.
#pragma once

// Shutdown state: 0 normal, 1 idle at the management logon, 2 a stop file was read while idle.
extern volatile int g_ShutdownState;
extern char g_StopWord[9];                 // first word of the stop file, up to 8 characters
extern int g_ServerTimeoutSeconds;         // 0: no server time-out
extern volatile int g_ServerTimedOut;      // raised by the tick, cleared by the trading loop
// Set when the till is asked to close from outside the trading screen (signal, remote command).
extern volatile int g_TillCloseRequested;
