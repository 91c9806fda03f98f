// The till's log "DATA\LOG\CURRENT.TXT" and the names of its threads.
#pragma once
#include <cstdarg>

// One formatted line per call, prefixed with the time and the calling thread's registered name.
void LogPrintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void LogPrintfV(const char* fmt, va_list args);

// Registers a name for the calling thread; the log and the diagnostics print it.
void RegThread(const char* name);
