// What the session and day code shares inside the payments: local times of the session clock, amounts
// asked on the numeric pad, and the day's batch files.
#pragma once
#include <cstdint>
#include <string>

namespace brenlo::payments {

// Now (the clock of the session times) in a strftime format.
std::string SessionTime(const char* format);
// Asks an amount on the numeric pad under a prompt; false when cancelled or nobody answers.
bool AskAmount(const std::string& prompt, int32_t& cents);
// Runs "EXE\<name>" (the batch file's script) when it exists. 1 ran with exit 0, 0 failed, -1 not
// there. With `eodLog` one line goes to "DATA\LOG\EOD.LOG": "<name> processed successfully",
// "Failed to process <name>" or "<name> not found".
int RunDayBatch(const char* name, bool eodLog);
// The server's name, else its number.
std::string ServerName(int server);
// An integer of the till's settings file (section KWNET), `fallback` when it is not there.
int IniValue(const char* key, int fallback);

}  // namespace brenlo::payments
