// The batch files of the till: each "NAME.BAT" of the system is the shell script "NAME.sh" beside it.
#pragma once

// Runs a batch file of the till ("POST.BAT": the script "POST.sh" beside it) and waits for it; its
// exit code, 0 when the batch file is not there.
int RunBatchFile(const char* name, const char* argument);
