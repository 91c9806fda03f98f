// Outside programs of the till: the batch files of the program folder "EXE" (each "NAME.BAT" is the
// shell script "NAME.sh" beside it) and user programs. Every program gets its arguments one by one,
// never through a shell command line, so no text from a file or a key can become a command.
#pragma once

// Runs the batch file `name` of "EXE" with one argument (none when empty) and waits for it: the
// program's exit code, 0 when the batch file is not there (logged as not found) or the name is not a
// plain file name.
int RunBatchFile(const char* name, const char* argument);
// Runs a batch file of "EXE" and waits: 1 when it ran and ended with exit code 0, else 0.
int ExecBatch(const char* file);
// The same told apart: 1 ended with exit code 0, 0 ran and failed, -1 not found or not started.
int ExecBatchOutcome(const char* file);
// Starts a user program from a command text, its words split at blanks (double quotes keep blanks):
// the first word is the program, the others its arguments. Non-zero when started.
int ProgramStart(const char* command);
