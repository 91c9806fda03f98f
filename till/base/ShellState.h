// Values of the trading layer that the shell's tick and threads read and set.
#pragma once
#include <atomic>

// Shutdown state: 0 normal, 1 idle at the management logon, 2 a stop file was read while idle.
extern std::atomic<int> g_ShutdownState;   // its store publishes g_StopWord
extern char g_StopWord[9];                 // first word of the stop file, up to 8 characters
extern int g_ServerTimeoutSeconds;         // 0: no server time-out
extern std::atomic<int> g_ServerTimedOut;   // raised by the tick, cleared by the trading loop
// Set when the till is asked to close from outside the trading screen (1: signal, remote command;
// kCloseByStopFile: the stop file away from the logon, its word in g_StopWord); the signal lands on any
// thread while the trading loop reads it on another.
extern std::atomic<int> g_TillCloseRequested;
constexpr int kCloseByStopFile = 2;
