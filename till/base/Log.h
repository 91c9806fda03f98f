// The till's log "DATA\LOG\CURRENT.TXT" and the names of its threads.
#pragma once
#include <cstdarg>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/text/CheckedFormat.h"

// One formatted line per call: the till number, the day and time, then the text (at most 300 characters).
void LogPrintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void LogPrintfV(const char* fmt, va_list args);

// Registers a name for the calling thread (replacing an earlier one); log != 0 also logs the registration.
void RegThread(const char* name, int log = 0);
void UnregThread();
// The calling thread's registered name, else "ThreadId: %d".
std::string ThreadName();

// Opens "DATA\LOG\CURRENT.TXT" for appending and writes the lines that waited for it.
void LogOpen();
void LogClose();
bool LogIsOpen();
// Writes one finished line (a newline is added when missing); kept pending while the log is closed.
void LogWrite(const char* line);
void LogFlushPending();

// Lines said once (a service that is not there, a setting refused): true the first time a key is asked
// for, false after. The keys belong to the installation root's log: another root (a test of its own,
// a tool on another site) starts with none, and LogOnceReset forgets them all.
bool LogOnce(const std::string& key);
void LogOnceReset();

// The first line of the tag in "DATA\OrvoldSYS.TXT" as the format ("?? tag=%s" when missing). The
// text comes from a file: it goes through the checked formatter, and a text whose conversions do not
// match the values is logged as it stands, with a line that says so.
void LogTagPrintfArgs(const char* tag, std::initializer_list<brenlo::text::FormatArg> args);
template <typename... Args>
void LogTagPrintf(const char* tag, const Args&... args) {
  LogTagPrintfArgs(tag, {brenlo::text::FormatArg(args)...});
}

// Size limit of the log in KB from the setting "DEBUG" (L<n>); it outlasts later opens.
void LogSetDebugLimitKB(int kb);
// Where the log reads the configured size (KB) and whether the till's configuration is valid; set by
// start-up once the configuration can be read. Without it the log has no limit.
void LogSetConfigSizeSource(int (*sizeKB)());
// The limit now in force in bytes (0 none, -1 not yet decided).
int64_t LogLimitBytes();
