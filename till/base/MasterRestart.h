// The restart of the till after its connection to the master changed (lost while on-line, or back
// while off-line): trading ends, the management menu asks for the restart, and the program ends with
// the restart exit code for its supervisor. A till whose master comes and goes would restart without
// end: one restart is allowed in "MASTERRESTARTMINUTES" (section KWNET, default 10) minutes, counted
// from the time kept in "DATA\MasterRestart.TXT" across runs.
#pragma once
#include <atomic>
#include <cstdint>

// Set when the program is to end for a restart; read at shutdown.
extern std::atomic<int> g_MasterRestartRequested;
// The exit code that asks the supervisor to start the till again (sysexits' "try again").
inline constexpr int kMasterRestartExitCode = 75;

// True, and the time kept, when no restart happened in the last "MASTERRESTARTMINUTES" minutes before
// `now` (seconds since 1970); false otherwise.
bool MasterRestartAllowed(int64_t now);
